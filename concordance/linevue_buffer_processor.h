// The buffer processor of a one-text concordance search: each chunk of a text, decoded and marked
// up, is searched for every search word; each hit kept (per-word limit, sampling, context and
// exclusion words, hit spacing, the line filter) becomes a line of the concordance list.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/concordance_line_assembler.h"
#include "concordance/concordance_list.h"
#include "foundation/buffer_processor.h"
#include "foundation/progress_class.h"
#include "platform/search/searchworditems.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

// What the search needs from the text's document (the concordance document is its caller).
struct TLinevueSearchSetup {
  TConcSettingsRec32 conc_settings;  // read when the run starts
  TSearchWordItems* search_items = nullptr;     // not owned; required
  TSearchWordItems* context_items = nullptr;    // not owned; nullptr: none
  TSearchWordItems* exclusion_items = nullptr;  // not owned; nullptr: none
  TSearchWordItems* tag_context_items = nullptr;  // not owned, kept for the caller; nullptr: none
  bool all_context_words_required = false;
  int32_t chosen_search_word = -1;  // only this one is searched; -1: all
  bool one_at_a_time = false;       // the caller searches one search word at a time
  int32_t current_filenum = 1;      // the text's 1-based number in the source-text list
  double textfile_date = 0;
  bool randomising = false;
  int32_t random_range = 1;         // one hit in this many is kept when randomising
  uint32_t random_seed = 5489;
  TProgressClass* progress = nullptr;  // not owned; shows the search word with many words
};

class TLinevueBufferProcessor : public TBufferProcessor {
public:
  // Called per line with the running line count and the search word; does nothing by default.
  using TLinevueShowIndividualProgress = std::function<void(int32_t count, std::u16string_view text)>;
  // The user's line filter: true keeps the line. An exception counts as false.
  using TConcordanceLineFilter = std::function<bool(const TLinevueEntryRec& line, std::u16string_view filename)>;

  // The list and the tag handler are the caller's and must outlive the processor.
  TLinevueBufferProcessor(TConcordanceList* list, const TLinevueSearchSetup& setup, const TTextsett_rec32& textSettings,
                          const TChosenFileDetailsFullRec& file, TTextTagHandler* tags, bool isFirstFile,
                          TLinevueShowIndividualProgress progress = {});
  // Ends the text's last units (FinishTextUnits).
  ~TLinevueBufferProcessor() override;

  // The base's set-up, then the search words' hits cleared and the switches read.
  bool SetupTheBuffer() override;
  // Searches the chunk; false once a stop (state 2 or more) was asked for, or without a list. A
  // failure while a hit becomes a line throws std::runtime_error (_CVSearchCopyProblem).
  bool ProcessAChunkOfFile(int32_t filenum, int32_t chunknum, int32_t chunksToDo) override;
  void HandleTextStatsAtEndOfBuffer(int32_t thisChunk, int32_t TotalChunksOfFile) override;

  // Line width; sizes the line-kind array.
  void SetCharactersToSaveOnDisk(int32_t n);
  void SetLineFilter(TConcordanceLineFilter filter) {
    fLineFilter = std::move(filter);
    fCanUserFilter = static_cast<bool>(fLineFilter);
  }

  // Unit kind k (1 sentence, 2 paragraph, 3 heading, 4 section) ended its unit number unit of
  // size words: the lines of this text in that unit get the size. Kinds outside 1..4 do nothing.
  void StampTextUnitEnd(int32_t k, int32_t unit, int32_t size);
  // The text's end ends the units still open (each once; the destructor calls it).
  void FinishTextUnits();

  // The hits of search word sw in a buffer of n characters: whole words, except that a free end
  // ("*") may lie inside a word and then takes in the rest of it; case by the word's option;
  // never inside mark-up; hits do not overlap. upper is the buffer upper-cased.
  struct THit {
    int64_t position = 0;
    int32_t length = 0;
  };
  static std::vector<THit> FindHits(const TSearchWordItems& items, int32_t sw, const char16_t* buffer,
                                       const TCharKind* kinds, size_t n, std::u16string_view upper);

