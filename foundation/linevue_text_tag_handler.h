// The concordance side's tag handler: its kept tags also match tags that marking has already
// rewritten to the bracket codes 25 and 24.
#pragma once

#include "foundation/text_tag_handler.h"

namespace corvane {

class TLinevueTextTagHandler : public TTextTagHandler {
public:
  using TTextTagHandler::TTextTagHandler;

  // Keep starters := code 25, enders := code 24; each prepared keep tag's head begins with 25
  // and, when it ends with ">", ends with 24; its last character is 24.
  void ConvertToTag_on_in_sw_symbols();

protected:
  void AfterKeepTagsLoaded() override { ConvertToTag_on_in_sw_symbols(); }
};

}  // namespace corvane
