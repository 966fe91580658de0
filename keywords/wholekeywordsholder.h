// The key-words document: the key-word list with its plots, links, link clusters and database,
// the run that computes key words of many study word lists against one reference word list, the
// batch folder, archive and summary workbook of such a run, and the document's files (.kws, .kdb).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/corvaneholder.h"
#include "foundation/statslist.h"
#include "keywords/keywordlist.h"
#include "keywords/kwclusterlist.h"
#include "keywords/kwdblist.h"
#include "keywords/kwlinklist.h"
#include "keywords/kwplotlist.h"

namespace corvane {

class TCVWordList;
class TKWExcelTree;
class TKeyWordComputation;
struct TKeyWordsRunState;
struct TKeyWordsOneText;

// The result of a run.
struct TCVComputeResultRec {
  bool OK = false;
  bool found_none = false;  // never set by the key-words run
  bool zip_failure = false;
  bool suspended = false;
  bool insufficient_texts = false;
  // Study files (or archive members) that could not be read and were passed over; each is named
  // in a message and in the notes.
  int32_t files_skipped = 0;
};

class T_WholeKeywordsHolder : public TCorvaneholder {
public:
  // At most this many key-word lists are computed in one run.
  static constexpr int32_t kMaxListsPerRun = 100000;
  // An archive member larger than this is not read.
  static constexpr uint64_t kMaxZipMemberBytes = uint64_t{1} << 30;

  // AListType is kListKeyWords or kListKWDatabase. The tag handlers are the caller's and may be
  // nullptr.
  T_WholeKeywordsHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm, TOnMainListEntriesKnown AOnMainEntriesKnown,
                        TOnFileInformation AOnDudFile, int32_t AListType, bool AUsingStoplist, bool AUsingLemmaList,
                        TTextTagHandler* aTextTagHandler, TTagsToTranslateList* TagsToTranslateList);
  ~T_WholeKeywordsHolder() override;

  // ---- fields
  int32_t fmin_link_span = 0;
  int32_t fmax_link_span = 0;
  int32_t ref_corpus_and_KW_mismatch = 0;  // texts of the last run none of whose words the reference holds
  bool SourceTextKWSentencesOnly = false;
  bool FailedToFindAText = false;

  // ---- the owned lists
  TKeyWordList& KWs() const { return *fKWList; }
  TKWPlotList& KWPlots() const { return *fPlots; }
  TKWLinkList& KWLinks() const { return *fKWLinks; }
  TKWClusterList& ClusterList() const { return *fClusterList; }
  TKWDBList& KWDBList() const { return *fKWDBList; }
  // Hands the key-word list over (a word-list document that takes it); a fresh empty list takes
  // its place, so the document always has one.
  std::unique_ptr<TKeyWordList> SetKWsToNil();
  // Puts aKWList in place of the key-word list and hands the old one back.
  std::unique_ptr<TKeyWordList> SetKWsToThis(std::unique_ptr<TKeyWordList> aKWList);

  // A copy of the key-word list's settings.
  CV_keywords_settings_type32 KWSettings() const { return fKWList->KWSettings; }
  // The key-word statistics' overall record; an empty record when there are none.
  TOne_text_stats_rec Overall_stats() const;
  void ToggleSentenceOnly() { SourceTextKWSentencesOnly = !SourceTextKWSentencesOnly; }

