// The word-cloud options: which column of a list feeds its cloud.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class QListWidget;
class QPushButton;

namespace corvane {

class TCVBaseLemmaMatchCapableList;

class TFormWordCloudOptions : public QDialog {
public:
  // Sets the list's cloud column (a true column); the framework knows each list kind's field.
  using TCloudColumnSetter = std::function<void(TCVBaseLemmaMatchCapableList& list, int32_t column)>;

  explicit TFormWordCloudOptions(QWidget* parent = nullptr);

  // The list whose column is chosen (not owned), set by the framework before showing.
  TCVBaseLemmaMatchCapableList* list = nullptr;
  void SetCloudColumnSetter(TCloudColumnSetter setter) { fSetter = std::move(setter); }

  // Fills the caption and the columns: each heading from the second to the last, after two blanks.
  void FormShow();
  // With a column chosen and confirmed, the list's cloud column := that heading's true column
  // (plot, collocate and pattern lists only); answers whether it was set. The dialog closes with OK.
  bool AdvGlowButtonOKClick();

  QListWidget* StyledListbox1 = nullptr;
  QPushButton* AdvGlowButtonOK = nullptr;
  QPushButton* ButtonHelp = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TCloudColumnSetter fSetter;
};

}  // namespace corvane
