// The print preview window: one printed page of a grid as a picture that can be zoomed and
// dragged, with page stepping, orientation, colour, header and footer, and printing. Page
// commands go back to the grid through the main window's print handler.
#pragma once

#include <QByteArray>
#include <QPicture>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "toolwindow/printersettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPainter;
class QTabWidget;
class QToolButton;

namespace corvane {

class TPageSetup;
class TPrintableGrid;

// Page commands of the preview.
inline constexpr int32_t kPageCommandNext = 256;
inline constexpr int32_t kPageCommandPrevious = 257;
inline constexpr int32_t kPageCommandRedraw = 258;
inline constexpr int32_t kPageCommandPrint = 259;
inline constexpr int32_t kPageCommandSettingsChanged = 260;

inline constexpr int32_t kPrintPreviewHelpContext = 1343;
// Images of the colour button.
inline constexpr int32_t kMonochromeImage = 262;
inline constexpr int32_t kColourImage = 60;

// What the preview window calls back.
class TBasePrintHandler {
public:
  virtual ~TBasePrintHandler() = default;
  virtual void PageCommand(int32_t command, int32_t value) = 0;

  bool PrintPreviewBusy = false;  // while a page is painted: no page commands, no drawing
};

class TCVFormPrintPreview : public QWidget {
public:
  // Stores changed printer settings: the window, the printer preferences and the printer record.
  using TPrintSettingsChanged =
      std::function<void(TCVFormPrintPreview* window, const TPrinterPrefs& prefs, const TStoredPrinterRec& rec)>;
  using THelpViewer = std::function<void(int32_t context)>;

  TCVFormPrintPreview();
  ~TCVFormPrintPreview() override;

  // Owner, page set-up and handler; the grid cleared. The first time also the zoom: 50 per cent,
  // "100%" off, page fit 50 and the zoom list; later calls keep the zoom the user chose.
  void AssignStuff(QWidget* AOwnerForm, TPageSetup* aPrintOrganiser, TBasePrintHandler* aPreviewHandler);

  TPrintableGrid* PreviewFormGrid() const { return fPreviewFormGrid; }
  void SetPreviewFormGrid(TPrintableGrid* grid) { fPreviewFormGrid = grid; }
  void SetOnPrintSettingsChanged(TPrintSettingsChanged event) { fPrintSettingsChanged = std::move(event); }
  // The help for context 1343; without a viewer the help page opens in the browser.
  void SetHelpViewer(THelpViewer viewer) { fHelpViewer = std::move(viewer); }

  // --- The page being drawn ---
  // A new canvas on an empty page the size of the set-up's page (the previous canvas dropped);
  // the page is marked with its creator and description.
  QPainter* OpenMetaFileCanvas(const QString& creator = {}, const QString& description = {});
  void FreeMetaFileCanvas();
  QPainter* MetaFileCanvas() const { return fMetaFileCanvas.get(); }
  // The paper in green cross-hatch, the printable part (one unit larger each side) in white.
  void PrepareBlankPage();
  // Closes the canvas and keeps the page in the stream.
  void SaveToAStream();
  // Empties the page and the stream.
  void ClearMetaFile();
  const QByteArray& Stream() const { return fStream; }
  // The creator and description of the page in the stream (empty without one).
  const QString& MetaFileCreator() const { return fStreamPage.fCreator; }
  const QString& MetaFileDescription() const { return fStreamPage.fDescription; }
  // The page size in hundredths of a millimetre.
  int32_t MetaFileWidth() const { return fMetaFileWidth; }
  int32_t MetaFileHeight() const { return fMetaFileHeight; }

  // The printer's name and the orientation, as the caption shows them.
  std::string PrinterAndOrientation() const;

  // --- Zoom and dragging ---
  int32_t ZoomPercent() const { return zoom_percent; }
  int32_t PageFitsScrollboxPercent() const { return page_fits_scrollbox_percent; }
  bool Zoom100() const { return last_zoom100; }
  QComboBox* ZoomCombo() const { return fZoomCombo; }
  QStringList ZoomEntries() const;
  // The zoom from the combo's text: its digits, or the page-fit zoom without any.
  void ZoomChange();
  void FitToPageClick();
  void Zoom100Click();
  // The picture and the box it is dragged in.
  QWidget* PreviewImage() const;
  QWidget* ScrollBox() const { return fScrollBox; }
  int32_t DragLimitX() const { return LX; }
  int32_t DragLimitY() const { return LY; }
  // How far the box scrolls over the picture on each axis: the picture's size less the box's
  // where the box is the smaller, else 0.
  int32_t ScrollRangeX() const { return fScrollRangeX; }
  int32_t ScrollRangeY() const { return fScrollRangeY; }
  // A page height in pixels of the screen, and the page-fit zoom for the box's height.
  int32_t PagePixelsHigh() const;
  int32_t PagePixelsWide() const;
  void FitToWindow();

