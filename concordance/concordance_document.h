// The concordance document: the concordance settings of a run, its search words, the source texts
// with hits and the texts without, the concordance lines and the lists computed from them, and
// the tags in force when the lines were made. It makes the concordance of one text (all that the
// key-word plots need) and reads and writes the concordance file (".cnc").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/collocate_list.h"
#include "concordance/collocate_relationships.h"
#include "concordance/conc_plot_list.h"
#include "concordance/concordance_cluster_list.h"
#include "concordance/concordance_document_link.h"
#include "concordance/concordance_list.h"
#include "concordance/linevue_buffer_processor.h"
#include "concordance/linevue_filenames.h"
#include "concordance/patterns_list.h"
#include "concordance/timeline_list.h"
#include "concordance/unused_file_list.h"
#include "foundation/corvaneholder.h"
#include "foundation/shared_chosen_files.h"
#include "foundation/stored_tag_rec.h"
#include "foundation/tag_lists.h"
#include "platform/search/searchworditems.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCollocateTree;
class TCVStatsList;
class TCVWordList;
class T_WholeWordlistHolder;
class TTagsToTranslateList;
class TTextTagHandler;

// What has been computed from the lines (each also kept in a byte of the settings).
struct TConcordanceWorkDoneRec {
  bool Association_computed = false;
  bool Clusters_computed = false;
  bool Collocates_computed = false;
  bool Patterns_computed = false;
  bool Plot_computed = false;
  bool Timeline_computed = false;

  friend bool operator==(const TConcordanceWorkDoneRec&, const TConcordanceWorkDoneRec&) = default;
};

// A tag of the tag file that was in force when the lines were made.
struct TVisibleTagRec {
  TStoredTagRec stored;
  bool sem_colorir = false;  // shown without colour

  friend bool operator==(const TVisibleTagRec&, const TVisibleTagRec&) = default;
};
using TarrayOfSavedTags = std::vector<TVisibleTagRec>;

// A text searched without a hit, named in the notes, with the number attached to it: for the
// last name kept, the count of texts without hits once more than the names kept had none.
struct TNotFoundFileName {
  std::u16string name;
  int32_t count = 0;

  friend bool operator==(const TNotFoundFileName&, const TNotFoundFileName&) = default;
};

// How one text is to be searched (MadeOneFileConcordance). The item lists are the caller's.
struct TOneFileConcordanceRequest {
  int32_t text_number = 0;  // 0-based, among text_count texts of the run
  int32_t text_count = 1;
  int32_t list_type = kListConcordance;
  TSearchWordItems* search_items = nullptr;     // nullptr: the document's own search words
  TSearchWordItems* context_items = nullptr;    // nullptr: none
  TSearchWordItems* exclusion_items = nullptr;  // nullptr: none
  TSearchWordItems* tag_context_items = nullptr;  // handed to the search, which keeps them; nullptr: none
  TLinevueBufferProcessor::TLinevueShowIndividualProgress progress;  // per line; may be empty
  bool requiring_precomposed = false;  // besides what the text settings ask
  // 0 or more: the caller searches one search word at a time, so every line gets its search word
  // as its set-column category; -1: all at once.
  int32_t main_search_word_number = -1;
};

// How a concordance over chosen texts is made (MakeConcordance). The item lists are the caller's.
struct TConcordanceRunRequest {
  TSearchWordItems* search_items = nullptr;     // copied into the document; nullptr: its own words
  TSearchWordItems* context_items = nullptr;    // nullptr: none
  TSearchWordItems* exclusion_items = nullptr;  // nullptr: none
  // Handed to each text's search with the text settings' language; nullptr: none.
  TSearchWordItems* tag_context_items = nullptr;
  int32_t list_type = kListConcordance;
  // kBatchOneResultPerText: each text's lines are saved as a result of their own into the batch
  // folder and cleared; at the end the results go into one archive when the batch record asks.
  uint8_t batch_mode = 0;
  std::string archive_name;  // the batch archive's name; "": the run's suggested name
  bool jumping = false;      // only given places of the texts are wanted: no plot
  // Positive: the finished concordance is saved into the batch folder as result save_number.
  int32_t save_number = 0;
  // Each of these unset: the shared settings' switch (GetRemoveDuplicatesAutomatically,
  // GetCarryoutProcedureTagBoolean(kTimelineProcedure), GetPostProcessSaveFilenames).
  std::optional<bool> remove_duplicates;  // duplicate lines are removed and the list packed
  std::optional<bool> timeline_wanted;    // the time line is computed with the other lists
  std::optional<bool> list_texts;         // the texts with and without hits are listed in the details file
  bool requiring_precomposed = false;
  TLinevueBufferProcessor::TLinevueShowIndividualProgress progress;  // per line; may be empty
  TProgressPercent duplicate_progress;                               // may be empty
  // The run's concordance settings; none: the shared settings.
  std::optional<TConcSettingsRec32> settings;
};

