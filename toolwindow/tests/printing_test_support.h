// What the printing tests share: a small result list with given cells, a paint device that keeps
// the texts drawn on it, a page set-up on a test printer, and a fixture bound to an in-memory
// settings store.
#pragma once

#include <QFile>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPicture>
#include <QStringList>
#include <QTextItem>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/settings.h"
#include "toolwindow/pagesetup.h"

namespace corvane::printing_testing {

// A list whose cells are kept as given: column 0 is the row number, then one text per column.
class TPrintTestList : public TCVBaseDataClass {
public:
  // The list type defaults to a word list, while the signature given to the base is that of the
  // key-words tool whatever the list type.
  explicit TPrintTestList(TCVBaseHolder* holder, int32_t listType = kListWordList)
      : TCVBaseDataClass(holder, EntryFactoryOf<TCVBaseListObject>(), 6, listType, CurrentSignature(kToolKeyWords)) {}

  // The heading is added to a local list that is handed back whole through SetGridHeadings;
  // without that last call the addition would stay in the local list.
  void AddHeading(std::u16string_view name, int32_t column, int32_t width, bool visible = true, uint8_t alignment = 1) {
    TGridHeaderList h = GridHeadings();
    TGrid_head32 head;
    head.fName = std::u16string(name);
    head.fColumn = column;
    head.fWidth = width;
    head.fVisible = visible;
    head.fAlignment = alignment;
    h.Add(head);
    SetGridHeadings(std::move(h));
  }
  // The new entry and its cells are appended together, so index n in the list and index n in
  // fCells mean the same row. DrawgridDataRec checks the row against Count() alone, so an entry
  // added by any other way would make it read past the end of fCells.
  void AddRow(std::vector<TGrid_data_rec> cells) {
    Add(NewEntry());
    fCells.push_back(std::move(cells));
  }
  // Rows "w0", "w1", ... in column 1.
  void AddWords(int32_t n) {
    // Numbering restarts at 0 in each call: AddWords(2) called twice gives w0, w1, w0, w1.
    for (int32_t i = 0; i < n; ++i) AddRow({Text(u"w" + Number(i))});
  }

  // The base class fills the cell first, and the kept cell then replaces it. Column 0, rows out of
  // range and columns beyond the row's kept cells stay as the base left them.
  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override {
    TCVBaseDataClass::DrawgridDataRec(column, row, cell, gridKind);
    if (row < 0 || row >= Count() || column < 1) return;
    const std::vector<TGrid_data_rec>& r = fCells[static_cast<size_t>(row)];
    // Kept cells begin at grid column 1, so a row with two cells serves columns 1 and 2, and
    // column 3 returns here because 3 > 2.
    if (static_cast<size_t>(column) > r.size()) return;
    // The assignment below overwrites the whole record, so the heading that came with the cell is
    // set aside and put back.
    const std::u16string heading = cell.fHeading;
    cell = r[static_cast<size_t>(column) - 1];
    cell.fHeading = heading;
    cell.fColumn = column;
    cell.fRow = row;
    cell.fFilled = true;
  }

  static TGrid_data_rec Text(std::u16string_view text) {
    TGrid_data_rec c;
    c.fText = std::u16string(text);
    return c;
  }
  static TGrid_data_rec Number(double value, uint8_t format) {
    TGrid_data_rec c;
    c.fValueKind = kCellNumber;
    c.fValue = value;
    c.fNumberFormat = format;
    return c;
  }
  // Decimal digits and the minus sign are plain ASCII, so widening char by char gives correct
  // UTF-16.
  static std::u16string Number(int32_t i) {
    const std::string s = std::to_string(i);
    return std::u16string(s.begin(), s.end());
  }

private:
  // Indexed by row, then by grid column less one.
  std::vector<std::vector<TGrid_data_rec>> fCells;
};

// Keeps the text of every text item drawn.
class TTextRecorder : public QPaintDevice {
public:
  TTextRecorder() : fEngine(*this) {}
  ~TTextRecorder() override = default;

