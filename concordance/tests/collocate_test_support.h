// What the collocate and time-line tests share: stored lists built from raw entry bytes, a byte
// writer for older layouts, and a document of the collocate list's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/collocate_list.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/stringforms.h"

namespace corvane {

using Bytes = std::vector<uint8_t>;

// An entry that writes the bytes it is given.
class TRawEntry : public TCVBaseListObject {
public:
  TRawEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}
  TRawEntry(TCVBaseDataClass* list, Bytes b) : TCVBaseListObject(list, nullptr), bytes(std::move(b)) {}
  bool SaveToStream(TStream& s) override { return bytes.empty() || s.WriteExact(bytes.data(), bytes.size()); }
  Bytes bytes;
};

// A result list of the given type and version whose entries are the given bytes.
inline Bytes StoredList(int32_t listType, int32_t version, const std::vector<Bytes>& entries) {
  TCVBaseLemmaMatchCapableList list(nullptr, EntryFactoryOf<TRawEntry>(), 0, listType, 0);
  for (const Bytes& e : entries) list.Add(std::make_unique<TRawEntry>(&list, e));
  list.SetVersionNumber(version);
  TMemoryStream s;
  EXPECT_TRUE(list.SaveToStream(s));
  return s.Data();
}

struct TWriter {
  TMemoryStream s;
  TWriter& I8(uint8_t v) { EXPECT_TRUE(s.WriteUInt8(v)); return *this; }
  TWriter& I32(int32_t v) { EXPECT_TRUE(s.WriteInt32(v)); return *this; }
  TWriter& U32(uint32_t v) { EXPECT_TRUE(s.WriteUInt32(v)); return *this; }
  TWriter& F32(float v) { EXPECT_TRUE(s.WriteSingle(v)); return *this; }
  TWriter& F64(double v) { EXPECT_TRUE(s.WriteDouble(v)); return *this; }
  TWriter& Zeros(size_t n) { for (size_t i = 0; i < n; ++i) I8(0); return *this; }
  TWriter& Str(std::u16string_view t) { EXPECT_TRUE(WriteAString(s, t)); return *this; }
  TWriter& Text(std::u16string_view t) { EXPECT_TRUE(WriteUnknownLengthPointer(s, t, 1)); return *this; }
  TWriter& Ints(const std::vector<int32_t>& v) {
    I32(static_cast<int32_t>(v.size()));
    for (const int32_t x : v) I32(x);
    return *this;
  }
  Bytes Done() const { return s.Data(); }
};

template <class F>
Bytes StreamOf(F&& write) {
  TMemoryStream s;
  EXPECT_TRUE(write(s));
  return s.Data();
}

// A document with search words, text and line counts, a relationship slot and an old layout.
class TFakeCollocateDocument : public TCollocateDocument {
public:
  std::vector<std::u16string> CollocateSearchWords() const override { return words; }
  std::u16string CollocateSearchWord(int32_t sw) const override {
    return sw >= 0 && static_cast<size_t>(sw) < words.size() ? words[static_cast<size_t>(sw)] : std::u16string();
  }
  bool CollocateSearchWordsMerged() const override { return merged; }
  int32_t CollocateSourceTextCount() const override { return texts; }
  int32_t CollocateLineCount() const override { return lines; }
  int32_t OldRelationshipSlot() const override { return slot; }
  int32_t OldCollocateLayoutLevel() const override { return level; }

  std::vector<std::u16string> words = {u"Cat", u"Dog"};
  bool merged = false;
  int32_t texts = 4, lines = 20, slot = 1, level = -1;
};

}  // namespace corvane
