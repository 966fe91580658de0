// Reading one source text for showing it: the whole text through the buffer processor, decoded to
// UTF-16 and otherwise left as it stands (mark-up, header and entities of a plain text in place).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/result.h"
#include "platform/runtime/textencoding.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

struct TLoadedSourceText {
  std::u16string text;
  TTextEncoding encoding = TTextEncoding::kUtf8;
  bool html = false;       // an HTML text: its entities were replaced
  bool cut = false;        // the line allowance ended the text early
  int64_t file_size = 0;   // bytes
};

// Reads the text at path (read only): its byte-order mark, UTF-16 without a mark or valid UTF-8
// decide the encoding, else the text settings' code page. At most line_allowance lines are kept
// (0 or less: no limit); stop, when given, is asked between chunks and ends the read with a
// failure. Fails with a message naming the file and the cause: a missing, unreadable or empty
// file, a code page that cannot be decoded.
TResult<TLoadedSourceText> LoadSourceText(const std::string& path, const TTextsett_rec32& settings,
                                          int64_t line_allowance = 0, const std::function<bool()>& stop = {});

}  // namespace corvane
