// The key-word link list.
#include "keywords/kwlinklist.h"

#include "platform/runtime/identity.h"

namespace corvane {

TKWLinkList::TKWLinkList(TCVBaseHolder* holder, TKWPlotList* plots)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TCVBaseListObject>(), CurrentSignature(current_tool_var),
                                   kListLinks, kListLinks),
      fPlots(plots) {}

TKWLinkList::~TKWLinkList() = default;

}  // namespace corvane
