// A word-list index: every running word of a set of texts in text order, each token linked to the
// next token of the same word type, so that all contexts of a word or phrase are found without
// reading the texts again. The handler owns the index's files (".types", ".tokens", ".stats",
// ".markup") and its two trees; it is made from texts (HandleAWord for each kept token), can be
// extended with more texts, and is read back for queries.
//
// Tokens already in the ".tokens" file stay there and are read on demand; new tokens are kept in
// memory until Save, which writes the four files through temporary files and renames them only
// when all four were written, so a failed save leaves the old index as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/gridheaderlist.h"
#include "foundation/notes.h"
#include "foundation/section_starts_list.h"
#include "foundation/statslist.h"
#include "platform/runtime/identity.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/index_collocates_tree.h"
#include "wordlist/index_records.h"
#include "wordlist/index_streams.h"
#include "wordlist/index_trees.h"
#include "wordlist/neighbour_tree.h"

namespace corvane {

// How an index is opened.
enum TIndexMode : int32_t {
  kIndexCreate = 0,    // a new index (an existing one is added to)
  kIndexAddTexts = 1,  // texts are added to an existing index
  kIndexReadOnly = 2,  // queries only; the tokens and types are never written
};

// Which word types a cluster or relationship run takes as node words.
enum TProcessSelection : int32_t {
  kProcessAllTypes = 0,
  kProcessSelectedItems = 1,  // the words of ItemsToProcess
  kProcessTextFile = 2,       // the words of a text file, put into ItemsToProcess
  kProcessOther = 3,
};

class TIndexHandler;
class TMovingWindow;
class TRelationshipsList;
struct TMovingWindowSettings;
// A cluster found for a node type: the handler, the node type, the number of trees (one per text
// when clusters are made per text, else one) and the cluster's tree, the node types done and
// their total, the cluster and the node type's share of the running words (per cent).
using TOnClusterAddToWordlist =
    std::function<void(TIndexHandler& handler, const TIndexTypeRec& node, int32_t trees, int32_t tree_index,
                       int32_t nodes_done, int32_t nodes_total, const TNeighbourRec& cluster, double share)>;
using TOnClustersDoneFindPhrases = std::function<void(TIndexHandler& handler)>;

// The longest phrase whose contexts are looked up.
inline constexpr int32_t kMaxPhraseWords = 102;

class TIndexHandler {
public:
  // The index of that name (any extension replaced by the four of the index) with the texts'
  // statistics list, which the caller owns and which the index reads and saves. The index
  // settings come from the settings store. Not ok when the name is empty.
  TIndexHandler(TCVStatsList* stats, int32_t mode, const std::string& filename,
                const TTextsett_rec32& text_settings, bool using_stoplist = false);
  ~TIndexHandler();
  TIndexHandler(const TIndexHandler&) = delete;
  TIndexHandler& operator=(const TIndexHandler&) = delete;

  // --- Fields ---
  int32_t dud_seeds = 0;
  int32_t hapaxes = 0;
  int32_t running_words_at_file_start = 0;
  int32_t total_running_words_of_stats = INT32_MAX;
  std::string fFilename;  // without extension
  int32_t fIndexMode = kIndexCreate;
  bool fFilename_changed = false;
  bool fCancel_pressed = false;
  bool fOk = false;
  bool fshow_iterated = false;
  TCVStatsList* fStats = nullptr;
  TIndexSectionStarts fMarkupSectionStarts;
  TTypeIndexTree TypeIndexTree;
  TTokenIndexTree TokenIndexTree;
  int32_t least_frequent_entry_showing = INT32_MAX;
  int32_t HashNumber = -1;  // type number of "#"
  int32_t TotalTokensInIndex = 0;
  int32_t overall_index_types = 0;
  int32_t this_files_index_entries = 0;
  bool ClustersComputed = false;
  int32_t process_selection = kProcessAllTypes;  // TProcessSelection
  int32_t stoplist_words_found = 0;              // node types the stop list left out
  TNeighbourRec most_frequent_cluster;
  TOnClusterAddToWordlist fOnClusterAddToWordlist;
  TOnClustersDoneFindPhrases fOnClustersDoneFindPhrases;
  bool RelationshipsComputed = false;
  std::unique_ptr<TRelationshipsList> fRelationshipsList;  // made by RelationshipsList()
  TOnIndexCollocatesIdentified OnIndexCollocatesIdentified;
  std::string TypesFileName, TokensFileName, StatsFileName, MarkupFileName;
  std::vector<std::u16string> ItemsToProcess;  // upper-cased words
  TWordlist_index_settings_rec IndexSettings;
  // The headings and notes the ".types" file carries.
  TGridHeaderList Headings{kListIndex};
  TMyStreamableStringlist Notes;

