// One row of the link-cluster list: two linked key words written as a cluster, with a mark of
// their distance between them, and how often the pair occurs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/cvbaselistobject.h"

namespace corvane {

struct TKWLinkClusterRec {
  std::u16string cluster;
  int32_t freq = 0;

  friend bool operator==(const TKWLinkClusterRec&, const TKWLinkClusterRec&) = default;
};

class TKWLinkClusterEntry : public TCVBaseListObject {
public:
  // Fewest bytes of an entry in a stream: an empty cluster and the frequency.
  static constexpr int64_t kMinStreamSize = 8;

  TKWLinkClusterEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TKWLinkClusterEntry(TCVBaseDataClass* list, TKWLinkClusterRec d);

  TKWLinkClusterRec data;

  void ZeroTheDataRec() override;
  void ConvertEntryToUnicode(uint32_t codePage) override;
  std::u16string MainWordOnly() const override { return data.cluster; }
  // Column 1 the cluster; a set column the category; other columns nothing.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // The cluster (counted string), then Int32 freq. False, the entry unchanged, on a short stream.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.cluster; }
  int32_t MainWordFrequency() const override { return data.freq; }
  std::unique_ptr<TCVBaseListObject> Clone() override;
};

}  // namespace corvane
