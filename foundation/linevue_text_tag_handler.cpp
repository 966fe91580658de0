// Kept tags in the bracket codes of marked ignore tags.
#include "foundation/linevue_text_tag_handler.h"

namespace corvane {

void TLinevueTextTagHandler::ConvertToTag_on_in_sw_symbols() {
  ftag_starter_chars[ttho_keep] = std::u16string(1, char16_t{25});
  ftag_ender_chars[ttho_keep] = std::u16string(1, char16_t{24});
  for (TextTagRec& t : ArrayOfTagfileTags) {
    if (t.compare_stringW.empty()) continue;
    t.compare_stringW.front() = 25;
    if (t.compare_stringW.back() == u'>') t.compare_stringW.back() = 24;
    t.switch_off_wchar = 24;
  }
}

}  // namespace corvane
