// The word-cloud layout: the items of a feed drawn as words whose font size grows with their
// value, packed around the centre of a picture. The picture is a grid of 3 x 3-pixel blocks; each
// word is placed by a spiral first-fit search on rings around the middle block and holds the
// blocks of a rectangle that covers everything it draws, so that no two words overlap.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/result.h"
#include "platform/settings/settingsrecords.h"

class QPainter;

namespace corvane {

// One item of a cloud: a word, its value (the frequency below) and its 1-based number in the
// list's order. A zero frequency or an empty word ends a feed.
struct TWordFreqAndSourceNum {
  std::u16string word;
  int32_t frequency = 0;
  int32_t number = 0;
};
using TWordCloudWordGetNext = std::function<TWordFreqAndSourceNum()>;

// One word as it was placed.
struct TPlacedCloudWord {
  TWordFreqAndSourceNum item;
  std::u16string shown;    // the word in the output case
  int32_t font_size = 0;   // points
  QColor colour;
  bool shape = false;      // a shape was drawn behind it
  QRect text_rect;         // its text box: advance width x line height (and the vertical extra)
  QRect covered;           // every pixel it draws: its letters, and its shape when it has one
  QRect reserved;          // the blocks it holds, in pixels
};

// An item kept with where it was placed, for the final redraw.
struct TWordFreqAndSourceNumandRect {
  TWordFreqAndSourceNum item;
  QRect rect;
  TPlacedCloudWord placed;
};

class TWordCloud {
public:
  static constexpr int32_t kBlockPixels = 3;
  static constexpr int32_t kMaxFailures = 10;
  static constexpr int32_t kNoRect = -999;  // Left of a rectangle that is none
  static constexpr int32_t kKeptItems = 11;  // numbers 0 .. 10
  static constexpr int32_t kMinSize = 6;     // the least minimum font size
  static constexpr int32_t kMaxMinSize = 70;
  static constexpr float kLeastSpacing = 0.2f;
  static constexpr float kMostSpacing = 1.0f;
  static constexpr int32_t kMaxPixels = 20000;  // the largest picture side

  TWordCloud(int32_t Ahoriz_size, int32_t Avert_size, TWordCloudWordGetNext AOnWordCloudWordGetNext = {});

  // Every block free, no word placed, nothing highlighted.
  void Clear();
  // Fills the picture's rectangle with the background and frames it.
  void DisplayFramingRect(QImage& canvas);
  // Lays out and draws the feed's items (the layout starts from a cleared grid).
  void DisplayTheWords(QImage& canvas);
  // The number of the item under a pixel (0 = none); the item is highlighted, any earlier
  // highlight removed.
  int32_t ItemAt(QImage& canvas, int32_t x, int32_t y);
  // The drawn picture, without any highlight.
  QImage CopiedImage(const QImage& canvas) const;
  // Saves the picture in the format its extension names (".png" when it names none known),
  // atomically: a failed save leaves an old file as it was.
  TStatus SaveImage(const QImage& canvas, const std::string& aFilename) const;
  void TryToClearAnyHighlightedRect(QImage& canvas);

  int32_t ListItemsCount() const { return fListItemsCount; }
  void SetListItemsCount(int32_t n) { fListItemsCount = n; }
  const TWordCloudWordGetNext& OnWordCloudWordGetNext() const { return fOnWordCloudWordGetNext; }
  void SetOnWordCloudWordGetNext(TWordCloudWordGetNext feed) { fOnWordCloudWordGetNext = std::move(feed); }

  // ---- public fields
  QColor pencolour{0, 0, 0};
  QColor scrollbox_background_colour{255, 255, 255};
  QColor wordcolour{0, 0, 0};
  QColor shapefillcolour{255, 255, 255};
  TWordCloudSettingsRec CloudSettings;
  int32_t min_freq = 0;
  int32_t max_freq = 0;
  int32_t max_items_showable = 2000;
  QFont font;  // the picture's font: the words take its family

