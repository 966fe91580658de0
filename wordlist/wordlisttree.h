// The word-counting tree of a word-list run: the tokeniser (Processed_Buffer) counts every word
// form with its frequency, texts and division counts, and keeps the statistics of each text and
// of the run; at the end the words become the rows of the word list.
//
// Counting goes through a hash map of the word forms and one final sort by the tree's comparison
// (the default), or, built literal, through the balanced tree itself; both give the same rows in
// the same order.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/charkinds.h"
#include "foundation/general_tree.h"
#include "foundation/stats_entry.h"
#include "foundation/text_tag_handler.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCVWordList;

struct TWordlistTreeSettings;

// One word form.
struct Wordlist_tree_rec {
  std::u16string w;               // the word
  std::u16string prefixo_or_tag;  // prefix or tag
  std::u16string suffixo;         // suffix
  uint16_t tag_number_1Based = 0xFFFF;  // 0xFFFF when the tag treatment is 0
  int32_t file_number = 0;        // last text the word was seen in
  int32_t run_w = 0;              // running-word number of its last occurrence
  int32_t n_files = 0;            // texts it occurs in
  int32_t f = 0;                  // frequency
  std::vector<int32_t> division_freqs;
  bool is_seed = false;           // one of the fixed seed keys: never counted, never a row
  // DispersionValue of its division counts, when worked out ahead of the walk.
  bool dispersion_known = false;
  float dispersion = 0;
};

// Per-text counters, zeroed at the start of every text.
struct TWLTree_rec {
  uint8_t division_num = 255;           // division of the current token; 255 none
  int32_t this_files_entries = 0;       // types in this text
  int32_t valid_type_token_ratio_types = 0;  // types in the current ratio window
  int32_t file_number = 0;              // 1-based number of the current text
  int32_t run_w_at_text_start = 0;
  int32_t run_w_at_window_start = 0;
  int32_t token_counter = 0;            // tokens in the current ratio window
  int32_t numbers_removed_count = 0;
  // The text's word count, then its word count at the last sentence, paragraph, heading and
  // section boundary.
  std::array<int32_t, 5> wd_contagems{};
};

// One item of a buffer cut ahead for counting (TWordlistTree::CutForCounting): a marker, or a
// token with what counting asks of it.
struct TCountedItem {
  enum : uint8_t {
    kNumberOut = 1,  // a number that is not kept: counted as "#", outside the word count
    kTagSplit = 2,   // a leading tag was split off the word
  };
  uint32_t start = 0;  // a token's first unit in its buffer
  int32_t form = -1;   // the word form it counts as, of its text's forms; -1 when too short
  int32_t length = 0;  // characters, mark-up not counted
  uint16_t marker = 0;  // a marker's code; 0 for a token
  uint8_t flags = 0;
};

// The word forms of a text cut ahead, numbered in the order first met: each one's key (as the
// tree's hash holds it) end to end, with its hash.
class TTextWordForms {
public:
  int32_t Count() const { return static_cast<int32_t>(fHashes.size()); }
  std::u16string_view Key(int32_t form) const {
    const size_t i = static_cast<size_t>(form);
    return std::u16string_view(fKeys.data() + fStarts[i], fStarts[i + 1] - fStarts[i]);
  }
  uint32_t Hash(int32_t form) const { return fHashes[static_cast<size_t>(form)]; }
  // The number of the form of key, a new one when it was not met before.
  int32_t FormOf(std::u16string_view key);
  // Drops what only finding forms needs.
  void DoneFinding() { fIndex = {}; }

private:
  std::u16string fKeys;
  std::vector<uint32_t> fStarts{0};
  std::vector<uint32_t> fHashes;
  std::vector<int32_t> fIndex;  // open addressing over the forms; -1 empty
};

// Running mean and spread of one kind of text unit (or of the ratio windows), in double: the
// records hold singles.
struct TUnitRunning {
  double mean = 0, spread = 0;
};

