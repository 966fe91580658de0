// The time line of a concordance: rows, the overall entry, cells, sorts and the stream form.
#include "concordance/timeline_list.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/dispersion.h"
#include "platform/stats/shares.h"

namespace corvane {

// ---- the record

TFixedRecord<TTimeLineDataRec::kRawSize> TTimeLineDataRec::ToRaw() const {
  // The offsets are packed with no padding: the byte at 0 pushes the doubles to 1 and 9, and the
  // 63 kept bytes from 46 end exactly at 109. FromRaw uses the same offsets, so a change here must
  // be made there too. Counts and label are not part of this block; TTimeLineEntry::SaveToStream
  // writes them separately.
  TFixedRecord<kRawSize> raw;
  TRecordView v = raw.View();
  v.SetByte(0, unit);
  v.SetDouble(1, start);
  v.SetDouble(9, end);
  v.SetInt32(17, words);
  v.SetInt32(21, hits);
  v.SetInt32(25, periods);
  v.SetInt32(29, most_hits);
  v.SetInt32(33, most_words);
  v.SetSingle(37, rate);
  v.SetSingle(41, dispersion);
  v.SetBool(45, overall);
  // Bytes 46 to 108 go back out as they were read, so loading and saving a record does not lose
  // them.
  v.CopyIn(kKeptAt, kept);
  return raw;
}

TTimeLineDataRec TTimeLineDataRec::FromRaw(const TFixedRecord<kRawSize>& raw) {
  const TRecordView v = raw.View();
  TTimeLineDataRec r;
  r.unit = v.Byte(0);
  r.start = v.Double(1);
  r.end = v.Double(9);
  r.words = v.Int32(17);
  r.hits = v.Int32(21);
  r.periods = v.Int32(25);
  r.most_hits = v.Int32(29);
  r.most_words = v.Int32(33);
  r.rate = v.Single(37);
  r.dispersion = v.Single(41);
  r.overall = v.Bool(45);
  std::copy_n(raw.bytes.begin() + kKeptAt, kKeptSize, r.kept.begin());
  return r;
}

// ---- the entry

void TTimeLineEntry::Clear() { data = TTimeLineDataRec(); }

void TTimeLineEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  Clear();
}

// The arguments swap places: this method takes row then column, while the parent's NumericalValue
// takes column then row. An entry without a parent answers kNoValue.
float TTimeLineEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  return Parent() ? Parent()->NumericalValue(column, row) : kNoValue;
}

std::u16string TTimeLineEntry::GetAWordAsString(int32_t, int32_t) const { return data.label; }

// Everything is read into locals and moved into data only at the end, so a failure part way leaves
// the cleared entry and never a half-filled one. An exception, such as a failed allocation in
// resize, also becomes a false result.
bool TTimeLineEntry::ReadFromStream(TStream& s) {
  Clear();
  try {
    int32_t n = 0;
    TFixedRecord<TTimeLineDataRec::kRawSize> raw;
    std::u16string label;
    // The period count is tested at 8 bytes a period before resize uses it, so 12 periods call for
    // 96 bytes. Without this test a damaged count could ask for a huge allocation.
    if (!s.ReadInt32(n) || !raw.ReadFrom(s) || !ReadAString(s, label) ||
        !s.CountFits(n, static_cast<int64_t>(TTimeLineDataRec::kPeriodBytes)))
      return false;
    TTimeLineDataRec r = TTimeLineDataRec::FromRaw(raw);
    r.label = std::move(label);
    r.counts.resize(static_cast<size_t>(n));
    for (THitsAndWordCounts& c : r.counts)
      if (!s.ReadUInt32(c.hits) || !s.ReadUInt32(c.words)) return false;
    data = std::move(r);
    return true;
  } catch (const std::exception&) {
    Clear();
    return false;
  }
}

bool TTimeLineEntry::SaveToStream(TStream& s) {
  // The count is stored as an Int32, so a larger one is refused before anything is written. A
  // write that fails later leaves the earlier bytes in the stream.
  if (data.counts.size() > static_cast<size_t>(INT32_MAX)) return false;
  if (!s.WriteInt32(static_cast<int32_t>(data.counts.size())) || !data.ToRaw().WriteTo(s) || !WriteAString(s, data.label))
    return false;
  for (const THitsAndWordCounts& c : data.counts)
    if (!s.WriteUInt32(c.hits) || !s.WriteUInt32(c.words)) return false;
  return true;
}

