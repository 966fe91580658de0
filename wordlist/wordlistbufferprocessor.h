// The buffer processor of a word-list run: each chunk of a text, decoded and marked up, is
// capitalised when the word list ignores case and handed to the counting tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/buffer_processor.h"
#include "wordlist/wordlisttree.h"

namespace corvane {

// A chunk of a text prepared ahead: what the run's thread does with it, in order.
struct TPreparedChunk {
  int32_t yields = 0;      // yields owed before it is handed on (or passed over)
  int32_t header_cuts = 0; // header cuts to count
  bool handed_on = false;  // counted in the tree; else passed over (unwanted, before the jump, failed)
  bool prepared = true;    // loading and pre-processing succeeded
  int64_t jump = 0;        // the jump position it is handed on with
  int64_t byte_pos = 0;
  bool utf16 = false;      // of its text's form, as the tree counts positions
  // Cut ahead for counting (items), or else the text itself (upper-cased when the list ignores
  // case) with its kinds.
  bool cut = false;
  std::vector<TCountedItem> items;
  std::vector<char16_t> text;
  std::vector<TCharKind> kinds;
  TTagsFoundArray markers{};
};

// A text prepared ahead by a processor in preparing mode; complete unless a stop or a refusal cut
// the preparing short (the run's thread then reads the text itself).
struct TPreparedText {
  bool complete = false;
  bool set_up = false;   // SetupTheBuffer answered true
  bool read = false;     // ReadAndProcess answered true
  int64_t file_size = 0;
  int32_t yields_after = 0;  // yields owed after the last chunk
  std::string failure;
  std::vector<TPreparedChunk> chunks;
  TTextWordForms forms;  // the word forms of its chunks cut ahead
  // Its cut chunks counted on their own, when every chunk handed on was cut (else not usable).
  TTextTally tally;
};

class TWordlistBufferProcessor : public TBufferProcessor {
public:
  // The tree and the tag handler are the caller's and must outlive the processor.
  TWordlistBufferProcessor(TWordlistTree* tree, const TTextsett_rec32& text_settings, bool is_first_file,
                           const TChosenFileDetailsFullRec& file, TTextTagHandler* tags, int32_t list_type);

  TWordlistTree* TheTree = nullptr;
  // Whether lower-case words are cut, as the run read it (else read from the settings).
  void SetCutLowCase(bool on) { fCutLowCase = on; }

  // False once a stop (state 2 or more) is asked for, else the tokeniser's answer.
  bool ProcessAChunkOfFile(int32_t filenum, int32_t chunknum, int32_t chunksToDo) override;
  void HandleTextStatsAtEndOfBuffer(int32_t thisChunk, int32_t TotalChunksOfFile) override;

  // Prepares the text into `into` (which must outlive the processor's reading) instead of
  // counting it: the processor runs in preparing mode, needs no tree and touches no run state.
  // Upper-cases unless the tree's settings are case-sensitive, and cuts the chunks for counting
  // where they allow it. Then SetupTheBuffer and ReadAndProcess as usual.
  void PrepareAheadInto(TPreparedText* into, const TWordlistTreeSettings& tree);
  // The preparing was cut short (a stop, or no cut-lower-case setting given).
  bool AheadCut() const { return fAheadCut; }

private:
  std::optional<bool> fCutLowCase;  // read from the settings once per text
  TPreparedText* fAhead = nullptr;
  TWordlistTreeSettings fAheadTree;
  bool fChunkKept = false;  // the chunk being read was kept in fAhead
  bool fAheadCut = false;
};

}  // namespace corvane