// What the last run over chosen texts did.
struct TConcordanceRunCounts {
  int32_t texts = 0;         // chosen
  int32_t searched = 0;      // read through
  int32_t failed = 0;        // could not be read (or, in a batch, whose result could not be saved)
  int32_t without_hits = 0;  // read, wanted and without a line
  int32_t results_saved = 0; // batch results
  bool stopped = false;        // a stop request ended the run before the last text
  bool limit_reached = false;  // the lines wanted were all found before the last text
};

// What searching one text gave.
struct TOneFileConcordanceResult {
  uint8_t wanted = kWantedNotKnown;  // kWantedMet, or kWantedNotMet when the text failed the selection
  uint8_t contents = 0;              // 1, 32 for a zipped text, 4 for UTF-16 handled as it stands
  int32_t words = 0;                 // the running words of the text
  int32_t lines_added = 0;
};

class T_WholeLinevueHolder : public TCorvaneholder,
                             public TConcordanceDocumentLink,
                             public TConcPlotDocument,
                             public TCollocateDocument {
public:
  // The saved-tags block: its marker in place of a count, and the version written.
  static constexpr int32_t kSavedTagsMarker = 0x7FFFFFFF;
  static constexpr int32_t kSavedTagsVersion = 1;
  // Concordance-list versions from which the texts without hits follow the lines.
  static constexpr int32_t kUnusedFilesFromListVersion = 15;
  // Cluster lists up to this version hold no cluster lengths.
  static constexpr int32_t kClusterLengthsFromListVersion = 11;
  static constexpr int32_t kLeastPatternsListVersion = 11;
  static constexpr int32_t kLeastCollocateListVersion = 13;
  // The most periods a time line may have.
  static constexpr int64_t kMaxTimeLinePeriods = 100000;
  // Written into the settings: the search words follow, and the lines carry their tag flags.
  static constexpr uint8_t kSearchWordsStoredMark = 3;
  static constexpr uint8_t kTagFlagsStoredMark = 1;
  // Texts without hits named in the notes.
  static constexpr int32_t kNotFoundNamesKept = 5;
  // The search-word number the key-word plots pass: one search word at a time.
  static constexpr int32_t kPlotSearchWordNumber = 555;
  // The most search words a document holds (as many as their stream form takes).
  static constexpr int32_t kMaxSearchWords = 1 << 20;
  // Batch mode of one result per text.
  static constexpr uint8_t kBatchOneResultPerText = 1;
  // The follow-up procedure switch of the time line (its menu command).
  static constexpr int32_t kTimelineProcedure = 58;
  // Menu commands whose check marks follow the settings.
  static constexpr int32_t kMenuBlanking = 181;
  static constexpr int32_t kMenuCommand87 = 87;
  static constexpr int32_t kMenuHideTagsFirst = 117;  // 117 to 121: hiding bits 0 to 4
  static constexpr int32_t kMenuHideTagsLast = 121;

  // Saves the document of one text of a batch (source file, result number, results, the text's
  // file date as a Julian day, 0 when unknown); the batch run installs it.
  using TBatchSaveOneText =
      std::function<bool(T_WholeLinevueHolder& doc, const std::string& source, int32_t n, int32_t out_of, double date)>;

  // A document with the current text and concordance settings and empty lists. The tag handlers
  // are the caller's and may be nullptr.
  explicit T_WholeLinevueHolder(int32_t listType = kListConcordance,
                                TTagsToTranslateList* aTextTranslateTagHandler = nullptr,
                                TTextTagHandler* ATextTagHandler = nullptr, bool AUsingLemmaList = false,
                                bool AUsingStoplist = false, TOnFileInformation AOnDudFile = {},
                                TOnMainListEntriesKnown AOnMainEntriesKnown = {},
                                TGetCentreOfMainFormEvent AOnCentreOfMainForm = {});
  ~T_WholeLinevueHolder() override;

  // ---- fields (the document owns every list)
  bool fCV4data = false;             // the lines read were of the version-4 layout
  int32_t fTagFileTagsVersion = 0;   // of the saved-tags block; at least 1 once written
  TConcordanceWorkDoneRec work_done;
  TConcSettingsRec32 fSettings;
  std::unique_ptr<TLinevueFilenamelist> fTextFilesWithSearchWord;  // list type 17
  std::unique_ptr<TUnusedFileList> fTextFilesWithoutSearchWord;
  std::unique_ptr<TCollocateList> fCollocateList;        // list type 5
  std::unique_ptr<TConcPlotList> fConcPlotList;          // list type 12
  std::unique_ptr<TPatternsList> fPatternsList;          // list type 14
  std::unique_ptr<TConcordanceClusterList> fClusterList;  // list type 13
  std::unique_ptr<TConcordanceList> fConcordanceList;    // the lines; the document's list type
  std::unique_ptr<TTimelineList> fTimeLineList;          // list type 20
  std::unique_ptr<T_WholeWordlistHolder> fReferenceCorpusWordlist;  // for word ranks; may be nullptr
  TSearchWordItems fSWs;
  TarrayOfSavedTags fArrayOfSavedTags;
  std::vector<TNotFoundFileName> NotFoundFilesForNotesList;
  bool HasMediaTags = false;
  bool DataHasColourTags = false;
  TConcplotChoices plot_options;
  int32_t preferred_column_for_joint = -1;
  int32_t max_clusters_found = 0;
  // The window of the exclusion words: 50 - L to 50 + R for the context horizons, 50 to 50 when
  // no exclusion words are wanted.
  TSpanEnds fExclusionWindow;
  // The collocates are counted with the search words merged (also whenever a lemma list is used).
  bool fMergeSearchWordsForCollocates = false;
  // How collocate lists of version 10 and older were laid out by the document that wrote them
  // (see TCollocateDocument); -1 when not known, and such a list ends the reading.
  int32_t fOldCollocateLayoutLevel = -1;
  std::string ReferenceCorpusWordlistFilename;
  // Batch runs: the mode (kBatchOneResultPerText saves each text's lines and clears them), the
  // results saved so far and the saving routine.
  uint8_t fBatchMode = 0;
  int32_t fBatchCounter = 0;
  TBatchSaveOneText fBatchSaveOneText;

  // ---- making concordances
  // Searches one text and adds its lines; the text becomes a source text when it has hits, else
  // it is listed among the texts without hits (when it met the selection). Progress as a run of
  // text_count texts. True when the text was read; a text that cannot be read is reported
  // (StoppedWhenProcessingX, unless messages are off).
  bool MadeOneFileConcordance(const TChosenFileDetailsFullRec& text, const TOneFileConcordanceRequest& request,
                              TOneFileConcordanceResult& result);
  // The search words, each word whole (separators inside a word are not split); false, the words
  // as they were, when there are too many.
  bool SetSearchWords(const std::vector<std::u16string>& words);
  // The plot rows of the lines (see ComputePlot in conc_plot_list.h). False, the reason shown,
  // when lines exist but no search words.
  bool ComputePlot(bool afterOptionsChosen);
  // Reads a word-list file as the reference word list for the lines' word ranks: sorted
  // alphabetically, ranks computed. False, and no reference list kept, when it cannot be read.
  bool LoadedAReferenceCorpusWordlist(const std::string& fname);
  // A copy of the concordance list's per-search-word found counters.
  std::vector<int32_t> SwsFoundCounter() const;
  void CopySearchWordHitsToSetColumn();
  // Settings byte 1731 := whether the tool wants a stop list; when it does and none is loaded,
  // the stop list is loaded (the shared loaded flag of kind 2 records the result).
  void LoadStopListIfWanted();
  // For the counts over lines: 0 for a line without text; else the line's length, its text
  // upper-cased by the document's language unless counting is case-sensitive (byte 1778).
  int32_t PrepareLineTextForCounting(int32_t row, TLinevueEntryRec& line);

  // ---- concordances over chosen texts
  // The concordance of the chosen texts, from an empty concordance: each text is searched in turn
  // (its hits, words, wanted state and contents kind go back into chosen) until a stop request
  // or the lines wanted are all found; a text that cannot be read is reported and left out. Then
  // the follow-up lists, the stop list, duplicates, notes and the sort of the settings' stages.
  // A stop keeps the texts finished (a text cut short by a stop at state 2 or more is left out)
  // and says so in the notes. False, the lists untouched, without texts or search words; false
  // when no text could be read; in a batch false when a result could not be saved or zipped.
  bool MakeConcordance(TSharedChosenFilesClass& chosen, const TConcordanceRunRequest& request, int32_t& converted);
  // Collocates, clusters, patterns, the plot (unless jumping) and the time line (when wanted),
  // each timed; nothing with fast minimal processing.
  void PostProcessConcordance(bool jumping, bool timelineWanted = false);
  // The clusters of the lines within the settings' cluster span and lengths (taken from the shared
  // settings unless the options were just chosen), stopping at the settings' barrier level.
  bool ComputeClusters(bool afterOptionsChosen);
  // The words at each position from 45 to 55, most frequent first.
  bool ComputePatterns();
  // The document's search words become those of items that are not already there (by their typed
  // form), with the items' language and hyphen switch; the lines' counters follow. False, the
  // search words as they were, when there are too many.
  bool CopySearchItemsFrom(const TSearchWordItems& items);
  // The search words' hits from the counters, then the notes on the lines found per search word.
  void AddNotesOnSWResults();
  // Each source text's hits and whether it still has lines; a text without lines is listed among
  // the texts without hits. The source texts are sorted by name.
  void CheckBothTextFileListsUptoDate();
  // The lines that list the texts with and without hits, with their words and hits.
  std::vector<std::u16string> FilenameDetailsLines();
  // Those lines into the details file, opened in the editor, and a note naming the file.
  // goodFile names a concordance file whose text numbers could repair this one's: not done here,
  // so it is refused (false) when given and existing.
  bool CopyFilenameDetailsToNotepad(const std::string& goodFile = {}, bool asMenuChoice = false);
  // chosen := the source texts that still exist; true when there are some and all were added.
  bool CopyFilenamesToChosenTexts(TSharedChosenFilesClass& chosen);
  // The co-occurrence checks: limits are the longest and shortest word length, the highest and
  // lowest frequency, the most and fewest texts. False when a stop is asked for or any value lies
  // outside its two limits.
  static bool WordPassesMutualChecks(const std::array<int32_t, 6>& limits, std::u16string_view word,
                                     int32_t frequency, int32_t texts);
  // The same with the shared co-occurrence limits (GetSpanlinkMutualChecks).
  static bool WordPassesMutualChecks(std::u16string_view word, int32_t frequency, int32_t texts);
  // All typed search words as one text ("cat, dog").
  std::u16string AllTypedSearchWords() const;
  TConcordanceRunCounts fLastRun;

  // ---- collocates and time line
  // The collocates of the lines not deleted within the collocation span: counted per position,
  // with their texts, kept when they reach the minimum texts, frequency and length of the
  // settings (a lemma form at the node always), stop-list words left out and counted; sorted by
  // total, highest first. The text settings are first taken anew from the shared settings.
  // False, nothing changed, without lines; else whether there are any.
  bool ComputeCollocates();
  // The collocate list's span from the collocation horizons, and the exclusion window.
  void ComputeLeftAndRightSpan();
  // Adds the words of one line within the span (up to a barrier of the settings' level) to tree.
  void AddLineCollocatesToTree(TCollocateTree& tree, int32_t row, const TConcordanceEntry& line);
  // The text a line's collocates are counted with: the node as the line shows it, mark-up
  // removed; the plain search word when the line holds no node.
  std::u16string CollocateWordText(const TLinevueEntryRec& line) const;
  // The relationship statistics of the collocates against the word-list file referenceFile (see
  // ComputeCollocateRelationships), the joint frequency from columnForJoint. Nothing happens
  // without collocates or when the file does not exist or cannot be read. Answers whether
  // statistics were computed.
  bool REComputeCollocateAssociation(const std::string& referenceFile, std::string& detailsFile,
                                     const TGetUserSpecifiedFrequencyEvent& frequency, bool fullLemmaProcessing,
                                     TCaseSensitivity cs, int32_t columnForJoint, TCollocateRelationshipsResult& result);
  // Told after each file the collocates of a whole word list save: the files saved so far, the
  // words of the list and the message naming the word.
  using TCollocateScriptProgress =
      std::function<void(int32_t saved, int32_t total, const std::u16string& message)>;
  // For each word of wordlist within the collocate script settings' frequency limits: the
  // concordance of the word over the texts of stats, its collocates (when their number lies
  // within the script's limits) with their relationships against wordlist, and, with more than
  // the two heading lines, a UTF-16 text "<word>.txt" in folder: the heading rows, then a row per
  // collocate other than the word itself whose total lies within the script's limits, whose
  // relationships were computed and which passes the co-occurrence checks. The word becomes a
  // file name that stays inside folder; an existing file is never overwritten ("<word>_2.txt").
  // A stop request ends the run between words. Answers the number of files saved (0 when the
  // folder cannot be made or stats has no texts).
  int32_t ComputeAndSaveCollocatesForWholeWordList(const std::string& folder, TCVWordList& wordlist,
                                                   const TCVStatsList& stats,
                                                   const TCollocateScriptProgress& progress = {});
  // The free file "<word>.txt" (then "<word>_2.txt" and on) that a word's collocates are saved
  // to, always directly inside folder; "" when a great many names are taken.
  static std::string CollocateFileNameInFolder(const std::string& folder, std::u16string_view word);
  // The co-occurrence checks (longest and shortest word length, highest and lowest frequency,
  // most and fewest texts) applied to a collocate's word, total and texts.
  static bool PassesRelationshipThresholdTests(const std::array<int32_t, 6>& limits, const TCollocateEntryRec32& rec);
  // The hits of each search word per period of the texts' dates, in the unit of the settings,
  // with the words of the texts of each period, and an overall row. timelineWanted is the
  // settings' time-line switch: off, the answer is false and nothing changes. A line or text
  // without a date counts in no period. False, nothing changed, when the dates span more
  // periods than kMaxTimeLinePeriods. Otherwise whether the list has rows.
  bool ComputeTimeline(bool timelineWanted);

  // ---- saved tags
  // Int32 n (the marker, then the real count and the version), then per tag its raw part (12 bytes
  // in version 0, else 84), tag, description and one byte sem_colorir. Tags whose two colours
  // are equal take the base tag colours; tags without text are left out. False, the tags as they
  // were, on a short or damaged stream.
  bool ReadSavedTags(TStream& s);
  // The marker, the count, the version (raised to at least 1) and each tag in the 84-byte form.
  bool SaveSavedTags(TStream& s);
  // With no saved tags, they become the tag handler's tags (true); otherwise each saved tag takes
  // the colours, description and added bytes of the handler's tag of the same text (false).
  bool CopyTagFileTagsToArrayOfSavedTagsDifferent();
  // HasMediaTags and the list's tag-string stretch from the saved tags.
  void ApplySavedTagSwitches();
  const TStoredTagSwapList& SavedTagsAsStoredArray() const { return fSavedTagsAsStored; }
  // Recolours the lines' tags from the handler's tags or the saved tags; false when the handler
  // has no tags.
  bool TryToUpdateTags();
  bool TagColoursChanged() const { return fTagColoursChanged; }

  // ---- menu commands
  // Commands 100, 101 and 112 toggle display bits 0, 3 and 4; other commands do nothing.
  void ToggleConcDisplay(int32_t tag);
  // Command 100 as ToggleConcDisplay; commands 117 to 121 toggle hiding bits 0 to 4.
  void ToggleHidetags(int32_t tag);

  // ---- overrides of the document base, in slot order
  void AddSettingsNotes() override;
  // Takes the other document's text form.
  void MergeListsWith(TCorvaneholder& Another) override;
  // One bit per list type (below 48) of the concordance, cluster, plot, patterns, collocate and
  // time-line lists that is modified.
  uint64_t GetModifiedLists() const override;
  // The concordance, collocate, plot, patterns, cluster, time-line and source-text lists, then
  // SetAllGridHeadings (the collocates get their position columns).
  void RegisterBaseLists() override;
  // Display and hiding commands follow their bits, commands 87 and 181 their settings bytes.
  void CheckMenuItemsAfterLoadFromFile() override;
  // Moves the other concordance's lines and source texts into this one: every line gets this
  // document's number of its text (by full name) and of its search word (the other's new search
  // words added), texts in both are listed once, the other's texts without hits join these, the
  // lists computed before are computed again over all the lines, and the notes name the other
  // file. Refused (false, the reason shown, both documents as they were) for this document
  // itself, a document that is no concordance, busy lists, lines whose tags are another set's,
  // or too many search words.
  bool MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) override;
  // After the base's part: the settings, source texts, notes, text settings, saved tags, search
  // words, lines, texts without hits and the lists computed. False on a short, damaged or
  // foreign stream or a list type other than 10, and then the document, and the shared
  // concordance settings, are as they were. On success the file's settings become the shared
  // concordance settings.
  bool ReadWholeFromStream(TStream& Stream) override;
  // The base's part (main-list count: the lines), then the parts above; the computed lists only
  // when their work-done flag is set. False for a list type other than 10.
  bool SaveToStream(TStream& Stream) override;
  using TCorvaneholder::UpdateSettingsFromTextbuf;
  void UpdateSettingsFromTextbuf(int32_t aTag, TCVBaseLemmaMatchCapableList* aList, int32_t aListType) override;
  void WriteSettingsToLog(bool AResult, std::string_view aProcedure) override;

  // ---- what the lists ask (TConcordanceDocumentLink, TConcPlotDocument)
  TConcSettingsRec32* ConcSettings() override { return &fSettings; }
  // True when every source text is UTF-16 on disk (its contents kind says so).
  bool SourceTextsUnicode() const override;
  TLinevueFilenamelist* SourceTexts() override { return fTextFilesWithSearchWord.get(); }
  const TLinevueFilenamelist* SourceTexts() const override { return fTextFilesWithSearchWord.get(); }
  std::vector<std::u16string> TypedSearchWords() const override;
  // The typed search word without its "*" ends; empty outside the search words.
  std::u16string PlainSearchWord(int32_t sw) const override;
  bool SearchWordTagFlagsStored() const override { return fSearchWordTagFlagsStored; }
  bool SearchWordContainsTag(int32_t sw) const override;
  bool OldFormatV4() const override;
  bool HasReferenceWordList() const override;
  int32_t ReferenceWordCount() const override;
  int32_t ReferenceWordRank(std::u16string_view word) const override;
  // A saved tag (1-based) as the tag handler shows it: its description or its display words.
  std::u16string TagDisplayText(int32_t tagNumber, std::u16string_view tag) const override;
  // The sentence-end marker of the text settings unless sentence ends are found automatically.
  std::u16string SentenceMarkerText() const override;
  const TStoredTagSwapList* SavedTags() const override { return &fSavedTagsAsStored; }
  void MarkTagColoursChanged() override { fTagColoursChanged = true; }
  bool RereadLine(TConcordanceEntry& line, const std::u16string& filename, int64_t from) override;
  // With a lemma list in use, the head of a word that the loaded lemma list holds.
  bool LemmaHeadOf(std::u16string_view word, std::u16string& head) const override;
  int32_t SearchWordCount() const override { return fSWs.Count(); }
  const TConcplotChoices& PlotOptions() const override { return plot_options; }
  TGeneralPlotSettings PlotSettings() const override { return plot_settings; }
  const TCVBaseDataClass* Lines() const override { return fConcordanceList.get(); }
  void SetPlotComputed(bool computed) override { work_done.Plot_computed = computed; }
  // TCollocateDocument.
  std::vector<std::u16string> CollocateSearchWords() const override { return TypedSearchWords(); }
  std::u16string CollocateSearchWord(int32_t sw) const override { return PlainSearchWord(sw); }
  bool CollocateSearchWordsMerged() const override { return MergesSearchWordsForCollocates(); }
  int32_t CollocateSourceTextCount() const override;
  int32_t CollocateLineCount() const override;
  int32_t OldRelationshipSlot() const override { return fSettings.Get(TConcSettingsRec32::RelationshipStatistic); }
  int32_t OldCollocateLayoutLevel() const override { return fOldCollocateLayoutLevel; }
  bool MergesSearchWordsForCollocates() const { return fMergeSearchWordsForCollocates || Using_Lemmalist; }

  // The work-done flags from their settings bytes, and into them.
  void WorkDoneFromSettings();
  void WorkDoneToSettings();

