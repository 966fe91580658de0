// The relationships list: rows, cells, notes and stream forms.
#include "wordlist/relationships_list.h"

#include <cmath>
#include <exception>

#include "foundation/cvbaseholder.h"
#include "foundation/gridheaderlist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

constexpr int32_t kFormAnsi = 0;
constexpr int32_t kFormUnicode = 1;
// Four bytes of form and four of count, with no characters after them.
constexpr int64_t kEmptyTextBytes = 8;  // form and count of an empty text of unknown length

int32_t FormOf(const TCVBaseHolder* holder) {
  return holder == nullptr || holder->Unicode() ? kFormUnicode : kFormAnsi;
}

// The statistic of each column from 8 to 18.
constexpr std::array<int32_t, 11> kColumnStatistic = {
    kRelMutualInformation, kRelZScore, kRelMI3, kRelLogLikelihood, kRelTScore, kRelDice, kRelLogRatio,
    kRelConditionalProbabilityOfFirst, kRelConditionalProbabilityOfSecond, kRelDeltaPOfFirst, kRelDeltaPOfSecond};

}  // namespace

// --- TMutualInfo_recFeb2016 ---

TFixedRecord<TMutualInfo_recFeb2016::kStoredSize> TMutualInfo_recFeb2016::FixedPart() const {
  // The words and the two type numbers are not in these 84 bytes; SaveToStream writes them
  // afterwards, because the words vary in length.
  TFixedRecord<kStoredSize> r;
  TRecordView v = r.View();
  v.SetInt32(0, n_texts);
  v.SetInt32(4, word1_freq);
  v.SetInt32(8, word2_freq);
  v.SetInt32(12, joint_freq);
  v.SetInt32(16, most_frequent_gap);
  // Eleven Singles from offset 20 end at 64, where the spare numbers begin, and five of those end
  // at 84.
  for (size_t i = 0; i < stats.size(); ++i) v.SetSingle(kStatsAt + 4 * i, stats[i]);
  for (size_t i = 0; i < spare.size(); ++i) v.SetInt32(kSpareAt + 4 * i, spare[i]);
  return r;
}

// The statistics are read into a local array first, so a refused record leaves every field as it
// was.
bool TMutualInfo_recFeb2016::TakeFixedPart(const TFixedRecord<kStoredSize>& bytes) {
  const TRecordView v = bytes.View();
  std::array<float, kRelationshipStatsCount> read{};
  for (size_t i = 0; i < read.size(); ++i) {
    read[i] = v.Single(kStatsAt + 4 * i);
    // NaN and infinities are refused here, so a row read from a stream brings none into the sorts
    // or the cells.
    if (!std::isfinite(read[i])) return false;
  }
  n_texts = v.Int32(0);
  word1_freq = v.Int32(4);
  word2_freq = v.Int32(8);
  joint_freq = v.Int32(12);
  most_frequent_gap = v.Int32(16);
  stats = read;
  for (size_t i = 0; i < spare.size(); ++i) spare[i] = v.Int32(kSpareAt + 4 * i);
  return true;
}

// --- TRelationshipEntry ---

TRelationshipsList* TRelationshipEntry::List() const { return dynamic_cast<TRelationshipsList*>(Parent()); }

void TRelationshipEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TMutualInfo_recFeb2016();
}

void TRelationshipEntry::ConvertEntryToUnicode(uint32_t codePage) {
  ConvertFromCodePage(data.word1, codePage);
  ConvertFromCodePage(data.word2, codePage);
}

std::u16string TRelationshipEntry::GetAWordAsString(int32_t row, int32_t column) const {
  if (column == TRelationshipsList::kColWord1) return data.word1;
  if (column == TRelationshipsList::kColWord2) return data.word2;
  if (column == TRelationshipsList::kColSet || (Parent() && Parent()->IsASetColumnColumn(column))) return GetCategory();
  (void)row;
  return {};
}

void TRelationshipEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  // An edit marks the list as modified even where the new value equals the old one. For the two
  // word columns nothing here sorts again, so the row keeps its place.
  if (Parent()) Parent()->SetModified(kModifiedEdited);
  if (column == TRelationshipsList::kColWord1) data.word1 = std::u16string(value);
  else if (column == TRelationshipsList::kColWord2) data.word2 = std::u16string(value);
  else TCVBaseListObject::SetAWordAsString(row, column, value);
}

