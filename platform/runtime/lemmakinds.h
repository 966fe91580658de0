// The four kinds of word list that the lemmatiser keeps per tool and the settings switch on.
#pragma once

#include <cstdint>

namespace corvane {

enum TLemmaMatchStopKind : int32_t { kLemmaList = 0, kMatchList = 1, kStopList = 2, kFourthList = 3 };

}  // namespace corvane
