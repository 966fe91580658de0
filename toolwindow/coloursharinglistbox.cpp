// The shared colour list.
#include "toolwindow/coloursharinglistbox.h"

#include <QColor>
#include <algorithm>
#include <vector>

namespace corvane {
namespace {

// Fills a list widget from a fixed table of named colours and lets callers select and read entries
// by colour value. Each item carries its colour in its own data role, so the selection methods do
// not depend on the row order. SortByLuminance reorders the items once, brightest first, and puts
// the selection back by colour. Where there is no entry to answer for, the result is -1, which no
// table colour equals.
struct TNamedColour {
  const char* name;
  int32_t colour;
};

// Background colours; black is left out, as 0 stands for no colour category.
constexpr TNamedColour kColours[] = {
    {"white", 0xFFFFFF},      {"light yellow", 0xFFFFE0}, {"yellow", 0xFFFF00},   {"orange", 0xFFA500},
    {"pink", 0xFFC0CB},       {"red", 0xFF0000},          {"maroon", 0x800000},   {"lime", 0x00FF00},
    {"light green", 0x90EE90}, {"green", 0x008000},       {"olive", 0x808000},    {"aqua", 0x00FFFF},
    {"light blue", 0xADD8E6}, {"teal", 0x008080},         {"blue", 0x0000FF},     {"navy", 0x000080},
    {"lavender", 0xE6E6FA},   {"fuchsia", 0xFF00FF},      {"purple", 0x800080},   {"silver", 0xC0C0C0},
    {"grey", 0x808080},
};

constexpr int kColourRole = Qt::UserRole + 1;

}  // namespace

// The weights add up to 1, so equal channels give their own value. Orange, 0xFFA500, has 255, 165
// and 0 and gives 76.245 + 96.855 = 173.1.
double Luminance(int32_t colour) {
  const int r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
  return 0.299 * r + 0.587 * g + 0.114 * b;
}

TColourSharingListbox::TColourSharingListbox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  for (const TNamedColour& c : kColours) {
    auto* item = new QListWidgetItem(QString::fromLatin1(c.name), this);
    item->setData(kColourRole, c.colour);
    // A colour in the decoration role is painted by the view as a swatch beside the name.
    item->setData(Qt::DecorationRole, QColor::fromRgb(0xFF000000u | static_cast<QRgb>(c.colour)));
  }
}

int32_t TColourSharingListbox::ColourAt(int32_t index) const {
  const QListWidgetItem* it = item(index);
  return it ? it->data(kColourRole).toInt() : -1;
}

int32_t TColourSharingListbox::SelectedColour() const {
  const QList<QListWidgetItem*> chosen = selectedItems();
  return chosen.isEmpty() ? -1 : chosen.front()->data(kColourRole).toInt();
}

void TColourSharingListbox::SelectColour(int32_t colour) {
  clearSelection();
  for (int i = 0; i < count(); ++i) {
    if (item(i)->data(kColourRole).toInt() == colour) {
      item(i)->setSelected(true);
      // NoUpdate moves the current row, from which the keyboard goes on, without touching the
      // selection just made.
      setCurrentRow(i, QItemSelectionModel::NoUpdate);
      return;
    }
  }
}

void TColourSharingListbox::SelectNone() { clearSelection(); }

void TColourSharingListbox::SortByLuminance() {
  if (fSorted) return;
  fSorted = true;
  // Taking the items out loses the selection, so its colour is remembered first.
  const int32_t chosen = SelectedColour();
  // takeItem hands over ownership: until addItem gives them back, the items belong to this vector
  // alone.
  std::vector<QListWidgetItem*> items;
  while (count() > 0) items.push_back(takeItem(0));
  // White (255) comes first, yellow (225.93) well before navy (14.592), which ends the list.
  std::stable_sort(items.begin(), items.end(), [](const QListWidgetItem* a, const QListWidgetItem* b) {
    return Luminance(a->data(kColourRole).toInt()) > Luminance(b->data(kColourRole).toInt());
  });
  for (QListWidgetItem* it : items) addItem(it);
  if (chosen >= 0) SelectColour(chosen);
}

}  // namespace corvane
