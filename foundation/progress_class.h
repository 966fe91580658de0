// The one global progress reporter: this-task and overall percentages, the short and long
// messages, running words, time to go, errors and a fatal stop of a running computation, shown
// at the suite's controller (values in the settings, then a progress code posted) or in the
// tool's own status panels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/settings/settingsrecords.h"

namespace corvane {

// Where the reporter shows.
enum TShellOrTool : uint8_t { kAtShell = 0, kAtTool = 1 };

// A point of the screen (the centre of the main window).
struct TScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// The kinds of status panel the reporter writes to; the window maps them to its panels.
enum TUtilitiesStatusPanels : int32_t {
  kPanelEntries = 0,       // the entry count of the current list (not the reporter's)
  kPanelShortMessage = 1,
  kPanelOverall = 2,       // overall percentage
  kPanelThisTask = 3,      // this task's percentage: its text, its clearing and its bar
  kPanelLongMessage = 10,
};

// How a percentage panel shows.
enum TStatusPanelStyle : uint8_t { kPanelStyleProgress = 8, kPanelStyleText = 12 };

// The tool's status bar as the reporter sees it; the Qt window implements it.
class TStatusPanels {
public:
  virtual ~TStatusPanels() = default;
  // Nothing is shown on a bar without panels.
  virtual int32_t PanelCount() const = 0;
  // Text into the panel of a kind ("" clears it).
  virtual void PutAStatusbarMessage(std::u16string_view text, int32_t panelKind) = 0;
  // A progress bar at value per cent in the panel of a kind.
  virtual void PutAStatusbarProgressPercent(int32_t value, int32_t panelKind) = 0;
  virtual void SetPanelStyle(int32_t panelKind, TStatusPanelStyle style) = 0;
};

class TProgressClass {
public:
  // The operation codes an update carries.
  enum TProgressCode : int32_t {
    kCodeThisPercent = 0,
    kCodeOverallPercent = 1,
    kCodeShortMessage = 2,
    kCodeLongMessage = 3,
    kCodeShowWhere = 4,
    kCodeRunningWords = 5,
    kCodeMemory = 7,
    kCodeClearAll = 8,
    kCodeTimeToGo = 10,
    kCodeShowError = 11,
    kCodeFatalError = 12,
    kCodeHide = 6107,  // the controller's own code for hiding
  };
  // Longest message kept; longer ones are cut.
  static constexpr size_t kMaxMessageChars = 200;

  // Told of every update that is sent (nothing is sent while hidden, except the hide itself and
  // the error boxes).
  using TListener = std::function<void(int32_t code, const TProgressClass& progress)>;

  TProgressClass() = default;
  virtual ~TProgressClass() = default;
  TProgressClass(const TProgressClass&) = delete;
  TProgressClass& operator=(const TProgressClass&) = delete;

  // Store and send the value when it differs from the one stored; answer whether it differed.
  bool ThisPercent(int32_t value);
  bool OverallPercent(int32_t value);
  // Both percentages to 0.
  void ClearBarsOnly();
  // The text, cut to 200 characters.
  void ProgressShortMessage(std::u16string_view text);
  void ProgressLongMessage(std::u16string_view text);
  // The short message, then, when out_of > 0, this task's percentage of position.
  void ProgressShortMessageOutOf(std::u16string_view text, int64_t position, int64_t out_of);
  void RunningWords(int32_t value);
  void Memory();
  // Unhides, then sends the time to go.
  void ShowTimeToGo();
  // A warning box titled "Error" with the text; the computation goes on.
  void ShowError(std::u16string_view text);
  // A warning box titled "Halting" with the text, then the program ends (the halt hook).
  void FatalError(std::u16string_view text);
  // Chooses where the reporter shows and unhides it.
  void ShowWhere(TShellOrTool where);
  // Shows at the given place and resets every value (the centre of the main window kept); in the
  // tool both percentage panels show bars.
  void ClearAllAndShow(TScreenPoint centre, TShellOrTool where);
  // Both bars off, both percentages 0, the controller told to hide its progress, the reporter's
  // panels cleared, and the reporter hidden.
  void Hide();
  // Writes the values into the settings when a percentage update left them unwritten.
  void FlushParams();

