// The word-list run's buffer processor.
#include "wordlist/wordlistbufferprocessor.h"

#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"

namespace corvane {

TWordlistBufferProcessor::TWordlistBufferProcessor(TWordlistTree* tree, const TTextsett_rec32& text_settings,
                                                   bool is_first_file, const TChosenFileDetailsFullRec& file,
                                                   TTextTagHandler* tags, int32_t list_type)
    : TBufferProcessor(nullptr, text_settings, is_first_file, false,
                       text_settings.Get(TTextsett_rec32::RequirePrecomposed), list_type, file, tags, {}, {}),
      TheTree(tree) {}

bool TWordlistBufferProcessor::ProcessAChunkOfFile(int32_t /*filenum*/, int32_t /*chunknum*/, int32_t /*chunksToDo*/) {
  if (StopRequested() || TheTree == nullptr) return false;
  if (!fCutLowCase) fCutLowCase = GetCutLowCase();
  if (*fCutLowCase) CutLowerCaseWords();
  if (!TheTree->Settings().case_sensitive) Capitalise();
  TheTree->SetArrayOfTagsFound(BufferDetails.Arr_OfTextMarkersFound);
  const int64_t bytePos = TagHandler() != nullptr ? TagHandler()->FileBytePos() : 0;
  return TheTree->Processed_Buffer(Buffer(), Wchar_Kinds(), ValidBufferCharacters(), bytePos, FileHandledInfo.utf16);
}

}  // namespace corvane
