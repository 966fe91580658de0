// The clipboard-format chooser: what a copy of grid cells puts on the clipboard.
#pragma once

#include <cstdint>

#include "toolwindow/smalldialog.h"
#include "toolwindow/smalldialogsettings.h"

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;

namespace corvane {

class TFormChooseClipboardFormat : public TSmallDialog {
public:
  static constexpr int32_t kHelpContext = 1570;
  static constexpr int32_t kMinCharacters = 20;
  static constexpr int32_t kMaxCharacters = 100000;

  // Takes the stored clipboard choices and characters per line.
  explicit TFormChooseClipboardFormat(QWidget* parent = nullptr);

  QGroupBox* GroupInclude = nullptr;
  QCheckBox* CheckPicture = nullptr;
  QCheckBox* CheckEditableText = nullptr;
  QCheckBox* CheckNumberColumn = nullptr;
  QCheckBox* CheckHeadingRow = nullptr;
  QSpinBox* SpinCharacters = nullptr;  // enabled only while "editable text" is ticked
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnHelp = nullptr;

  // "OK": the characters per line and the four choices stored, and the dialog closes with OK. A
  // stored count the spin edit cannot show (0 keeps whole lines) stays unless it was changed here.
  void BtnOKClick();

protected:
  void showEvent(QShowEvent* event) override;

private:
  TClipboardSettingsRec fSettings;
  int32_t fStoredCharacters = 0;
  int32_t fShownCharacters = 0;
};

// The program's chooser, created on first use (FreeSmallDialogs ends it).
TFormChooseClipboardFormat& FormChooseClipboardFormat();

}  // namespace corvane