  // ---- the layout as it stands
  int32_t HorizPixels() const { return horiz_pixels; }
  int32_t VertPixels() const { return vert_pixels; }
  int32_t BlocksHoriz() const { return blocks_horiz; }
  int32_t BlocksVert() const { return blocks_vert; }
  int32_t MaxFontSize() const { return max_font_size; }
  float Multiplier() const { return multiplier; }
  // Items above this number are grey and have no shape.
  int32_t GreyLimit() const { return max_items_showable / 3; }
  const std::vector<TPlacedCloudWord>& Placements() const { return fPlaced; }
  const std::array<std::optional<TWordFreqAndSourceNumandRect>, kKeptItems>& KeptItems() const { return fKept; }
  int32_t Failures() const { return fFailures; }
  // How many times the last layout asked the feed for an item.
  int32_t ItemsRead() const { return fItemsRead; }
  QRect PrinterRect() const { return printer_rect; }
  QRect SavedRect() const { return saved_rect; }
  // The placement (from 1) that holds a block; 0 when the block is free or outside.
  int32_t OccupiedAt(int32_t bx, int32_t by) const;
  // The settings as the layout uses them: spacings within 0.2 .. 1, the minimum size 6 .. 70.
  float HorizontalSpacing() const;
  float VerticalSpacing() const;
  int32_t MinFontSize() const;
  // The range the last layout scaled its sizes over.
  int32_t LayoutMinFreq() const { return fLayoutMin; }
  int32_t LayoutMaxFreq() const { return fLayoutMax; }
  // The size a value gets with the current scale.
  int32_t FontSizeOf(int32_t frequency) const;
  // The colour a placed word of this size and number gets.
  QColor ColourOf(int32_t font_size, int32_t number) const;
  // The word as shown: the output case applies when the settings let the case change.
  std::u16string OutputConverted(const std::u16string& word) const;

private:
  void ComputeBlocks();
  void ComputeFontScale(const QImage& canvas, int64_t n);
  void PlaceAndDrawWord(QImage& canvas, QPainter& painter, const TWordFreqAndSourceNum& item);
  void DrawPlaced(QPainter& painter, const TPlacedCloudWord& w) const;
  void DrawShape(QPainter& painter, const QRect& box) const;
  // The pixel rectangle of the blocks held, or one whose Left is kNoRect.
  QRect FindPlace(int32_t hw, int32_t hh, int32_t placement);
  bool TryOccupy(int32_t cx, int32_t cy, int32_t hw, int32_t hh, int32_t placement);
  bool Outside(int32_t x, int32_t y, int32_t hw, int32_t hh) const;

  std::vector<int32_t> occupied;  // blocks_horiz x blocks_vert, row by row: 0 free, else placement + 1
  float multiplier = 1;
  int32_t horiz_pixels;
  int32_t vert_pixels;
  int32_t max_font_size = 80;
  int32_t blocks_horiz = 0;
  int32_t blocks_vert = 0;
  int32_t gap_between_blocks = 0;
  int32_t fListItemsCount = 0;
  int32_t current_radius = 0;
  int32_t avoid_centre_radius = 0;
  int32_t midblock_x = 0;
  int32_t midblock_y = 0;
  QImage CopyBitmap;
  QImage ColourInBitmap;
  QRect saved_rect;
  QRect printer_rect;
  TWordCloudWordGetNext fOnWordCloudWordGetNext;
  std::array<std::optional<TWordFreqAndSourceNumandRect>, kKeptItems> fKept;
  std::vector<TPlacedCloudWord> fPlaced;
  int32_t fFailures = 0;
  int32_t fItemsRead = 0;
  int32_t fVerticalExtra = 0;
  // The range the sizes are scaled over in the last layout (the items' own when gathered).
  int32_t fLayoutMin = 0;
  int32_t fLayoutMax = 0;
};

}  // namespace corvane
