/*
 * Checks how printer choice and page preferences are stored, read back and turned into a printable
 * area. The storage tests look at the raw bytes in the settings store, and one of them reopens a
 * settings folder to show that values last. The page tests feed a page setup object with made-up
 * printer catalogues, then change the stored records behind its back to see which side wins.
 * Lengths are in hundredths of a millimetre (2540 to the inch), while rectangles come out at 96
 * units to the inch.
 */
#include "toolwindow/pagesetup.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/settings/filesettingsstore.h"
#include "toolwindow/printersettings.h"
#include "toolwindow/tests/printing_test_support.h"

namespace corvane {
namespace {

using printing_testing::TestCatalogue;
using printing_testing::TPrintingTest;

// Adds nothing to the shared fixture; the two names only sort the tests into separate suites.
class TPrinterSettingsTest : public TPrintingTest {};
class TPageSetupTest : public TPrintingTest {};

// Low byte first. The caller makes sure that at + 1 lies within the value.
uint16_t UnitAt(const TSettingsBytes& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
// The top byte is widened to unsigned before the shift, so negative values such as -5 (FB FF FF
// FF) come back without shifting into an int's sign bit.
int32_t Int32At(const TSettingsBytes& b, size_t at) {
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

TEST_F(TPrinterSettingsTest, RecordsAreStoredFieldByFieldAtTheirSizes) {
  TPrinterPrefs prefs = DefaultPrinterPrefs();
  prefs.Set(prefs.LeftMargin, 1234);
  prefs.Set(prefs.BottomMargin, -5);
  const std::u16string header(81, u'H');
  // The header holds 81 units, so the added words must be dropped and must not run into the footer
  // behind it.
  prefs.SetHeaderText(header + u"cut off");
  prefs.SetFooterText(u"Brown corpus");
  prefs.Set(prefs.HeaderWanted, true);
  ASSERT_TRUE(SetPrinterPrefs(prefs));
  TStoredPrinterRec rec;
  // One unit more than the 80 the name field holds; the Q is expected to vanish.
  rec.SetName(std::u16string(80, u'P') + u"Q");
  rec.Set(rec.PaperWidth, 21000);
  ASSERT_TRUE(SetPrinterRec(rec));

  const TSettingsBytes p = *fStore->Get("printer-prefs");
  // The layout adds up: four margins fill bytes 0 to 15, the header flag is at 16, the header
  // starts at 20 and takes 162 bytes to 182, and another 162 lead to the page number flag at 344.
  ASSERT_EQ(p.size(), 348u);
  EXPECT_EQ(Int32At(p, 0), 1234);
  EXPECT_EQ(Int32At(p, 12), -5);
  EXPECT_EQ(p[16], 1);
  // 81 units of header, the footer directly after it, no terminator between.
  EXPECT_EQ(UnitAt(p, 20), u'H');
  EXPECT_EQ(UnitAt(p, 20 + 2 * 80), u'H');
  EXPECT_EQ(UnitAt(p, 182), u'B');
  EXPECT_EQ(p[344], 1);  // page numbers, wanted by default
  const TSettingsBytes r = *fStore->Get("printer-rec");
  ASSERT_EQ(r.size(), 572u);
  EXPECT_EQ(UnitAt(r, 2 * 79), u'P');
  // The name's 80 units fill bytes 0 to 159, so the paper width follows at 160.
  EXPECT_EQ(Int32At(r, 160), 21000);

  EXPECT_EQ(GetPrinterPrefs(), prefs);
  EXPECT_EQ(GetPrinterPrefs().HeaderText(), header);
  EXPECT_EQ(GetPrinterPrefs().FooterText(), u"Brown corpus");
  EXPECT_EQ(GetPrinterRec().Name(), std::u16string(80, u'P'));
}

TEST_F(TPrinterSettingsTest, MissingOrWrongSizedValuesReadAsDefaults) {
  EXPECT_EQ(GetPrinterPrefs(), DefaultPrinterPrefs());
  EXPECT_TRUE(GetPrinterRec().Name().empty());
  // One byte short of the 348 needed. Its first byte is 1, so a reader that took the bytes anyway
  // would show a left margin of 1 instead of the default.
  const uint8_t shortValue[347] = {1};
  ASSERT_TRUE(fStore->Set("printer-prefs", shortValue));
  ASSERT_TRUE(fStore->Set("printer-rec", std::span<const uint8_t>(shortValue, 100)));
  EXPECT_EQ(GetPrinterPrefs(), DefaultPrinterPrefs());
  EXPECT_EQ(GetPrinterRec(), DefaultPrinterRec());
  const TPrinterPrefs d = DefaultPrinterPrefs();
  EXPECT_EQ(d.Get(d.TopMargin), 1500);
  EXPECT_TRUE(d.Get(d.PageNumbersWanted));
  EXPECT_FALSE(d.Get(d.HeaderWanted));
}

// A plain test with its own suite name, because it installs and removes the settings store itself
// and googletest doesn't allow TEST and TEST_F in one suite.
TEST(TPrinterSettings, PageSettingsOutliveTheProcessInTheSettingsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string folder = dir.path().toStdString();
  TPrinterPrefs prefs = DefaultPrinterPrefs();
  prefs.SetHeaderText(u"Key words of the news texts");
  prefs.Set(prefs.Orientation, static_cast<uint8_t>(kLandscape));
  {
    SetSettingsStoreForTests(std::make_shared<TFileSettingsStore>(folder));
    SetupShareboxSharing(kToolKeyWords);
    ASSERT_TRUE(SetPrinterPrefs(prefs));
    // Drops the shared settings, so the read below has to get its values from the folder through a
    // new store object.
    UnbindSharedSettings();
  }
  SetSettingsStoreForTests(std::make_shared<TFileSettingsStore>(folder));
  SetupShareboxSharing(kToolKeyWords);
  EXPECT_EQ(GetPrinterPrefs(), prefs);
  // No fixture cleans up here, so the store and the shared binding are released by hand for the
  // tests that follow.
  SetSettingsStoreForTests(nullptr);
  UnbindSharedSettings();
}

TEST_F(TPageSetupTest, ValidPrinterChosenStoresTheCurrentPrinter) {
  TPageSetup setup;
  setup.SetCatalogueSource([] {
    TPrinterCatalogue c = TestCatalogue();
    // Makes the second printer the default, so a pick of the first one can't pass for the default.
    c.fDefault = 1;
    return c;
  });
  ASSERT_TRUE(setup.ValidPrinterChosen());
  EXPECT_EQ(GetPrinterRec().Name(), u"Other Printer");
  EXPECT_EQ(GetPrinterRec().Get(TStoredPrinterRec::PaperWidth), 21000);
  EXPECT_EQ(setup.PrinterRec(), GetPrinterRec());

  // Another tool chose the first printer: the stored choice is kept and read into the cache.
  TStoredPrinterRec stored = GetPrinterRec();
  stored.SetName(u"Test Printer");
  SetPrinterRec(stored);
  ASSERT_TRUE(setup.ValidPrinterChosen());
  EXPECT_EQ(setup.PrinterName(), u"Test Printer");
  EXPECT_EQ(setup.PrinterRec().Get(TStoredPrinterRec::PaperHeight), 25400);

  // A stored printer that is no longer there gives way to the one in use, or else the default.
  stored.SetName(u"Gone Printer");
  SetPrinterRec(stored);
  // The cache still holds Test Printer, and that beats the catalogue's default, which is Other
  // Printer here.
  ASSERT_TRUE(setup.ValidPrinterChosen());
  EXPECT_EQ(GetPrinterRec().Name(), u"Test Printer");
  SetPrinterRec(stored);
  // A new object has no printer in use, so the catalogue's default decides.
  TPageSetup fresh;
  fresh.SetCatalogueSource(&TestCatalogue);
  ASSERT_TRUE(fresh.ValidPrinterChosen());
  EXPECT_EQ(GetPrinterRec().Name(), u"Test Printer");
  fresh.SetCatalogueSource([] {
    TPrinterCatalogue c = TestCatalogue();
    c.fDefault = 1;
    return c;
  });
  SetPrinterRec(stored);
  // Empties the cached record. Otherwise Test Printer, chosen just above, would count as the one
  // in use and be kept, and the changed default would not be tried.
  fresh.SetPrinterRec(TStoredPrinterRec());
  ASSERT_TRUE(fresh.ValidPrinterChosen());
  EXPECT_EQ(GetPrinterRec().Name(), u"Other Printer");

  // Stored preferences changed elsewhere are taken into the cache.
  TPrinterPrefs prefs = GetPrinterPrefs();
  prefs.SetFooterText(u"from another tool");
  SetPrinterPrefs(prefs);
  ASSERT_TRUE(setup.ValidPrinterChosen());
  EXPECT_EQ(setup.FooterText(), u"from another tool");
}

TEST_F(TPageSetupTest, NoPrinterKnownIsNoValidPrinter) {
  TPageSetup setup;
  setup.SetCatalogueSource([] { return TPrinterCatalogue(); });
  EXPECT_EQ(setup.PrinterCount(), 0);
  EXPECT_FALSE(setup.ValidPrinterChosen());
  // Failing must also leave the stored record alone: no half-made choice is written.
  EXPECT_TRUE(GetPrinterRec().Name().empty());
}

TEST_F(TPageSetupTest, TheSystemCatalogueAlwaysHasAPrinter) {
  const TPrinterCatalogue c = SystemPrinterCatalogue();
  ASSERT_FALSE(c.fPrinters.empty());
  // The default is an index into the list, so it has to lie from 0 to one below the size.
  EXPECT_GE(c.fDefault, 0);
  EXPECT_LT(c.fDefault, static_cast<int32_t>(c.fPrinters.size()));
}

TEST_F(TPageSetupTest, PrintableRectFollowsMarginsAndOrientation) {
  TPageSetup setup;
  printing_testing::UseTestPage(setup);  // 8 x 10 inches, half-inch margins
  EXPECT_EQ(setup.PaperRect(), QRect(0, 0, 768, 960));
  EXPECT_EQ(setup.PrintableRect(), QRect(48, 48, 672, 864));
  // The order is left, top, right, bottom. At 96 units to the inch these become 96, 48, 0 and 24,
  // which leaves 672 by 888.
  setup.SetMargins(2540, 1270, 0, 635);  // 1 inch, half an inch, none, a quarter
  EXPECT_EQ(setup.PrintableRect(), QRect(96, 48, 768 - 96, 960 - 48 - 24));
  // Turning the page swaps its width and height, but the margins stay with their sides: left is
  // still 96 and top still 48.
  setup.SetOrientation(kLandscape);
  EXPECT_EQ(setup.PageWidth(), 25400);
  EXPECT_EQ(setup.PageHeight(), 20320);
  EXPECT_EQ(setup.PaperRect(), QRect(0, 0, 960, 768));
  EXPECT_EQ(setup.PrintableRect(), QRect(96, 48, 960 - 96, 768 - 48 - 24));
  EXPECT_EQ(setup.PrinterRec().Get(TStoredPrinterRec::Orientation), kLandscape);
}

TEST_F(TPageSetupTest, SetPrinterSizesToMarginsKeepsAPrintableArea) {
  TPageSetup setup;
  printing_testing::UseTestPage(setup);
  // Too much on purpose: a negative left margin, a right one wider than the paper, and 40000 of
  // top and bottom on a height of 25400.
  setup.SetMargins(-300, 20000, 25000, 20000);
  setup.SetPrinterSizesToMargins();
  const TPrinterPrefs& p = setup.PrinterPrefs();
  EXPECT_EQ(p.Get(p.LeftMargin), 0);
  // Width 20320: the pair is cut to four fifths of it; height 25400: likewise.
  EXPECT_EQ(p.Get(p.LeftMargin) + p.Get(p.RightMargin), 20320 * 4 / 5);
  EXPECT_EQ(p.Get(p.TopMargin) + p.Get(p.BottomMargin), 25400 * 4 / 5);
  // Equal margins are cut equally: the limit of 20320 leaves 10160 each.
  EXPECT_EQ(p.Get(p.TopMargin), p.Get(p.BottomMargin));
  EXPECT_GE(setup.PrintableRect().width(), 768 / 5);
  EXPECT_GE(setup.PrintableRect().height(), 960 / 5);
}

TEST_F(TPageSetupTest, DefaultChoicesTakeTheCurrentPageWithinThePages) {
  TPageSetup setup;
  struct TCase {
    int32_t current, pages, first;
  } cases[] = {{2, 5, 2}, {7, 5, 4}, {-1, 5, 0}, {3, 0, 0}};
  // Pages count from zero: 7 of 5 falls back to the last page, 4, and -1 rises to 0. With no pages
  // at all the first page is 0 and the page count still reads at least 1.
  for (const TCase& c : cases) {
    setup.SetDefaultChoices(4, c.current, c.pages);
    EXPECT_EQ(setup.Choice().fFirstPage, c.first) << c.current << "/" << c.pages;
    EXPECT_EQ(setup.Choice().fLastPage, c.first);
    EXPECT_EQ(setup.Choice().fColumnCount, 4);
    EXPECT_GE(setup.Choice().fPageCount, 1);
  }
  // Asking for 0 copies is raised to 1.
  setup.SetChoice(0, 3, kPrintPageNumbers, 1, 4);
  EXPECT_EQ(setup.Choice().fCopies, 1);
  EXPECT_EQ(setup.Choice().fPrintRange, kPrintPageNumbers);
  EXPECT_EQ(setup.Choice().fLastPage, 4);
}

TEST_F(TPageSetupTest, ApplyToPrinterGivesPaperAndOrientationAndReadsThemBack) {
  TPageSetup setup;
  printing_testing::UseTestPage(setup);
  setup.SetOrientation(kLandscape);
  setup.SetMonochrome(true);
  QPrinter printer;
  // The .pdf ending makes QPrinter switch to PDF output, so no real printer is needed. Nothing is
  // painted, so the path only serves to set the format.
  printer.setOutputFileName(QStringLiteral("/tmp/never-written.pdf"));
  setup.ApplyToPrinter(printer);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_TRUE(printer.fullPage());
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
  // The page size stays the upright 8 by 10 inches in landscape; the turn is held in the
  // orientation alone.
  EXPECT_NEAR(mm.width(), 203.2, 0.5);
  EXPECT_NEAR(mm.height(), 254.0, 0.5);
  EXPECT_EQ(printer.colorMode(), QPrinter::GrayScale);

  TPageSetup back;
  back.ReadFromPrinter(printer);
  EXPECT_EQ(back.PrinterName(), kPdfPrinterName);
  EXPECT_EQ(back.Orientation(), kLandscape);
  // The same half millimetre of tolerance as above, here as 50 hundredths.
  EXPECT_NEAR(back.PrinterRec().Get(TStoredPrinterRec::PaperWidth), 20320, 50);
  EXPECT_NEAR(back.PrinterRec().Get(TStoredPrinterRec::PaperHeight), 25400, 50);
}

}  // namespace
}  // namespace corvane
