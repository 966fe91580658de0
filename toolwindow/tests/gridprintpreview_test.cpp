/*
 * Tests the preview window by itself, with a handler that records page commands instead of
 * carrying them out. Set-up draws one blank page of 768 x 960 pixels, so the picture's size
 * follows from the zoom alone. Input arrives as typed zooms, button clicks and mouse events sent
 * straight to the picture, and results are read from the window, the shared page set-up and the
 * recorded commands. Tests that measure the scroll box show the window first, so that its layout
 * has real sizes.
 */
#include "toolwindow/gridprintpreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "toolwindow/pagesetup.h"
#include "toolwindow/tests/printing_test_support.h"

namespace corvane {
namespace {

// Keeps the commands in the order they arrive and drops the second argument. As it draws nothing,
// a test sees exactly what the window asked for and can raise PrintPreviewBusy by hand.
class TRecordingHandler : public TBasePrintHandler {
public:
  void PageCommand(int32_t command, int32_t) override { fCommands.push_back(command); }
  std::vector<int32_t> fCommands;
};

class TCVFormPrintPreviewTest : public printing_testing::TPrintingTest {
protected:
  void SetUp() override {
    TPrintingTest::SetUp();
    printing_testing::UseTestPage(fSetup);  // 768 x 960 pixels at 96 per inch
    // The order matters: the window first gets its page set-up and handler, then a canvas is
    // opened, the blank page is drawn on it, and saving puts the drawing into the stream.
    fWindow.AssignStuff(nullptr, &fSetup, &fHandler);
    fWindow.OpenMetaFileCanvas();
    fWindow.PrepareBlankPage();
    fWindow.SaveToAStream();
  }
  // Changing the edit text is not enough by itself; ZoomChange is the step that reads and applies
  // it.
  void TypeZoom(const QString& text) {
    fWindow.ZoomCombo()->setEditText(text);
    fWindow.ZoomChange();
  }
  void ShowAt(int w, int h) {
    fWindow.resize(w, h);
    fWindow.show();
    // Lets the show and the layout take effect before any size is read. Showing can also activate
    // the window, which asks for a redraw, so the commands recorded up to here are dropped.
    QCoreApplication::processEvents();
    fHandler.fCommands.clear();
  }
  // The point is relative to the picture, not to the window, so it shifts when the picture moves.
  // For a move Qt reports no changed button, only the held ones in buttons.
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(at), QPointF(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(fWindow.PreviewImage(), &e);
  }

