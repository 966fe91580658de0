// Grid headings: one heading per true column of a list, and the standard headings of each list type.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// What an extra (added) column holds.
enum THeadingExtraKind : uint8_t {
  kExtraNone = 0,
  kExtraParsed = 1,           // a computed column whose values come from a formula
  kExtraRelativeEntropy = 2,  // relative entropy of the lemma forms
};

struct TGrid_head32 {
  std::u16string fName;
  int32_t fColumn = 0;        // true column number
  uint8_t fAlignment = 1;     // 0 centre, 1 left, 2 right, 3 decimal
  uint8_t fTypeface = 0;      // bits: 1 bold, 2 italics, 4 underlined, 8 strikeout
  double fVisibilityThreshold = 0;
  int32_t fDecimals = 0;
  bool fCaseApplies = false;  // the column's letters follow fCase
  bool fComputed = false;
  bool fNumeric = false;
  bool fVisible = true;
  int32_t fWidth = 60;        // pixels
  uint8_t fCase = 3;          // 0 UPPER, 1 Title, 2 lower, 3 as in the source
  bool fNameChanged = false;
  int32_t fBackgroundColour = 0;
  bool fOwnColour = false;
  bool fSetColumn = false;
  bool fShare = false;        // a share of a total (per cent, per million)
  uint8_t fValueKind = 0;     // as the cells' TGridValueKind; 6 a concordance line
  uint8_t fExtraKind = kExtraNone;
  std::u16string fFormula;    // a computed column's formula
};

class TGridHeaderList {
public:
  TGridHeaderList() = default;
  explicit TGridHeaderList(int32_t listType) : fListType(listType) {}

  int32_t Count() const { return static_cast<int32_t>(fHeads.size()); }
  bool Empty() const { return fHeads.empty(); }
  // The heading of a position; an empty heading outside the list.
  TGrid_head32 GetDatum(int32_t i) const;
  // nullptr outside the list.
  TGrid_head32* Datum(int32_t i);
  const TGrid_head32* Datum(int32_t i) const;
  // The heading whose true column is column; nullptr when none.
  const TGrid_head32* OfColumn(int32_t column) const;
  void Add(TGrid_head32 heading);
  void Clear() { fHeads.clear(); }

  bool Visible(int32_t i) const;
  void SetVisible(int32_t i, bool visible);
  int32_t Width(int32_t i) const;
  void SetWidth(int32_t i, int32_t pixels);

  int32_t ListType() const { return fListType; }
  // 1 Title case shown for the whole list; 3 as in the source.
  uint8_t OutputCase() const { return fOutputCase; }
  void SetOutputCase(uint8_t c) { fOutputCase = c; }
  bool Customised() const { return fCustomised; }
  void SetCustomised(bool c) { fCustomised = c; }

private:
  std::vector<TGrid_head32> fHeads;
  int32_t fListType = 25;
  uint8_t fOutputCase = 3;
  bool fCustomised = false;
};

// The standard headings of a list type (a list type without columns of its own gets the row
// number and one text column). timeLineBase and rounding name the time line's periods.
TGridHeaderList CopyOfBaseHeadings(int32_t listType, int32_t timeLineBase = 0, int32_t rounding = 0);
// The number of standard headings of a list type; computed columns count from there.
int32_t OfficialStandardNOfHeaders(int32_t listType);

}  // namespace corvane
