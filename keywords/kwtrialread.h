// Reading a list so that a stream that fails leaves it as it was: the bytes are read into a
// fresh list of the same kind first, and only when that succeeds into the list itself.
#pragma once

#include <cstdint>

#include "foundation/cvbaseholder.h"
#include "platform/runtime/streams.h"

namespace corvane {

// TList::ReadOwnForm reads the list's stream form into the list, which a failure leaves part
// read. The document's Unicode flag, which a list's read sets, is put back (without converting
// any list) when the trial fails.
template <class TList>
bool ReadThroughTrial(TList& list, TList& trial, TStream& s) {
  TCVBaseHolder* holder = list.Holder();
  const bool unicode = holder ? holder->Unicode() : true;
  const int64_t start = s.Position();
  if (!trial.ReadOwnForm(s)) {
    if (holder) holder->TCVBaseHolder::SetUnicode(unicode);
    return false;
  }
  // The same bytes read the same way a second time.
  return s.Seek(start) && list.ReadOwnForm(s);
}

}  // namespace corvane