// The copy has the same parent and its own copy of the record. Category text and colour are not in
// data, so they are carried over separately, and only when the entry has its private object.
std::unique_ptr<TCVBaseListObject> TTimeLineEntry::Clone() {
  auto copy = std::make_unique<TTimeLineEntry>(Parent(), data);
  if (PrivateObjExists()) {
    copy->SetCategoryString(GetCategory());
    copy->SetCategoryColour(GetCategoryColour());
  }
  return copy;
}

void TTimeLineEntry::ComputeEntryDispersion() {
  std::vector<int32_t> hits;
  hits.reserve(data.counts.size());
  // Hits are unsigned but the dispersion takes signed values, so large ones are capped:
  // 3,000,000,000 becomes 2,147,483,647 where a plain cast would turn negative.
  for (const THitsAndWordCounts& c : data.counts) hits.push_back(static_cast<int32_t>(std::min<uint32_t>(c.hits, INT32_MAX)));
  // The result is stored, not worked out on demand, so it must be computed again after the counts
  // change.
  data.dispersion = DispersionValue(hits);
}

// ---- the list

TTimelineList::TTimelineList(TCVBaseHolder* holder, int32_t listType, int32_t signature, TEntryFactory entries)
    : TCVBaseLemmaMatchCapableList(holder, std::move(entries), signature, listType, kGridKind) {
  ResetOverallEntry();
  SetSortSettingsToDefault(true);
}

TTimelineList::~TTimelineList() = default;

// The former overall entry is freed here, so pointers to it do not survive the call.
void TTimelineList::ResetOverallEntry() { OverallTimeLineEntry = std::make_unique<TTimeLineEntry>(this, TTimeLineDataRec()); }

// The answer is a copy, periods included: changing it does not touch the list, and the overall
// flag is set on the copy alone.
TTimeLineDataRec TTimelineList::TimeLineData(int32_t row) const {
  // This threshold must agree with OverallCount(), which adds the overall row from two entries on.
  // Otherwise rows and entries would be out of step by one.
  if (Count() < 2) {
    const TTimeLineEntry* e = At(row);
    TTimeLineDataRec r = e ? e->data : TTimeLineDataRec();
    if (row == 0) r.overall = true;
    return r;
  }
  if (row == 0) {
    TTimeLineDataRec r = OverallTimeLineEntry ? OverallTimeLineEntry->data : TTimeLineDataRec();
    r.overall = true;
    return r;
  }
  const TTimeLineEntry* e = At(row - 1);
  TTimeLineDataRec r = e ? e->data : TTimeLineDataRec();
  // A stored record can carry the flag from a stream, so it is cleared for ordinary rows.
  r.overall = false;
  return r;
}

void TTimelineList::ComputeDispersion() {
  for (int32_t i = 0; i < Count(); ++i)
    if (TTimeLineEntry* e = At(i)) e->ComputeEntryDispersion();
  if (OverallTimeLineEntry) OverallTimeLineEntry->ComputeEntryDispersion();
}

// Only the unit byte changes. Start, end and the counts stay as they are, so the periods are not
// regrouped, though the date headings are then worked out with the new unit.
void TTimelineList::SetTimeBasis(TTimeLineUnit unit) {
  const uint8_t u = static_cast<uint8_t>(unit);
  if (OverallTimeLineEntry) OverallTimeLineEntry->data.unit = u;
  for (int32_t i = 0; i < Count(); ++i)
    if (TTimeLineEntry* e = At(i)) e->data.unit = u;
}

std::vector<std::u16string> TTimelineList::TimeLineDataDateHeaders(const TTimeLineDataRec& record) {
  std::vector<std::u16string> texts;
  texts.reserve(record.counts.size());
  // Periods are numbered from 1 for the date text, so three counts ask for periods 1, 2 and 3 from
  // the record's start.
  for (size_t p = 0; p < record.counts.size(); ++p)
    texts.push_back(U16(JulianDateStrFromTimelineData(static_cast<int64_t>(p) + 1, record.start, record.Unit())));
  return texts;
}

std::vector<std::u16string> TTimelineList::TimeLineDataDateHeaders() const {
  // Row 0 is the entry itself when the list holds just one, so the headings then come from that
  // entry and not from OverallTimeLineEntry.
  return TimeLineDataDateHeaders(TimeLineData(0));
}

std::vector<int64_t> TTimelineList::TimeLineDataWordCounts() const {
  std::vector<int64_t> words;
  // The loop's range is bound to a member of the returned record, which keeps that temporary alive
  // until the loop ends.
  for (const THitsAndWordCounts& c : TimeLineData(0).counts) words.push_back(c.words);
  return words;
}