  // ---- overrides, in slot order
  void AddSettingsNotes() override;
  uint64_t GetModifiedLists() const override;
  void RegisterBaseLists() override;
  // For the key-words batch the workbook gets the Frequency, Alphabetical and Details sheets.
  bool DoStartAnExcelFile(TExcel_job_task disambiguator, TCVBaseLemmaMatchCapableList* aList) override;
  bool MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) override;
  // The base part, then for a key-word list (type 1) the settings, spare block, notes, text
  // settings, key-word list, clusters, plots, links and the plots' words_in_file; for a database
  // (type 2) the same up to the text settings, then the database. False on a short, damaged or
  // foreign stream and for any other list type; lists read before the fault keep what they read.
  bool ReadWholeFromStream(TStream& Stream) override;
  // The mirror of ReadWholeFromStream; false for a list type other than 1 or 2.
  bool SaveToStream(TStream& Stream) override;
  // One batch archive entry named fname: the document as a key-word list (list type 1, this
  // tool's header), readable as a .kws file. The document keeps its own header and list type.
  // True when the entry was added to the open archive (which the caller closes).
  bool AddToZipFile(zip* AZip, const std::string& fname) override;
  void UpdateSearchReplaceFilenames(const std::string& original, const std::string& replacement) override;
  using TCorvaneholder::UpdateSettingsFromTextbuf;
  void UpdateSettingsFromTextbuf(int32_t aTag, TCVBaseLemmaMatchCapableList* aList, int32_t AListType) override;
  void WriteSettingsToLog(bool AResult, std::string_view aProcedure) override;

  // ---- the run
  // Key words of every study file (word-list documents, or zip archives of them) against the
  // reference word list, with the shared key-words settings. ABatchMode 0 keeps the last list's
  // key words; 1 and 2 save each text's document through BatchSaveToTempDir into the batch folder
  // (batch_filename, or the batch record's BatchRootFolder when that is empty; a subfolder per 512
  // results in a mode 1 run of 512 texts or more) under its text's name, made unique so that no
  // result replaces another or an existing file. With Zip_Too, BatchZipFromTempDir packs them:
  // mode 1 into one archive named by the batch record's ZipShortFilename, mode 2 into one per
  // study archive named after it (a second of the same name, or the study archive's own name in
  // the batch folder, gets "_2" and so on). The batch record's results are this run's from its
  // start. Ahandle_amount 0 or 1 (TKWHandlingAmount).
  TCVComputeResultRec ComputeKWs(const std::vector<std::string>& fnames, const std::string& ref_corpus_name,
                                 const std::string& batch_filename, uint8_t ABatchMode, uint8_t Ahandle_amount,
                                 int32_t AListType, bool can_warn_about_consistency);
  // The key-word database of the named .kws files and zip archives of them, with the shared
  // database settings; the document becomes a database (list type 2). Files that cannot be read,
  // lists with too few key words and lists none of whose rows may enter are rejected and named
  // in the notes. False when no text was accepted or no word is key in enough texts.
  bool ComputeKWDatabase(const std::vector<std::string>& fnames);

  // The dispersion plot of the key-word list's positive key words in its source text (a
  // one-text concordance of all of them): one plot row per key word found, and the overall row;
  // plots_computed then follows the answer. False, the plots left as they were, for a list of
  // several texts, a source text that cannot be found (reported once per document) or a busy
  // plot list; false with no rows when the text cannot be read or holds no key word.
  bool ComputePlots();
  // The links between the plots' key words that occur within the link span of each other, and
  // the pairs as link clusters, with the shared link settings. Nothing is computed without
  // plots or while a list is busy. Always true.
  bool ComputeAllLinks();

  // The names of the lists the last run computed (the source names), in order.
  const std::vector<std::u16string>& NamesComputed() const { return fNamesComputed; }
  // Whether a batch zips its results: the batch record's Zip_Too when the document is made.
  bool Zip_Too = false;

  // The visible columns' headings of a list's grid, and the grid as tab-separated lines: the
  // headings, then one line per row in the list's order.
  static std::vector<std::u16string> GridHeadingTexts(TCVBaseDataClass& list);
  static std::vector<std::u16string> GridAsTabbedLines(TCVBaseDataClass& list);

private:
  struct TRun;
  bool ReadReferenceCorpus(TRun& run, const std::vector<std::string>& fnames, const std::string& ref_corpus_name);
  bool ComputeKWsOfZippedWordLists(TRun& run, const std::string& archive);
  bool ComputeOneStudyList(TRun& run, TCVWordList& study, const TCVStatsList* stats, const std::string& fname,
                           double fileDate);
  void ComputePlotsIfWanted(uint8_t batchMode);
  // Skipped study files: a message naming the file and the reason, and a note.
  void StudyFileSkipped(TRun& run, const std::string& fname, std::string_view reason);
  // Batch: the document of one text saved as result fileNumber (BatchSaveToTempDir).
  bool SavedBatchText(TRun& run, const std::u16string& sourceName, int32_t fileNumber, double fileDate);
  // Batch: the run's results not yet packed, into an archive named after suggestion
  // (BatchZipFromTempDir); false, the reason shown, when it fails.
  bool ZippedBatchTexts(TRun& run, std::string_view suggestion);
  void WriteTextKWSheet(TRun& run);
  void WriteExcelSummary(TRun& run);

  struct TDatabaseRun;
  std::unique_ptr<T_WholeKeywordsHolder> NewKeyWordsDocument() const;
  void ReadKWListForDatabase(const std::string& name);
  void ReadZippedKWListsForDatabase(const std::string& archive);
  void AddHolderListToDatabase(T_WholeKeywordsHolder& doc);

  bool ReadKeyWordsPart(TStream& Stream);
  bool ReadDatabasePart(TStream& Stream);
  bool ReadCommonPart(TStream& Stream);
  void ShowFilesLanguageWhenDifferent(uint32_t rememberedLCID);

  std::unique_ptr<TKWPlotList> fPlots;
  std::unique_ptr<TKWLinkList> fKWLinks;
  std::unique_ptr<TKWClusterList> fClusterList;
  std::unique_ptr<TKeyWordList> fKWList;
  std::unique_ptr<TKWDBList> fKWDBList;
  std::vector<std::u16string> fNamesComputed;
  std::vector<std::u16string> fSkippedNotes;  // notes of the last run's skipped files
  TRun* fRun = nullptr;  // the run in progress
  TDatabaseRun* fDatabaseRun = nullptr;  // the database run in progress
};

}  // namespace corvane
