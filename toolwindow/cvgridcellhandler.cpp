// The grids' shared cell painter.
#include "toolwindow/cvgridcellhandler.h"

#include "foundation/cell_export.h"
#include "platform/settings/displaycalls.h"

namespace corvane {

// Serves the grids' colours from a snapshot of a style's settings: TakeStyle fills the table, Get
// reads it within bounds, and ColoursMatchStyle reads the settings again to tell whether the table
// is still current.
std::atomic<int32_t> Global_TMSStyle{-1};

int32_t GlobalTMSStyle() {
  // Loaded once, so the value tested is the value returned even if another thread stores in
  // between.
  const int32_t style = Global_TMSStyle.load();
  return style >= 0 ? style : CurrentExportStyle();
}

int32_t TWordHandlingColours::Get(int32_t item, int32_t which) const {
  if (item < 0 || item >= kWordHandlingItems || which < 0 || which > 3) return 0;
  return fColour[static_cast<size_t>(item * 4 + which)];
}

TWordHandlingColours WordHandlingColoursOfStyle(int32_t style) {
  TWordHandlingColours c;
  for (int32_t item = 0; item < kWordHandlingItems; ++item)
    for (int32_t which = 0; which < 4; ++which)
      c.fColour[static_cast<size_t>(item * 4 + which)] = GetWordHandling4Colour(style, item, which);
  return c;
}

TCVGridCellHandler::TCVGridCellHandler() : fFeatures(DefaultRulerPlotWordCloudFeatures()) {}

void TCVGridCellHandler::TakeStyle(int32_t style) {
  fStyle = style;
  fColours = WordHandlingColoursOfStyle(style);
}

bool TCVGridCellHandler::ColoursMatchStyle(int32_t style) const {
  return fStyle == style && fColours == WordHandlingColoursOfStyle(style);
}

int32_t TCVGridCellHandler::MarkedBackgroundColour() const {
  const int32_t c = Colour(kGridItemMarked, kColourHighlight);
  // Each channel is averaged with three parts of white: highlight 0xFF0000 gives 0xFFBFBF, since
  // (0 + 765) / 4 is 191.
  auto tint = [c](int shift) { return (((c >> shift) & 0xFF) + 3 * 0xFF) / 4; };
  return (tint(16) << 16) | (tint(8) << 8) | tint(0);
}

}  // namespace corvane
