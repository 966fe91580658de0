// A word list of plain lines that feeds a word cloud.
#include "toolwindow/mycloudtxtlist.h"

#include <utility>

namespace corvane {

// Holds lines with a number each, in the order added, and hands them out one at a time to a word
// cloud through a cursor that Clear resets and Add leaves where it is.
void TMyCloudTXTList::Add(std::u16string line, int32_t value) { fLines.push_back({std::move(line), value}); }

void TMyCloudTXTList::Clear() {
  fLines.clear();
  nextWordCloudNum = 0;
}

std::u16string TMyCloudTXTList::Line(int32_t i) const {
  return i >= 0 && i < Count() ? fLines[static_cast<size_t>(i)].text : std::u16string();
}

int32_t TMyCloudTXTList::Value(int32_t i) const { return i >= 0 && i < Count() ? fLines[static_cast<size_t>(i)].value : 0; }

TWordFreqAndSourceNum TMyCloudTXTList::GetNextCloudDatum() {
  const int32_t i = nextWordCloudNum;
  // Stops at INT32_MAX, so repeated calls past the end cannot overflow the cursor.
  if (nextWordCloudNum < INT32_MAX) ++nextWordCloudNum;
  if (i < 0 || i >= Count()) return {};
  return {fLines[static_cast<size_t>(i)].text, fLines[static_cast<size_t>(i)].value, i + 1};
}

}  // namespace corvane