  TPageSetup fSetup;
  TRecordingHandler fHandler;
  // Declared last and so destroyed first, while the set-up and handler it was given still exist.
  TCVFormPrintPreview fWindow;
};

TEST_F(TCVFormPrintPreviewTest, ZoomListStartsAtFiftyPercent) {
  QStringList expected{"fit to page"};
  // 20 to 150 in steps of 10 gives 14 entries after "fit to page".
  for (int z = 20; z <= 150; z += 10) expected << QString::number(z) + "%";
  EXPECT_EQ(fWindow.ZoomEntries(), expected);
  EXPECT_EQ(fWindow.ZoomCombo()->currentText(), "50%");
  EXPECT_EQ(fWindow.ZoomPercent(), 50);
  EXPECT_EQ(fWindow.PageFitsScrollboxPercent(), 50);
  EXPECT_FALSE(fWindow.Zoom100());
  // The page at half its size: 768 x 960 pixels.
  EXPECT_EQ(fWindow.PreviewImage()->size(), QSize(384, 480));
}

TEST_F(TCVFormPrintPreviewTest, TypedZoomsAreListedInOrderWhenAnEntryIsLarger) {
  TypeZoom("75");
  EXPECT_EQ(fWindow.ZoomPercent(), 75);
  const QStringList entries = fWindow.ZoomEntries();
  const qsizetype at = entries.indexOf("75%");
  ASSERT_GE(at, 0);
  EXPECT_EQ(entries[at - 1], "70%");
  EXPECT_EQ(entries[at + 1], "80%");
  // 75 per cent of 768 x 960.
  EXPECT_EQ(fWindow.PreviewImage()->size(), QSize(576, 720));

  // The largest entry is 150%, so 200 has no larger one to stand before: the zoom is applied but
  // the list stays as it was.
  TypeZoom("200");
  EXPECT_EQ(fWindow.ZoomPercent(), 200);
  EXPECT_FALSE(fWindow.ZoomEntries().contains("200%"));
  EXPECT_EQ(fWindow.ZoomEntries().size(), entries.size());
  EXPECT_EQ(fWindow.PreviewImage()->size(), QSize(1536, 1920));

  TypeZoom("75%");  // listed already: not added twice
  EXPECT_EQ(fWindow.ZoomEntries().count("75%"), 1);
}

TEST_F(TCVFormPrintPreviewTest, TextWithoutDigitsZoomsToFitThePage) {
  ShowAt(600, 700);
  // Only the height of the box decides. A box 600 pixels high gives 600 x 100 / 960 = 62.5, which
  // lround makes 63.
  const int expected = static_cast<int>(std::lround(fWindow.ScrollBox()->height() * 100.0 / 960));
  EXPECT_EQ(fWindow.PageFitsScrollboxPercent(), expected);
  TypeZoom("whole page please");
  EXPECT_EQ(fWindow.ZoomPercent(), expected);
  EXPECT_EQ(fWindow.ZoomCombo()->currentText(), "fit to page");
  // Moves away from the fitted zoom, so that the click below has something to change.
  TypeZoom("60");
  fWindow.FitToPageClick();
  EXPECT_EQ(fWindow.ZoomPercent(), expected);
  EXPECT_EQ(fWindow.PreviewImage()->height(), static_cast<int>(std::lround(expected * 960 / 100.0)));
}

TEST_F(TCVFormPrintPreviewTest, HugeTypedZoomIsCappedWithoutOverflow) {
  // Twenty digits exceed a 64-bit integer, so the number has to be capped while it is read. At the
  // other end 0 is raised to 1, which keeps the picture at least a pixel wide.
  TypeZoom("99999999999999999999");
  EXPECT_EQ(fWindow.ZoomPercent(), 1000);
  TypeZoom("0");
  EXPECT_EQ(fWindow.ZoomPercent(), 1);
  EXPECT_GE(fWindow.PreviewImage()->width(), 1);
}

TEST_F(TCVFormPrintPreviewTest, HundredPercentTwiceReturnsToThePreviousZoom) {
  TypeZoom("70");
  // The first click remembers the 70 in use, and the second click goes back to it.
  fWindow.Button("100%")->click();
  EXPECT_EQ(fWindow.ZoomPercent(), 100);
  EXPECT_TRUE(fWindow.Zoom100());
  EXPECT_EQ(fWindow.ZoomCombo()->currentText(), "100%");
  fWindow.Button("100%")->click();
  EXPECT_EQ(fWindow.ZoomPercent(), 70);
  EXPECT_FALSE(fWindow.Zoom100());
  EXPECT_EQ(fWindow.ZoomCombo()->currentText(), "70%");
}

TEST_F(TCVFormPrintPreviewTest, DraggingMovesThePictureWithinItsLimits) {
  ShowAt(500, 500);
  TypeZoom("150");  // 1152 x 1440, larger than the box
  const QSize box = fWindow.ScrollBox()->size();
  ASSERT_LT(box.width(), 1152);
  ASSERT_LT(box.height(), 1440);
  // The limit is the furthest the picture may go to the left. A box 480 pixels wide would give 480
  // - 1152 = -672, where the right edges of picture and box meet.
  EXPECT_EQ(fWindow.DragLimitX(), box.width() - 1152);
  EXPECT_EQ(fWindow.DragLimitY(), box.height() - 1440);

  Mouse(QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
  // From 100, 100 to 50, 20 is a move of -50, -80, which is the picture's new position because it
  // started at 0, 0.
  Mouse(QEvent::MouseMove, QPoint(50, 20), Qt::LeftButton);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(-50, -80));
  // The grab point stays under the mouse: moving by 10 more from it moves the picture by 10.
  Mouse(QEvent::MouseMove, QPoint(90, 100), Qt::LeftButton);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(-60, -80));
  // Far beyond both ends: the position stops at the limits here and at 0, 0 below, so no gap opens
  // beside the picture.
  Mouse(QEvent::MouseMove, QPoint(-5000, -5000), Qt::LeftButton);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(fWindow.DragLimitX(), fWindow.DragLimitY()));
  Mouse(QEvent::MouseMove, QPoint(5000, 5000), Qt::LeftButton);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(0, 0));
  // Without the left button nothing moves.
  Mouse(QEvent::MouseMove, QPoint(0, 0), Qt::NoButton);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(0, 0));
}

