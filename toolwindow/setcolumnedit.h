// The set-column entry dialog: the category text for the selected rows, with a remembered
// history, and optionally a colour dragged from the colour list onto the entry.
#pragma once

#include <QColor>
#include <QListWidget>
#include <QString>

#include <cstdint>
#include <string>

#include "toolwindow/combohistory.h"
#include "toolwindow/smalldialog.h"

class QComboBox;
class QPushButton;

namespace corvane {

// A list of colours to drag onto other controls; a drag carries the item's colour.
class TColourChoiceList : public QListWidget {
public:
  explicit TColourChoiceList(QWidget* parent = nullptr);
  void AddColour(const QString& name, const QColor& colour);
  QColor ColourAt(int row) const;

protected:
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

class TFormSetColumnEdit : public TSmallDialog {
public:
  static constexpr int32_t kHelpContext = 1950;
  static constexpr const char* kHistoryFileName = "set_history.txt";

  explicit TFormSetColumnEdit(QWidget* parent = nullptr);

  QComboBox* ComboCategory = nullptr;
  TColourChoiceList* ColourList = nullptr;
  QPushButton* BtnOK = nullptr;
  QPushButton* BtnHelp = nullptr;
  QPushButton* BtnCancel = nullptr;

  // Set when a colour was dropped on the entry.
  bool ColourChanged = false;
  // ColourChanged := false; the entry takes the base background colour.
  void ClearColourChanged();
  // The colour the entry shows.
  QColor Colour() const { return fColour; }

  QString Text() const;
  void SetText(const QString& text);

  // Only the colour list may be dragged from.
  bool AcceptsDragFrom(const QObject* source) const;
  // A colour dropped on the entry from source: ColourChanged set and the entry coloured. Answers
  // false, changing nothing, for any other source or an invalid colour.
  bool ColourDropped(const QObject* source, const QColor& colour);

  // The file of the entry's history: the user's read-write folder and "set_history.txt".
  std::string TheIniName() const;
  const TComboHistory& History() const { return fHistory; }

  // "OK": the text joins the history, which is saved, and the dialog closes with OK.
  void BtnOKClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void PaintEntry(const QColor& colour);

  TComboHistory fHistory;
  QColor fColour;
};

// The program's dialog, created on first use (FreeSmallDialogs ends it).
TFormSetColumnEdit& FormSetColumnEdit();

}  // namespace corvane