// What counting a text cut ahead does, worked out on its own from its items (any thread): each
// form's count and last occurrence, the text's counters and statistics, and the steps that the
// run's overall statistics take, in order. The run's thread then only adds the counts into the
// tree (TWordlistTree::CountTally), with the same result as counting the items one by one.
struct TTextTally {
  bool usable = false;
  std::vector<int32_t> counts;     // per form
  std::vector<int32_t> last_word;  // per form: the text's running word of its last occurrence, from 1
  int32_t running_words = 0;
  // The text's counters at its end, running words counted from the text's start (file number 0).
  TWLTree_rec clearables;
  TOne_text_stats_rec stats;
  std::array<TUnitRunning, 5> running{};
  bool in_heading = false;
  bool tag_split = false;
  // Byte positions in the text (chunk position plus the token's units) of the first and last
  // word counted; -1 when none.
  int64_t first_position = -1, last_position = -1;
  // A unit (kind 1 to 4) or ratio-window (kind 5) value, as the overall statistics take it.
  struct TStep {
    uint8_t kind;
    int32_t x;
  };
  std::vector<TStep> overall;

  // Counts the items of one buffer of the text, in order (markers: the buffer's marker counts).
  void AddItems(const TWordlistTreeSettings& settings, const TCountedItem* items, size_t count, int32_t forms,
                const TTagsFoundArray& markers, int64_t bytePos, bool is_utf16);
  // A fresh tally for a text of the settings (the ratio window's basis in its statistics).
  static TTextTally Started(const TWordlistTreeSettings& settings);

private:
  void Marker(int32_t code, const TTagsFoundArray& markers);
};

// What the tree takes from the settings when a run starts.
struct TWordlistTreeSettings {
  uint8_t tag_treatment = 0;  // 0 word only, 1 tag as prefix, 2 tag replaces the word, 3 only tagged words
  bool numbers_included = false;
  int32_t min_word_length = 1;
  int32_t max_word_length = 50;
  bool exact_word_length = false;  // over-long words kept whole, not cut with "+"
  int32_t sttr_tokens_per_window = 1000;
  int32_t min_frequency = 1;
  int32_t max_frequency = 0x7FFFFFFF;
  int32_t min_texts = 1;
  int32_t max_texts = 0x7FFFFFFF;
  bool case_sensitive = false;
  bool continuous_stoplist = false;  // stop-list words are dropped while tokenising
  int32_t stoplist_tool = 0;         // whose stop list (list kind 2) is looked in
  bool tags_as_descriptions = false; // tag texts shown by their descriptions
  uint32_t lcid = 0;

  // From the text settings, the word-list settings and the shared settings (exact lengths, tag
  // preferences, the tool's stop list when the document uses one).
  static TWordlistTreeSettings From(const TTextsett_rec32& text, const TWordlist_settings_rec& wordlist,
                                    bool uses_stoplist, int32_t tool);
};

class TWordlistTree : public TGeneral_Tree<Wordlist_tree_rec> {
public:
  // The division of a position outside all divisions.
  static constexpr uint8_t kNoDivision = 255;

  // The list the walk fills, the tag handler whose tags are shown (either may be nullptr), the
  // settings and the byte positions at which the divisions of the run end (one division when
  // empty). literal: count in the tree itself rather than in the hash map.
  TWordlistTree(TCVWordList* list, const TTextTagHandler* tags, const TWordlistTreeSettings& settings,
                std::vector<int64_t> byte_divisions, bool literal = false);
  ~TWordlistTree() override;

  // --- Fields ---
  TOne_text_stats_rec fOverall_Stats;  // all texts so far
  TOne_text_stats_rec ftemp_stats;     // the current text
  TWLTree_rec Clearables;
  TTagsFoundArray Arr_OfTextMarkersFound{};
  bool has_affixes = false;   // some word got a prefix or tag
  bool ATextHasTags = false;  // a leading tag was split off some token
  int64_t file_bytes_done = 0;  // bytes of earlier texts of the run

