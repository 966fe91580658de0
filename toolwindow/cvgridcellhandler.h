// The cell painter that every result grid of a window shares: the word-handling colours of a
// style, the ruler, plot and word-cloud features, the search-word padding and the printer check.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include <functional>

#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCV_Grid;

// The colour style the grids take (the global style); -1 until set: the running tool's style.
extern std::atomic<int32_t> Global_TMSStyle;
// The global style, resolved.
int32_t GlobalTMSStyle();

// Items of a style's word-handling colours that the grids use.
enum TGridColourItem : int32_t {
  kGridItemText = 0,        // the base text
  kGridItemAffixes = 2,     // tags, prefixes and suffixes
  kGridItemSearchWord = 4,  // a concordance's search word
  kGridItemDeleted = 5,     // rows marked deleted: their frame colour is their text
  kGridItemMatched = 6,     // rows matched: their highlight is their text
  kGridItemMarked = 7,      // rows marked for a lemma join: their highlight tints the row
  kGridItemHeadings = 10,
  kGridItemBackground = 11,  // the grid's background: its background colour
};
// Which colour of an item.
enum TGridColourWhich : int32_t { kColourText = 0, kColourHighlight = 1, kColourBackground = 2, kColourFrame = 3 };

inline constexpr int32_t kWordHandlingItems = 32;

// A style's word-handling colours (0xRRGGBB), 32 items of four colours.
struct TWordHandlingColours {
  std::array<int32_t, kWordHandlingItems * 4> fColour{};
  // Black outside the items.
  int32_t Get(int32_t item, int32_t which) const;
  friend bool operator==(const TWordHandlingColours&, const TWordHandlingColours&) = default;
};
// The colours the settings keep for the style.
TWordHandlingColours WordHandlingColoursOfStyle(int32_t style);

class TCVGridCellHandler {
public:
  TCVGridCellHandler();
  TCVGridCellHandler(const TCVGridCellHandler&) = delete;
  TCVGridCellHandler& operator=(const TCVGridCellHandler&) = delete;

  // Takes the style's colours as the settings keep them now.
  void TakeStyle(int32_t style);
  // Whether the colours held are those of the style as the settings keep them now.
  bool ColoursMatchStyle(int32_t style) const;
  int32_t Style() const { return fStyle; }
  const TWordHandlingColours& Colours() const { return fColours; }
  int32_t Colour(int32_t item, int32_t which) const { return fColours.Get(item, which); }

  // Colours of the row states and of the grid.
  int32_t DeletedTextColour() const { return Colour(kGridItemDeleted, kColourFrame); }
  int32_t MatchedTextColour() const { return Colour(kGridItemMatched, kColourHighlight); }
  // The marked item's highlight, a quarter of it over white.
  int32_t MarkedBackgroundColour() const;
  int32_t GridBackgroundColour() const { return Colour(kGridItemBackground, kColourBackground); }

  const TRulerPlotWordCloudFeatures& RulerPlotWordCloudFeatures() const { return fFeatures; }
  void SetRulerPlotWordCloudFeatures(const TRulerPlotWordCloudFeatures& f) { fFeatures = f; }
  // The concordance's search-word padding (menu tag 87).
  bool Padding() const { return fPadding; }
  void SetPadding(bool on) { fPadding = on; }

  // The printer organiser's check that a usable printer is chosen (the page set-up's); without
  // one no printer is usable.
  using TValidPrinterCheck = std::function<bool()>;
  void SetPrinterOrganiser(TValidPrinterCheck check) { fValidPrinter = std::move(check); }
  bool ValidPrinterChosen() const { return fValidPrinter ? fValidPrinter() : false; }

  // The grid being painted (the current page's); nullptr when none.
  void BindToGrid(TCV_Grid* grid) { fGrid = grid; }
  TCV_Grid* BoundGrid() const { return fGrid; }

private:
  int32_t fStyle = -1;
  TWordHandlingColours fColours;
  TRulerPlotWordCloudFeatures fFeatures;
  bool fPadding = false;
  TValidPrinterCheck fValidPrinter;
  TCV_Grid* fGrid = nullptr;
};

}  // namespace corvane
