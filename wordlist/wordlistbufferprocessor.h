// The buffer processor of a word-list run: each chunk of a text, decoded and marked up, is
// capitalised when the word list ignores case and handed to the counting tree.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/buffer_processor.h"
#include "wordlist/wordlisttree.h"

namespace corvane {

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

private:
  std::optional<bool> fCutLowCase;  // read from the settings once per text
};

}  // namespace corvane