  // Whether the this-task (panel kind 3) and overall (panel kind 2) panels show bars.
  bool Using_statusbar_progress_THIS() const { return fuse_statusbar_progress_THIS; }
  bool Using_statusbar_progress_OVERALL() const { return fuse_statusbar_progress_OVERALL; }
  void SetUsing_statusbar_progress_THIS(bool value);
  void SetUsing_statusbar_progress_OVERALL(bool value);
  // The status bar of tool mode (not owned; nullptr: none).
  void SetProgressStatusBar(TStatusPanels* bar) { ProgressStatusBar = bar; }
  TStatusPanels* ProgressStatusBarPtr() const { return ProgressStatusBar; }

  bool Hidden() const { return fHidden; }
  void SetHidden(bool hidden) { fHidden = hidden; }
  TShellOrTool AtShellOrTool() const { return fAtShellOrTool; }
  int32_t ThisPercentValue() const { return fparams.Get(tProgressParams::ThisPercent); }
  int32_t OverallPercentValue() const { return fparams.Get(tProgressParams::OverallPercent); }
  int32_t RunningWordsValue() const { return fparams.Get(tProgressParams::RunningWords); }
  std::u16string ShortMessage() const { return fparams.Get(tProgressParams::ShortMessage); }
  std::u16string LongMessage() const { return fparams.Get(tProgressParams::LongMessage); }
  TScreenPoint Centre() const;
  // The values as handed to the controller.
  const tProgressParams& Params() const { return fparams; }

  void SetListener(TListener listener) { fListener = std::move(listener); }

  // The progress code posted to the controller for an operation code; 0 for codes that post
  // none (the error boxes, unknown codes).
  static uint16_t ShellCodeOf(int32_t code);

protected:
  // Yields; unless hidden, shows the operation at the controller or in the status panels and
  // tells the listener; yields again. The error boxes show even while hidden.
  virtual void SendUpdate(int32_t code);

  bool fuse_statusbar_progress_THIS = false;
  bool fuse_statusbar_progress_OVERALL = false;
  tProgressParams fparams;
  TStatusPanels* ProgressStatusBar = nullptr;
  bool fHidden = false;
  TShellOrTool fAtShellOrTool = kAtShell;
  TListener fListener;

private:
  // Writes the values for an update: always when a controller reads them, else at most every
  // kParamsIntervalMs (the one after a pause at once, the last one when the progress is hidden).
  void WriteParams();
  static constexpr int64_t kParamsIntervalMs = 100;
  int64_t fParamsWrittenMs = -1;  // steady-clock time of the last write, -1 never
  bool fParamsPending = false;    // an update is not written yet

  bool ShowsInTool() const;
  void ShowInTool(int32_t code);
  void ShowPercentInTool(int32_t value, bool asBar, int32_t panelKind);
  void ShowBox(int32_t code);
};

// The reporter of this program.
TProgressClass& ProgressClass();
// Replaces it (nullptr puts a plain one back); answers the one replaced.
std::unique_ptr<TProgressClass> SetProgressClass(std::unique_ptr<TProgressClass> reporter);

// Hides the progress while the caller shows a dialog of its own: the controller is told to hide,
// the place is remembered and the reporter hidden; answers whether it is hidden.
bool SuspendProgressDisplay();
// Shows the progress again where it was before SuspendProgressDisplay.
void ResumeProgressDisplay();

// What ends the program after a fatal error (exit status 1 by default); tests replace it.
// nullptr restores the default.
using THaltHook = std::function<void()>;
void SetFatalErrorHaltHook(THaltHook hook);
// Brings a window to the front: 0 the program itself, else a window of the suite (the controller's
// progress window). Nothing by default; the program installs its own.
using TBringToFrontHook = std::function<void(uint64_t window)>;
void SetBringToFrontHook(TBringToFrontHook hook);

}  // namespace corvane
