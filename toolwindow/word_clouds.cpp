// The word-cloud layout: font scale, spiral first-fit placement on the block grid, colours,
// shapes, the word under the mouse and the picture's copy and file.
#include "toolwindow/word_clouds.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/fileops.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

// Lays out words from a callback on a grid of square blocks, starting at the centre and moving out
// in rings until a word's rectangle is free. A placed word goes into fPlaced, and its blocks in
// occupied hold its index plus one, which is how ItemAt gets from a pixel back to a word.
// DisplayFramingRect comes before DisplayTheWords, which clears the layout but keeps the frame
// rectangle that CopiedImage crops to. ItemAt paints a highlight on the canvas and saves the
// pixels beneath it, so that the highlight can be undone and kept out of copies and files.
QString QStringOf(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

std::u16string U16Of(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<size_t>(s.size()));
}

int32_t DpiOf(const QImage& canvas) {
  // The fallback keeps the resolution positive, since ComputeFontScale divides by it.
  const int dpi = canvas.logicalDpiY();
  return dpi > 0 ? dpi : 96;
}

// Marks a rectangle as unset. Callers test left() against kNoRect, not isEmpty().
QRect NoRect() { return QRect(TWordCloud::kNoRect, TWordCloud::kNoRect, 0, 0); }

// A point of the ring of radius r about (cx, cy): point i of count + 1 spread evenly around it.
void CrownPos(int32_t i, int32_t count, int32_t r, int32_t cx, int32_t cy, int32_t& x, int32_t& y) {
  // Dividing by count + 1 keeps the last point off the first: i from 0 to 10 gives 11 points about
  // 32.7 degrees apart.
  const double angle = 2.0 * std::numbers::pi * i / (count + 1);
  x = cx + static_cast<int32_t>(std::lround(r * std::cos(angle)));
  y = cy + static_cast<int32_t>(std::lround(r * std::sin(angle)));
}

// The smallest half extent h (in blocks) whose 2h + 1 blocks span at least this many pixels.
int32_t HalfBlocksFor(int32_t pixels) {
  // With blocks of B pixels, a width up to B gives 0, 3B gives 1 and 3B + 1 gives 2. The extent is
  // counted from a centre block, so the number of blocks is odd.
  return std::max(0, static_cast<int32_t>(std::ceil((pixels - TWordCloud::kBlockPixels) / (2.0 * TWordCloud::kBlockPixels))));
}

// The image format an extension names.
const char* FormatOfFile(const std::string& name) {
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  // The lambda takes an unsigned char because tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == "bmp") return "BMP";
  if (ext == "jpg" || ext == "jpeg") return "JPEG";
  return "PNG";
}

}  // namespace

// Both sizes are clamped to at least one block, so the grid has at least one column and one row
// and the centre block exists.
TWordCloud::TWordCloud(int32_t Ahoriz_size, int32_t Avert_size, TWordCloudWordGetNext AOnWordCloudWordGetNext)
    : CloudSettings(DefaultWordCloudSettings()),
      horiz_pixels(std::clamp(Ahoriz_size, kBlockPixels, kMaxPixels)),
      vert_pixels(std::clamp(Avert_size, kBlockPixels, kMaxPixels)),
      saved_rect(NoRect()),
      printer_rect(NoRect()),
      fOnWordCloudWordGetNext(std::move(AOnWordCloudWordGetNext)) {
  CloudSettings.Set(TWordCloudSettingsRec::MinFontSize, 9);
  ComputeBlocks();
}

void TWordCloud::ComputeBlocks() {
  // Integer division drops a partial block, so a strip narrower than one block at the right and
  // bottom edges takes no words.
  blocks_horiz = horiz_pixels / kBlockPixels;
  blocks_vert = vert_pixels / kBlockPixels;
  midblock_x = blocks_horiz / 2;
  midblock_y = blocks_vert / 2;
  gap_between_blocks = 0;
  // Stored row by row, with 0 for a free block. Reassigning it also forgets the words placed so
  // far.
  occupied.assign(static_cast<size_t>(blocks_horiz) * static_cast<size_t>(blocks_vert), 0);
}