  // --- Buttons ---
  void BackClick();
  void ForwardClick();
  void PrintClick();
  void PortraitClick();
  void LandscapeClick();
  void ColourClick();
  void HelpClick();
  int32_t ColourButtonImage() const { return fColourImage; }
  QToolButton* Button(const QString& hint) const;

  // --- Header and footer ---
  QLineEdit* HeaderEdit() const { return fHeaderEdit; }
  QLineEdit* FooterEdit() const { return fFooterEdit; }
  QCheckBox* HeaderShow() const { return fHeaderShow; }
  QCheckBox* FooterShow() const { return fFooterShow; }
  QTabWidget* Pager() const { return fPager; }
  // Enter in an edit or leaving it changed: the text, wanted when not empty.
  void HeaderEditDone();
  void FooterEditDone();
  // The edit's text, wanted as the box says.
  void HeaderShowClick();
  void FooterShowClick();
  // Page settings changed: margins fitted, the page sized, the settings stored, command 260.
  void PageSettingsChanged();

  bool HasShownPrintPreview() const { return has_shown_print_preview; }
  void SetHasShownPrintPreview(bool shown) { has_shown_print_preview = shown; }
  QRect LastBounds() const { return printpreview_last; }

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Activation asks for a redraw.
  bool event(QEvent* event) override;
  // The scroll box's resizing fits the page to it.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class TPreviewImage;
  friend class TPreviewImage;

  void BuildForm();
  void SetZoomList();
  void SetZoom(int32_t zoom);
  // Shows the zoom in the combo: its entry when listed, else its text.
  void ShowZoomInCombo(int32_t zoom);
  // Sizes the picture to the zoom and sets the drag limits and the scroll ranges.
  void LayoutPicture();
  void PictureToTopLeft();
  void PaintPicture(QPainter& painter);
  void MouseDown(const QPoint& at);
  void MouseMove(const QPoint& at, Qt::MouseButtons buttons);
  void OrientationClick(int32_t orientation);
  void SendPageCommand(int32_t command);
  void ShowSettingsOnForm();
  void ApplyHeaderFooter(bool header, bool fromBox);
  void SetMetaFileSizeFromOrganiser();

  TPrintableGrid* fPreviewFormGrid = nullptr;  // not owned
  QPointer<QWidget> fOwnerForm;
  int32_t LX = 0, LY = 0;  // the lowest left and top the picture may be dragged to
  int32_t SX = 0, SY = 0;  // where a drag started
  int32_t fScrollRangeX = 0, fScrollRangeY = 0;
  TPrintSettingsChanged fPrintSettingsChanged;
  TPageSetup* fPrintOrganiser = nullptr;  // not owned
  QByteArray fStream;                     // the current page, as picture data
  int32_t last_zoom = 50;
  int32_t zoom_percent = 50;
  int32_t page_fits_scrollbox_percent = 50;
  bool last_zoom100 = false;
  QRect printpreview_last;
  bool has_shown_print_preview = false;
  bool fZoomAssigned = false;
  TBasePrintHandler* PreviewHandler = nullptr;  // not owned
  // What a page carries beside its picture.
  struct TPageMarks {
    QString fCreator;
    QString fDescription;
  };
  std::unique_ptr<QPainter> fMetaFileCanvas;  // the page being drawn
  QPicture fMetaFile;
  TPageMarks fMetaFilePage;  // of the page being drawn
  TPageMarks fStreamPage;    // of the page in the stream
  int32_t fMetaFileWidth = 21000;   // hundredths of a millimetre
  int32_t fMetaFileHeight = 29700;  // hundredths of a millimetre
  int32_t fColourImage = kColourImage;
  THelpViewer fHelpViewer;

  QComboBox* fZoomCombo = nullptr;
  QTabWidget* fPager = nullptr;
  QWidget* fScrollBox = nullptr;
  TPreviewImage* fImage = nullptr;
  QLineEdit* fHeaderEdit = nullptr;
  QLineEdit* fFooterEdit = nullptr;
  QCheckBox* fHeaderShow = nullptr;
  QCheckBox* fFooterShow = nullptr;
  int32_t fPreviewPageIndex = 0;
  int32_t fHeaderFooterPageIndex = 1;
  int32_t fLastPagerIndex = 0;
};

}  // namespace corvane
