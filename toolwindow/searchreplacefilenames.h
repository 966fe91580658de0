// The file-name search-and-replace dialog: what to look for in the file names of a list, what to
// put in its place, and whether in the folders or in the names.
#pragma once

#include <QString>

#include <cstdint>

#include "toolwindow/smalldialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace corvane {

class TFormSearchAndReplaceFilename : public TSmallDialog {
public:
  static constexpr int32_t kHelpContext = 1420;
  // "replacement within"
  static constexpr int32_t kWithinPath = 0;
  static constexpr int32_t kWithinFilename = 1;

  explicit TFormSearchAndReplaceFilename(QWidget* parent = nullptr);

  QLabel* LabelSearch = nullptr;
  QLineEdit* EditSearch = nullptr;
  QLineEdit* EditReplacement = nullptr;
  QGroupBox* RadioGroupWithin = nullptr;
  QRadioButton* RadioPath = nullptr;
  QRadioButton* RadioFilename = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnCancel = nullptr;
  QPushButton* BtnHelp = nullptr;

  QString SearchText() const;
  void SetSearchText(const QString& text);
  QString ReplacementText() const;
  void SetReplacementText(const QString& text);
  // kWithinPath or kWithinFilename.
  int32_t Within() const;
  void SetWithin(int32_t within);
  // A disabled choice replaces in the whole path and file name.
  void SetWithinEnabled(bool enabled);

  // The search label: "path and file name" while the choice is disabled, "file name" for the file
  // name only, else "path to the file".
  void UpdateSearchLabel();

protected:
  void showEvent(QShowEvent* event) override;
};

// The program's dialog, created on first use (FreeSmallDialogs ends it).
TFormSearchAndReplaceFilename& FormSearchAndReplaceFilename();

}  // namespace corvane
