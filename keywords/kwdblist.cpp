// The key-word database.
#include "keywords/kwdblist.h"

#include "platform/runtime/identity.h"

namespace corvane {

TKWDBList::TKWDBList(TCVBaseHolder* holder, TCVStatsList* stats)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TCVBaseListObject>(), CurrentSignature(current_tool_var),
                                   kListKWDatabase, kListKWDatabase),
      fStats(stats) {}

TKWDBList::~TKWDBList() = default;

}  // namespace corvane