  // --- The tokeniser ---
  // The marker counts of the buffer about to be tokenised.
  void SetArrayOfTagsFound(const TTagsFoundArray& counts) { Arr_OfTextMarkersFound = counts; }
  // Counts the tokens of a buffer of length units with its kinds; bytePos is the buffer's byte
  // position in its text, is_utf16 its text's form (positions are counted in bytes over the run).
  // The buffer is not changed. False when a stop (state 2 or more) abandoned the buffer.
  bool Processed_Buffer(const char16_t* buffer, const TCharKind* kinds, size_t length, int64_t bytePos,
                        bool is_utf16);
  // Whether a buffer can be cut ahead for counting under these settings: no tags to treat and no
  // continuous stop list (their words depend on what the run holds).
  static bool CanCutAhead(const TWordlistTreeSettings& settings);
  // Cuts a buffer as Processed_Buffer would tokenise it, without counting: the items in order,
  // the words as forms of the text. Needs no tree; any thread. False (no items) when the
  // settings or the buffer's length do not allow it.
  static bool CutForCounting(const TWordlistTreeSettings& settings, const char16_t* buffer, const TCharKind* kinds,
                             size_t length, TTextWordForms& forms, std::vector<TCountedItem>& items);
  // Counts the items of a buffer cut by CutForCounting under the tree's settings exactly as
  // Processed_Buffer would have counted the buffer. nodes: per form of the text, the tree's word
  // it was found as (-1 not yet), kept by the caller across the text's buffers.
  bool Processed_Items(const TCountedItem* items, size_t count, const TTextWordForms& forms,
                       std::vector<int32_t>& nodes, int64_t bytePos, bool is_utf16);
  // Whether a tally of the text about to be counted can be added in as a whole: the tree counts
  // in its hash and all the tally's words fall in one division.
  bool CanCountTally(const TTextTally& tally) const;
  // Adds a text's tally (CanCountTally) right after StartText, as Processed_Items would have
  // counted its items; nodes as for Processed_Items. False after a stop, nothing then counted.
  bool CountTally(const TTextTally& tally, const TTextWordForms& forms, const std::vector<int32_t>& nodes);
  // The nodes of a text's forms for Processed_Items, looked up together before the text is
  // counted: the tree's word of each form, -1 when it is not counted yet (or the tree is literal).
  void FindForms(const TTextWordForms& forms, std::vector<int32_t>& nodes) const;

  // --- Texts ---
  // Zeroes the per-text counters and record for text number file_number (1-based) of file_size
  // bytes (0 when not known).
  void StartText(int32_t file_number, int64_t file_size = 0);
  // The end of a text of file_size bytes: the open units (not headings) are counted, the text's
  // record is completed (counts, types, word lengths, deviations) and added into the overall one.
  void FinishText(int64_t file_size);

  // --- The run ---
  // The overall record with its deviations completed (the tree keeps counting on its own).
  TOne_text_stats_rec CompletedOverallStats() const;
  // The word forms counted so far (seeds not included).
  int32_t TypeCount() const;
  // The running-word number: words so far in the run.
  int32_t RunningWords() const { return fRunningWords; }
  void SetRunningWords(int32_t n) { fRunningWords = n; }
  // Walks the words in the tree's order and adds a row to the list for each that the frequency
  // and text limits let through; answers the rows added. The words stay counted.
  int32_t FillWordList();
  // Forgets every word and seeds again (between the lists of a batch run).
  void ClearAndSeed();
  // Every counted word form in the tree's order (seeds left out), for tests and the walk.
  std::vector<const Wordlist_tree_rec*> WordsInOrder();

  // --- Comparison and slots ---
  // Word, then tag number, then prefix and suffix, each by code units: a strict order in which
  // only identical forms are equal.
  static int CompareWords(const Wordlist_tree_rec& a, const Wordlist_tree_rec& b);
  int Compare(const Wordlist_tree_rec& a, const Wordlist_tree_rec& b) const override { return CompareWords(a, b); }
  bool IsASeed(const Wordlist_tree_rec& a) const override { return a.is_seed; }
  void Do_Found_Match(Wordlist_tree_rec& node) override;
  void Do_In_Order(Wordlist_tree_rec& node) override;
  // Whether FillWordList may make the rows of a long list side by side instead of one by one
  // through Do_In_Order: false for a tree whose Do_In_Order does more than add the row.
  virtual bool RowsMadeSideBySide() const { return true; }
  void Seed_Tree() override;