void TWordCloud::Clear() {
  current_radius = 0;
  avoid_centre_radius = 0;
  saved_rect = NoRect();
  printer_rect = NoRect();
  ComputeBlocks();
  // Must be emptied together with occupied, whose values are positions in this vector plus one.
  fPlaced.clear();
  fKept = {};
}

int32_t TWordCloud::OccupiedAt(int32_t bx, int32_t by) const {
  // Outside the grid reads as free. That ends the edge walks in ItemAt, but a caller looking for
  // room has to test Outside as well.
  if (bx < 0 || by < 0 || bx >= blocks_horiz || by >= blocks_vert) return 0;
  return occupied[static_cast<size_t>(by) * static_cast<size_t>(blocks_horiz) + static_cast<size_t>(bx)];
}

// ---- settings as used

float TWordCloud::HorizontalSpacing() const {
  const float f = CloudSettings.Get(TWordCloudSettingsRec::HorizontalSpacing);
  // A NaN would pass through clamp unchanged, so non-finite values are caught first.
  return std::isfinite(f) ? std::clamp(f, kLeastSpacing, kMostSpacing) : 0.9f;
}

float TWordCloud::VerticalSpacing() const {
  const float f = CloudSettings.Get(TWordCloudSettingsRec::VerticalSpacing);
  return std::isfinite(f) ? std::clamp(f, kLeastSpacing, kMostSpacing) : 0.9f;
}

int32_t TWordCloud::MinFontSize() const {
  return std::clamp(CloudSettings.Get(TWordCloudSettingsRec::MinFontSize), kMinSize, kMaxMinSize);
}

std::u16string TWordCloud::OutputConverted(const std::u16string& word) const {
  // The case setting counts only when the case may change. An unknown case value also leaves the
  // word as it is.
  if (!CloudSettings.Get(TWordCloudSettingsRec::CaseMayChange)) return word;
  switch (CloudSettings.Get(TWordCloudSettingsRec::OutputCase)) {
    case 0: return U16Of(QStringOf(word).toUpper());
    case 1: return TitleCasedString(word);
    case 2: return U16Of(QStringOf(word).toLower());
    default: return word;
  }
}

// ---- framing and scale

void TWordCloud::DisplayFramingRect(QImage& canvas) {
  QPainter p(&canvas);
  p.fillRect(canvas.rect(), scrollbox_background_colour);
  printer_rect = QRect(0, 0, horiz_pixels, vert_pixels);
  p.setBrush(scrollbox_background_colour);
  p.setPen(pencolour);
  // Pulled in so that the one-pixel outline stays inside the picture: for a width of 100 it runs
  // from column 1 to column 97.
  p.drawRect(printer_rect.adjusted(1, 1, -3, -3));
}

// Chooses a larger top size the fewer items there are for the height. At 96 dpi, 960 pixels are 40
// quarter inches, so 500 items double twice to 2000 and the size goes from 40 to 50. fLayoutMin
// and fLayoutMax must be set before the call.
void TWordCloud::ComputeFontScale(const QImage& canvas, int64_t n) {
  max_font_size = 40;
  // Quarter inches of height.
  const float inches = static_cast<float>(vert_pixels) / static_cast<float>(DpiOf(canvas)) * 4.0f;
  while (static_cast<float>(n) / inches < 45.0f) {
    max_font_size += 5;
    n *= 2;
    // Also ends the loop for n = 0, which doubling would never raise.
    if (max_font_size >= 120) break;
  }
  // Points per unit of frequency. The divisor is at least 1 because all items may have the same
  // frequency.
  multiplier = static_cast<float>(max_font_size - MinFontSize()) / static_cast<float>(std::max(1, fLayoutMax - fLayoutMin));
}

// Grows linearly from the minimum size. With a minimum of 9, a maximum of 50 and frequencies from
// 1 to 83, the multiplier is 0.5 and a frequency of 21 gets 10 + 9 = 19 points.
int32_t TWordCloud::FontSizeOf(int32_t frequency) const {
  const double grown = std::round(static_cast<double>(frequency - static_cast<int64_t>(fLayoutMin)) * multiplier);
  // Limited while still a double, because converting an out-of-range double to an integer is
  // undefined.
  const double size = std::clamp(grown + MinFontSize(), static_cast<double>(MinFontSize()), 1000.0);
  return std::min(static_cast<int32_t>(size), max_font_size);
}

