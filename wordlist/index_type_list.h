// The types of an index sorted by word, for binary search by word.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "wordlist/index_records.h"

namespace corvane {

class TIndexHandler;

class TIndexTypeList {
public:
  TIndexTypeList(TIndexHandler* owner, uint32_t lcid) : TheLCID(lcid), pertenceA(owner) {}

  uint32_t TheLCID = 0;
  TIndexHandler* pertenceA = nullptr;
  uint8_t fFlags = 0;

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // A copy of each type (TIndexTypeHolder).
  const TIndexTypeRec& Items(int32_t i) const { return fItems[static_cast<size_t>(i)]; }
  void Add(const TIndexTypeRec& type) { fItems.push_back(type); }
  void Clear() { fItems.clear(); }
  // By word, code unit by code unit (equal words by type number), yielding while it sorts.
  void Sort();
  // The place of the word in the sorted list; -1 when absent.
  int32_t Find(std::u16string_view word) const;

private:
  std::vector<TIndexTypeRec> fItems;
};

}  // namespace corvane