TEST_F(TCVFormPrintPreviewTest, PictureSmallerThanTheBoxCannotBeDragged) {
  ShowAt(800, 900);
  TypeZoom("20");
  // A positive limit means that the picture fits inside the box; at 20 per cent it is about 154 x
  // 192. Dragging either way must then leave it at 0, 0.
  ASSERT_GT(fWindow.DragLimitX(), 0);
  ASSERT_GT(fWindow.DragLimitY(), 0);
  Mouse(QEvent::MouseButtonPress, QPoint(50, 50), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(10, 10), Qt::LeftButton);
  Mouse(QEvent::MouseMove, QPoint(90, 90), Qt::LeftButton);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(0, 0));
}

TEST_F(TCVFormPrintPreviewTest, ScrollRangesAreWhatThePicturePassesTheBoxBy) {
  ShowAt(500, 500);
  TypeZoom("150");  // 1152 x 1440
  QSize box = fWindow.ScrollBox()->size();
  ASSERT_LT(box.width(), 1152);
  // The range is the hidden part of the picture, the drag limit with its sign turned, and it is 0
  // when nothing is hidden.
  EXPECT_EQ(fWindow.ScrollRangeX(), 1152 - box.width());
  EXPECT_EQ(fWindow.ScrollRangeY(), 1440 - box.height());

  // A box wider than the picture scrolls only down; the resize sets the ranges anew.
  fWindow.resize(1400, 500);
  QCoreApplication::processEvents();
  box = fWindow.ScrollBox()->size();
  ASSERT_GT(box.width(), 1152);
  ASSERT_LT(box.height(), 1440);
  EXPECT_EQ(fWindow.ScrollRangeX(), 0);
  EXPECT_EQ(fWindow.ScrollRangeY(), 1440 - box.height());

  TypeZoom("20");  // 154 x 192: nothing to scroll
  EXPECT_EQ(fWindow.ScrollRangeX(), 0);
  EXPECT_EQ(fWindow.ScrollRangeY(), 0);
}

TEST_F(TCVFormPrintPreviewTest, PageKeepsItsCreatorAndDescriptionBesideThePicture) {
  EXPECT_EQ(fWindow.MetaFileCreator(), "");
  fWindow.OpenMetaFileCanvas("Corvane Tools", "Key words, page 1");
  fWindow.PrepareBlankPage();
  // The stream keeps the marks of the page it holds until the new page is saved.
  EXPECT_EQ(fWindow.MetaFileCreator(), "");
  fWindow.SaveToAStream();
  EXPECT_EQ(fWindow.MetaFileCreator(), "Corvane Tools");
  EXPECT_EQ(fWindow.MetaFileDescription(), "Key words, page 1");
  const QByteArray page = fWindow.Stream();

  fWindow.OpenMetaFileCanvas("other", "page 2");
  // Drops the page opened just above, so the save that follows has nothing to write and must not
  // disturb page 1.
  fWindow.FreeMetaFileCanvas();
  fWindow.SaveToAStream();  // nothing being drawn: the stream and its marks stay
  EXPECT_EQ(fWindow.Stream(), page);
  EXPECT_EQ(fWindow.MetaFileCreator(), "Corvane Tools");

  fWindow.ClearMetaFile();
  EXPECT_TRUE(fWindow.Stream().isEmpty());
  EXPECT_EQ(fWindow.MetaFileCreator(), "");
  EXPECT_EQ(fWindow.MetaFileDescription(), "");
}

