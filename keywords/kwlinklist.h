// The key-word link list: one row per key word with the key words linked to it. The list keeps
// the list base's stream form.
#pragma once

#include "foundation/cvbaselemmamatchcapablelist.h"

namespace corvane {

class TKWPlotList;

class TKWLinkList : public TCVBaseLemmaMatchCapableList {
public:
  // The links are made from the plots' positions; plots is not owned and may be nullptr.
  TKWLinkList(TCVBaseHolder* holder, TKWPlotList* plots);
  ~TKWLinkList() override;

  TKWPlotList* Plots() const { return fPlots; }

private:
  TKWPlotList* fPlots;
};

}  // namespace corvane
