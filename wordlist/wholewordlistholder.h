// The word-list document: the holder of a word list with the statistics of its texts, the
// word-list settings it was made with, a key-word list with its settings, and for the other kind
// of word-list file a detailed-consistency list; an index and its relationships list through the
// index handler. Reads and writes word-list files and indexes, merges documents and compares two
// word-list files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/corvaneholder.h"
#include "foundation/statslist.h"
#include "keywords/keywordlist.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/detailedconsistencylist.h"
#include "wordlist/wordlist_document_link.h"

namespace corvane {

class TIndexHandler;
class TRelationshipsList;
class TTextTagHandler;
class TTagsToTranslateList;

// What the key-words engine is asked when two word-list files are compared.
struct TKeyWordsComparisonRequest {
  std::string fStudyFile;
  std::string fReferenceFile;
  int32_t fHandlingAmount = 0;  // 1: a second pass from reference to study
  TTextTagHandler* fTextTagHandler = nullptr;
  TTagsToTranslateList* fTranslateTagHandler = nullptr;
  TOnFileInformation fOnDudFile;
};

// What it answers: the key-word list it computed, owned by the document it computed in (kept
// alive here until the list is taken over), or nullptr with the reason.
struct TKeyWordsComparison {
  std::unique_ptr<TCorvaneholder> fDocument;
  TKeyWordList* fList = nullptr;
  std::string fError;
};

// The key words of one study word-list file against one reference word-list file. The key-words
// engine, which reads word-list documents, installs it; this engine cannot call that one itself.
using TKeyWordsComparisonProc = std::function<TKeyWordsComparison(const TKeyWordsComparisonRequest&)>;
// Installs the comparison (empty: none); answers the one installed before.
TKeyWordsComparisonProc SetKeyWordsComparisonProc(TKeyWordsComparisonProc proc);

// How a comparison of two word-list files went.
struct TComparedWordlistsResult {
  bool fSucceeded = false;
  std::string fMessage;  // why it failed
};

// A list file that a detailed-consistency run left out, and why.
struct TConsistencySkippedFile {
  std::string fName;  // the file, or "<archive>/<member>"
  std::string fReason;
};

class T_WholeWordlistHolder : public TCorvaneholder, public TWordListDocumentLink {
public:
  // The list version at least written for the word list of a word-list file.
  static constexpr int32_t kLeastWordListVersion = 11;

  // The document of a list type (0 a word list, 4 a detailed-consistency list), with the current
  // text settings and word-list settings. The tag handlers are the caller's and may be nullptr.
  explicit T_WholeWordlistHolder(int32_t listType, TTagsToTranslateList* aTextTranslateTagHandler = nullptr,
                                 TTextTagHandler* ATextTagHandler = nullptr, bool AUsingLemmaList = false,
                                 bool AUsingStoplist = false, TOnFileInformation AOnDudFile = {},
                                 TOnMainListEntriesKnown AOnMainEntriesKnown = {},
                                 TGetCentreOfMainFormEvent AOnCentreOfMainForm = {});
  ~T_WholeWordlistHolder() override;

  // ---- fields (the document owns every list; any may be taken out, see SetWordList)
  std::unique_ptr<TCVStatsList> fStats;                                // list type 19
  std::unique_ptr<TDetailedConsistencyList> fDetailedConsistencyList;  // list type 4
  std::unique_ptr<TKeyWordList> fKeywordsList;                         // list type 1
  std::unique_ptr<TCVWordList> fWLWords;                               // list type 0
  std::unique_ptr<TCVWordList> fIndexWords;                            // list type 23
  // The open index: the one StartAnIndexHandler or OpenAnIndexAndLoadWords made (owned), or one a
  // caller sets (not owned, and then to be cleared before the caller frees it); nullptr: none.
  TIndexHandler* fIndexHandler = nullptr;
  bool adding_cluster_wordlist_notes = false;
  int64_t overall_file_bytes_done = 0;
  // Running words so far (the word number of the last token), and two totals merged with other
  // documents.
  std::array<int32_t, 3> WordlistCounts{};
  TWordlist_settings_rec WordlistSettings;  // in force, stored in the file

