// Rich text collected run by run (each run with its point size, colour and weight) and written as an RTF
// document: what a list export puts into a rich edit, without the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

class TRTFText {
public:
  struct TRun {
    std::u16string text;
    int32_t points = 10;
    int32_t colour = 0;  // 0xRRGGBB
    bool bold = false;
  };

  void Clear();
  // Appends text in the size, colour and weight; "\r\n" or "\n" ends a paragraph, a tab is a tab.
  void Append(std::u16string_view text, int32_t points, int32_t colour, bool bold = false);
  // Ends the current paragraph.
  void AppendLineBreak();
  // Paragraphs that hold something or were ended (0 for an empty text).
  int32_t LineCount() const;
  bool Empty() const { return fRuns.empty(); }
  const std::vector<TRun>& Runs() const { return fRuns; }
  // The text without formatting, paragraphs ended by "\r\n".
  std::u16string PlainText() const;

  // The RTF document: a colour table of the colours used, then the runs, bold ones between \b and
  // \b0. Braces and backslashes are escaped, characters outside ASCII written as \uN, control
  // characters left out.
  std::string RTF() const;
  // Writes RTF() atomically: a failure leaves an old file as it was.
  TStatus SaveToFile(const std::string& filename) const;

private:
  std::vector<TRun> fRuns;  // a run "\n" ends a paragraph
};

}  // namespace corvane
