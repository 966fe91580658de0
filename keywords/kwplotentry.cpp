// One row of a key-word plot and its stream form.
#include "keywords/kwplotentry.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "foundation/cvbasedataclass.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"

namespace corvane {
namespace {

// Stores a plot row as a fixed record of numbers followed by its word and its hit positions. The
// offsets here are shared by Encode and Decode and are part of the file format, so the two must
// change together. Reading picks the record layout from the parent list's version, builds a
// separate record, checks it and only then replaces the row's data. Writing has one layout,
// whatever version the row was read from.
constexpr size_t kKeynessAt = 0;
constexpr size_t kDispersionAt = 4;
constexpr size_t kDivisionsAt = 8;
constexpr size_t kLinkTokensAt = 12;
constexpr size_t kWordsAt = 16;
constexpr size_t kHitsAt = 20;
constexpr size_t kIsOverallAt = 24;
constexpr size_t kEntryNumberAt = 28;

constexpr int64_t kEmptyStringBytes = 4;
constexpr int32_t kMainColumn = 1;

}  // namespace

void TKWPlot_entry_rec::Encode(TFixedRecord<kStoredSize>& raw) const {
  // Clearing first leaves the bytes no field covers, such as 25 to 27 after the one-byte Boolean,
  // at zero.
  raw.Clear();
  TRecordView v = raw.View();
  v.SetSingle(kKeynessAt, plot_keyness);
  v.SetSingle(kDispersionAt, dispersion);
  v.SetInt32(kDivisionsAt, divisions);
  v.SetInt32(kLinkTokensAt, link_tokens);
  v.SetInt32(kWordsAt, words_in_file);
  v.SetInt32(kHitsAt, hits);
  v.SetBool(kIsOverallAt, IsOverallEntry);
  v.SetInt32(kEntryNumberAt, wd_entry_number);
}

void TKWPlot_entry_rec::Decode(const TFixedRecord<kStoredSize>& raw) {
  const TRecordView v = raw.View();
  plot_keyness = v.Single(kKeynessAt);
  dispersion = v.Single(kDispersionAt);
  divisions = v.Int32(kDivisionsAt);
  link_tokens = v.Int32(kLinkTokensAt);
  words_in_file = v.Int32(kWordsAt);
  hits = v.Int32(kHitsAt);
  IsOverallEntry = v.Bool(kIsOverallAt);
  wd_entry_number = v.Int32(kEntryNumberAt);
}

// The smallest row is 20 + 4 bytes below version 15 and 60 + 4 from there on, plus an empty
// position list in both cases.
int64_t TKWPlotEntry::MinimumStreamSize(int32_t listVersion) {
  const int64_t record = listVersion < kRecordVersion ? TKWPlot_entry_rec::kOldStoredSize : TKWPlot_entry_rec::kStoredSize;
  return record + kEmptyStringBytes + TGeneralPlotDataList::kMinStreamSize;
}

TKWPlotEntry::TKWPlotEntry(TCVBaseDataClass* AParent, TKWPlot_entry_rec d, bool IsOverall)
    : TCVBaseListObject(AParent, AParent ? AParent->Holder() : nullptr), data(std::move(d)) {
  // The argument wins over the flag inside d, so a record copied from an overall row can become an
  // ordinary one.
  data.IsOverallEntry = IsOverall;
}

// Only the text and the positions go; keyness, hits and the other figures stay, unlike in
// ZeroTheDataRec.
void TKWPlotEntry::ClearData() {
  data.w.clear();
  data.plot_positions.Clear();
}

void TKWPlotEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TKWPlot_entry_rec();
}

void TKWPlotEntry::ConvertEntryToUnicode(uint32_t codePage) { ConvertFromCodePage(data.w, codePage); }

std::u16string TKWPlotEntry::GetAWordAsString(int32_t, int32_t column) const {
  if (column == kMainColumn) return data.w;
  if (Parent() && Parent()->IsASetColumnColumn(column)) return GetCategory();
  return {};
}

void TKWPlotEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  if (column != kMainColumn) {
    TCVBaseListObject::SetAWordAsString(row, column, value);
    return;
  }
  data.w = std::u16string(value);
  if (Parent()) Parent()->SetModified(kModifiedEdited);
}

bool TKWPlotEntry::ReadFromStream(TStream& s) {
  try {
    // The list must know its version before any row is read, or the wrong layout would be chosen.
    const int32_t version = Parent() ? Parent()->GetVersionNumber() : kNewestVersion;
    TKWPlot_entry_rec r;
    if (version < kRecordVersion) {
      // The five fields of 4 bytes make up the 20-byte layout. It has neither an overall flag nor
      // an entry number, so these keep their defaults of false and 0 until the list sets them.
      if (!s.ReadSingle(r.plot_keyness) || !s.ReadSingle(r.dispersion) || !s.ReadInt32(r.link_tokens) ||
          !s.ReadInt32(r.words_in_file) || !s.ReadInt32(r.hits))
        return false;
      r.divisions = TKWPlot_entry_rec::kOldDivisions;
    } else {
      TFixedRecord<TKWPlot_entry_rec::kStoredSize> raw;
      if (!raw.ReadFrom(s)) return false;
      r.Decode(raw);
    }
    // A NaN compares as neither less nor greater, which would upset sorting on these columns, so
    // such a row is refused.
    if (!std::isfinite(r.plot_keyness) || !std::isfinite(r.dispersion)) return false;
    // Clamped before the position list is built, since that list is given the same divisions.
    r.divisions = std::clamp(r.divisions, TGeneralPlotDataList::kMinDivisions, TGeneralPlotDataList::kMaxDivisions);
    if (!ReadAString(s, r.w)) return false;
    TGeneralPlotDataList positions(r.words_in_file, r.divisions);
    if (!positions.ReadFromStream(s)) return false;
    // The sort by first position takes item 0 as the earliest hit, which holds only once the
    // positions are in order.
    positions.SortByPosition();
    r.plot_positions = std::move(positions);
    data = std::move(r);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TKWPlotEntry::SaveToStream(TStream& s) {
  TFixedRecord<TKWPlot_entry_rec::kStoredSize> raw;
  data.Encode(raw);
  // The order must match the reader: record, word, positions. The first failed write stops the
  // rest.
  return raw.WriteTo(s) && WriteAString(s, data.w) && data.plot_positions.SaveToStream(s);
}

std::unique_ptr<TCVBaseListObject> TKWPlotEntry::Clone() {
  // The flag is passed on explicitly because the constructor overwrites the one in the copied
  // record.
  auto copy = std::make_unique<TKWPlotEntry>(Parent(), data, data.IsOverallEntry);
  if (const TCVPrivateEntryData* p = PrivateObj()) {
    // The category is not part of data and has to be copied separately.
    copy->SetCategoryString(p->fCategory);
    if (p->fCategoryColour != 0) copy->SetCategoryColour(p->fCategoryColour);
  }
  return copy;
}

}  // namespace corvane
