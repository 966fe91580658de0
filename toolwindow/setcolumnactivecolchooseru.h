// "Active Set Column": chooses which of a list's set (category) columns is the active one.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

namespace corvane {

class TCVBaseDataClass;

// The true columns of the list's set columns, in column order: its headings' set columns and its
// own set column.
std::vector<int32_t> SetColumnNumbers(const TCVBaseDataClass& list);

class TFormSetColActiveColChooser : public QDialog {
public:
  // Shows the dialog modally; true when it closed with OK.
  using TModalRunner = std::function<bool(TFormSetColActiveColChooser& dialog)>;
  using THelpHandler = std::function<void(int32_t context)>;
  static constexpr int32_t kHelpActiveColumn = 5850;

  explicit TFormSetColActiveColChooser(QWidget* owner = nullptr);

  // Offers each set column as "%d (%s)" (its column number from 1 and its heading), the active one
  // chosen; answers the set column chosen with OK, or -1 when cancelled or none was chosen.
  int32_t SetTheAlternatives(const TCVBaseDataClass& list, int32_t activeColumn);
  void SetModalRunner(TModalRunner runner) { fRunModal = std::move(runner); }
  void SetHelpHandler(THelpHandler help) { fHelp = std::move(help); }

  QListWidget* ListChoices = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonHelp = nullptr;

private:
  TModalRunner fRunModal;
  THelpHandler fHelp;
};

}  // namespace corvane
