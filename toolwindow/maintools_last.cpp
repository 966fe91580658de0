// The main window's progress placement, the status panels of the typing mode and help, the
// caption of the active page, the source text saved from its page and the first placement.
#include "toolwindow/maintoolsf.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>

#include "foundation/corvaneholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/tooldatamodule.h"
#include "toolwindow/toolpages.h"

namespace corvane {

namespace {

// The typing-mode commands, by mode.
constexpr int32_t kTypingModeTags[] = {176, 177, 178};
constexpr const char* kHelpContextProperty = "helpContext";

}  // namespace

// The centre is worked out in the window's own coordinates and must be mapped to the screen, since
// the progress display is placed by screen position.
TScreenPoint TMainToolsForm::GetCentreofMainForm() const {
  const QPoint centre = mapToGlobal(rect().center());
  return {centre.x(), centre.y()};
}

void TMainToolsForm::ShowProgressAtCentre() { ProgressClass().ClearAllAndShow(GetCentreofMainForm(), kAtShell); }

// ---- status panels

bool TMainToolsForm::StatusBarPanelClickLast(int32_t panel) {
  if (panel < 0 || panel >= kStatusPanelCount) return false;
  const bool active = fPanels[panel]->isEnabled();
  // Without a document, or on a disabled panel, only the help panel answers, and it opens the
  // tool's topic instead of the active page's.
  if (!fData || !active) {
    if (panel != kPanelHelp) return false;
    fDataModule.HandleAHelpFileChoice(FormHelpContext());
    return true;
  }
  switch (panel) {
    case kPanelTypeMode:
    case kPanelSetMode:
      PutAStatusbarMessage(u"", kPanelMessage);
      // The type panel selects mode 0 and the set panel mode 1; mode 2 cannot be reached by a
      // panel click.
      SetKeyPressMode(panel == kPanelTypeMode ? 0 : 1);
      return true;
    case kPanelHelp:
      PutAStatusbarMessage(u"", kPanelMessage);
      fDataModule.HandleAHelpFileChoice(ActivePageHelpContext());
      return true;
    default:
      return false;
  }
}

// Keeps the three typing modes exclusive by setting or clearing the mark of each command in turn.
// Mode 1 checks 177 and unchecks 176 and 178. A mode outside 0 to 2 changes nothing, so the
// earlier choice stays marked.
void TMainToolsForm::SetKeyPressMode(int32_t mode) {
  if (mode < 0 || mode > 2) return;
  for (int32_t m = 0; m < 3; ++m) {
    const bool checked = m == mode;
    SetMenuItemChecked(kTypingModeTags[m], checked);
    // The menu action is updated besides the stored mark, and a tag without an action is passed
    // over.
    if (QAction* item = fDataModule.MenuItemOfTag(kTypingModeTags[m])) item->setChecked(checked);
  }
}

int32_t TMainToolsForm::FormHelpContext() const { return ToolHelpContext(current_tool_var); }

// A page can carry its own help context as a property. A missing, non-numeric, zero or negative
// value falls back to the tool's context.
int32_t TMainToolsForm::ActivePageHelpContext() const {
  if (MyOfficePager)
    if (const QWidget* page = MyOfficePager->currentWidget()) {
      bool ok = false;
      const int32_t context = page->property(kHelpContextProperty).toInt(&ok);
      if (ok && context > 0) return context;
    }
  return FormHelpContext();
}

// ---- the caption of the active page

void TMainToolsForm::SetPageAppropriateCaption() {
  if (!fData || !MyOfficePager) return;
  const TOneToolWindowList& pages = ToolWindowList();
  int32_t listType = kListNone;
  // The tool window list counts pages from 1 and the tab widget from 0, so the first tab is looked
  // up as page 1.
  const int32_t pageIndex = MyOfficePager->currentIndex() + 1;
  for (int32_t n = 0; n < pages.Count(); ++n)
    if (pages.PageIndexAt(n) == pageIndex) {
      listType = pages.ListTypeAt(n);
      break;
    }
  // The source text page is named after its own file, the other pages after the opened document.
  std::string name = listType == kListSourceText ? fData->SourceTextFilename : fData->OpenedFilename;
  if (name.empty()) name = std::string(Res(R::CVUnsaved));
  setWindowTitle(QStringLiteral("%1 (%2)").arg(QString::fromStdString(list_type_as_string(listType)),
                                                QString::fromStdString(name)));
}

// ---- the source text saved from its page

bool TMainToolsForm::SaveSourceTextPage() {
  if (!fData || !MyOfficePager) return false;
  const TOneToolWindowList& pages = ToolWindowList();
  const int32_t pageIndex = MyOfficePager->currentIndex() + 1;
  for (int32_t n = 0; n < pages.Count(); ++n) {
    if (pages.PageIndexAt(n) != pageIndex || pages.ListTypeAt(n) != kListSourceText) continue;
    // Only a memo: a viewer shows more than the text (highlights, header lines).
    const QWidget* page = MyOfficePager->currentWidget();
    const auto* memo = page ? page->findChild<QPlainTextEdit*>() : nullptr;
    if (!memo) return false;
    std::vector<std::u16string> lines;
    // Empty lines are kept: a text that ends in a line break gives a last, empty line.
    for (const QString& line : memo->toPlainText().split(QLatin1Char('\n'))) lines.push_back(line.toStdU16String());
    std::string name = fData->SourceTextFilename;
    // The save works on a local copy of the name, so a save that fails leaves the document's
    // filename as it was.
    if (!SaveMemoAsSourceText(this, name, lines)) return false;
    fData->SourceTextFilename = name;
    ShowNotice(TMessageKind::kInformation, FormatResource(R::CVXSavedOK, name), this);
    return true;
  }
  return false;
}

// ---- placement

QRect TMainToolsForm::MainFormPlacementOnMonitors(int32_t tool, int32_t captionHeight, int32_t toolsOpen,
                                                  int32_t defaultMonitor, const std::vector<QRect>& monitors,
                                                  QSize fullScreen, double scale) {
  const int32_t h = captionHeight;
  // Each open tool window shifts the new one by 24 pixels times the scale, so they do not cover
  // each other exactly. Two open at scale 1.5 give 72.
  const int32_t e = static_cast<int32_t>(std::max(toolsOpen, 0) * 96 / 4 * scale);
  // Tools are staggered by caption heights: with a caption of 30, tool 0 starts 30 to the right
  // and tool 2 starts 90. A negative tool counts as 0.
  const int32_t step = h * (std::max(tool, 0) + 1);
  // The monitor number counts from 0. Any value from 1 up means the second monitor, and with a
  // single monitor the first is used.
  const bool second = monitors.size() >= 2 && defaultMonitor >= 1;
  const QPoint corner = second ? monitors[1].topLeft() : (monitors.empty() ? QPoint() : monitors[0].topLeft());
  // Three quarters of the screen, but not below a scaled minimum: at scale 1 a height of 1080
  // gives 810, while 600 would give 450 and is raised to 460.
  const int32_t height = std::max(static_cast<int32_t>(460 * scale), fullScreen.height() / 4 * 3);
  const int32_t width = std::max(static_cast<int32_t>(640 * scale), fullScreen.width() / 4 * 3);
  return QRect(corner.x() + step + e, corner.y() + 3 * h + e, width, height);
}

void TMainToolsForm::PlaceMainFormLast() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (!primary) return;
  // The primary screen goes in first because the placement takes the first two entries as first
  // and second monitor. Available geometry keeps the corner clear of task bars.
  std::vector<QRect> monitors{primary->availableGeometry()};
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen != primary) monitors.push_back(screen->availableGeometry());
  // A style may report no title bar height; at least 1 keeps the stagger between tools from
  // vanishing.
  const int32_t caption = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), 1);
  const int32_t count = static_cast<int32_t>(monitors.size());
  // The size is taken from the primary screen's full geometry even when the window goes to the
  // second monitor. The scale is relative to 96 dots per inch, so 144 gives 1.5.
  setGeometry(MainFormPlacementOnMonitors(current_tool_var, caption, GetToolsOpen(current_tool_var),
                                          GetDefaultMonitor(count - 1), monitors, primary->geometry().size(),
                                          primary->logicalDotsPerInch() / 96.0));
}

}  // namespace corvane
