// The shared colour list of the dialogs: named background colours to choose from, sorted by
// luminance the first time it is shown.
#pragma once

#include <QListWidget>
#include <cstdint>

namespace corvane {

class TColourSharingListbox : public QListWidget {
public:
  explicit TColourSharingListbox(QWidget* parent = nullptr);

  // The colour of the selected entry (0xRRGGBB); -1 when none is selected.
  int32_t SelectedColour() const;
  // Selects the entry of the colour; with no such entry, none.
  void SelectColour(int32_t colour);
  void SelectNone();
  // Darkest last; the first call sorts, later ones leave the order.
  void SortByLuminance();
  bool SortedByLuminance() const { return fSorted; }
  int32_t ColourAt(int32_t index) const;

private:
  bool fSorted = false;
};

// Relative luminance of a 0xRRGGBB colour, 0 (black) to 255 (white).
double Luminance(int32_t colour);

}  // namespace corvane
