// Making a word list: the chosen texts are read one by one through the word-list buffer
// processor into one counting tree, which at the end becomes the rows of the word list, with the
// statistics of every text in the statistics list. Batch runs make one list per text or per
// folder, save each into the batch folder and pack them into zip archives. List type 23 makes an
// index of the texts into the document's index handler.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/buffer_processor.h"
#include "foundation/chosen_file_rec.h"
#include "foundation/statslist.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/identity.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/userwordfilter.h"
#include "wordlist/wordlistpreparer.h"
#include "wordlist/wordlisttree.h"

namespace corvane {

class T_WholeWordlistHolder;

// The byte positions at which each of n divisions of the files' bytes ends (n at least 1).
std::vector<int64_t> ComputedByteDivisions(const std::vector<TChosenFileDetailsFullRec>& files, int32_t n);

class TWordlistMaker {
public:
  // The lists to fill and the settings of the run; the lists and the tag handler (nullptr: no
  // tags shown) must outlive the maker. The text files are only ever read.
  TWordlistMaker(TCVWordList& list, TCVStatsList& stats, TTextTagHandler* tags, const TTextsett_rec32& text_settings,
                 const TWordlist_settings_rec& wordlist_settings, bool uses_stoplist = false,
                 bool uses_lemmalist = false, int32_t tool = kToolWordList);
  // The lists, settings and lists in use of the document, which batch runs save (and which must
  // outlive the maker).
  TWordlistMaker(T_WholeWordlistHolder& document, TTextTagHandler* tags, int32_t tool = kToolWordList);
  ~TWordlistMaker();

  // The run over all files. Batch mode 0: one list of all of them; true when it was made from at
  // least one text. A run stopped at state 2 or more makes no list and answers false; a stop after
  // a text (state 1) makes the list of the texts read and says so in the notes. Texts that cannot
  // be read go to OnBadFile and BadFiles and the run goes on.
  // Batch modes (only with a document): 1 one list per text, all packed into one archive; 2 one
  // list per text, packed into an archive per folder; 3 one list per folder, packed into an
  // archive per folder. Lists are saved through the document's BatchSaveToTempDir into the batch
  // folder (in a mode 1 run of 512 lists or more, a subfolder per 512) under their text's (mode 3:
  // folder's) name, made unique so that no list replaces another or an existing file; the
  // batch record's results are this run's from its start. BatchZipFromTempDir packs them into
  // archives named after the batch folder (mode 1) or the text's folder (a second folder of the
  // same name: "_2" and so on); an older archive of that name is replaced only when the user
  // agrees, and otherwise its lists stay in the batch folder (a note says so). After the run the
  // document's word list and statistics are empty. A failed save or archive makes the answer
  // false and skips every later save and archive, though the remaining texts are still read.
  // List type 23 (batch mode 0, with a document whose fIndexHandler is ready): the texts go into
  // the index through TIndexMaker, each read once, the statistics rows into the index's
  // statistics list; the document becomes one of type 23 and its index word list holds every
  // type of the index. The index is saved when the document is (SaveToFile).
  bool MakeWordlist(const std::vector<TChosenFileDetailsFullRec>& files, int32_t batch_mode, int32_t& converted,
                    int32_t list_type = kListWordList);
  // Starts a run over these files (the tree and its divisions); MakeWordlist does it itself.
  void StartRun(const std::vector<TChosenFileDetailsFullRec>& files);
  // One text (file_index 0-based of file_count) into the tree, and its statistics row. False when
  // it could not be read or a stop cut it short.
  bool MadeOneFileWordlist(int32_t file_index, int32_t file_count, const TChosenFileDetailsFullRec& file);
  // The tree becomes the word list: rows, overall statistics, sort, lemmas and stop list. False,
  // making nothing, once a stop at state 2 or more was asked for.
  bool FinishWordlistFromTree();

  TWordlistTree* Tree() { return fTree.get(); }
  // The user's word filter of the run (nullptr: none).
  const TUserWordFilter* UserFilter() const { return fFilter.get(); }

  // Running words so far, and the rows (twice, as the document keeps them).
  std::array<int32_t, 3> WordlistCounts{};
  int64_t overall_file_bytes_done = 0;
  std::vector<std::u16string> Notes;  // the notes of the run
  std::vector<std::string> BadFiles;
  std::function<void(const TChosenFileDetailsFullRec& file, const std::string& why)> OnBadFile;
  std::string ErrorFileName;
  std::string LastError;  // why the run failed ("" after a success)
  bool Stopped = false;   // a stop cut the run short
  int32_t TextsRead = 0;

  // Batch settings: the folder of the lists and archives (default: the batch record's
  // BatchRootFolder, else "batch" in the private temp folder), whether the lists are packed into
  // archives (and then removed, unless the record's Delete_Results_After_Zipping is off), and the
  // mode 1 archive's name without ".zip" (default: the batch folder's name).
  std::string BatchFolder;
  bool ZipToo = true;
  std::string ZipShortFilename;
  // What a batch run left: the lists still in the batch folder and the archives written.
  std::vector<std::string> BatchLists;
  std::vector<std::string> BatchZips;

  // Texts are read, decoded and pre-processed ahead on worker threads where that is safe (no tag
  // handler, no user word filter, no log, the standard file operations, two texts or more); off,
  // every text is read on the run's thread. AheadThreads 0: TWordlistPreparer::ThreadsWanted.
  // Either way the lists are the same.
  bool PrepareAhead = true;
  int32_t AheadThreads = 0;

private:
  struct TBatchRun;
  bool MakeBatchWordlists(const std::vector<TChosenFileDetailsFullRec>& files, int32_t batch_mode);
  // The list of the document saved as the run's next result, named after source (its extension
  // replaced); date (a Julian day, 0 none) for the batch record's preserved dates.
  bool SavedBatchList(TBatchRun& run, const std::string& source, double date);
  bool ZippedBatchLists(TBatchRun& run, const std::string& base);
  // The archive name (without ".zip") for a suggestion, one the run has not used.
  static std::string BatchZipBase(TBatchRun& run, const std::string& suggestion);
  bool MakeIndexWordlist(const std::vector<TChosenFileDetailsFullRec>& files);
  void ClearLists();
  void LoadUserFilter();
  // The preparer of a run over these files when preparing ahead is safe (else none).
  void StartPreparer(const std::vector<TChosenFileDetailsFullRec>& files);
  bool MadeOneFile(int32_t file_index, const TChosenFileDetailsFullRec& file, std::unique_ptr<TPreparedText> prepared);

  T_WholeWordlistHolder* fDocument = nullptr;
  int32_t fTool;
  bool fFilterLoaded = false;
  std::unique_ptr<TUserWordFilter> fFilter;
  TCVWordList& fList;
  TCVStatsList& fStats;
  TTextTagHandler* fTags;
  TTextsett_rec32 fTextSettings;
  TWordlist_settings_rec fWordlistSettings;
  TWordlistTreeSettings fTreeSettings;
  bool fUsesStoplist, fUsesLemmalist;
  std::unique_ptr<TWordlistTree> fTree;
  // The settings every text of a run reads, read when the run starts.
  TBufferSetupSettings fSetupSettings;
  bool fCutLowCase = false;
  std::unique_ptr<TWordlistPreparer> fPreparer;
  // The words of the last run's tree are freed on a thread of their own while the run's caller
  // goes on (saving the list); joined before the next run and by the destructor.
  void DropTree();
  void JoinFreeing();
  std::thread fFreeing;
};

}  // namespace corvane
