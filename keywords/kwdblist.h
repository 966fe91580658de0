// The key-word database: the key words of many texts, built on the statistics of those texts.
// The list keeps the list base's stream form.
#pragma once

#include "foundation/cvbaselemmamatchcapablelist.h"

namespace corvane {

class TCVStatsList;

class TKWDBList : public TCVBaseLemmaMatchCapableList {
public:
  // stats is the key-word list's statistics list, not owned; it may be nullptr.
  TKWDBList(TCVBaseHolder* holder, TCVStatsList* stats);
  ~TKWDBList() override;

  TCVStatsList* Stats() const { return fStats; }

private:
  TCVStatsList* fStats;
};

}  // namespace corvane