QColor TWordCloud::ColourOf(int32_t font_size, int32_t number) const {
  // Tested first, so items beyond the limit are grey whatever the colour settings say.
  if (number > GreyLimit()) return QColor(112, 128, 144);
  if (!CloudSettings.Get(TWordCloudSettingsRec::ColourBySize)) return wordcolour;
  if (font_size >= 1 && font_size <= 10) return QColor(0, 0, 128);
  if (font_size >= 11 && font_size <= 12) return QColor(0, 0, 0);
  if (font_size >= 13 && font_size <= 16) return QColor(0, 0, 139);
  if (font_size >= 17 && font_size <= 20) return QColor(128, 0, 128);
  if (font_size >= 21 && font_size <= 25) return QColor(75, 0, 130);
  if (font_size >= 26 && font_size <= 30) return QColor(148, 0, 211);
  return QColor(0, 0, 255);
}

// ---- layout

void TWordCloud::DisplayTheWords(QImage& canvas) {
  // The grid starts cleared; the framing stays drawn.
  const QRect frame = printer_rect;
  Clear();
  printer_rect = frame;
  fFailures = 0;
  fItemsRead = 0;
  if (!fOnWordCloudWordGetNext) return;
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setBrush(Qt::NoBrush);
  {
    const QFontMetrics fm(font, &canvas);
    const int32_t em = static_cast<int32_t>(std::lround(font.pointSizeF() * DpiOf(canvas) / 72.0));
    // The room a line needs beyond its letters, measured once with the cloud's base font and added
    // to every word's height. A font 19 pixels high with an em of 16 and no leading gives 2 + 3 =
    // 5.
    fVerticalExtra = fm.height() / 7 + std::max(0, fm.height() - em) + std::max(0, fm.leading());
  }
  // Never more items than the feed holds or the cloud shows.
  const int32_t limit = fListItemsCount > 0 ? std::min(fListItemsCount, max_items_showable) : max_items_showable;
  // Without an item count this is 0, and ComputeFontScale then runs up to its 120-point cap.
  const int64_t scale_items = std::max(0, std::min(fListItemsCount, max_items_showable));
  // A max_freq of 0 means the range is not known beforehand, so the items have to be read first to
  // find it.
  if (max_freq == 0) {
    // The items are gathered and placed from the largest value down.
    std::vector<TWordFreqAndSourceNum> items;
    while (fItemsRead < limit) {
      TWordFreqAndSourceNum item = fOnWordCloudWordGetNext();
      // Counted before the item is judged, so unusable items also bring the loop to its end.
      ++fItemsRead;
      if (item.frequency > 0 && !item.word.empty()) items.push_back(std::move(item));
    }
    fLayoutMin = fLayoutMax = 0;
    if (!items.empty()) {
      const auto [lo, hi] = std::minmax_element(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.frequency < b.frequency;
      });
      fLayoutMin = lo->frequency;
      fLayoutMax = hi->frequency;
    }
    ComputeFontScale(canvas, scale_items);
    // A stable sort keeps items of equal frequency in the order the feed gave them.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.frequency > b.frequency; });
    for (const TWordFreqAndSourceNum& item : items) {
      // Failures add up over the whole layout, and a word that fits in between does not reset the
      // count.
      if (fFailures >= kMaxFailures) break;
      PlaceAndDrawWord(canvas, painter, item);
    }
  } else {
    // With the range given, words are placed as they arrive, in the feed's own order.
    fLayoutMin = min_freq;
    fLayoutMax = max_freq;
    ComputeFontScale(canvas, scale_items);
    while (fFailures < kMaxFailures && fItemsRead < limit) {
      const TWordFreqAndSourceNum item = fOnWordCloudWordGetNext();
      ++fItemsRead;
      // Here a zero frequency or an empty word marks the end of the feed, while the gathering
      // branch above merely skips such an item.
      if (item.number > max_items_showable || item.frequency == 0 || item.word.empty()) break;
      // A negative value (a negative key word) has no size: it is left out.
      if (item.frequency < 0) continue;
      PlaceAndDrawWord(canvas, painter, item);
    }
  }
  // The strongest words are drawn again, on top.
  for (int32_t k = kKeptItems - 1; k >= 1; --k) {
    const auto& kept = fKept[static_cast<size_t>(k)];
    if (kept && kept->item.number == k) DrawPlaced(painter, kept->placed);
  }
}