  const TWordlistTreeSettings& Settings() const { return fSettings; }
  bool Literal() const { return fLiteral; }

protected:
  // Whether a counted word becomes a row (not a seed, within the frequency and text limits),
  // and the dispersion its row gets.
  bool RowWanted(const Wordlist_tree_rec& node) const;
  float RowDispersion(const Wordlist_tree_rec& node) const;

private:
  void HandleMarker(int32_t code);
  void CountTextUnitMarker(int32_t length, int32_t kind);
  void ComputeSTTRStep();
  void AddWordToTree(std::u16string_view word, std::u16string_view tag, int64_t position, uint16_t tag_number);
  // The hash's node of key (word, prefix, tag number as in AddWordToTree), counted again or new.
  int32_t CountedKey(std::u16string_view key, uint32_t hash, std::u16string_view w, std::u16string_view prefix,
                     uint16_t nodeTag);
  uint8_t CorrectDivision(int64_t position) const;
  // Nodes that make the end of a run worth sharing out, per thread.
  static constexpr size_t kNodesPerThread = 8192;
  std::u16string TagText(uint16_t tag_number, std::u16string_view split_tag) const;
  void NewNodeCounts(Wordlist_tree_rec& node);

  TCVWordList* fList = nullptr;
  const TTextTagHandler* fTags = nullptr;
  TWordlistTreeSettings fSettings;
  std::vector<int64_t> byte_divisions;
  bool fLiteral = false;
  bool fInHeading = false;
  int32_t fRunningWords = 0;
  int64_t fTextEnd = 0;  // last byte position of the current text (0: unknown)

  // Hash counting: node storage (stable addresses); an open-addressing table of (hash, node)
  // slots whose keys lie end to end in fKeyUnits.
  struct TSlot {
    uint32_t hash = 0;
    int32_t node = -1;  // -1: empty
  };
  int32_t FindOrAddKey(std::u16string_view key, uint32_t hash, bool& added);
  int32_t FindKey(std::u16string_view key, uint32_t hash) const;  // -1 when not held
  void GrowIndex();
  // A counted word's counts while the run goes on, apart from its strings; SyncNodes copies
  // them (and the division counts) into the nodes.
  struct THot {
    int32_t f = 0;
    int32_t n_files = 0;
    int32_t file_number = 0;
    int32_t run_w = 0;
  };
  void CountAgain(size_t node);
  // Copies the counts into the nodes and works out their dispersions; division_freqs: the
  // nodes get their division counts too.
  void SyncNodes(bool division_freqs);
  std::vector<const Wordlist_tree_rec*> WordsInOrder(bool division_freqs);
  std::deque<Wordlist_tree_rec> fNodes;
  std::vector<THot> fHot;            // per node
  std::vector<int32_t> fDivFreqs;    // per node, one count per division
  std::u16string fKeyUnits;
  std::vector<uint32_t> fKeyStarts;  // start of node i's key in fKeyUnits; one more at the end
  std::vector<TSlot> fIndex;
  std::u16string fScratchKey;
  std::u16string fScratchWord;
  std::u16string fScratchCut;
  void OverallStep(int32_t kind, double x);
  std::array<TUnitRunning, 5> fTextRunning{}, fOverallRunning{};  // sentence .. section, sttr

public:
  // The storage of the hash's words, taken out of a tree that is done with: freeing it takes a
  // while and needs nothing of the tree (any thread may do it).
  struct THeldWords {
    std::deque<Wordlist_tree_rec> nodes;
    std::vector<THot> hot;
    std::vector<int32_t> div_freqs;
    std::u16string key_units;
    std::vector<uint32_t> key_starts;
    std::vector<TSlot> index;
  };
  // Takes the hash's words out of the tree, which then holds none (as its literal tree holds
  // only the seeds): for a tree that is only to be destroyed.
  THeldWords ReleaseWords();
};

}  // namespace corvane