bool TRelationshipEntry::ReadFromStream(TStream& s) {
  ZeroTheDataRec();
  // Older layouts (list versions below 16) were never documented, so they are not guessed at.
  const TRelationshipsList* list = List();
  // The version comes from the list information, which must therefore be read before the entries.
  // An entry outside a list skips this test.
  if (list != nullptr && list->GetVersionNumber() < TRelationshipsList::kListVersion) return false;
  TFixedRecord<TMutualInfo_recFeb2016::kStoredSize> fixed;
  // Everything goes into r first; a failure at any point leaves data as zeroed above, not half
  // filled.
  TMutualInfo_recFeb2016 r;
  int32_t form1 = 0, form2 = 0;
  // The reads run in stored order, each only when the one before it succeeded. The two forms are
  // checked for 0 or 1 and then dropped; saving chooses the form again from the holder.
  if (!fixed.ReadFrom(s) || !r.TakeFixedPart(fixed) || !ReadUnknownLengthPointer(s, r.word1, form1) ||
      !ReadUnknownLengthPointer(s, r.word2, form2) || form1 < kFormAnsi || form1 > kFormUnicode ||
      form2 < kFormAnsi || form2 > kFormUnicode || !s.ReadInt32(r.word1_type) || !s.ReadInt32(r.word2_type))
    return false;
  data = std::move(r);
  return true;
}

bool TRelationshipEntry::SaveToStream(TStream& s) {
  // Both words of a row get the same form. The chain below must keep the order ReadFromStream
  // reads in, and it stops at the first failed write.
  const int32_t form = FormOf(Holder());
  return data.FixedPart().WriteTo(s) && WriteUnknownLengthPointer(s, data.word1, form) &&
         WriteUnknownLengthPointer(s, data.word2, form) && s.WriteInt32(data.word1_type) &&
         s.WriteInt32(data.word2_type);
}

// --- TRelationshipsList ---

int32_t TRelationshipsList::StatisticOfColumn(int32_t column) {
  // Column 8 gives index 0 and column 18 index 10; column 7 gives -1 and column 19 gives 11, both
  // outside the table.
  const int32_t i = column - kColFirstStat;
  return i >= 0 && i < static_cast<int32_t>(kColumnStatistic.size()) ? kColumnStatistic[static_cast<size_t>(i)] : -1;
}

int32_t TRelationshipsList::ColumnOfStatistic(int32_t statistic) {
  // The inverse goes through the same table, so the two look-ups cannot disagree; kRelMI3, for
  // example, is at index 2 and gives column 10.
  for (size_t i = 0; i < kColumnStatistic.size(); ++i)
    if (kColumnStatistic[i] == statistic) return kColFirstStat + static_cast<int32_t>(i);
  return -1;
}

TRelationshipsList::TRelationshipsList(TCVBaseHolder* holder, int32_t signature, const TRelation_settings32& settings,
                                       std::string sourceIndexFilename, TIndexHandler* handler)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TRelationshipEntry>(), signature, kListRelationships,
                                   kGridRelationships),
      TheIndexHandler(handler),
      fSourceIndexFilename(std::move(sourceIndexFilename)),
      fSettings(settings) {
  SetGridHeadings(CopyOfBaseHeadings(kListRelationships));
  // Inside a constructor this virtual call reaches this class's version, which sets the three sort
  // levels on top of the base's defaults.
  SetSortSettingsToDefault(true);
}

TRelationshipsList::~TRelationshipsList() = default;

int32_t TRelationshipsList::AddPair(const TMutualInfo_recFeb2016& rec) {
  std::unique_ptr<TCVBaseListObject> p = NewEntry();
  // The cast rests on the factory given to the constructor, which makes TRelationshipEntry
  // objects.
  static_cast<TRelationshipEntry*>(p.get())->data = rec;
  // The list's frequency range follows the joint frequency, not the frequency of either word.
  WidenFrequencyRange(rec.joint_freq);
  return Add(std::move(p));
}

TMutualInfo_recFeb2016 TRelationshipsList::MIData(int32_t row) const {
  const TRelationshipEntry* e = At(row);
  return e ? e->data : TMutualInfo_recFeb2016();
}