// Measures the word, reserves blocks for it and draws it. A word without room is counted as a
// failure and leaves neither a record nor occupied blocks.
void TWordCloud::PlaceAndDrawWord(QImage& canvas, QPainter& painter, const TWordFreqAndSourceNum& item) {
  TPlacedCloudWord w;
  w.item = item;
  w.shown = OutputConverted(item.word);
  w.font_size = FontSizeOf(item.frequency);
  // From the first word under 20 points on, searches skip the crowded inner rings and go on from
  // the ring the previous search reached. A radius of 0 leaves the mark unset, and the next small
  // word tries again.
  if (w.font_size < 20 && avoid_centre_radius == 0) avoid_centre_radius = current_radius;
  QFont f = font;
  f.setPointSize(w.font_size);
  const QFontMetrics fm(f, &canvas);
  const QString text = QStringOf(w.shown);
  const int32_t width = fm.horizontalAdvance(text);
  const int32_t height = fm.height();
  const int32_t box_height = height + fVerticalExtra;
  const uint8_t shape = CloudSettings.Get(TWordCloudSettingsRec::Shape);
  const bool shapes_wanted = CloudSettings.Get(TWordCloudSettingsRec::DrawShapes) || shape > 0;
  // Shapes 1 to 3 are drawn whether or not DrawShapes is set, but shape 0 needs it. Greyed items
  // get none.
  w.shape = shapes_wanted && shape <= 3 && item.number <= GreyLimit();
  // What the word draws, in its text box's coordinates: its letters, and its shape.
  QRect covered = fm.boundingRect(text).translated(0, fm.ascent());
  if (w.shape) covered = covered.united(QRect(0, 0, width, height));
  // The spacing factors bring words closer by the room their font leaves, never over what they draw.
  const int32_t sw = static_cast<int32_t>(std::lround(width * HorizontalSpacing()));
  const int32_t sh = static_cast<int32_t>(std::lround(box_height * VerticalSpacing()));
  // Centred in the text box: a width of 100 with a factor of 0.9 gives 90 pixels starting at 5. A
  // factor above 1 gives a negative start, which reserves room around the word.
  const QRect spaced((width - sw) / 2, (box_height - sh) / 2, sw, sh);
  QRect kept = spaced.isEmpty() ? covered : covered.united(spaced);
  if (kept.isEmpty()) kept = QRect(0, 0, 1, 1);
  const int32_t hw = HalfBlocksFor(kept.width());
  const int32_t hh = HalfBlocksFor(kept.height());
  // The placement passed is the index the word will have once it is pushed below. The two must
  // agree, or ItemAt would find the wrong word.
  const QRect reserved = FindPlace(hw, hh, static_cast<int32_t>(fPlaced.size()));
  if (reserved.left() <= kNoRect) {
    ++fFailures;
    return;
  }
  // Centres the kept area in the reserved blocks, then steps back by its offset in the text box.
  // Reserved from 200 with a width of 70, and kept from -2 with a width of 64, give 200 + 3 + 2 =
  // 205.
  const int32_t left = reserved.left() + (reserved.width() - kept.width()) / 2 - kept.left();
  const int32_t top = reserved.top() + (reserved.height() - kept.height()) / 2 - kept.top();
  w.reserved = reserved;
  w.text_rect = QRect(left, top, width, box_height);
  w.covered = covered.translated(left, top);
  w.colour = ColourOf(w.font_size, item.number);
  if (item.number >= 0 && item.number < kKeptItems) fKept[static_cast<size_t>(item.number)] = {item, reserved, w};
  DrawPlaced(painter, w);
  // Comes last because the move empties w, which the lines above still read.
  fPlaced.push_back(std::move(w));
}

void TWordCloud::DrawPlaced(QPainter& painter, const TPlacedCloudWord& w) const {
  QFont f = font;
  f.setPointSize(w.font_size);
  painter.setFont(f);
  const QFontMetrics fm = painter.fontMetrics();
  // Drawn before the letters, which it would otherwise cover. Its box uses the font height alone,
  // without the extra room in text_rect.
  if (w.shape) DrawShape(painter, QRect(w.text_rect.left(), w.text_rect.top(), w.text_rect.width(), fm.height()));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(w.colour);
  // drawText takes a point on the baseline, so the ascent is added to the top of the box.
  painter.drawText(QPoint(w.text_rect.left(), w.text_rect.top() + fm.ascent()), QStringOf(w.shown));
}

