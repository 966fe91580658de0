// The list of chosen files.
#include "foundation/chosen_files_list.h"

#include <algorithm>

namespace corvane {

// Adds, removes and orders data through separately allocated holders, so a reference answered by
// Add survives growth of the vector until its holder is deleted.
TChosenFileHolder& TChosenFilesList::Add(TChosenFile_BaseRec rec) {
  fItems.push_back(std::make_unique<TChosenFileHolder>(std::move(rec)));
  return *fItems.back();
}

void TChosenFilesList::Delete(size_t i) {
  // An index past the end is ignored.
  if (i < fItems.size()) fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
}

void TChosenFilesList::SortTheJumps() {
  for (auto& h : fItems) std::sort(h->data.jumps.begin(), h->data.jumps.end());
}

}  // namespace corvane
