// The concordance document: the concordance settings of a run, its search words, the source texts
// with hits and the texts without, the concordance lines and the lists computed from them, and
// the tags in force when the lines were made. It makes the concordance of one text (all that the
// key-word plots need) and reads and writes the concordance file (".cnc").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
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
#include "foundation/stored_tag_rec.h"
#include "foundation/tag_lists.h"
#include "platform/search/searchworditems.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCollocateTree;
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
  TLinevueBufferProcessor::TLinevueShowIndividualProgress progress;  // per line; may be empty
  bool requiring_precomposed = false;  // besides what the text settings ask
  // 0 or more: the caller searches one search word at a time, so every line gets its search word
  // as its set-column category; -1: all at once.
  int32_t main_search_word_number = -1;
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
  // Batch mode of one result per text.
  static constexpr uint8_t kBatchOneResultPerText = 1;
  // Menu commands whose check marks follow the settings.
  static constexpr int32_t kMenuBlanking = 181;
  static constexpr int32_t kMenuCommand87 = 87;
  static constexpr int32_t kMenuHideTagsFirst = 117;  // 117 to 121: hiding bits 0 to 4
  static constexpr int32_t kMenuHideTagsLast = 121;

  // Saves the document of one text of a batch (source file, result number, results, the text's
  // date); the batch run installs it.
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
  // Merging concordances is the concordancer's: refused (false, the reason shown), nothing changed.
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

  TTagsToKeepList fSavedTagsAsStored;
  bool fSearchWordTagFlagsStored = true;
  std::vector<bool> fSWContainsTag;
  uint8_t fSearchWordsStoredByte = 0;  // settings byte 1763 of the file read or written last
  bool fTagColoursChanged = false;
};

// The one-text concordance behind the key-word plots: a document of list type 10 in the given
// text form, searching the text for every key word (each a search word, in order, one at a time,
// with no limit per word and punctuation skipped), then its plot. The shared concordance
// settings are as they were afterwards.
struct TPlotConcordance {
  std::unique_ptr<T_WholeLinevueHolder> document;
  bool read = false;     // the text was read
  bool plotted = false;  // the plot has rows
  int32_t words = 0;     // the running words of the text
};
TPlotConcordance MakeOneTextPlotConcordance(const TChosenFileDetailsFullRec& text,
                                            const std::vector<std::u16string>& keyWords, bool unicode,
                                            TTextTagHandler* tags = nullptr,
                                            TTagsToTranslateList* translate = nullptr);

}  // namespace corvane
