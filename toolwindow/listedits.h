// Edits of a result list that the grids perform beyond the list base's own: joining a range of
// entries under the first, taking joined entries out again, and the keys that clear a category.
#pragma once

#include <cstdint>
#include <vector>

namespace corvane {

class TCVBaseDataClass;

// Joins every entry of items after the first under the first (undoably); entries that cannot be
// joined (outside the list, the head itself, already joined elsewhere) are passed over. Answers
// the number joined.
int32_t JoinARange(TCVBaseDataClass& list, const std::vector<int32_t>& items);
// Takes every entry joined under head out again: an entry still in the list (marked joined
// elsewhere and deleted, as a join leaves it) is restored; one removed since (zapped) is added
// back at the end from its copy. Answers the number of entries taken out.
int32_t UnJoin(TCVBaseDataClass& list, int32_t head);
// UnJoin for every entry that has joined entries; answers the number taken out.
int32_t UnJoinAll(TCVBaseDataClass& list);

// Whether a typed key clears a category rather than setting it: a blank, backspace or delete.
bool CategoryMeansClearCategory(char16_t key);

}  // namespace corvane
