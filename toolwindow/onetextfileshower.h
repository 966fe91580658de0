// The window that shows one source text: the viewer with the searched words highlighted, the
// words found with their counts at the left, a plot bar of where they occur at the right and a
// status bar with progress, counts and stepping. The details window opens texts in it.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/result.h"
#include "toolwindow/sourcetextrichedit.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QStatusBar;
class QToolButton;

namespace corvane {

class TVerticalPlotBar;

// A text to open: its full name, a word-count text and a hit-types text (either may be empty).
struct TFileDetails3_string {
  std::string full_name;
  std::u16string word_count;
  std::u16string hit_types;
};

// The status bar of the window that opened a text: its stop button is shown and hidden with the
// viewer's own.
class TStopButtonStatusBar {
public:
  virtual ~TStopButtonStatusBar() = default;
  virtual void ShowStopButton(bool shown) = 0;
  // The stop panel becomes an image button (when the viewer first uses the bar).
  virtual void MakeStopButton() {}
};

class TFormOneTextFileShower : public QWidget {
public:
  static constexpr int kPanelCount = 11;
  static constexpr int kPanelProgress = 2;  // load and greying progress; the word count
  static constexpr int kPanelPercent = 3;   // highlighting progress; the hit types
  static constexpr int kPanelPrevious = 6;
  static constexpr int kPanelNext = 7;
  static constexpr int kPanelStop = 8;
  static constexpr int kPanelMessages = kPanelCount - 1;
  // A found-words line without a holder reports this count (no value).
  static constexpr int32_t kNoCount = -999999;
  static constexpr int32_t kInfoHelpContext = 6040;
  static constexpr const char16_t* kHeaderEndMarker = u"</HEADER>";

  explicit TFormOneTextFileShower(QWidget* parent = nullptr);
  ~TFormOneTextFileShower() override;

  // ---- fields
  std::string current_short_filename;  // also the caption
  TStopButtonStatusBar* PaiStatusBar = nullptr;  // not owned
  TPercentProgress LoadProgress;
  bool confirm_RTF_save = true;
  const std::vector<std::u16string>* ComparisonWholeLines = nullptr;  // not owned; nothing fills it

  // ---- parts
  TSourceTextRichEdit* SourceTextRich = nullptr;
  QListWidget* StyledListboxKWs = nullptr;
  QSplitter* AdvSplitter1 = nullptr;
  TVerticalPlotBar* PCPLotBar1 = nullptr;
  QStatusBar* AdvOfficeStatusBar1 = nullptr;
  QMenu* AdvPopupMenuHighlighter = nullptr;
  QAction* HighlightAll1 = nullptr;
  QAction* HighlightSelected1 = nullptr;
  QAction* SaveAsRTF1 = nullptr;
  QAction* TrimTheText1 = nullptr;
  QAction* GreyOut1 = nullptr;
  QAction* InfoOnScores1 = nullptr;
  QAction* ShowRuler1 = nullptr;

  // Loads the text (read only) and shows it, its mark-up greyed; false, leaving the window as it
  // was and telling the user why, when the text cannot be read.
  bool OpenAndShowAText(const TFileDetails3_string& fname_extra, int64_t allowance, TStopButtonStatusBar* aStatusbar);
  // The found-words list takes the text's lines (the words to highlight); nothing is highlighted yet.
  void AddStringsToLeftListbox(std::u16string_view txt);
  void AddStringsToLeftListbox(const std::vector<std::u16string>& lines);
  // Highlights the viewer's search words; answers how many places were highlighted.
  int32_t HighlightAnyKWS();
  // Saves the viewer as RTF; an existing file only when the user agrees (declining writes
  // nothing and is no failure).
  TStatus AutoSaveAsRTF(const std::string& aFilename, std::u16string_view anINsertLine, std::u16string_view Details);
  void TrimTheText(bool allow_single_blanks);
  void GreyOutAnyMarkup();
  // "word (count)" of each word found, joined by ",", then "\r" and the total.
  std::u16string InfoOnCurrentText() const;
  void TryToSaveAsRTF();

  // ---- handlers
  void HighlightAllClick();
  void HighlightSelectedClick();
  void SaveAsRTFClick() { TryToSaveAsRTF(); }
  void TrimTheTextClick() { TrimTheText(true); }
  void GreyOutClick() { GreyOutAnyMarkup(); }
  void InfoOnScoresClick();
  void ShowRulerClick();
  void AdvOfficeStatusBar1PanelClick(int panel);
  void AdvSplitter1Moved();
  void StyledListboxKWsClick();
  // A line's text and its count (kNoCount without a holder); nothing while the list is disabled
  // or outside it.
  std::optional<std::pair<std::u16string, int32_t>> StyledListboxKWsGetStringAndInt(int line) const;
  void SourceTextRichLineShowMessage(int64_t item, int64_t outOf, int64_t line, int64_t items);

  // ---- operations no command calls
  void AddStringsASKWsAndSeek(const std::vector<std::u16string>& strings);
  void CopySelectionToClipboard();
  // Highlights, then saves the viewer in folder (made when missing) as the text's name with
  // ".rtf", the found words and their counts as the details.
  TStatus HighlightAndSaveToRTF(const std::string& folder, std::u16string_view insertLine = {});
  // Highlights the comparison lines that occur as whole lines of the text; answers how many.
  int32_t HighlightSimilarities();
  void SetLoadProgress(TPercentProgress callback) { LoadProgress = std::move(callback); }

  // ---- seams: the save dialog (answers "" when cancelled) and the style's colours
  using TSaveNameChooser = std::function<std::string(const std::string& proposed)>;
  void SetSaveNameChooser(TSaveNameChooser chooser) { fSaveNameChooser = std::move(chooser); }
  void SetStyleColours(const TSourceTextColours& colours) { fStyleColours = colours; }

  // ---- the status bar as it stands
  QString PanelText(int panel) const;
  bool PanelShowsProgress(int panel) const;
  int PanelProgress(int panel) const;
  bool PanelShown(int panel) const;

private:
  void BuildStatusBar();
  void SetPanelProgressStyle(int panel, bool progress);
  void SetPanelText(int panel, const QString& text);
  void SetPanelPercent(int panel, int32_t percent);
  void ShowStopButtons(bool shown);
  void RebuildFoundWordsList();
  void ApplyKeyWordLook();

  struct TPanel {
    QStackedWidget* stack = nullptr;  // text and progress panels
    QLabel* label = nullptr;
    QProgressBar* bar = nullptr;
    QToolButton* button = nullptr;  // button panels
  };
  std::array<TPanel, kPanelCount> fPanels{};
  TSaveNameChooser fSaveNameChooser;
  TSourceTextColours fStyleColours;
  bool fBusy = false;
};

}  // namespace corvane
