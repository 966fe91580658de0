// A list of a concordance document that the document keeps as it was stored: the collocates and
// the time line, which the concordancer computes. Reading walks the stored list (its result-list
// part, its entries and, for a time line, the overall entry after them) to find where it ends and
// keeps those bytes, so that saving the document writes the list back unchanged.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

class TKeptListBytes {
public:
  enum TKind : uint8_t { kCollocateList, kTimeLineList };
  enum TReadResult : uint8_t {
    kKept,           // the list was walked and its bytes kept
    kFailed,         // a short, damaged or foreign stream
    kLayoutUnknown,  // entries whose layout depends on the document that wrote them
  };
  // Collocate entries of list versions up to this one take parts of their layout from the
  // document that wrote them, which a walk cannot know.
  static constexpr int32_t kLastDocumentDependentCollocateVersion = 10;

  explicit TKeptListBytes(TKind kind) : fKind(kind) {}

  // Walks one stored list at the stream's position and keeps its bytes; the stream is then just
  // past it. On kFailed or kLayoutUnknown nothing is kept (the list as it was) and the stream's
  // position is undefined.
  TReadResult ReadFromStream(TStream& s);
  // The bytes as they were read; nothing for an empty list.
  bool SaveToStream(TStream& s) const;
  void Clear();

  TKind Kind() const { return fKind; }
  bool Empty() const { return fBytes.empty(); }
  // The entries and the list version of what is kept (0 when empty).
  int32_t Count() const { return fCount; }
  int32_t Version() const { return fVersion; }
  const std::vector<uint8_t>& Bytes() const { return fBytes; }

private:
  TKind fKind;
  std::vector<uint8_t> fBytes;
  int32_t fCount = 0;
  int32_t fVersion = 0;
};

}  // namespace corvane