std::u16string TTimelineList::TimeLineDataStringForLemmaShower(int32_t column, int32_t row) const {
  if (column != kColPlot) return {};
  const TTimeLineDataRec r = TimeLineData(row);
  // The headings are built from the same record as the counts, so dates[p] exists for every period
  // p.
  const std::vector<std::u16string> dates = TimeLineDataDateHeaders(r);
  std::u16string text = r.label;
  for (size_t p = 0; p < r.counts.size(); ++p)
    text += u"\t" + U16(FormatText(Res(R::CVDateSegmentHitsWordCount), {dates[p], r.counts[p].hits, r.counts[p].words}));
  return text;
}

// ---- cells

std::u16string TTimelineList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  if (column != kColRate) return std::u16string(heading);
  return HeadingWithNumberType(heading, GetDisplayWordsPerMillion());
}

void TTimelineList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  // Rows outside the list keep the reset result. The limit is TotalRowCount(), not Count(),
  // because row is a data row and may include the overall one.
  if (row < 0 || row >= TotalRowCount()) return;
  const TTimeLineDataRec r = TimeLineData(row);
  switch (trueColumn) {
    case 0: result.fValue = static_cast<float>(row + 1); break;
    case kColWords: result.fValue = static_cast<float>(r.words); break;
    case kColHits: result.fValue = static_cast<float>(r.hits); break;
    case kColRate:
      result.fHasDecimals = true;
      // Without words there is nothing to divide by, so the value stays as reset.
      if (r.words <= 0) break;
      result.fDisplayMode = GetDisplayWordsPerMillion();
      result.fLabel = Res16(R::CVTokens);
      result.fRaw = r.hits;
      result.fTotal = r.words;
      // The shown rate is worked out from hits and words in the current display mode, not taken
      // from r.rate, which the sort uses. With 5 hits in 2,000 words it is 0.25 as a percentage or
      // 2,500 per million.
      result.fValue = static_cast<float>(AsPercentOrPPMOfTotal(r.hits, r.words, result.fDisplayMode));
      break;
    case kColDispersion:
      result.fValue = r.dispersion;
      result.fHasDecimals = true;
      break;
    case kColPlot: result.fValue = 1; break;
    default:
      // Parsed columns start at 7. The overall row is left out, but with a single entry
      // OverallCount() is 0, so row 0 passes.
      if (trueColumn >= kFirstParsedColumn && !IsASetColumnColumn(trueColumn) && row >= OverallCount())
        ParsedNumericalData(trueColumn, row, result);
      break;
  }
}

void TTimelineList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (row < 0) return;
  // The base counts the entries only; here the rows count the overall row first.
  cell.fFilled = true;
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  if (row >= TotalRowCount()) return;
  const TTimeLineDataRec r = TimeLineData(row);
  if (column == kColLabel) {
    cell.fText = r.label;
    return;
  }
  if (column == kColPlot) {
    // Here fPositions carries the hits of each period in order, capped to fit an Int32, and fValue
    // the highest hits of one period.
    cell.fText = cell.fSecondText = r.label;
    cell.fValueKind = kCellTimeLine;
    cell.fValue = r.most_hits;
    cell.fPositions.clear();
    for (const THitsAndWordCounts& c : r.counts) cell.fPositions.push_back(static_cast<int32_t>(std::min<uint32_t>(c.hits, INT32_MAX)));
    return;
  }
  if (IsASetColumnColumn(column)) {
    // Categories are held by entry, so the overall row is subtracted: with three entries, row 3
    // reads entry 2 and row 0 stays blank.
    if (row >= OverallCount()) cell.fText = GetACategoryString(row - OverallCount());
    return;
  }
  if (!NumberCellOfData(column, row, cell, true)) return;
  // Adding 0.5 before the cast rounds to the nearest whole number: 2.6 gives 3 and 2.4 gives 2. It
  // relies on NumberCellOfData having filled fValue just before.
  if (column == kColRate && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(cell.fValue + 0.5f));
}

