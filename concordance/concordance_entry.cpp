// A concordance line as a list entry: cells, duplicates, mean word rank, copies.
#include "concordance/concordance_entry.h"

#include <algorithm>
#include <cmath>

#include <unicode/uchar.h>

#include "concordance/concordance_line_owner.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "foundation/stats_entry.h"
#include "platform/runtime/strutils.h"

namespace corvane {
namespace {

// The stretch of a line that the duplicate test compares: 500 characters from 250 before the
// midpoint.
constexpr int32_t kDuplicateLead = 250;
constexpr size_t kDuplicateSpan = 500;
// A word missing from the reference list ranks this far after its last entry.
constexpr int64_t kUnlistedRankPenalty = 1000;

bool IsLetter(char16_t c) { return u_isalpha(c) != 0; }
bool IsUpper(char16_t c) { return u_isupper(c) != 0; }
bool IsBlank(char16_t c) { return c <= u' ' || u_isUWhiteSpace(c); }

// The word without white space and without the non-letters at either end.
std::u16string_view LettersOnly(std::u16string_view w) {
  while (!w.empty() && IsBlank(w.front())) w.remove_prefix(1);
  while (!w.empty() && IsBlank(w.back())) w.remove_suffix(1);
  while (!w.empty() && !IsLetter(w.front())) w.remove_prefix(1);
  while (!w.empty() && !IsLetter(w.back())) w.remove_suffix(1);
  return w;
}

}  // namespace

TConcordanceEntry::TConcordanceEntry(TCVBaseDataClass* list, TCVBaseHolder* holder)
    : TCVBaseListObject(list, holder), fData(TLinevueEntryRec::Blank()) {}

// The document comes from the list. A null list gives a null holder, which UnicodeText() treats as
// Unicode.
TConcordanceEntry::TConcordanceEntry(TCVBaseDataClass* list, TLinevueEntryRec line)
    : TCVBaseListObject(list, list ? list->Holder() : nullptr), fData(std::move(line)) {}

int64_t TConcordanceEntry::MinimumStreamSize(int32_t listVersion) {
  constexpr int64_t kEmptyTexts = 2 * 8;
  // The four Int32 are the counts of context words, tags, left and right collocates. With a
  // 224-byte base this makes 224 + 16 + 16 = 256 bytes, and the 240-byte extra record raises it to
  // 496. The oldest layout needs 104 + 16 + 60 + 12 = 192, so 192 is the floor for the versions in
  // which it can occur.
  const int64_t newest = TLinevueEntryRecBase::kSize + kEmptyTexts + 4 * 4;
  if (listVersion >= kExtraRecordVersion) return newest + TLinevueEntryRecExtraBase::kSize;
  if (listVersion >= kRawBaseVersion) return newest;
  // The oldest layout: 104 bytes, the texts, 60 bytes in place of the context words, 3 counts.
  return std::min<int64_t>(newest, TLinevueEntryRecBase::kV4Size + kEmptyTexts + 60 + 3 * 4);
}

// Null when the line has no parent or the parent is not a line owner, so callers must test the
// result.
TConcordanceLineOwner* TConcordanceEntry::Owner() const { return dynamic_cast<TConcordanceLineOwner*>(Parent()); }

int32_t TConcordanceEntry::ListVersion() const { return Parent() ? Parent()->GetVersionNumber() : kNewestLineVersion; }

bool TConcordanceEntry::UnicodeText() const { return Holder() == nullptr || Holder()->Unicode(); }

void TConcordanceEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  ClearHighlight();
  fData = TLinevueEntryRec::Blank();
  found_both_ends_of_sentence = false;
}

void TConcordanceEntry::ConvertEntryToUnicode(uint32_t codePage) {
  ConvertFromCodePage(fData.conc_line, codePage);
  ConvertFromCodePage(fData.tag_context, codePage);
}

bool TConcordanceEntry::IsDuplicateOf(const TCVBaseListObject& other) const {
  const auto* o = dynamic_cast<const TConcordanceEntry*>(&other);
  // Lines with different midpoints are ruled out before any text is compared. Equal midpoints also
  // mean that one start index serves both texts.
  if (o == nullptr || o->fData.base.midpoint != fData.base.midpoint) return false;
  const std::u16string_view a = fData.conc_line, b = o->fData.conc_line;
  // A midpoint of 600 compares characters 350 to 849; a midpoint of 100 would start at -150, so it
  // compares 0 to 499.
  const size_t p = static_cast<size_t>(std::max(0, fData.base.midpoint - kDuplicateLead));
  // A start past the end of a text leaves a rest of 0, which sends the test to the whole-text
  // comparison and keeps substr within range.
  const size_t restA = p < a.size() ? a.size() - p : 0, restB = p < b.size() ? b.size() - p : 0;
  if (restA < kDuplicateSpan || restB < kDuplicateSpan) return a == b;
  return a.substr(p, kDuplicateSpan) == b.substr(p, kDuplicateSpan);
}

float TConcordanceEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  TCVBaseDataClass* list = Parent();
  // The list takes the column before the row, the reverse of this method's own order.
  return list ? list->NumericalValue(column, row) : kNoValue;
}

std::u16string TConcordanceEntry::GetAWordAsString(int32_t row, int32_t column) const {
  switch (column) {
    case kColumnLine: return fData.conc_line;
    case kColumnSet: return GetCategory();
    case kColumnTagContext: return fData.tag_context;
    case kColumnFilename: {
      // File numbers in a line are 1-based, the text list is 0-based. Without an owner or a text
      // list the cell is empty.
      const TConcordanceLineOwner* owner = Owner();
      const TLinevueFilenamelist* texts = owner ? owner->SourceTexts() : nullptr;
      if (texts == nullptr) return {};
      std::u16string full = texts->GetFullFilename(fData.base.filename_num_original - 1, false);
      if (owner->ShowFullFilenames()) return full;
      std::u16string folder, name;
      SplitStatsFilename(full, folder, name);
      return name;
    }
    default: return TCVBaseListObject::GetAWordAsString(row, column);
  }
}

void TConcordanceEntry::SetAWordAsString(int32_t, int32_t column, std::u16string_view value) {
  if (column == kColumnSet) SetCategoryString(value);
}

std::u16string TConcordanceEntry::ConcordanceCharactersAroundMidpoint(int32_t n) const {
  if (n <= 0) return {};
  // 1-based index midpoint − n div 2, that is 0-based one less.
  const int64_t from = std::max<int64_t>(0, int64_t{fData.base.midpoint} - n / 2 - 1);
  // substr throws when it starts past the end, hence this test; a count that runs over the end is
  // simply cut. With midpoint 100 and n 21 the text starts at index 89, and with midpoint 5 and n
  // 40 at index 0.
  if (from >= static_cast<int64_t>(fData.conc_line.size())) return {};
  return fData.conc_line.substr(static_cast<size_t>(from), static_cast<size_t>(n));
}

void TConcordanceEntry::ClearHighlight() { fhighlightnumAndPos = THighlightNumAndPos(); }

// Splits the line at spaces, trims each piece to its letters and averages the ranks. With a
// reference list of 5000 words, "The cat sat" skips "The"; if "cat" has rank 800 and "sat" is
// unlisted, the mean is (800 + 6000) / 2 = 3400.
int32_t TConcordanceEntry::ConcordanceLineMeanWordRank() const {
  const TConcordanceLineOwner* owner = Owner();
  if (owner == nullptr || !owner->HasReferenceWordList()) return 1;
  int64_t sum = 0, counted = 0;
  const std::u16string_view line = fData.conc_line;
  size_t from = 0;
  while (from <= line.size()) {
    size_t to = line.find(u' ', from);
    if (to == std::u16string_view::npos) to = line.size();
    const std::u16string_view word = LettersOnly(line.substr(from, to - from));
    // Moving past the space also ends the loop: after the last word, from is the line's size plus
    // 1.
    from = to + 1;
    if (word.empty() || IsUpper(word.front())) continue;
    const int32_t rank = owner->ReferenceWordRank(word);
    sum += rank >= 0 ? rank : owner->ReferenceWordCount() + kUnlistedRankPenalty;
    ++counted;
  }
  // When no word was counted, the divisor of 1 avoids a division by zero and the result is 0.
  return static_cast<int32_t>(std::llround(static_cast<double>(sum) / static_cast<double>(std::max<int64_t>(counted, 1))));
}

std::unique_ptr<TCVBaseListObject> TConcordanceEntry::Clone() {
  // The copy points to the same parent and document but is not added to the list; the caller owns
  // it.
  auto copy = std::make_unique<TConcordanceEntry>(Parent(), Holder());
  copy->fData = fData;
  copy->fhighlightnumAndPos = fhighlightnumAndPos;
  copy->found_both_ends_of_sentence = found_both_ends_of_sentence;
  if (const TCVPrivateEntryData* p = PrivateObj()) {
    copy->SetCategoryString(p->fCategory);
    if (p->fCategoryColour != 0) copy->SetCategoryColour(p->fCategoryColour);
  }
  return copy;
}

}  // namespace corvane
