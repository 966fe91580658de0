// The key-word plot list.
#include "keywords/kwplotlist.h"

#include "platform/runtime/identity.h"

namespace corvane {

TKWPlotList::TKWPlotList(TCVBaseHolder* holder)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TCVBaseListObject>(), CurrentSignature(current_tool_var),
                                   kListKWPlot, kListKWPlot) {}

TKWPlotList::~TKWPlotList() = default;

}  // namespace corvane