void TTimelineList::TopRowDataRec(int32_t column, TGrid_data_rec& cell) {
  TCVBaseLemmaMatchCapableList::TopRowDataRec(column, cell);
  if (column != kColPlot) return;
  const std::u16string heading = cell.fText;
  const TTimeLineDataRec overall = TimeLineData(0);
  const std::u16string unitName = U16(TimeLinePlotbaseStr(overall.Unit()));
  // A span of 90 days adds the year of its end before the unit, while one of 400 days shows the
  // unit alone. An empty list has a span of 0 and takes the first branch.
  if (overall.end - overall.start < ApproxDaysPerYear) {
    const std::string year = std::to_string(YearOfJulian(overall.end));
    cell.fText = heading + u" (" + U16(year) + u") (" + unitName + u")";
  } else {
    cell.fText = heading + u" (" + unitName + u")";
  }
}

// ---- sorts

double TTimelineList::SortValue(const TTimeLineDataRec& r, int32_t code) {
  // A code without a number here gives 0 for both sides, so such entries compare as equal.
  switch (code) {
    case kSortWords: return r.words;
    case kSortHits: return r.hits;
    case kSortRate: return r.rate;
    case kSortDispersion: return r.dispersion;
    default: return 0;
  }
}

int32_t TTimelineList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  // The subtraction works because the sort codes follow the column order: label 1 gives 0 and
  // dispersion 5 gives 4. Keep both sets of constants in step. Other columns, the plot among them,
  // sort by category.
  if (trueColumn >= kColLabel && trueColumn <= kColDispersion) return trueColumn - 1;
  return kSortCategory;
}

void TTimelineList::Set1Sort(int32_t level, int32_t sort) {
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (level < 0 || level >= TSortSettings::kLevels) return;
  const auto recOf = [](const TCVBaseListObject& e) { return dynamic_cast<const TTimeLineEntry*>(&e); };
  switch (sort) {
    case kSortLabel:
      // The base entry is looked up at each comparison, not when the sort is set. A missing base,
      // or an entry of another type, counts as an empty label.
      SetStageComparison(level, [this, recOf](const TCVBaseListObject& e) {
        const TTimeLineEntry* a = recOf(e);
        const TTimeLineEntry* b = BaseEntry() ? recOf(*BaseEntry()) : nullptr;
        return BaseStringComparison(a ? a->data.label : u"", b ? b->data.label : u"", kCaseInsensitive);
      });
      break;
    case kSortWords:
    case kSortHits:
    case kSortRate:
    case kSortDispersion:
      // The sort code is captured by value, so one comparison serves all four numeric sorts.
      // Missing entries count as 0.
      SetStageComparison(level, [this, recOf, sort](const TCVBaseListObject& e) {
        const TTimeLineEntry* a = recOf(e);
        const TTimeLineEntry* b = BaseEntry() ? recOf(*BaseEntry()) : nullptr;
        return FloatComparison(a ? SortValue(a->data, sort) : 0, b ? SortValue(b->data, sort) : 0);
      });
      break;
    case kSortCategory:
      SetStageComparison(level, [this](const TCVBaseListObject& e) {
        return BaseStringComparison(e.GetCategory(), BaseEntry() ? BaseEntry()->GetCategory() : u"", kCaseSensitive);
      });
      break;
    default: break;
  }
}

void TTimelineList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
}

void TTimelineList::EnsureAlphabeticalAscendingSort() {
  SetMainSortAlphabetical(true);
  Set1Sort(0, kSortLabel);
  // The toggle flips the direction, so it is called only when the main sort descends; an
  // unconditional call would turn an ascending sort round.
  if (!GetSortAscending(0)) ToggleMainSortAscends();
}

// ---- stream form

bool TTimelineList::SaveToStream(TStream& s) {
  // ReadFromStream expects an overall entry after the list, so a zeroed one is made if none
  // exists.
  if (!OverallTimeLineEntry) ResetOverallEntry();
  return TCVBaseLemmaMatchCapableList::SaveToStream(s) && OverallTimeLineEntry->SaveToStream(s);
}

bool TTimelineList::ReadFromStream(TStream& s) {
  bool ok = TCVBaseLemmaMatchCapableList::ReadFromStream(s) && StoredListInfo().fListType == ListType();
  // The overall entry is read into a fresh object and replaces the present one only once every
  // step has succeeded.
  auto overall = std::make_unique<TTimeLineEntry>(this, Holder());
  ok = ok && overall->ReadFromStream(s);
  if (!ok) {
    // The base may have loaded entries before the failure was found, so the list is emptied as
    // well.
    Clear();
    ResetOverallEntry();
    return false;
  }
  OverallTimeLineEntry = std::move(overall);
  ClearModificationFlags();
  return true;
}

}  // namespace corvane
