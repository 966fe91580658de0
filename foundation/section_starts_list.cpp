// Section starts of a text.
#include "foundation/section_starts_list.h"

#include <algorithm>

namespace corvane {

void TSectionStartsList::SortSectionTags() {
  std::stable_sort(fItems.begin(), fItems.end(),
                   [](const TSectionStart& a, const TSectionStart& b) { return a.position < b.position; });
}

}  // namespace corvane
