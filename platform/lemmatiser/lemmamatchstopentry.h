// One entry of a lemma, match or stop list, and the list kinds.
#pragma once

#include "platform/runtime/lemmakinds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// The lemmatiser's list kinds, as the callers number them.
using TListKind = TLemmaMatchStopKind;
inline constexpr int32_t kListKindCount = 4;

struct TLemmaMatchStopEntry {
  std::u16string fHead;                // a lemma list's head word; the word itself in the other lists
  std::vector<std::u16string> fForms;  // a lemma's forms in file order (never the head); empty elsewhere
};

}  // namespace corvane
