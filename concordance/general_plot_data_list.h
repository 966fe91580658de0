// The hit positions of one dispersion plot: each hit's word position and, when kept, its context;
// their order, their spread over the plot's divisions and the dispersion value computed from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

// One hit of a plot.
struct TV2GeneralPlotDataRec {
  uint32_t position = 0;  // running word number in the text (or on the plot's scale)
  std::u16string context;  // the characters around the hit; empty when not kept

  friend bool operator==(const TV2GeneralPlotDataRec&, const TV2GeneralPlotDataRec&) = default;
};
using TGeneralPlotDataRecArray = std::vector<TV2GeneralPlotDataRec>;

class TGeneralPlotDataList {
public:
  static constexpr int32_t kMinDivisions = 2;
  // More divisions than this are refused from a stream and clamped when made.
  static constexpr int32_t kMaxDivisions = 10000;
  // Fewest bytes of the stream form, and of one hit in it.
  static constexpr int64_t kMinStreamSize = 12;
  static constexpr int64_t kMinHitStreamSize = 8;

  // A list on a scale of wordsInFile words, spread over divisions (clamped to 2..10,000).
  TGeneralPlotDataList(int32_t wordsInFile, int32_t divisions);

  int32_t WordsInFile() const { return fWordsInFile; }
  void SetWordsInFile(int32_t words) { fWordsInFile = words; }
  int32_t Divisions() const { return fDivisions; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TGeneralPlotDataRecArray& Items() const { return fItems; }
  // nullptr outside the list.
  const TV2GeneralPlotDataRec* Item(int32_t i) const;

  void Add(uint32_t position, std::u16string context = {});
  void Clear() { fItems.clear(); }
  // Ascending by position; hits at the same position keep their order.
  void SortByPosition();

  // The division of a position: position × divisions / words, the last one for positions at or
  // past the end; 0 on a scale of no words.
  int32_t DivisionOf(uint32_t position) const;
  // Hits per division.
  std::vector<int32_t> DivisionCounts() const;
  // The dispersion of the hits over the divisions (DispersionValue); 0 without hits or words.
  float ComputedDispersion() const;

  // Int32 words, Int32 divisions, Int32 hit count, then per hit UInt32 position and its context
  // (counted UTF-16 string).
  bool SaveToStream(TStream& s) const;
  // The mirror of SaveToStream. False, the list left as it was, on a short or damaged stream:
  // divisions outside 2..10,000, a negative count or one that cannot fit in what remains.
  bool ReadFromStream(TStream& s);

  friend bool operator==(const TGeneralPlotDataList&, const TGeneralPlotDataList&) = default;

private:
  int32_t fWordsInFile;
  int32_t fDivisions;
  TGeneralPlotDataRecArray fItems;
};

}  // namespace corvane
