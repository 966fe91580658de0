// One concordance line as an entry of the concordance list: its cells, duplicate test, mean
// word rank and stream form with its older layouts.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "concordance/linevue_entry_rec.h"
#include "foundation/cvbaselistobject.h"

namespace corvane {

class TConcordanceLineOwner;

struct THighlightNumAndPos {
  int32_t Highlight_number = -1;  // −1: none
  std::bitset<kHighestSpanPosition + 1> Highlight_span_pos_set;  // word positions 0..101

  friend bool operator==(const THighlightNumAndPos&, const THighlightNumAndPos&) = default;
};

class TConcordanceEntry : public TCVBaseListObject {
public:
  // List versions at which the line's stream form changed.
  static constexpr int32_t kLineCharsStoredVersion = 22;  // below: conc_line_chars from the text
  static constexpr int32_t kSinglePercentVersion = 23;    // below: the per cent is a whole number
  static constexpr int32_t kRawBaseVersion = 24;          // from here the 224-byte base
  static constexpr int32_t kExtraRecordVersion = 25;      // from here the 240-byte extra record
  // The version a line without a parent list reads and writes.
  static constexpr int32_t kNewestLineVersion = kExtraRecordVersion;
  // Columns with their own cells.
  static constexpr int32_t kColumnLine = 1;
  static constexpr int32_t kColumnSet = 2;
  static constexpr int32_t kColumnTagContext = 3;
  static constexpr int32_t kColumnFilename = 13;
  // byte_size_of_file of a line whose text cannot be found.
  static constexpr int64_t kUnknownFileSize = 0x7FFFFFFF;
  // Fewest bytes a line takes in a stream of a list version (two empty texts, zero counts), for
  // checking a line count before anything is allocated.
  static int64_t MinimumStreamSize(int32_t listVersion);

  // A blank line (for the list's entry factory), with a zero-filled extra record.
  TConcordanceEntry(TCVBaseDataClass* list, TCVBaseHolder* holder);
  // Takes over the line made by the search, for the parent list and its document.
  TConcordanceEntry(TCVBaseDataClass* list, TLinevueEntryRec line);

  THighlightNumAndPos fhighlightnumAndPos;
  TLinevueEntryRec fData;
  bool found_both_ends_of_sentence = false;

  void ZeroTheDataRec() override;
  // Both texts, read as 8-bit text of the code page, become UTF-16.
  void ConvertEntryToUnicode(uint32_t codePage) override;
  // Same midpoint and the same 500 characters around it (the whole texts when either is
  // shorter there). An entry of another kind is no duplicate.
  bool IsDuplicateOf(const TCVBaseListObject& other) const override;
  // The parent list's number for the cell.
  float GetAValueAsSingle(int32_t row, int32_t column) const override;
  // Column 1 the line, 2 the category, 3 the tag context, 13 the source text's name (bare unless
  // full names are shown); others as the base.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  // Column 2 sets the category; other columns do nothing.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override;
  // By the parent list's version. False on a short, damaged or foreign stream; the flags of the
  // owner (dud file names, tag data, old layout) may have been set by then.
  bool ReadFromStream(TStream& s) override;
  // Always the newest layout, texts in the document's text form. False when the line has no
  // extra record or a write fails.
  bool SaveToStream(TStream& s) override;
  int32_t ThisListsConcordanceMidpoint() const override { return fData.base.midpoint; }
  const std::u16string* MainWordAsPointer() const override { return &fData.conc_line; }
  int32_t MainWordLength() const override { return static_cast<int32_t>(fData.conc_line.size()); }
  // A copy of the line, its highlight and its category, without states or joined entries.
  std::unique_ptr<TCVBaseListObject> Clone() override;

  // n characters of the line from the 1-based index midpoint − n div 2 (from the start when that
  // lies before it).
  std::u16string ConcordanceCharactersAroundMidpoint(int32_t n) const;
  void ClearHighlight();
  // The mean rank of the line's lower-case words in the reference word list (a word not in it
  // counts the list's size + 1000); 1 without a reference list.
  int32_t ConcordanceLineMeanWordRank() const;

private:
  TConcordanceLineOwner* Owner() const;
  int32_t ListVersion() const;
  bool UnicodeText() const;
  // The steps of reading after the first Int32 was peeked.
  bool ReadLine(TStream& s, TLinevueEntryRec& line);
  void AskAboutOldLayout(TConcordanceLineOwner* owner);
  void FillInFromOwner(TLinevueEntryRec& line, TConcordanceLineOwner* owner) const;
};

}  // namespace corvane
