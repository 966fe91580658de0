// The two-column viewer: a list of texts, each with a number (the forms of a lemma and their
// frequencies, or any such list), sortable by either column, to print or copy.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/cvbasedataclass.h"
#include "toolwindow/smalldialog.h"

class QAction;
class QMenu;
class QTableView;

namespace corvane {

// A column heading: its text and its share of the width in per cent.
struct TViewerHeading {
  QString text;
  int32_t width = 50;
};

// The viewer's rows: column 0 the text, column 1 the number ("%d", right-aligned).
class TLemmaShowerModel : public QAbstractTableModel {
public:
  using QAbstractTableModel::QAbstractTableModel;

  void SetHeadings(std::vector<TViewerHeading> headings);
  const std::vector<TViewerHeading>& Headings() const { return fHeadings; }
  void SetRows(const TStringsWithObjects& rows);
  const TStringsWithObjects& Rows() const { return fRows; }
  // The colour of the texts (an invalid colour: the palette's).
  void SetTextColour(const QColor& colour);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  // Column 0 by the texts (ignoring case, then with case), column 1 by the numbers; equal keys
  // keep their order.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  // The headings and every row, tab-separated, one line each.
  QString WholeText() const;

private:
  std::vector<TViewerHeading> fHeadings{{QStringLiteral("Word"), 80}, {QStringLiteral("Freq."), 20}};
  TStringsWithObjects fRows;
  QColor fTextColour;
};

class TFormLemmaShower : public TSmallDialog {
public:
  static constexpr int32_t kHelpContext = 2790;

  // Shows a text in the print preview: caption, text, plain, rich (PrintPreviewText of the main
  // window's operations); nothing happens until one is installed. Returns the previous.
  using TPrintPreviewText = std::function<void(const QString& caption, const QString& text, bool plain, bool rich)>;
  static TPrintPreviewText SetPrintPreviewText(TPrintPreviewText hook);

  explicit TFormLemmaShower(QWidget* parent = nullptr);

  QTableView* Grid = nullptr;
  QMenu* Popup = nullptr;
  QAction* ActionPrint = nullptr;
  QAction* ActionCopy = nullptr;

  void SetTheHeaders(std::vector<TViewerHeading> AHeaders);
  // The list's texts and numbers replace the shown ones.
  void CopyStringData(const TStringsWithObjects& lst);
  TLemmaShowerModel& Model() { return *fModel; }

  // "Print": the caption and the whole text, as plain text, to the print preview.
  void PrintClick();
  // "Copy": the whole text to the clipboard.
  void CopyClick();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void FitColumnWidths();

  TLemmaShowerModel* fModel;
};

// The program's viewer, created on first use (FreeSmallDialogs ends it).
TFormLemmaShower& FormLemmaShower();

}  // namespace corvane