private:
  struct TOwnLists;
  struct TSavedState;

  void MakeLists();
  TOwnLists TakeLists();
  void PutLists(TOwnLists&& lists);
  // The registry anew, headings left as they are.
  void ReRegisterLists();
  TSavedState SavedState() const;
  void RestoreState(const TSavedState& state);
  bool ReadBody(TStream& Stream);
  // The lists after the lines, each while all before succeeded.
  bool ReadComputedLists(TStream& Stream);
  // Whether each search word's plain form holds paired mark-up of the text settings' markers.
  void BuildSearchWordTagTable();
  void RefreshSavedTagsAsStored();
  // What the file says was computed: associations only with the collocates.
  TConcordanceWorkDoneRec WrittenWorkDone() const;
  // Whether a stop list is loaded and in use for this tool.
  bool StopListInUse() const;
  // The search words as given, each with its option byte (see SetSearchWords).
  bool SetSearchWordRecs(const std::vector<TSearchWordRec>& words);
  // Empties the lines, the texts with and without hits and the lists computed from the lines.
  void ClearForARun();
  // The run's short name: the first four search words, then the first four context words.
  std::u16string RunShortName(const TSearchWordItems* context) const;
  void AddRunNotes(int32_t textsComputed, bool timelineComputed);
  bool SaveBatchResultOfText(const std::string& source, int32_t n, int32_t outOf, double date, bool jumping,
                             bool timelineWanted);
  // The reason a merge with another would be refused; "" when it may go ahead.
  std::string MergeRefusal(const T_WholeLinevueHolder& other) const;
  // Each line's text number := the row + 1 of its text, and each text's original number := its row.
  void NumberTextsByRow();
  // The other's texts without hits that are not here (neither with nor without hits) join them;
  // texts now with hits leave them; the names for the notes follow.
  void MergeTextsWithoutHits(const TUnusedFileList& other);
  void RebuildNotFoundNames();
  // The lines' counters of each search word from the lines themselves.
  void RecountSearchWordHits();

  TTagsToKeepList fSavedTagsAsStored;
  bool fSearchWordTagFlagsStored = true;
  std::vector<bool> fSWContainsTag;
  uint8_t fSearchWordsStoredByte = 0;  // settings byte 1763 of the file read or written last
  bool fTagColoursChanged = false;
};

// The one-text concordance behind the key-word plots: a document of list type 10 in the given
// text form, searching the text for every key word (each a search word, in order, one at a time,
// with no limit per word and punctuation skipped), then its plot. The text is read with the given
// text settings (the key-words document's), or the shared ones when none are given. The shared
// concordance settings are as they were afterwards.
struct TPlotConcordance {
  std::unique_ptr<T_WholeLinevueHolder> document;
  bool read = false;     // the text was read
  bool plotted = false;  // the plot has rows
  int32_t words = 0;     // the running words of the text
};
TPlotConcordance MakeOneTextPlotConcordance(const TChosenFileDetailsFullRec& text,
                                            const std::vector<std::u16string>& keyWords, bool unicode,
                                            TTextTagHandler* tags = nullptr,
                                            TTagsToTranslateList* translate = nullptr,
                                            const TTextsett_rec32* textSettings = nullptr);

}  // namespace corvane