void TWordCloud::DrawShape(QPainter& painter, const QRect& box) const {
  const int32_t corner = box.height() / 3;
  painter.setBrush(shapefillcolour);
  // Pens of one pixel drawn on the rectangle's inner edge, so that the shape stays in its box.
  QRectF r = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
  switch (CloudSettings.Get(TWordCloudSettingsRec::Shape)) {
    case 0:
      // With the pen in the fill colour this shape shows no outline.
      painter.setPen(shapefillcolour);
      painter.drawRoundedRect(r.adjusted(2, 2, -2, -2), corner, corner);
      break;
    case 1:
      painter.fillRect(box, shapefillcolour);
      painter.setPen(pencolour);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r);
      break;
    case 2:
      painter.setPen(pencolour);
      painter.drawRoundedRect(r, corner, corner);
      break;
    // Each pass takes two pixels off, so an odd difference does not end in an exact square: 101 by
    // 30 becomes 29 by 28.
    case 3: {
      // The longer side is shortened at both ends until it is no longer than the shorter.
      QRect sq = box;
      while (sq.width() > sq.height() && sq.width() > 1) sq.adjust(1, 0, -1, 0);
      while (sq.height() > sq.width() && sq.height() > 1) sq.adjust(0, 1, 0, -1);
      painter.setPen(pencolour);
      painter.drawEllipse(QRectF(sq).adjusted(0.5, 0.5, -0.5, -0.5));
      break;
    }
    default: break;
  }
}

bool TWordCloud::Outside(int32_t x, int32_t y, int32_t hw, int32_t hh) const {
  const int32_t gap = gap_between_blocks;
  // Tests the whole rectangle, not just its centre. In a grid 100 blocks wide with no gap, a half
  // extent of 3 allows centres from 3 to 96.
  return x + hw >= blocks_horiz - gap || x - hw < gap || y + hh >= blocks_vert - gap || y - hh < gap;
}

// All blocks are checked before the first is written, so a refused place leaves no marks. The
// early Outside test keeps the unchecked indexing below within the vector.
bool TWordCloud::TryOccupy(int32_t cx, int32_t cy, int32_t hw, int32_t hh, int32_t placement) {
  MyYieldProcess();
  if (Outside(cx, cy, hw, hh)) return false;
  for (int32_t y = cy - hh; y <= cy + hh; ++y)
    for (int32_t x = cx - hw; x <= cx + hw; ++x)
      if (OccupiedAt(x, y) != 0) return false;
  for (int32_t y = cy - hh; y <= cy + hh; ++y)
    for (int32_t x = cx - hw; x <= cx + hw; ++x)
      occupied[static_cast<size_t>(y) * static_cast<size_t>(blocks_horiz) + static_cast<size_t>(x)] = placement + 1;
  return true;
}

// Tries the centre block first, then rings that grow by 5 blocks in radius and 10 in points. From
// a standing start these are 11 points at radius 5 and 21 at radius 10. The first fit wins.
QRect TWordCloud::FindPlace(int32_t hw, int32_t hh, int32_t placement) {
  current_radius = avoid_centre_radius > 0 ? avoid_centre_radius : 0;
  int32_t ring_points = 0;
  std::vector<std::pair<int32_t, int32_t>> candidates{{midblock_x, midblock_y}};
  while (true) {
    for (const auto& [cx, cy] : candidates) {
      if (TryOccupy(cx, cy, hw, hh, placement))
        return QRect((cx - hw) * kBlockPixels, (cy - hh) * kBlockPixels, (2 * hw + 1) * kBlockPixels,
                     (2 * hh + 1) * kBlockPixels);
    }
    current_radius += 5;
    ring_points += 10;
    candidates.clear();
    bool any_outside = false;
    for (int32_t i = 0; i <= ring_points; ++i) {
      int32_t x = 0, y = 0;
      CrownPos(i, ring_points, current_radius, midblock_x, midblock_y, x, y);
      // Only the centre block is looked at here, as a cheap filter. TryOccupy checks the rest of
      // the rectangle.
      if (Outside(x, y, hw, hh)) any_outside = true;
      else if (OccupiedAt(x, y) == 0) candidates.emplace_back(x, y);
    }
    // A ring that reaches an edge without a free point inside ends the search.
    if (candidates.empty() && any_outside) return NoRect();
  }
}

