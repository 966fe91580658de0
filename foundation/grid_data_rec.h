// One grid cell of a result list, as a list hands it to a grid or an exporter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// No value: the lists give it to the grid in place of a number.
inline constexpr float kNoValue = -999999.0f;
// The blank of a zero position frequency.
inline constexpr float kZeroPositionBlank = -999998.0f;

// What a cell's value is.
enum TGridValueKind : uint8_t {
  kCellText = 0,
  kCellNumber = 1,         // fValue, shown with fNumberFormat
  kCellPlotPositions = 2,  // fPositions are the hit positions
  kCellDate = 3,           // fValue is a Julian day
  kCellTimeLine = 4,       // fPositions are the hits per period
};

// What kind of data the cell shows.
enum TGridDataKind : uint8_t {
  kDataPlain = 0,
  kDataConcordanceLine = 6,  // fText is a line; fCentrePos and fCentreLength mark the node
};

// A number format: fText is how the number reads (fValue stays the number, for sorting and export).
inline constexpr uint8_t kNumberShownAsText = 5;

struct TGrid_data_rec {
  uint8_t fDataKind = kDataPlain;
  uint8_t fValueKind = kCellText;
  uint8_t fNumberFormat = 0;  // 0 a whole number; 1 to 4 with the holder's decimals; kNumberShownAsText
  bool fFilled = false;       // set once a list has filled the cell; descendants fill the rest
  bool fVisible = true;
  bool fExport = true;
  bool fMainColumn = false;   // the list's main-word column
  std::u16string fText;
  std::u16string fSecondText;
  std::u16string fPrefix;
  std::u16string fSuffix;
  std::u16string fHeading;  // the column's heading text
  int32_t fColumn = 0;      // true column
  int32_t fRow = -1;        // data row; negative for the heading row
  double fValue = 0;
  int32_t fCentrePos = 0;
  int32_t fCentreLength = 0;
  int32_t fStartPos = 0;
  int32_t fTextColour = -1;        // 0xRRGGBB; -1 the grid's own
  int32_t fBackgroundColour = -1;  // 0xRRGGBB; -1 the grid's own
  int32_t fFileStatus = 0;
  std::vector<int32_t> fPositions;

  void Clear() { *this = TGrid_data_rec(); }
};

}  // namespace corvane
