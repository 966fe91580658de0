// One row of a word list: a word with its prefix and suffix, its frequency, the number of texts
// it occurs in and its dispersion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/cvbaselistobject.h"

namespace corvane {

class TCVWordList;

// The record of a row. Its stream form: Int32 number of texts, Int32 frequency, Single dispersion,
// then the word, prefix and suffix (the list's version decides how much of it is stored).
struct TWordlist_entry_rec {
  int32_t fNTexts = 0;      // texts in which the word occurs
  int32_t fFreq = 0;        // occurrences of the word, without the entries joined to it
  float fDispersion = 0;    // over the texts' divisions; 0 when not computed
  std::u16string fWord;
  std::u16string fPrefix;   // prefix or tag in front of the word
  std::u16string fSuffix;   // suffix after the word
};

class TWordlistEntry : public TCVBaseListObject {
public:
  // Stream layouts by the list's version number.
  static constexpr int32_t kLastVersionWithoutAffixes = 10;     // 8 bytes and the word only
  static constexpr int32_t kLastVersionWithoutDispersion = 21;  // 8 bytes and the three strings
  // Fewest bytes an entry takes in a stream of each layout (the counts and empty strings).
  static int64_t MinimumStreamSize(int32_t listVersion);

  using TCVBaseListObject::TCVBaseListObject;

  TWordlist_entry_rec data;

  void ZeroTheDataRec() override;
  // The three strings, read as 8-bit text of the code page, become UTF-16.
  void ConvertEntryToUnicode(uint32_t codePage) override;
  float GetDispersion() const override { return data.fDispersion; }
  std::u16string MainWordOnly() const override { return data.fWord; }
  std::u16string MainWordPrefix() const override { return data.fPrefix; }
  std::u16string MainWordSuffix() const override { return data.fSuffix; }
  // In the frequency-order view the row is mapped through the frequency order and that row's
  // entry answers (nothing past the order). Column 1 the word, 2 the frequency, 4 the number of
  // texts, 8 the category; other columns as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // Column 1: prefix, word and suffix joined; otherwise as GetAWordAsString.
  std::u16string GetAWordPlusAffixesAsString(int32_t row, int32_t column) const override;
  // Row mapped as in GetAWordAsString; the list is marked edited. Column 1 the word, 2 and 4 the
  // frequency and number of texts from decimal text (unchanged when it is no number), 8 the
  // category.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  std::u16string GetAPrefixAsString(int32_t row, int32_t column) const override;
  void SetAPrefixAsString(int32_t row, int32_t column, std::u16string_view value) override;
  std::u16string GetASuffixAsString(int32_t row, int32_t column) const override;
  void SetASuffixAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // By the parent list's version (see MinimumStreamSize); false on a short read, an unknown
  // string form or a dispersion that is no number.
  bool ReadFromStream(TStream& s) override;
  // Always the newest layout, strings in the document's text form.
  bool SaveToStream(TStream& s) override;
  const std::u16string* MainWordAsPointer() const override { return &data.fWord; }
  int32_t MainNTexts() const override { return data.fNTexts; }
  int32_t MainWordFrequency() const override { return data.fFreq; }
  int32_t MainWordLength() const override {
    return static_cast<int32_t>(data.fPrefix.size() + data.fWord.size() + data.fSuffix.size());
  }
  // A copy of the record and the category, without states or joined entries.
  std::unique_ptr<TCVBaseListObject> Clone() override;

  // Prefix, word and suffix joined.
  std::u16string WordWithAffixes() const { return data.fPrefix + data.fWord + data.fSuffix; }

private:
  // The entry that answers for a grid row: this one, or in the frequency-order view the entry of
  // the mapped row (nullptr past the order).
  const TWordlistEntry* EntryOfRow(int32_t row) const;
  TWordlistEntry* EntryOfRow(int32_t row);
  TCVWordList* WordList() const;
};

}  // namespace corvane
