// The results file's extra record.
#include "foundation/corvaneholder_extrastuff.h"

#include "platform/runtime/stringforms.h"

namespace corvane {

// Reads and writes the extra record as a fixed block followed by a tail. The version inside the
// block decides how the tail is read, so it must be above 17 before saving, or a later read would
// skip 20 bytes instead of reading the name.
bool TCorvaneHolderExtraStuffHolder::ReadFromStream(TStream& s) {
  data.Clear();
  if (!data.raw.ReadFrom(s)) return false;
  if (data.CorvaneHolderVersion() > TCorvaneHolderExtraStuff::kLastOldLayoutVersion)
    return ReadAString(s, data.parent_filename);
  return s.Skip(TCorvaneHolderExtraStuff::kOldLayoutTail);
}

bool TCorvaneHolderExtraStuffHolder::SaveToStream(TStream& s) const {
  return data.raw.WriteTo(s) && WriteAString(s, data.parent_filename);
}

}  // namespace corvane