TEST_F(TCVFormPrintPreviewTest, ButtonsSendPageCommandsAndPageSettings) {
  int stored = 0;
  // Called once the page set-up has taken the change, so the preferences and the record passed
  // must equal the set-up's own.
  fWindow.SetOnPrintSettingsChanged([&](TCVFormPrintPreview* w, const TPrinterPrefs& prefs, const TStoredPrinterRec& rec) {
    EXPECT_EQ(w, &fWindow);
    EXPECT_EQ(prefs, fSetup.PrinterPrefs());
    EXPECT_EQ(rec, fSetup.PrinterRec());
    ++stored;
  });
  fWindow.Button("back 1 page")->click();
  fWindow.Button("forward 1 page")->click();
  fWindow.Button("print")->click();
  // Back sends 257, forward 256 and print 259. The numbers are written out, so a changed constant
  // would show here.
  EXPECT_EQ(fHandler.fCommands, (std::vector<int32_t>{257, 256, 259}));
  EXPECT_EQ(stored, 0);

  fHandler.fCommands.clear();
  fWindow.Button("landscape")->click();
  EXPECT_EQ(fSetup.Orientation(), kLandscape);
  EXPECT_EQ(fSetup.PrinterRec().Get(TStoredPrinterRec::Orientation), kLandscape);
  // The 8 x 10 inch page is 20320 x 25400 hundredths of a millimetre, and landscape swaps the two.
  EXPECT_EQ(fWindow.MetaFileWidth(), 25400);
  EXPECT_EQ(fWindow.MetaFileHeight(), 20320);
  fWindow.Button("portrait")->click();
  EXPECT_EQ(fSetup.Orientation(), kPortrait);
  EXPECT_EQ(fWindow.MetaFileWidth(), 20320);
  fWindow.Button("monochrome or colour")->click();
  EXPECT_TRUE(fSetup.Monochrome());
  EXPECT_EQ(fWindow.ColourButtonImage(), kMonochromeImage);
  fWindow.Button("monochrome or colour")->click();
  EXPECT_FALSE(fSetup.Monochrome());
  EXPECT_EQ(fWindow.ColourButtonImage(), kColourImage);
  // Each of the four setting clicks sends 260 and stores once, while paging and printing stored
  // nothing.
  EXPECT_EQ(fHandler.fCommands, (std::vector<int32_t>{260, 260, 260, 260}));
  EXPECT_EQ(stored, 4);
}