  // --- Names ---
  // Sets the base name (any extension dropped) and the four file names; notes whether the name
  // (lower case) differs from the one before.
  void SetFileNameOfIndex(const std::string& name);

  // --- Making ---
  // Zeroes the per-text counts; answers fOk.
  bool ReadyToStartComputing();
  // A text starts after n running words of the index.
  void SetRunningWordsAtFileStart(int32_t n);
  // One token: the word (as the word list counts it), what followed it (bit 0 punctuation, bit 1
  // a sentence end, bit 2 a paragraph, heading or section end), its running-word number over the
  // index, its byte position in its text and the text's 1-based number. False when the index is
  // not being made or cannot take another token or type (LastError says why).
  bool HandleAWord(std::u16string_view word, uint8_t marker, int32_t running_word, int64_t byte_position,
                   int32_t text_number);
  // Marks the last token of the index (a marker met after it): bit 1 a sentence end, bit 2 a
  // paragraph, heading or section end.
  void MarkLastToken(uint8_t marker);
  // The end of a text: its last token gets the end-of-text bit and its section starts join the
  // index's.
  void EndOfText(int32_t text_number, const TSectionStartsList* sections = nullptr);
  void UpdatedMarkupSections(int32_t text_number, const TSectionStartsList& sections);

  // --- Files ---
  // Opens the index's files by the mode: a new index when none exists (not in read-only mode);
  // an existing one is checked whole (headers, counts, every type record, that the types account
  // for every token) and read into the trees, with its statistics and section starts. False, with
  // the reason shown and in LastError, when the files are missing, foreign, damaged or do not
  // match; the handler, the statistics list and the files are then left as they were.
  bool LoadedTheFiles();
  // Saves the index with these notes and headings. Read-only: the statistics, the section starts
  // and the type file's headings and notes. Otherwise all four files; the types move from the
  // token tree into the type tree and the index becomes read-only. False, with the reason, when a
  // file could not be written; the old files and the handler are then as they were.
  bool Save(const TMyStreamableStringlist& notes, const TGridHeaderList& headings);
  // Adds "adding to the index" (when texts were added) and the notes to Notes, then saves.
  bool ProcessAfterWordHandling(const std::vector<std::u16string>& notes);

  // --- Queries ---
  // Tokens in the index (those in the file and those added since).
  int32_t TokenCount() const { return fDiskTokens + static_cast<int32_t>(fNewTokens.size()); }
  // The token at place i; false outside the index or when it cannot be read.
  bool TokenAt(int32_t i, TTokensFileRec& token);
  // Every token of the word in chain order; empty when the word is not indexed. A chain that
  // goes backwards, leaves the index or meets a token of another type ends there (LastError).
  TTokenRecAndPlaceList ListOfAllContextsToAWord(std::u16string_view word);
  // Appends (text number - 1, byte position) of every token of the word.
  void AddListOfAllContextsTo(std::u16string_view word, TIndexJumpList& jumps);
  // The contexts of a phrase (words split at blanks): each token of the first word followed, in
  // the same text, by tokens of the other words in turn. Empty when a word is not indexed or the
  // phrase has more than kMaxPhraseWords words.
  TIndexJumpList AllContextsOf(std::u16string_view phrase);
  // Binary search in the sorted words (made when absent): the type number, or -1. A word not
  // found as it stands is looked up in upper case.
  int32_t WordNumberFromWord(std::u16string_view word);
  const TIndexTypeRec* PointerFromWordType(uint32_t n) const;
  std::u16string WordFromWordType(uint32_t n) const;
  // Look-ups only: the head word's type number, the variant's place in the sorted words (-1 absent).
  int32_t AddHeadWordToExtras(std::u16string_view head, int32_t total);
  int32_t AddVariantToExtras(std::u16string_view variant, int32_t frequency, int32_t head_number);
  void AddToItemsToProcess(std::u16string_view word);
  // The words of the type numbers joined by blanks (the wildcard as "*"); all_found tells
  // whether every number was a type.
  std::u16string TypeRecArrayToString(const std::vector<uint32_t>& types, bool& all_found) const;
  // The sorted word list of the index (the type tree's).
  void SetupSortedWords();
  const TIndexTypeList* SortedWords() const { return TypeIndexTree.SortedWords.get(); }

  // --- Clusters ---
  // The types that a cluster or relationship walk takes as node words, in the type tree's order:
  // none in the stop list when the type tree uses one, with numbers left out none holding "#"
  // (HashNumber becomes its number), with a selection only the words of ItemsToProcess, and only
  // those of at least min_freq whose share of the tree's tokens is at most max_share per cent (no
  // limit when max_share is 0 or less).
  std::vector<const TIndexTypeRec*> FirstFilterTypes(int32_t min_freq, float max_share, bool leave_out_numbers);
  // The clusters of the node types by the cluster settings of IndexSettings, each cluster that
  // reaches the minimum frequency and number of texts handed to fOnClusterAddToWordlist, then
  // fOnClustersDoneFindPhrases. Clusters never run on from one text into the next, nor past a
  // break of the stop-at level. With a selection, a cluster holding a selected word anywhere is
  // counted, once per occurrence, under the first selected word it holds. False, with the reason
  // in LastError, when no index is read, the settings are out of range, the index is damaged or
  // the run is stopped.
  bool ComputeClusters();