void TRelationshipsList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // The base runs first and may have settled the cell already; a hidden or filled cell is left as
  // it is.
  if (!cell.fVisible || cell.fFilled) return;
  const TRelationshipEntry* e = At(row);
  // Set before the entry is looked at, so a row without one counts as filled and gets no text
  // here.
  cell.fFilled = true;
  if (e == nullptr) return;
  if (column == kColWord1 || column == kColWord2) {
    cell.fText = e->GetAWordAsString(row, column);
    return;
  }
  if (column == kColSet || IsASetColumnColumn(column)) {
    cell.fText = e->GetCategory();
    return;
  }
  NumberCellOfData(column, row, cell);
}

void TRelationshipsList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  // The base fills result first; its values stand for a missing row and for columns that are
  // neither a count nor a statistic.
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  const TRelationshipEntry* e = At(row);
  if (e == nullptr) return;
  const TMutualInfo_recFeb2016& d = e->data;
  switch (trueColumn) {
    case kColFreq1: result.fValue = static_cast<float>(d.word1_freq); return;
    case kColFreq2: result.fValue = static_cast<float>(d.word2_freq); return;
    case kColTexts: result.fValue = static_cast<float>(d.n_texts); return;
    case kColGap: result.fValue = static_cast<float>(d.most_frequent_gap); return;
    case kColJoint: result.fValue = static_cast<float>(d.joint_freq); return;
    default: break;
  }
  const int32_t statistic = StatisticOfColumn(trueColumn);
  if (statistic < 0) return;
  result.fValue = d.stats[static_cast<size_t>(statistic)];
  result.fDisplayMode = 1;
  result.fHasDecimals = true;
}

std::u16string TRelationshipsList::GetStatusbarDataAsString(int32_t row, int32_t) const {
  const TRelationshipEntry* e = At(row);
  if (e == nullptr) return {};
  const TMutualInfo_recFeb2016& d = e->data;
  std::string s = FormatText("{0} ({1:n0}), ", {d.word1, d.word1_freq});
  s += FormatText("{0}, ({1:n0}), ", {d.word2, d.word2_freq});
  s += std::string(Res(R::CVJoint)) + FormatText(" = {0:n0}. ", {d.joint_freq});
  s += "(" + FormatResource(R::CVNManyX, d.n_texts, Res(R::CVTexts)) + ")";
  return U16(s);
}

std::vector<std::u16string> TRelationshipsList::DetailsOfCurrentSettings() {
  using RS = TRelation_settings32;
  const TRelation_settings32& r = fSettings;
  const auto yesNo = [](bool b) { return Res(b ? R::CVYes : R::CVNo); };
  std::vector<std::u16string> lines;
  // The setting says what is left out while the line says what is included, hence the test for 0:
  // LeaveOutNumbers 1 shows as no. LeaveOutNode and StopListRule are turned round in the same way
  // below.
  lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVNumbers), yesNo(r.Get(RS::LeaveOutNumbers) == 0))));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, Res(R::CVFrequency), r.Get(RS::MinCollocateFreq))));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, Res(R::CVJoint), r.Get(RS::MinJointFreq))));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, Res(R::CVTexts), r.Get(RS::MinTexts))));
  lines.push_back(U16(FormatResource(R::CVMaximumXIs, "per cent of the running words", r.Get(RS::MaxShare))));
  lines.push_back(U16(FormatResource(R::CVIncludingXY, "the first word as its own collocate",
                                     yesNo(r.Get(RS::LeaveOutNode) == 0))));
  const char* sides = r.Get(RS::CountLeft) != 0 ? "left and right" : "right only";
  // The span counts the first word, so a span of 5 on both sides means up to 4 words to the left
  // and 4 to the right.
  lines.push_back(U16(FormatText("span: {0} words, {1}", {static_cast<int32_t>(r.Get(RS::Span)), sides})));
  lines.push_back(U16(FormatResource(R::CVIncludingXY, "pairs both ways", yesNo(r.Get(RS::BothWays) != 0))));
  lines.push_back(U16(FormatResource(R::CVIncludingXY, Res(R::CVStopListItems),
                                     yesNo(r.Get(RS::StopListRule) == kRelStopListNone))));
  lines.push_back(U16(FormatResource(R::CVStopAtXBreak, r.Get(RS::StopAtLevel))));
  for (int32_t i = 0; i < kRelationshipStatsCount; ++i)
    lines.push_back(U16(FormatResource(R::CVMinimumFloatIs, FormatResource(R::CVXStrength, RelationshipAsString(i)),
                                       r.Threshold(i))));
  return lines;
}