  // ---- the index
  // A new index handler on the index of that name (any extension replaced by the index's), opened
  // in mode (TIndexMode) with the document's statistics list; it replaces one started before.
  // False when the name is empty (the handler is then not ok, though kept).
  bool StartAnIndexHandler(const std::string& filename, int32_t mode);
  // Opens the index read-only and fills the index word list from it (the document becomes one of
  // list type 23 with the index's text settings, notes and headings). False, with the reason in
  // LastError, and the document and any handler as they were, when it cannot be opened.
  bool OpenAnIndexAndLoadWords(const std::string& filename);

  // ---- lists
  // 23 gives the index's word list, every other type the word list (nullptr when taken out).
  TCVWordList* GetWordList(int32_t listType) const;
  // Puts a list in the place GetWordList(listType) names and answers the list that was there, so
  // that a caller can keep a word list after freeing the document: SetWordList(0, nullptr).
  std::unique_ptr<TCVWordList> SetWordList(int32_t listType, std::unique_ptr<TCVWordList> list);
  // The word list's rank orders from its frequency order: the row at place i gets rank i (0 the
  // most frequent). True.
  bool ComputedRankOrdersOfWords();
  void DeleteAllTaggedWords(bool deletingMarked);
  bool ComputedDetConsistRelations() { return true; }
  int32_t ComputedDispersion() { return 0; }
  // The number of rows of the document's main list (the list of its type; the index handler's
  // relationships list for type 28).
  int32_t MainListCount() const;

  // Compares two word-list files as a study list and a reference list through the key-words
  // engine; on success the key-word list it made replaces this document's, with a note of the two
  // lists' overlap and headings naming the two files. Fast minimal processing of the word-list
  // tool is on while it runs and restored after. False, with the reason in result, when no
  // comparison is installed or it fails; the document's key-word list then stays.
  bool ComparedWordlists(const std::string& firstFile, const std::string& secondFile,
                         TComparedWordlistsResult& result, int32_t handlingAmount);

  // ---- detailed consistency
  // Makes the detailed-consistency list of word-list files: each file, or each word list inside
  // a zip archive (in name order, empty members passed over), is one text. A file that is no
  // word list of the word-list tool, or damaged, is left out and named in
  // ConsistencySkippedFiles; so is a list in another language than the first list taken (it
  // also goes to dud_source_Files). The lists taken become the text columns, their words the
  // rows (capitalised unless the word-list settings are case sensitive), limited by the least
  // total frequency and least number of texts of GetDetailedConsistencySettings; the relations
  // list gets every pair of texts with its shared word types and Dice coefficient. The document
  // becomes a type-4 document with the texts' statistics. True when at least one list was taken;
  // otherwise the document's lists stay as they were and LastError tells why.
  bool MakeDetailedConsistencyList(const std::vector<std::string>& files);
  // The same with these settings in place of the shared ones.
  bool MakeDetailedConsistencyList(const std::vector<std::string>& files, const TDetConsistSettings& settings);
  // The lists the last making left out.
  std::vector<TConsistencySkippedFile> ConsistencySkippedFiles;

