// The word-list run's buffer processor.
#include "wordlist/wordlistbufferprocessor.h"

#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"

namespace corvane {

// Takes each decoded chunk of a text, cuts and upper-cases its words as the settings ask, and
// either counts it in the tree at once or stores it for later. PrepareAheadInto chooses the second
// way and must be called before reading starts. In that mode ProcessAChunkOfFile appends a chunk
// record and sets fChunkKept, and HandleTextStatsAtEndOfBuffer uses that flag to add a bare record
// for a chunk that was not kept. The records therefore stay in reading order, with the yields and
// header cuts owed at each point.
TWordlistBufferProcessor::TWordlistBufferProcessor(TWordlistTree* tree, const TTextsett_rec32& text_settings,
                                                   bool is_first_file, const TChosenFileDetailsFullRec& file,
                                                   TTextTagHandler* tags, int32_t list_type)
    : TBufferProcessor(nullptr, text_settings, is_first_file, false,
                       text_settings.Get(TTextsett_rec32::RequirePrecomposed), list_type, file, tags, {}, {}),
      TheTree(tree) {}

void TWordlistBufferProcessor::PrepareAheadInto(TPreparedText* into, const TWordlistTreeSettings& tree) {
  fAhead = into;
  fAheadTree = tree;
  SetPreparingAhead(into != nullptr);
}

bool TWordlistBufferProcessor::ProcessAChunkOfFile(int32_t /*filenum*/, int32_t /*chunknum*/, int32_t /*chunksToDo*/) {
  if (fAhead != nullptr) {
    // The chunk as it would be counted; the run's thread checks for a stop again before counting.
    if (StopRequested() || !fCutLowCase) {
      fAheadCut = true;
      return false;
    }
    // Cutting comes before upper-casing, after which lower-case words could no longer be told
    // apart.
    if (*fCutLowCase) CutLowerCaseWords();
    if (!fAheadTree.case_sensitive) Capitalise();
    TPreparedChunk& c = fAhead->chunks.emplace_back();
    c.yields = TakeYieldsOwed();
    c.header_cuts = TakeHeaderCutsOwed();
    c.handed_on = true;
    c.jump = LowestJumpTo();
    c.byte_pos = TagHandler() != nullptr ? TagHandler()->FileBytePos() : 0;
    c.utf16 = FileHandledInfo.utf16;
    c.cut = TWordlistTree::CutForCounting(fAheadTree, Buffer(), Wchar_Kinds(), ValidBufferCharacters(),
                                          fAhead->forms, c.items);
    // Text that could not be cut is copied with its kinds, so the record does not depend on the
    // processor's buffer.
    if (!c.cut) {
      c.text.assign(Buffer(), Buffer() + ValidBufferCharacters());
      c.kinds.assign(Wchar_Kinds(), Wchar_Kinds() + ValidBufferCharacters());
    }
    c.markers = BufferDetails.Arr_OfTextMarkersFound;
    fChunkKept = true;
    return true;
  }
  if (StopRequested() || TheTree == nullptr) return false;
  if (!fCutLowCase) fCutLowCase = GetCutLowCase();
  if (*fCutLowCase) CutLowerCaseWords();
  if (!TheTree->Settings().case_sensitive) Capitalise();
  // The tree gets this chunk's markers before it is given the text they belong to.
  TheTree->SetArrayOfTagsFound(BufferDetails.Arr_OfTextMarkersFound);
  const int64_t bytePos = TagHandler() != nullptr ? TagHandler()->FileBytePos() : 0;
  return TheTree->Processed_Buffer(Buffer(), Wchar_Kinds(), ValidBufferCharacters(), bytePos, FileHandledInfo.utf16);
}

}  // namespace corvane

namespace corvane {

void TWordlistBufferProcessor::HandleTextStatsAtEndOfBuffer(int32_t /*thisChunk*/, int32_t /*TotalChunksOfFile*/) {
  if (fAhead == nullptr) return;
  // A chunk passed over still owes its yields, and one that failed ends the text.
  if (!fChunkKept) {
    TPreparedChunk& c = fAhead->chunks.emplace_back();
    c.yields = TakeYieldsOwed();
    c.header_cuts = TakeHeaderCutsOwed();
    c.prepared = ChunkPrepared();
  }
  // Cleared for the next chunk, which would otherwise pass as kept and lose its record.
  fChunkKept = false;
}

}  // namespace corvane