  // Re-reading one known line: with this set, a part-read of the text (SetReadTheWholeFile(false),
  // StartReadingFrom, SpareBufferSize, KnownBytePosition := the line's byte_position) rebuilds the
  // line's text, midpoint and tags instead of searching. The line is the caller's.
  TLinevueEntryRec* fKnownLinevueEntryPtr = nullptr;
  // Whether the last part-read rebuilt the known line (false: its hit was not in the part read).
  bool KnownLineRebuilt() const { return fKnownLineRebuilt; }

  // ---- state
  bool Checking_avoid_hits_within_X_chars = false;
  bool DoingSWsOneAtATime = false;
  int32_t allowed_last_word_gap = -1;
  int32_t last_hit_word_num = -1000;
  int32_t fCurrent_filenum = 0;
  int32_t fCharactersToSaveonDisk = 0;
  bool fRandomising = false;
  int32_t fRandomRange = 1;
  bool fSkipPunctuation = false;
  bool fCanUserFilter = false;
  bool fRequiring_all_context_words = false;
  TSpanEnds context_spans, colloc_spans;
  // Words of the chunks before this one, and the lines this text added.
  int64_t fWordsBefore = 0;
  int32_t fHitsAdded = 0;

private:
  void SearchAndDo(int32_t sw, std::u16string_view upper);
  // A hit at pos of length characters; true when a line was added.
  bool DoSearchFound(int32_t sw, int64_t pos, int32_t length);
  bool MakeLineOfHit(int32_t sw, int64_t pos, int32_t length, TLinevueEntryRec& line);
  bool ContextWordsSatisfied(const TBuiltLine& built, TLinevueEntryRec& line);
  bool AcceptConcordanceLine(TLinevueEntryRec& line, int32_t sw);
  // Removes this word's rows [c1, count) that lie within the hit spacing after a row [c0, c1).
  void RemoveHitsTooClose(int32_t c0, int32_t c1);
  bool RebuildKnownLine();
  // The text units of this chunk: where each end lies and the units it leaves open.
  void FindUnitEnds();
  // Lines whose units have ended get the units' sizes.
  void StampEndedUnits();
  // Unit numbers and places of the hit's running word word_num at pos, into the line's extras.
  void SetUnitStats(int64_t pos, int32_t word_num, TLinevueEntryRecBase& b) const;
  // Running words before pos in this chunk, and the bytes of the text before it in the file.
  int64_t WordsBeforeInChunk(int64_t pos);
  int64_t BytesBeforeInChunk(int64_t pos);

  TConcordanceList* fList;
  TLinevueSearchSetup fSetup;
  TLinevueShowIndividualProgress fLinevueShowIndividualProgress;
  TConcordanceLineFilter fLineFilter;
  TConcordanceLineAssembler fAssembler;
  std::mt19937 fRandom;
  int32_t fWindowBreak = 0;
  // Walk cursors over the chunk (hits of a word come in increasing order).
  int64_t fWordCursor = 0, fWordsAtCursor = 0;
  bool fPrevWordChar = false;
  int64_t fByteCursor = 0, fBytesAtCursor = 0;
  // Text units: for kinds 1..4, the number of the open unit and the running words before it.
  struct TUnitState {
    std::array<int32_t, 5> number{0, 1, 1, 1, 1};
    std::array<int64_t, 5> start{};
  };
  struct TUnitEnd {
    int64_t pos = 0;  // the end's first character in the chunk
    TUnitState after;
  };
  TUnitState fUnits;            // at the start of the chunk being searched
  std::vector<TUnitEnd> fUnitEnds;
  std::array<std::vector<int32_t>, 5> fUnitSizes;  // sizes of the ended units, by number - 1
  int32_t fFirstRowOfText = 0;
  int32_t fPendingFrom = 0;  // rows before it know all their unit sizes
  bool fUnitsFinished = false;
  bool fKnownLineRebuilt = false;
};

}  // namespace corvane