  // ---- overrides of the document base, in slot order
  void AddSettingsNotes() override;
  // One bit per list type whose list is modified: word list, index word list, detailed
  // consistency, statistics, and the index handler's relationships list.
  uint64_t GetModifiedLists() const override;
  // Fresh standard headings, then a heading for each text of the detailed-consistency list; in a
  // type-23 document with an index handler whose type file has headings, the index word list
  // takes those.
  void SetAllGridHeadings() override;
  // The word list, the index word list, the key-word list, the statistics, the detailed-consistency
  // list and its relations, then SetAllGridHeadings.
  void RegisterBaseLists() override;
  void ChangeAllToUnicode() override;
  // The word lists, the detailed-consistency lists and the key-word lists merge, then the
  // statistics and the counts, then the notes; false at the first merge that fails (the notes are
  // then left as they were). The other document must be a word-list document. Type 28: the index
  // handlers' relationships lists merge (false unless both documents have one), then the notes.
  bool MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) override;
  // After the base's part: the settings, the notes, the text settings and the lists of the file's
  // type (0: word list, statistics, key-word list, its settings and the spare block; 4: detailed
  // consistency and statistics; 28, only with an index handler: the relationships list, which
  // replaces the handler's while the document's other lists stay). False on a short, damaged or
  // foreign stream or a type this document cannot read, and then the document is left as it was.
  bool ReadWholeFromStream(TStream& Stream) override;
  // The base's part, then the settings, the notes, the text settings and the lists of the
  // document's type; the header carries the word-list tool's signature. False for a type other
  // than 0, 4 and 28, and for 28 without an index handler.
  bool SaveToStream(TStream& Stream) override;
  // The base's reading; a failed read leaves the document as it was.
  T2_BooleanRec ReadWholeFromFile(const std::string& fname, int32_t as_tool) override;
  // Saves types 0 and 4 atomically. Type 23 saves the index's four files (under fname, any
  // extension replaced) with the notes and the index word list's headings, and no file of its own;
  // an index opened read-only is saved only under its own name. Type 28 saves the relationships
  // list with the index's name as the parent file. Any other type, or 23 and 28 without an index
  // handler, answers false (the reason shown) and writes nothing.
  bool SaveToFile(const std::string& fname, int32_t cheight, int32_t cwidth, int32_t pixels) override;
  using TCorvaneholder::UpdateSettingsFromTextbuf;
  // The base's refresh; for the settings-changed tag also the word-list settings.
  void UpdateSettingsFromTextbuf(int32_t aTag) override;
  void WriteSettingsToLog(bool AResult, std::string_view aProcedure) override;

  // ---- what the lists ask of their document
  TCVStatsList* StatsListOfDocument() override { return fStats.get(); }
  bool DocumentHasIndexHandler() const override { return fIndexHandler != nullptr; }
  TWordlist_settings_rec DocumentWordlistSettings() const override { return WordlistSettings; }
  uint8_t DocumentTagTreatment() const override;
  void SetDocumentTagTreatment(uint8_t how) override;
  std::u16string DocumentLanguageName() const override;
  int32_t DocumentMaxTexts() const override;
  bool DocumentUsesStoplist() const override { return Using_Stoplist; }
  bool DocumentUsesLemmalist() const override { return Using_Lemmalist; }
  int32_t DocumentRelativeEntropyBasis() const override { return GetRelativeEntropyBasis(); }
  void AddDocumentNote(std::u16string_view note) override { fNotes.Add(note); }

private:
  // The lists a read replaces.
  struct TOwnLists {
    std::unique_ptr<TCVStatsList> stats;
    std::unique_ptr<TDetailedConsistencyList> consistency;
    std::unique_ptr<TKeyWordList> keywords;
    std::unique_ptr<TCVWordList> words;
    std::unique_ptr<TCVWordList> indexWords;
  };
  struct TSavedState;

  void MakeLists();
  TOwnLists TakeLists();
  void PutLists(TOwnLists&& lists);
  // The registry anew, headings left as they are.
  void ReRegisterLists();
  TSavedState SavedState() const;
  void RestoreState(const TSavedState& state);
  bool ReadBody(TStream& Stream);
  bool ReadListsOfType(TStream& Stream, int32_t type);
  bool ReadRelationships(TStream& Stream);
  bool SavedIndex(const std::string& fname);
  // The word list follows the case rule of the word-list settings.
  void ApplyCaseRule();
  // A copy of a key-word list on this document.
  std::unique_ptr<TKeyWordList> AdoptedKeyWordList(TKeyWordList& list);

  std::unique_ptr<TIndexHandler> fOwnIndexHandler;
  // A relationships list read, handed to the index handler once the whole read succeeded.
  std::unique_ptr<TRelationshipsList> fReadRelationships;
};

}  // namespace corvane
