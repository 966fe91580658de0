// The link-cluster list: pairs of linked key words with their frequencies. The list keeps the
// list base's stream form.
#pragma once

#include "foundation/cvbaselemmamatchcapablelist.h"

namespace corvane {

class TKWClusterList : public TCVBaseLemmaMatchCapableList {
public:
  explicit TKWClusterList(TCVBaseHolder* holder);
  ~TKWClusterList() override;
};

}  // namespace corvane
