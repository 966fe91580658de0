// The link-cluster list.
#include "keywords/kwclusterlist.h"

#include "platform/runtime/identity.h"

namespace corvane {

TKWClusterList::TKWClusterList(TCVBaseHolder* holder)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TCVBaseListObject>(), CurrentSignature(current_tool_var),
                                   kListClusters, kListClusters) {}

TKWClusterList::~TKWClusterList() = default;

}  // namespace corvane