// --- Stream form ---

int64_t TRelationshipsList::EntryMinimumStreamSize() const {
  // 84 fixed bytes, two empty words of 8 each and two type numbers of 4 make 108, the least a row
  // can take.
  return static_cast<int64_t>(TMutualInfo_recFeb2016::kStoredSize) + 2 * kEmptyTextBytes + 8;
}

bool TRelationshipsList::SaveToStream(TStream& s) {
  // This comes before the base writes the list information, because the version stands in it and
  // tells the reader which entry layout follows.
  RaiseVersionNumber(kListVersion);
  try {
    return s.WriteUInt32(kStreamMarker) && WriteAString(s, U16(fSourceIndexFilename)) &&
           TCVBaseLemmaMatchCapableList::SaveToStream(s);
  } catch (const std::exception&) {
    return false;
  }
}

bool TRelationshipsList::ReadFromStream(TStream& s) {
  fLastError.clear();
  bool ok = false;
  try {
    ok = ReadBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) {
    // Rows read before the failure are dropped, so a caller finds either a whole list or an empty
    // one.
    Clear();
    if (fLastError.empty()) fLastError = "The relationships list is damaged or cut short.";
  }
  // Filling the list by reading is not an edit, so the flags are cleared after success and failure
  // alike.
  ClearModificationFlags();
  return ok;
}

bool TRelationshipsList::ReadSourceName(TStream& s) {
  // Kept because the counted form needs its first four bytes read again.
  const int64_t start = s.Position();
  uint8_t b[4] = {};
  if (!s.ReadExact(b, 4)) return false;
  // For C:\a.idx the bytes are 08 43 3A 5C: the length 8, then C, colon and backslash. The marker
  // is stored as DC FE CD AB and a short count ends in two zero bytes, so neither passes this
  // test.
  if ((b[2] == ':' || b[2] == '\\') && b[3] == '\\') {
    // The oldest form: a short string (a length byte and 8-bit characters) of the file name.
    const size_t length = b[0];
    // Three characters have been read already, and a smaller length would make length - 3 wrap
    // round to a huge unsigned number.
    if (length < 3) return false;
    std::string bytes(reinterpret_cast<const char*>(b + 1), 3);
    bytes.resize(length);
    if (!s.ReadExact(bytes.data() + 3, length - 3)) return false;
    TResult<std::u16string> name = ConvertedToString(bytes, 1252);
    if (!name) return false;
    fSourceIndexFilename = U8(name.Value());
    return true;
  }
  // A count below 65,536 has zeros in its upper two bytes, as 20 is 14 00 00 00; the marker has CD
  // and AB there.
  if (b[2] == 0 && b[3] == 0) {
    // An older form: the counted file name without the marker.
    std::u16string name;
    if (!s.Seek(start) || !ReadAString(s, name)) return false;
    fSourceIndexFilename = U8(name);
    return true;
  }
  const uint32_t marker = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  if (marker != kStreamMarker) {
    fLastError = "This is no relationships list (MutualInfoList.readfromstream): its first field is wrong.";
    return false;
  }
  std::u16string name;
  if (!ReadAString(s, name)) return false;
  fSourceIndexFilename = U8(name);
  return true;
}

bool TRelationshipsList::ReadBody(TStream& s) {
  Clear();
  if (!ReadSourceName(s)) return false;
  StoredListInfo().fListType = -1;  // stays so when the list's information cannot be read
  // The result is held back, so that the tests below can name a wrong list type or an old version
  // before a plain failure is reported.
  const bool ok = TCVBaseLemmaMatchCapableList::ReadFromStream(s);
  if (StoredListInfo().fListType == -1) return false;
  if (StoredListInfo().fListType != kListRelationships) {
    fLastError = "The list stored here is no relationships list (list type " +
                 std::to_string(StoredListInfo().fListType) + ").";
    return false;
  }
  // TRelationshipEntry::ReadFromStream refuses rows below version 16, so a failure with an old
  // version and stored rows is put down to that. An old list without rows has nothing to refuse
  // and can still be read.
  if (!ok && GetVersionNumber() < kListVersion && StoredListInfo().EntriesStored() > 0) {
    fLastError = "The relationships list is of an older layout (version " + std::to_string(GetVersionNumber()) +
                 "), which cannot be read.";
    return false;
  }
  return ok;
}

}  // namespace corvane
