// The key-word plot list: one row per key word with its positions in the source text. Its rows
// come with the plots; for now the list keeps the list base's stream form and the number of
// words of the source text, which the document stores after the links.
#pragma once

#include <cstdint>

#include "foundation/cvbaselemmamatchcapablelist.h"

namespace corvane {

class TKWPlotList : public TCVBaseLemmaMatchCapableList {
public:
  explicit TKWPlotList(TCVBaseHolder* holder);
  ~TKWPlotList() override;

  int32_t words_in_file = 0;  // running words of the source text the plots were made from
};

}  // namespace corvane
