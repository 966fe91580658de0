// A word list of plain lines, each with a number, that can feed a word cloud.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolwindow/word_clouds.h"

namespace corvane {

class TMyCloudTXTList {
public:
  void Add(std::u16string line, int32_t value);
  void Clear();
  int32_t Count() const { return static_cast<int32_t>(fLines.size()); }
  // The line and its number; an empty line and 0 outside the list.
  std::u16string Line(int32_t i) const;
  int32_t Value(int32_t i) const;
  // (line, its number, cursor + 1) while the cursor is below the count, else an all-zero datum;
  // the cursor always advances.
  TWordFreqAndSourceNum GetNextCloudDatum();

  int32_t nextWordCloudNum = 0;  // the feed cursor

private:
  struct TLine {
    std::u16string text;
    int32_t value = 0;
  };
  std::vector<TLine> fLines;
};

}  // namespace corvane