  QPaintEngine* paintEngine() const override { return &fEngine; }
  QStringList fTexts;

protected:
  // The figures agree with one another: 2000 pixels at 96 per inch are 20.83 inches, or 529 mm.
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 2000;
      case PdmHeight: return 2000;
      case PdmWidthMM: return 529;
      case PdmHeightMM: return 529;
      case PdmNumColors: return 0x7FFFFFFF;
      case PdmDepth: return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return 1;
      // Qt expects this ratio as a fixed-point number, so a ratio of 1 is returned as the scale
      // itself.
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  // Claims every paint feature so that QPainter passes drawing on rather than emulating it, then
  // drops everything except text items.
  class TEngine : public QPaintEngine {
  public:
    explicit TEngine(TTextRecorder& owner) : QPaintEngine(QPaintEngine::AllFeatures), fOwner(owner) {}
    // QPainter becomes active only if the engine's begin succeeds.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    // Texts are appended in drawing order. A string that Qt lays out as several items, for example
    // because of a font change, gives several entries.
    void drawTextItem(const QPointF&, const QTextItem& item) override { fOwner.fTexts << item.text(); }
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawPoints(const QPoint*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    Type type() const override { return QPaintEngine::User; }

  private:
    TTextRecorder& fOwner;
  };
  // Mutable because paintEngine() is const yet must return a pointer through which Qt can change
  // the engine.
  mutable TEngine fEngine;
};

// The texts of a page kept as picture data.
inline QStringList TextsOfPicture(const QByteArray& data) {
  QPicture picture;
  TTextRecorder recorder;
  picture.setData(data.constData(), static_cast<uint>(data.size()));
  // Empty data makes a null picture, which yields no texts and needs no painter.
  if (picture.isNull()) return {};
  QPainter p(&recorder);
  picture.play(&p);
  p.end();
  return recorder.fTexts;
}

// The number of pages of a PDF file: its page objects ("/Type /Page", not "/Type /Pages").
inline int PdfPageCount(const QString& path) {
  QFile f(path);
  // -1 tells a file that cannot be opened from one that holds no page objects, which gives 0.
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray data = f.readAll();
  const QByteArray tag("/Type /Page");
  int n = 0;
  // Works on the raw bytes, so it sees only page objects written uncompressed and with this exact
  // spacing.
  for (qsizetype at = data.indexOf(tag); at >= 0; at = data.indexOf(tag, at + 1)) {
    const qsizetype next = at + tag.size();
    // The tag is also the beginning of "/Type /Pages". A file with one such node and two page
    // objects has three matches and counts 2. A tag at the very end of the data counts as a page.
    if (next < data.size() && data[next] == 's') continue;
    ++n;
  }
  return n;
}

// 8 by 10 inches: 768 by 960 layout units; half-inch margins leave 672 by 864.
inline TPrinterCatalogue TestCatalogue() {
  // Sizes run at 2540 units to the inch: 20320 / 2540 = 8 and 25400 / 2540 = 10. The default is
  // index 0, the first printer.
  TPrinterCatalogue c;
  c.fPrinters.push_back({u"Test Printer", 20320, 25400, 600});
  c.fPrinters.push_back({u"Other Printer", 21000, 29700, 300});
  c.fDefault = 0;
  return c;
}

// The catalogue source, the resolution and the preferences are in place before ReadCurrentPrinter,
// and the printer record is passed on only after that call, so it reflects all of them.
inline void UseTestPage(TPageSetup& setup) {
  setup.SetCatalogueSource(&TestCatalogue);
  setup.SetScreenPixelsPerInch(96);
  TPrinterPrefs prefs = DefaultPrinterPrefs();
  // 1270 is half of 2540, so half an inch or 48 layout units a side: 768 - 96 = 672 and 960 - 96 =
  // 864.
  for (TRecField<int32_t> m : {prefs.LeftMargin, prefs.TopMargin, prefs.RightMargin, prefs.BottomMargin})
    prefs.Set(m, 1270);
  prefs.Set(prefs.PageNumbersWanted, false);
  setup.SetPrinterPrefs(prefs);
  SetPrinterPrefs(prefs);
  setup.ReadCurrentPrinter();
  SetPrinterRec(setup.PrinterRec());
}

// Each test bound, as the key-words tool, to an in-memory store of its own, without messages
// reaching a terminal.
class TPrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    fStore = std::make_shared<TMemorySettingsStore>();
    // The store is installed before sharing is set up, so the set-up already finds this test's
    // store.
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }

  // Held by the test as well, so it stays alive and can be inspected while it is installed.
  std::shared_ptr<TMemorySettingsStore> fStore;
};

}  // namespace corvane::printing_testing