  // --- Relationships and moving windows ---
  // The relationships list of the index (list type 28), made on first use.
  TRelationshipsList& RelationshipsList();
  // The word pairs of the index by the relationship settings of IndexSettings: for each first
  // word of the first filter, every type within the span of its tokens, counted by distance and
  // text, each collocate reaching the minimum joint frequency handed to the callback (by default
  // MIIndexCollocateInfoAddToMIList, which fills the relationships list). Walks never cross the
  // end of a text nor a break of the stop-at level. The list is sorted by first word, mutual
  // information and texts. False, with the reason in LastError, when no index is read, the
  // settings are out of range, the index is damaged or the run is stopped.
  bool ComputeMIAssociation(TOnIndexCollocatesIdentified callback = {});
  // One collocate of a first word: kept when it is a type of the index, occurs in enough texts,
  // is frequent enough and passes the stop-list rule; its statistics are computed and tested
  // against the thresholds, and a passing pair becomes a row (two rows, the second with the
  // words exchanged, when pairs are shown both ways).
  void MIIndexCollocateInfoAddToMIList(uint32_t first_type, const TIndexCollocatesPairedRec& collocate,
                                       int32_t first_freq);
  // The vocabulary overlap of consecutive windows of window_size tokens in planned_runs runs at
  // staggered starts (TMovingWindow); nullptr, with the reason in LastError, when no index is
  // read, the sizes are out of range or the index is damaged or shorter than the runs need.
  std::unique_ptr<TMovingWindow> ComputeMovingWindow(int32_t window_size, int32_t planned_runs,
                                                     const TMovingWindowSettings& settings);

  // --- Settings and reports ---
  // The minimum type frequency, the relationship and cluster settings from the settings store,
  // and the collocation horizons of the concordance settings.
  void ResetTheSettingsFromTextbuf();
  std::vector<std::u16string> DetailsOfCurrentSettings(bool clustering) const;
  // A text file (UTF-16) with the texts' lengths in tokens, and, with sentences, the sentences'
  // lengths; with a word (found ignoring case), its byte positions in each text that holds it.
  bool ExportData(const std::string& filename, bool with_sentences, std::u16string_view word);

  // The texts' settings of the index.
  const TTextsett_rec32& TextSettings() const { return fTextSettings; }
  // Texts in the index: the text number of its last token.
  int32_t TextsInIndex() const { return fTextsInIndex; }
  // The highest running-word number of the index: a text added starts after it.
  int32_t LastRunningWord() const { return fLastRunningWord; }
  // The index's running words: its tokens less the count the settings hold back.
  int32_t RunningWordsOfIndex() const;
  // Why the last operation failed ("" after a success).
  const std::string& LastError() const { return fLastError; }

private:
  bool Fail(std::string message, bool show = true);
  // The type of the word (in upper case when not found as it stands), from the sorted words of
  // the type tree or, while the index is made, the token tree; nullptr when absent.
  const TIndexTypeRec* TypeOf(std::u16string_view word);
  // Reads an existing index whole into the trees, the statistics last; false leaves what it
  // read for ForgetLoaded.
  bool ReadFilesInto();
  bool SaveReadOnly(const TMyStreamableStringlist& notes, const TGridHeaderList& headings);
  // A token changed in place: in memory, or as a link patched over the file's.
  void SetToken(int32_t i, const TTokensFileRec& token);
  // The index settings as they are stored after the tokens.
  TWordlist_index_settings_rec SettingsToStore() const;
  void ForgetLoaded();

  bool fUsingStoplist = false;
  TTextsett_rec32 fTextSettings;
  std::string fLastError;
  TTokenFileStream fTokenFileStream;  // the tokens in the file (modes 1 and 2)
  TTypeFileStream fTypeFileStream;    // open only while the types are read or rewritten
  int64_t fTypeRecordsEnd = 0;        // where the headings start in the ".types" read
  int32_t fDiskTokens = 0;            // tokens in the file
  std::unordered_map<int32_t, int32_t> fPatchedNext;  // next_known_token of file tokens changed since
  std::vector<TTokensFileRec> fNewTokens;
  int32_t fTextsInIndex = 0;
  int32_t fLastRunningWord = 0;
  bool fLoaded = false;
  bool fAddedTexts = false;
};

}  // namespace corvane
