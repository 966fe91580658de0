// The one global progress reporter: this-task and overall percentages and the short and long
// messages of a running computation, handed to whatever shows them.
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

class TProgressClass {
public:
  // The operation codes an update carries.
  enum TProgressCode : int32_t {
    kCodeThisPercent = 0,
    kCodeOverallPercent = 1,
    kCodeShortMessage = 2,
    kCodeLongMessage = 3,
    kCodeShowWhere = 4,
    kCodeClearAll = 8,
    kCodeHide = 6107,  // the controller's own code for hiding
  };
  // Longest message kept; longer ones are cut.
  static constexpr size_t kMaxMessageChars = 200;

  // Told of every update that is sent (nothing is sent while hidden, except the hide itself).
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
  // Chooses where the reporter shows and unhides it.
  void ShowWhere(TShellOrTool where);
  // Shows at the given place and resets every value (the centre of the main window kept).
  void ClearAllAndShow(TScreenPoint centre, TShellOrTool where);
  // Both percentages 0 and the reporter hidden.
  void Hide();

  bool Hidden() const { return fHidden; }
  TShellOrTool AtShellOrTool() const { return fAtShellOrTool; }
  int32_t ThisPercentValue() const { return fparams.Get(tProgressParams::ThisPercent); }
  int32_t OverallPercentValue() const { return fparams.Get(tProgressParams::OverallPercent); }
  std::u16string ShortMessage() const { return fparams.Get(tProgressParams::ShortMessage); }
  std::u16string LongMessage() const { return fparams.Get(tProgressParams::LongMessage); }
  TScreenPoint Centre() const;
  // The values as handed to the controller.
  const tProgressParams& Params() const { return fparams; }

  void SetListener(TListener listener) { fListener = std::move(listener); }

protected:
  // Yields, tells the listener (unless hidden), yields again. The full reporter adds its targets.
  virtual void SendUpdate(int32_t code);

  tProgressParams fparams;
  bool fHidden = false;
  TShellOrTool fAtShellOrTool = kAtShell;
  TListener fListener;
};

// The reporter of this program.
TProgressClass& ProgressClass();
// Replaces it (nullptr puts a plain one back); answers the one replaced.
std::unique_ptr<TProgressClass> SetProgressClass(std::unique_ptr<TProgressClass> reporter);

}  // namespace corvane
