// The sorted types of an index.
#include "wordlist/index_type_list.h"

#include <algorithm>

#include "platform/runtime/yield.h"

namespace corvane {

// Sorts the types by word and finds a word by binary search, which gives right answers only after
// Sort has run on the current items.
void TIndexTypeList::Sort() {
  uint32_t ticks = 0;
  std::sort(fItems.begin(), fItems.end(), [&ticks](const TIndexTypeRec& a, const TIndexTypeRec& b) {
    if ((++ticks & 4095) == 0) MyYieldProcess();
    const int c = a.w.compare(b.w);
    return c != 0 ? c < 0 : a.word_type_num < b.word_type_num;
  });
}

int32_t TIndexTypeList::Find(std::u16string_view word) const {
  // Uses the same code unit order as Sort; among equal words it lands on the lowest type number.
  const auto it = std::lower_bound(fItems.begin(), fItems.end(), word,
                                   [](const TIndexTypeRec& a, std::u16string_view w) { return a.w < w; });
  if (it == fItems.end() || it->w != word) return -1;
  return static_cast<int32_t>(it - fItems.begin());
}

}  // namespace corvane
