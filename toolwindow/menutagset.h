// Sets of menu command tags (0..231, bit n = tag n) and of list types, and the package's sets of
// checkable commands and lemmatisable list types.
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

namespace corvane {

inline constexpr int32_t kMenuTagCount = 232;
// Tags whose check mark and shortcut the shared settings keep (0..224).
inline constexpr int32_t kStoredMenuTags = 225;

using TMenuTagSet = std::bitset<kMenuTagCount>;

// One tag, or the range first..last.
struct TTagRange {
  int32_t first;
  int32_t last;
  constexpr TTagRange(int32_t tag) : first(tag), last(tag) {}
  constexpr TTagRange(int32_t from, int32_t to) : first(from), last(to) {}
};

// The set of the tags in the ranges; tags outside 0..231 are left out.
TMenuTagSet TagSetOf(std::initializer_list<TTagRange> ranges);
// Whether the tag is in the set (false outside 0..231).
bool TagInSet(const TMenuTagSet& set, int32_t tag);
void AddTag(TMenuTagSet& set, int32_t tag);
void RemoveTag(TMenuTagSet& set, int32_t tag);

// The commands whose menu items toggle their own check mark.
const TMenuTagSet& CheckableMenuItems();
// A tag from 0 to 231 in CheckableMenuItems.
bool IsCheckableTag(int32_t tag);

// List types 0..47.
inline constexpr int32_t kListTypeSetSize = 48;
using TListTypeSet = std::bitset<kListTypeSetSize>;

// The list types whose entries lemma joining applies to; a type from 48 up never is one.
const TListTypeSet& LemmatisableListTypes();
bool IsLemmatisableListType(int32_t list_type);

}  // namespace corvane