TEST_F(TCVFormPrintPreviewTest, HeaderAndFooterEditsSetTheirTextsAndWhetherWanted) {
  fWindow.HeaderEdit()->setText("Key words of the news texts");
  fWindow.HeaderEditDone();
  EXPECT_EQ(fSetup.HeaderText(), u"Key words of the news texts");
  EXPECT_TRUE(fSetup.HeaderWanted());
  EXPECT_TRUE(fWindow.HeaderShow()->isChecked());
  // An empty text switches the footer off, just as a non-empty one switched the header on and
  // ticked its box above.
  fWindow.FooterEdit()->setText("");
  fWindow.FooterEditDone();
  EXPECT_FALSE(fSetup.FooterWanted());

  // The box decides, and the edit's text goes with it.
  fWindow.FooterEdit()->setText("Brown corpus");
  fWindow.FooterShow()->setChecked(false);
  fWindow.FooterShowClick();
  EXPECT_EQ(fSetup.FooterText(), u"Brown corpus");
  EXPECT_FALSE(fSetup.FooterWanted());

  // Leaving the header page applies the header's box.
  fWindow.Pager()->setCurrentIndex(1);
  fWindow.HeaderShow()->setChecked(false);
  fWindow.HeaderEdit()->setText("changed");
  // Going back to page 0 is what leaves the header page and applies its edit and box; no
  // HeaderEditDone is called here.
  fWindow.Pager()->setCurrentIndex(0);
  EXPECT_EQ(fSetup.HeaderText(), u"changed");
  EXPECT_FALSE(fSetup.HeaderWanted());
  // The header edit, the footer edit, the footer box and the page change make four. Ticking a box
  // from code and moving to page 1 add none.
  EXPECT_EQ(fHandler.fCommands.size(), 4u);
  for (int32_t c : fHandler.fCommands) EXPECT_EQ(c, kPageCommandSettingsChanged);
}

TEST_F(TCVFormPrintPreviewTest, BusyHandlerKeepsTheZoomAndTheDrawing) {
  // While the handler is busy a typed zoom must leave the 50 per cent alone. The same text takes
  // effect once the flag is down.
  fHandler.PrintPreviewBusy = true;
  TypeZoom("120");
  EXPECT_EQ(fWindow.ZoomPercent(), 50);
  fHandler.PrintPreviewBusy = false;
  TypeZoom("120");
  EXPECT_EQ(fWindow.ZoomPercent(), 120);
}

TEST_F(TCVFormPrintPreviewTest, ActivationAsksForARedrawAndHelpShowsItsContext) {
  QEvent activate(QEvent::WindowActivate);
  // Sent by hand, so the test does not depend on the window system giving the window focus.
  QCoreApplication::sendEvent(&fWindow, &activate);
  EXPECT_EQ(fHandler.fCommands, (std::vector<int32_t>{kPageCommandRedraw}));
  int32_t shown = 0;
  fWindow.SetHelpViewer([&](int32_t context) { shown = context; });
  fWindow.Button("help")->click();
  EXPECT_EQ(shown, 1343);
}

TEST_F(TCVFormPrintPreviewTest, CaptionNamesPrinterAndOrientation) {
  EXPECT_EQ(fWindow.PrinterAndOrientation(), "Test Printer (portrait)");
  fSetup.SetOrientation(kLandscape);
  EXPECT_EQ(fWindow.PrinterAndOrientation(), "Test Printer (landscape)");
  ShowAt(400, 400);
  EXPECT_EQ(fWindow.windowTitle(), "Test Printer (landscape)");
  EXPECT_TRUE(fWindow.HasShownPrintPreview());
}

TEST_F(TCVFormPrintPreviewTest, SecondShowingReturnsToTheRememberedBounds) {
  QWidget owner;
  owner.setGeometry(100, 100, 300, 200);
  fWindow.AssignStuff(&owner, &fSetup, &fHandler);
  ShowAt(500, 600);
  EXPECT_TRUE(fWindow.HasShownPrintPreview());
  fWindow.setGeometry(220, 230, 640, 650);
  const QRect moved = fWindow.geometry();
  fWindow.close();
  EXPECT_EQ(fWindow.LastBounds(), moved);
  // Bounds set while the window is closed must lose against those remembered when it closed.
  fWindow.setGeometry(0, 0, 700, 700);
  fWindow.show();
  EXPECT_EQ(fWindow.geometry(), moved);
  // Only the bounds survive a closing; the pager and the picture's position start afresh.
  EXPECT_EQ(fWindow.Pager()->currentIndex(), 0);
  EXPECT_EQ(fWindow.PreviewImage()->pos(), QPoint(0, 0));
}

}  // namespace
}  // namespace corvane
