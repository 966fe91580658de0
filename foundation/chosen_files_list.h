// The list of chosen files: one holder per file, each owning its record and the record's jump list.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/chosen_file_rec.h"

namespace corvane {

// One chosen file; the jump list lives and dies with the holder.
struct TChosenFileHolder {
  TChosenFile_BaseRec data;

  TChosenFileHolder() = default;
  explicit TChosenFileHolder(TChosenFile_BaseRec rec) : data(std::move(rec)) {}
};

class TChosenFilesList {
public:
  size_t Count() const { return fItems.size(); }
  bool Empty() const { return fItems.empty(); }
  bool InRange(int64_t i) const { return i >= 0 && static_cast<size_t>(i) < fItems.size(); }

  // Indices must be in range.
  TChosenFileHolder& Holder(size_t i) { return *fItems[i]; }
  const TChosenFileHolder& Holder(size_t i) const { return *fItems[i]; }
  TChosenFile_BaseRec& operator[](size_t i) { return fItems[i]->data; }
  const TChosenFile_BaseRec& operator[](size_t i) const { return fItems[i]->data; }

  TChosenFileHolder& Add(TChosenFile_BaseRec rec);
  void Delete(size_t i);
  void Clear() { fItems.clear(); }
  void Exchange(size_t i, size_t j) { std::swap(fItems[i], fItems[j]); }

  // Sorts every file's jump list ascending (positions compared as unsigned numbers).
  void SortTheJumps();

  // Direct access to the holders, for sorting and filtering in place.
  std::vector<std::unique_ptr<TChosenFileHolder>>& Items() { return fItems; }
  const std::vector<std::unique_ptr<TChosenFileHolder>>& Items() const { return fItems; }

private:
  std::vector<std::unique_ptr<TChosenFileHolder>> fItems;
};

// The distinct folders of the chosen files, and the free notes: lists of strings.
using TChosenFoldersList = std::vector<std::string>;
using TChosenNotesList = std::vector<std::string>;

}  // namespace corvane
