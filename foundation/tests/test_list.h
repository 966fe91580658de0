// A small entry and list for the list-base tests: a word and a frequency per entry.
#pragma once

#include <string>
#include <vector>

#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"

namespace corvane::testing_lists {

// Column 1 can be set as the word and column 2 read as the frequency; other requests, including
// setting column 2, go to the base class.
class TTestEntry : public TCVBaseListObject {
public:
  using TCVBaseListObject::TCVBaseListObject;

  std::u16string fWord;
  int32_t fFreq = 0;

  std::u16string MainWordOnly() const override { return fWord; }
  int32_t MainWordFrequency() const override { return fFreq; }
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override {
    if (column == 2) return U16(std::to_string(fFreq));
    return TCVBaseListObject::GetAWordAsString(row, column);
  }
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override {
    if (column == 1) fWord = std::u16string(value);
    else TCVBaseListObject::SetAWordAsString(row, column, value);
  }
  // Int32 frequency, then the word.
  bool SaveToStream(TStream& s) override { return s.WriteInt32(fFreq) && WriteAString(s, fWord); }
  // Must read in the order SaveToStream writes. Reading stops at the first failure, so the
  // frequency may already have changed when the word fails.
  bool ReadFromStream(TStream& s) override { return s.ReadInt32(fFreq) && ReadAString(s, fWord); }
};

// Counts the entries it makes, so that tests can tell what a read allocated.
struct TEntryCounter {
  int made = 0;
};

// The entry factory keeps a plain pointer to the counter, so a counter passed in must outlive the
// list.
class TTestList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kSetColumn = 3;

  explicit TTestList(TCVBaseHolder* holder, int32_t listType = kListWordList, TEntryCounter* counter = nullptr)
      : TCVBaseLemmaMatchCapableList(
            holder,
            [counter](TCVBaseDataClass* list, TCVBaseHolder* h) {
              if (counter) ++counter->made;
              return std::make_unique<TTestEntry>(list, h);
            },
            CurrentSignature(kToolKeyWords), listType, 6) {}

  // Has to stay in step with TTestEntry::SaveToStream, where the Int32 frequency alone takes four
  // of these eight bytes.
  int64_t EntryMinimumStreamSize() const override { return 8; }
  int32_t PredefinedSetColumnNumber() const override { return kSetColumn; }

  int32_t AddWord(std::u16string_view word, int32_t freq) {
    auto e = NewEntry();
    auto* t = static_cast<TTestEntry*>(e.get());
    // The fields are filled through the plain pointer before Add takes over ownership of the
    // entry.
    t->fWord = std::u16string(word);
    t->fFreq = freq;
    return Add(std::move(e));
  }
  // The cast holds because the factory makes nothing but TTestEntry objects.
  TTestEntry& At(int32_t i) const { return *static_cast<TTestEntry*>(Get(i)); }
  std::vector<std::u16string> Words() const {
    std::vector<std::u16string> w;
    for (int32_t i = 0; i < Count(); ++i) w.push_back(At(i).fWord);
    return w;
  }
  // Opens the protected sort state to tests, which can then set the mark directly.
  void SetSortMark(int32_t mark) { fSort.fMark = mark; }
};

// The joined words of an entry.
inline std::vector<std::u16string> JoinedWords(const TCVBaseListObject& e) {
  // Collects main words in the order of the join list; an entry without joins gives an empty
  // vector.
  std::vector<std::u16string> w;
  for (const auto& j : e.JoinList()) w.push_back(j->MainWordOnly());
  return w;
}

}  // namespace corvane::testing_lists
