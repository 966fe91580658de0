// One row of a dispersion plot list and its stream form.
#include "concordance/concordance_plot_entry.h"

#include <climits>

#include "concordance/cv_plotting_list.h"
#include "foundation/cvbasedataclass.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

// Byte offsets inside the stored 52-byte record. Streams already written depend on them, so an
// offset cannot move without a new list version and a separate reading path.
constexpr size_t kDispersionAt = 0;
constexpr size_t kDivisionsAt = 4;
constexpr size_t kHitsAt = 8;
constexpr size_t kWordsAt = 12;
constexpr size_t kFileNumberAt = 16;
constexpr size_t kSWNumberAt = 20;
constexpr size_t kIsOverallAt = 48;

}  // namespace

// Covers only the fixed-size part. Both labels and the hit list vary in length and are written
// after it by SaveToStream.
void TVersion21PlotEntryRec::Encode(TFixedRecord<kRawSize>& raw) const {
  raw.Clear();
  TRecordView v = raw.View();
  v.SetSingle(kDispersionAt, dispersion_value);
  v.SetInt32(kDivisionsAt, divisions);
  v.SetInt32(kHitsAt, hits);
  v.SetInt32(kWordsAt, words_in_file);
  v.SetInt32(kFileNumberAt, plot_file_number);
  v.SetInt32(kSWNumberAt, plot_search_word_number);
  v.SetBool(kIsOverallAt, IsOverallEntry);
}

// Leaves the labels and the hit list untouched; ReadFromStream fills them from the bytes that
// follow.
void TVersion21PlotEntryRec::Decode(const TFixedRecord<kRawSize>& raw) {
  const TRecordView v = raw.View();
  dispersion_value = v.Single(kDispersionAt);
  divisions = v.Int32(kDivisionsAt);
  hits = v.Int32(kHitsAt);
  words_in_file = v.Int32(kWordsAt);
  plot_file_number = v.Int32(kFileNumberAt);
  plot_search_word_number = v.Int32(kSWNumberAt);
  IsOverallEntry = v.Bool(kIsOverallAt);
}

void TVersion21PlotEntryRec::ZeroRaw() {
  dispersion_value = 0;
  divisions = hits = words_in_file = plot_file_number = plot_search_word_number = 0;
  IsOverallEntry = false;
}

int64_t TConcordancePlotEntry::MinimumStreamSize(int32_t listVersion) {
  const int64_t hitList = TGeneralPlotDataList::kMinStreamSize;
  // Each 4 allows for one label at its shortest, so version 21 needs 52 + 4 + 4 bytes before the
  // hit list, and versions 15 to 20 need 52 + 4.
  if (listVersion >= kSWLabelVersion) return static_cast<int64_t>(TVersion21PlotEntryRec::kRawSize) + 4 + 4 + hitList;
  if (listVersion >= kRawRecordVersion) return static_cast<int64_t>(TVersion21PlotEntryRec::kRawSize) + 4 + hitList;
  // Versions 12 to 14 need 12 + 4 bytes, older ones 12 + 256. The two extra numbers that follow a
  // negative word count are not included, since not every row has them.
  if (listVersion >= kFirstLabelVersion) return kOldRecordSize + 4 + hitList;
  return kOldRecordSize + static_cast<int64_t>(kOldLabelSize) + hitList;
}

TConcordancePlotEntry::TConcordancePlotEntry(TCVBaseDataClass* list, TCVBaseHolder* holder)
    : TCVBaseListObject(list, holder) {}

TConcordancePlotEntry::TConcordancePlotEntry(TCVBaseDataClass* list, bool isOverall,
                                             const TVersion21PlotEntryRec& record)
    : TCVBaseListObject(list, list ? list->Holder() : nullptr), data(record) {
  // The argument overrides the flag that came with the copied record.
  data.IsOverallEntry = isOverall;
}

void TConcordancePlotEntry::Clear() {
  // An existing hit list is emptied but stays present. ZeroTheDataRec differs: it replaces the
  // whole record, so no hit list is left at all.
  if (data.general_PlotEntryList) data.general_PlotEntryList->Clear();
  data.ZeroRaw();
  data.plot_filename.clear();
  data.plot_sw_string.clear();
}

void TConcordancePlotEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TVersion21PlotEntryRec();
}

float TConcordancePlotEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  return Parent() ? Parent()->NumericalValue(column, row) : kNoValue;
}