// ---- the word under the mouse, copying and saving

int32_t TWordCloud::ItemAt(QImage& canvas, int32_t x, int32_t y) {
  if (x < 0 || y < 0) return 0;
  const int32_t bx = x / kBlockPixels, by = y / kBlockPixels;
  if (bx >= blocks_horiz || by >= blocks_vert) return 0;
  // Has to happen before the pixels are copied below. Otherwise, staying on the same word would
  // save the highlighted pixels as the original ones.
  TryToClearAnyHighlightedRect(canvas);
  const int32_t n = OccupiedAt(bx, by);
  if (n <= 0 || n > static_cast<int32_t>(fPlaced.size())) return 0;
  // The item's blocks: along the row, then up and down while both ends are its own.
  int32_t left = bx, right = bx, top = by, bottom = by;
  while (OccupiedAt(left - 1, by) == n) --left;
  while (OccupiedAt(right + 1, by) == n) ++right;
  while (OccupiedAt(left, top - 1) == n && OccupiedAt(right, top - 1) == n) --top;
  while (OccupiedAt(left, bottom + 1) == n && OccupiedAt(right, bottom + 1) == n) ++bottom;
  saved_rect = QRect(left * kBlockPixels, top * kBlockPixels, (right - left + 1) * kBlockPixels,
                     (bottom - top + 1) * kBlockPixels);
  CopyBitmap = canvas.copy(saved_rect);
  // Four bytes per pixel in QRgb layout, which the cast of each scan line below depends on.
  ColourInBitmap = CopyBitmap.convertToFormat(QImage::Format_ARGB32);
  const QRgb background = scrollbox_background_colour.rgb();
  const QRgb fill = shapefillcolour.rgb();
  for (int row = 0; row < ColourInBitmap.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(ColourInBitmap.scanLine(row));
    for (int col = 0; col < ColourInBitmap.width(); ++col)
      if ((line[col] | 0xFF000000u) == (background | 0xFF000000u)) line[col] = fill | 0xFF000000u;
  }
  QPainter p(&canvas);
  p.drawImage(saved_rect.topLeft(), ColourInBitmap);
  // The blocks hold the position in fPlaced plus one. The answer is the item's own number, which
  // can differ from that position when words were skipped.
  return fPlaced[static_cast<size_t>(n - 1)].item.number;
}

// Needs the canvas that ItemAt painted on. Resetting saved_rect makes a second call do nothing.
void TWordCloud::TryToClearAnyHighlightedRect(QImage& canvas) {
  if (saved_rect.left() <= kNoRect || CopyBitmap.isNull()) return;
  QPainter p(&canvas);
  p.drawImage(saved_rect.topLeft(), CopyBitmap);
  saved_rect = NoRect();
}

QImage TWordCloud::CopiedImage(const QImage& canvas) const {
  // Works on a copy, so the highlight stays on the canvas while the copy gets the saved pixels
  // back.
  QImage copy = canvas.copy();
  if (saved_rect.left() > kNoRect && !CopyBitmap.isNull()) {
    QPainter p(&copy);
    p.drawImage(saved_rect.topLeft(), CopyBitmap);
  }
  // Without a frame the whole canvas is the picture.
  if (printer_rect.left() <= kNoRect) return copy;
  return copy.copy(QRect(0, 0, printer_rect.right() + 1, printer_rect.bottom() + 1));
}

TStatus TWordCloud::SaveImage(const QImage& canvas, const std::string& aFilename) const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, FormatOfFile(aFilename));
  // The picture is encoded in memory first, so an encoding error returns before the file is
  // touched.
  if (!writer.write(CopiedImage(canvas)))
    return TStatus::Fail(FormatResource(R::CVFailedToSaveX, aFilename) + " " + writer.errorString().toStdString());
  return AtomicWriteFile(aFilename, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace corvane