std::u16string TConcordancePlotEntry::MainWordOnly() const {
  // The cast also yields null when there is no parent or the parent is another kind of list, and
  // the file label is then used.
  if (const auto* plots = dynamic_cast<const TCVPlottingList*>(Parent())) return plots->RowCaption(data);
  return data.plot_filename;
}

int32_t TConcordancePlotEntry::ListVersion() const {
  return Parent() ? Parent()->GetVersionNumber() : kNewestVersion;
}

bool TConcordancePlotEntry::SaveToStream(TStream& s) {
  TFixedRecord<TVersion21PlotEntryRec::kRawSize> raw;
  data.Encode(raw);
  if (!raw.WriteTo(s) || !WriteAString(s, data.plot_filename) || !WriteAString(s, data.plot_sw_string)) return false;
  if (data.general_PlotEntryList) return data.general_PlotEntryList->SaveToStream(s);
  // The reader expects a hit list after every row, so one is made on the spot with the row's own
  // scale and divisions. Leaving it out would make the next row's bytes be read as hits.
  return TGeneralPlotDataList(data.words_in_file, data.divisions).SaveToStream(s);
}

bool TConcordancePlotEntry::ReadFromStream(TStream& s) {
  const int32_t v = ListVersion();
  // Everything is read into a local record and moved into place only at the end, so every early
  // return keeps the old data.
  TVersion21PlotEntryRec r;
  if (v >= kRawRecordVersion) {
    TFixedRecord<TVersion21PlotEntryRec::kRawSize> raw;
    if (!raw.ReadFrom(s)) return false;
    r.Decode(raw);
    if (!ReadAString(s, r.plot_filename)) return false;
    // Versions 15 to 20 stop at the file label, and the search-word label stays empty.
    if (v >= kSWLabelVersion && !ReadAString(s, r.plot_sw_string)) return false;
  } else {
    // The old record's order is dispersion, hits, words. It has no divisions field, so a fixed
    // number is filled in further down.
    if (!s.ReadSingle(r.dispersion_value) || !s.ReadInt32(r.hits) || !s.ReadInt32(r.words_in_file)) return false;
    r.plot_file_number = r.plot_search_word_number = TVersion21PlotEntryRec::kOverallNumber;
    if (r.words_in_file < 0) {
      // A negative count carries the text and search-word numbers after it.
      if (r.words_in_file == INT32_MIN) return false;
      // The sign is only a marker: -5000 followed by 3 and 0 means 5000 words, text 3, search word
      // 0. The lowest Int32 is refused beforehand because negating it would overflow.
      r.words_in_file = -r.words_in_file;
      if (!s.ReadInt32(r.plot_file_number) || !s.ReadInt32(r.plot_search_word_number)) return false;
    }
    r.divisions = kOldDivisions;
    if (v < kFirstLabelVersion) {
      std::string label;
      if (!ReadShortString(s, label, kOldLabelSize)) return false;
      // Old labels are 8-bit text; each byte is taken as its Latin-1 character.
      r.plot_filename.assign(label.begin(), label.end());
      // Where char is signed, the assignment above widens byte E9 to FFE9; going through uint8_t
      // brings it back to 00E9.
      for (char16_t& c : r.plot_filename) c = static_cast<char16_t>(static_cast<uint8_t>(c));
    } else if (!ReadAString(s, r.plot_filename)) {
      return false;
    }
    // The old layouts store no overall flag, so it is recognised by comparing the label with the
    // program's own text for the overall row.
    if (r.plot_filename == U16(Res(R::CVOverall))) r.IsOverallEntry = true;
  }
  // The hit list is built with the scale and divisions just read, so the record has to come before
  // it.
  TGeneralPlotDataList hits(r.words_in_file, r.divisions);
  if (!hits.ReadFromStream(s)) return false;
  // Puts the hits in position order whatever order the stream held them in.
  hits.SortByPosition();
  r.general_PlotEntryList = std::move(hits);
  data = std::move(r);
  return true;
}

std::unique_ptr<TCVBaseListObject> TConcordancePlotEntry::Clone() {
  auto copy = std::make_unique<TConcordancePlotEntry>(Parent(), data.IsOverallEntry, data);
  // The record brings its hits along, but the category and its colour belong to the base object
  // and need copying separately. They are copied only if this row has that private part.
  if (PrivateObjExists()) {
    copy->SetCategoryString(GetCategory());
    copy->SetCategoryColour(GetCategoryColour());
  }
  return copy;
}

}  // namespace corvane
