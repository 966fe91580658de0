// The collocate list: records, rows, headings for the span, cells and the word cloud.
#include "concordance/collocate_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unicode/uchar.h>

#include "foundation/cvbaseholder.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// Holds the rows of a collocate table and works out what each cell shows. A row stores counts for
// the whole span and for each position; NumericalData turns a column number into one of these, as
// a share of a total where there is one, and drawing and counting build on it. The span ties
// columns to positions, so headings have to be set again when it changes. Joining lemmas leaves a
// row's own counts alone and fills a second set of figures, which is then shown in place of the
// first.
std::u16string LowerCased(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = static_cast<char16_t>(u_tolower(c));
  return out;
}

// Two before the node gives L2, three after it gives R3.
std::u16string PositionHeading(int32_t position) {
  if (position == NodePosition) return u"Centre";
  const int32_t d = position - NodePosition;
  const std::string n = std::to_string(d < 0 ? -d : d);
  return (d < 0 ? u"L" : u"R") + std::u16string(n.begin(), n.end());
}

int32_t Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

// The arguments are distances, the result positions: 2 and 3 give NodePosition - 2 and
// NodePosition + 3. A negative distance counts as 0, and the node stays inside the span.
TSpanEnds CollocateSpanOf(int32_t left, int32_t right) {
  TSpanEnds s;
  s.left = std::clamp(int32_t{NodePosition} - std::max(left, 0), kLowestSpanPosition, int32_t{NodePosition});
  s.right = std::clamp(int32_t{NodePosition} + std::max(right, 0), int32_t{NodePosition}, kHighestSpanPosition);
  return s;
}

int32_t CompareCollocateWordsWide(const TCollocateEntryRec32& a, const TCollocateEntryRec32& b) {
  // Compares code units, so capitals and small letters differ and no language's alphabet is
  // followed. Prefix, then suffix, decide between equal words.
  if (const int c = a.word.compare(b.word)) return Sign(c);
  if (const int c = a.prefix.compare(b.prefix)) return Sign(c);
  return Sign(a.suffix.compare(b.suffix));
}

// ---- the record

float TCollocateEntryRec32::Relationship(int32_t s) const {
  // A number out of range reads as 0, and SetRelationship drops it, so neither reaches past the
  // statistics in the block. Each value takes four bytes: number 3 lies 12 bytes after number 0.
  if (s < 0 || s >= kRelationshipStatsCount) return 0;
  return block.View().Single(kRelationshipsAt + 4 * static_cast<size_t>(s));
}

void TCollocateEntryRec32::SetRelationship(int32_t s, float value) {
  if (s < 0 || s >= kRelationshipStatsCount) return;
  block.View().SetSingle(kRelationshipsAt + 4 * static_cast<size_t>(s), value);
}

bool TCollocateEntryRec32::AnyRelationship() const {
  // A statistic that came out as exactly 0 cannot be told from one not computed.
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s)
    if (Relationship(s) != 0) return true;
  return false;
}

void TCollocateEntryRec32::ClearLemmaFigures() {
  lemma_total = lemma_left_total = lemma_right_total = lemma_texts = lemma_highest_position_freq = 0;
  lemma_freqs.assign(freqs.size(), 0);
}

// ---- the entry

TCollocateList* TCollocateEntry::List() const { return dynamic_cast<TCollocateList*>(Parent()); }

void TCollocateEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TCollocateEntryRec32();
}

float TCollocateEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  TCollocateList* list = List();
  return list ? list->NumericalValue(column, row) : kNoValue;
}

std::u16string TCollocateEntry::GetAWordAsString(int32_t row, int32_t column) const {
  const TCollocateList* list = List();
  if (column == TCollocateList::kColWord) return data.word;
  // Without a list there is no document to supply merged search words, so the entry falls back on
  // its own.
  if (column == TCollocateList::kColWith) return list ? list->WithText(data) : LowerCased(data.search_w);
  return TCVBaseListObject::GetAWordAsString(row, column);
}

std::unique_ptr<TCVBaseListObject> TCollocateEntry::Clone() {
  auto copy = std::make_unique<TCollocateEntry>(Parent(), data);
  if (PrivateObjExists()) {
    copy->SetCategoryString(GetCategory());
    copy->SetCategoryColour(GetCategoryColour());
  }
  return copy;
}

// ---- the list

TCollocateList::TCollocateList(TCVBaseHolder* holder, TCollocateDocument* document, int32_t signature,
                               TEntryFactory entries)
    : TCVBaseLemmaMatchCapableList(holder, std::move(entries), signature, kListCollocates, kGridKind),
      fDocument(document) {
  fCollocSettings.setting_of_spans = CollocateSpanOf(5, 5);
  fCollocSettings.current_has_set_column = true;
  SetSortSettingsToDefault(true);
}

TCollocateList::~TCollocateList() = default;

TCollocateEntryRec32 TCollocateList::CollocateData(int32_t row) const {
  const TCollocateEntry* e = At(row);
  return e ? e->data : TCollocateEntryRec32();
}

int32_t TCollocateList::AddCollocate(TCollocateEntryRec32 rec) {
  return Add(std::make_unique<TCollocateEntry>(this, std::move(rec)));
}

int32_t TCollocateList::ColToSpan(int32_t column, int32_t, bool) const {
  // With a span from NodePosition - 5, the first position column is the fifth word to the left and
  // the sixth is the node. SetHeadingsForSpan numbers its columns by the same sum, and the two
  // must stay in step.
  const int32_t p = Span().left + column - kColFirstPosition;
  if (column < kColFirstPosition || p > Span().right) return kNoPosition;
  return p;
}

void TCollocateList::SetHeadingsForSpan(int32_t timeLineBase, int32_t rounding) {
  TGridHeaderList headings = CopyOfBaseHeadings(kListCollocates, timeLineBase, rounding);
  for (int32_t p = Span().left; p <= Span().right; ++p) {
    TGrid_head32 h;
    h.fName = PositionHeading(p);
    h.fColumn = kColFirstPosition + p - Span().left;
    h.fAlignment = 3;
    h.fNumeric = true;
    h.fDecimals = 2;
    h.fShare = true;
    h.fValueKind = kCellNumber;
    h.fWidth = 50;
    headings.Add(std::move(h));
  }
  SetGridHeadings(std::move(headings));
  // The new headings replace the old ones and their visibility, so the saved state is applied
  // again after the swap.
  ShowRelationshipColumns(fCollocSettings.saved_relationships_computed);
}

void TCollocateList::ShowRelationshipColumns(bool visible) {
  TGridHeaderList& h = GridHeadings();
  for (int32_t i = 0; i < h.Count(); ++i) {
    const int32_t c = h.Datum(i)->fColumn;
    if (c >= kColFirstRelationship && c <= kColLastRelationship) h.SetVisible(i, visible);
  }
}

void TCollocateList::ShowWithColumn(bool visible) {
  TGridHeaderList& h = GridHeadings();
  for (int32_t i = 0; i < h.Count(); ++i)
    if (h.Datum(i)->fColumn == kColWith) h.SetVisible(i, visible);
}

void TCollocateList::EnsureRelationshipHeadings() {
  TGridHeaderList& h = GridHeadings();
  // Too few headings means an incomplete set, which is rebuilt. A long span can reach the number
  // with statistics columns still missing, so those are then looked up one by one and copied from
  // the standard set, which must hold them all.
  if (h.Count() < OfficialStandardNOfHeaders(kListCollocates)) {
    SetHeadingsForSpan();
    return;
  }
  const TGridHeaderList standard = CopyOfBaseHeadings(kListCollocates);
  for (int32_t c = kColFirstRelationship; c <= kColLastRelationship; ++c)
    if (h.OfColumn(c) == nullptr) h.Add(*standard.OfColumn(c));
}

// ---- cells

std::u16string TCollocateList::WithText(const TCollocateEntryRec32& rec) const {
  if (rec.s_w_number == TCollocateEntryRec32::kIgnoredNodeForm) return {};
  // Either the row or the whole document can be merged. Search words BE and WAS then show as
  // (be/was); without a document the row's own search word is shown.
  const bool merged = rec.s_w_number == TCollocateEntryRec32::kMergedSearchWords ||
                      (fDocument && fDocument->CollocateSearchWordsMerged());
  if ((merged || rec.IsLemmatised()) && fDocument) {
    std::u16string all;
    for (const std::u16string& w : fDocument->CollocateSearchWords()) {
      if (!all.empty()) all += u"/";
      all += LowerCased(w);
    }
    return u"(" + all + u")";
  }
  return LowerCased(rec.search_w);
}

bool TCollocateList::EntryShowsLemmaFigures(const TCollocateEntry& e) const {
  // CheckLemmas lowers the flag while it joins rows, so a row shows its own counts until the
  // joined ones have been worked out.
  return fLemmaFiguresPresent && e.HasJoined();
}

bool TCollocateList::ShowsLemmaFigures(int32_t row) const {
  const TCollocateEntry* e = At(row);
  return e != nullptr && EntryShowsLemmaFigures(*e);
}

void TCollocateList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  const TCollocateEntry* e = At(row);
  if (e == nullptr) return;
  const TCollocateEntryRec32& r = e->data;
  const bool lemma = EntryShowsLemmaFigures(*e);
  // A count as a share of a total; lemma figures show as plain numbers.
  const auto share = [&](int64_t n, int64_t total, R label) {
    result.fRaw = static_cast<double>(n);
    result.fHasDecimals = true;
    // No total is recorded on this path, which also avoids a division by zero. A count of 3 out of
    // 12 takes the path below instead: fRaw 3, fTotal 12, fValue 25.
    if (lemma || total <= 0) {
      result.fValue = static_cast<float>(n);
      result.fHasDecimals = false;
      return;
    }
    result.fTotal = static_cast<double>(total);
    result.fLabel = Res16(label);
    result.fValue = static_cast<float>(IntegerAsPercent(false, n, total));
  };
  if (trueColumn == 0) {
    result.fValue = static_cast<float>(row + 1);
    return;
  }
  // The statistics are the row's own even where lemma figures are shown; joining does not
  // recompute them.
  if (trueColumn >= kColFirstRelationship && trueColumn <= kColLastRelationship) {
    result.fValue = r.Relationship(trueColumn - kColFirstRelationship);
    result.fHasDecimals = true;
    return;
  }
  // Left, right and position shares are taken of this total, while the total itself is a share of
  // the document's lines.
  const int32_t total = lemma ? r.lemma_total : r.total;
  switch (trueColumn) {
    case kColTexts:
      share(lemma ? r.lemma_texts : r.texts, fDocument ? fDocument->CollocateSourceTextCount() : 0, R::CVTextFiles);
      return;
    case kColTotal: share(total, fDocument ? fDocument->CollocateLineCount() : 0, R::CVCollocates); return;
    case kColLeft: share(lemma ? r.lemma_left_total : r.left_total, total, R::CVTotal); return;
    case kColRight: share(lemma ? r.lemma_right_total : r.right_total, total, R::CVTotal); return;
    default: break;
  }
  const int32_t p = ColToSpan(trueColumn);
  if (p == kNoPosition) {
    if (trueColumn >= kColFirstPosition && !IsASetColumnColumn(trueColumn))
      TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
    return;
  }
  const std::vector<int32_t>& f = lemma ? r.lemma_freqs : r.freqs;
  // Index 0 is the leftmost position of the span. Where a row has fewer counts than the span has
  // positions, the rest read as 0.
  const size_t i = static_cast<size_t>(p - Span().left);
  const int32_t n = i < f.size() ? f[i] : 0;
  if (n == 0) {
    result.fValue = kZeroPositionBlank;
    return;
  }
  share(n, total, R::CVTotal);
}

double TCollocateList::CountOfCell(int32_t trueColumn, int32_t row) {
  TNumericalData d;
  NumericalData(trueColumn, row, d);
  if (d.fValue == kNoValue || d.fValue == kZeroPositionBlank) return 0;
  // Undoes the display form: a share of 25 made from 3 out of 12 comes back as 3. A value without
  // a total is returned as it is.
  return d.fTotal > 0 ? d.fRaw : d.fValue;
}

void TCollocateList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (row < 0 || cell.fFilled) return;
  const TCollocateEntry* e = At(row);
  cell.fFilled = true;
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  // Cleared before the early returns, or the mark of the cell drawn before would stick to this
  // one.
  fCollocSettings.current_most_frequent = false;
  if (e == nullptr) return;
  if (column == kColWord) {
    cell.fText = e->data.word;
    cell.fPrefix = e->data.prefix;
    cell.fSuffix = e->data.suffix;
    return;
  }
  if (column == kColWith) {
    cell.fText = WithText(e->data);
    return;
  }
  TNumericalData d;
  NumericalData(column, row, d);
  if (d.fValue == kNoValue) return;
  cell.fValueKind = kCellNumber;
  cell.fValue = d.fValue;
  cell.fNumberFormat = d.fHasDecimals ? 1 : 0;
  const int32_t p = ColToSpan(column);
  if (p != kNoPosition && d.fValue != kZeroPositionBlank) {
    const bool lemma = EntryShowsLemmaFigures(*e);
    const std::vector<int32_t>& f = lemma ? e->data.lemma_freqs : e->data.freqs;
    const size_t i = static_cast<size_t>(p - Span().left);
    const int32_t highest = lemma ? e->data.lemma_highest_position_freq : e->data.highest_position_freq;
    // Ties are all marked: for counts 2, 5, 5 both fives are the highest. Zero cells were kept out
    // above, so a row of zeros marks nothing.
    fCollocSettings.current_most_frequent = i < f.size() && f[i] == highest;
    if (fCollocSettings.current_most_frequent) cell.fTextColour = GetWordHandling4Colour(0, 0, 1);
  }
  if ((column == kColLeft || column == kColRight || p != kNoPosition) && d.fTotal > 0 && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(d.fValue)));
}

// ---- word cloud

TCloudDatum TCollocateList::GetNextCloudDatum() {
  const int32_t row = CloudCursor();
  const TCollocateEntry* e = At(row);
  if (e == nullptr) {
    // The end is told by an empty result, and the cursor goes back to 0 so that the next call
    // starts over.
    SetCloudCursor(0);
    return {};
  }
  SetCloudCursor(row + 1);
  const TCollocateEntryRec32& r = e->data;
  double value = 0;
  // Statistics are scaled up before rounding, so that small differences survive: 2.34 becomes 234
  // for the first one and 94 for the others, whose factor is 40.
  if (fCloudColumn == kColFirstRelationship) value = std::round(r.Relationship(0) * 100.0);
  else if (fCloudColumn > kColFirstRelationship && fCloudColumn <= kColLastRelationship)
    value = std::round(r.Relationship(fCloudColumn - kColFirstRelationship) * 40.0);
  else if (fCloudColumn == kColTotal) value = r.total;
  else if (fCloudColumn == kColLeft) value = r.left_total;
  else if (fCloudColumn == kColRight) value = r.right_total;
  else value = std::round(NumericalValue(fCloudColumn, row));
  return {r.word, value, row + 1};
}

// ---- lemmas

void TCollocateList::CheckLemmas(bool) {
  fLemmaFiguresPresent = false;
  ShowThisPercent(0);
  // The rows of each word, ignoring case.
  const uint32_t lcid = Holder() ? Holder()->LCID() : 0;
  // A word can stand in several rows, so each key keeps a list of row numbers.
  std::unordered_map<std::u16string, std::vector<int32_t>> rowsOf;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TCollocateEntry* e = At(i)) rowsOf[Capitalised(lcid, e->data.word)].push_back(i);
  TraverseLemmasDoing(current_tool_var, [&](const TLemmaMatchStopEntry& entry, const std::u16string& form, bool,
                                            int32_t total, int32_t index, bool, bool) {
    MyYieldProcess();
    // Sixty-four bits keep index * 100 from overflowing, which 32 bits would do above about 21
    // million.
    ShowThisPercent(total > 0 ? static_cast<int32_t>(int64_t{index} * 100 / total) : 0);
    const auto heads = rowsOf.find(Capitalised(lcid, entry.fHead));
    const auto forms = rowsOf.find(Capitalised(lcid, form));
    if (heads == rowsOf.end() || forms == rowsOf.end()) return;
    // Rows already joined elsewhere are passed over on both sides, and a row is not joined to
    // itself when head and form are the same word.
    for (const int32_t h : heads->second)
      for (const int32_t f : forms->second)
        if (f != h && !GetJoinedElsewhere(h) && !GetJoinedElsewhere(f)) Join(h, f, false);
  });
  DoPostJoinOrUnjoiningOperation();
}

void TCollocateList::DoPostJoinOrUnjoiningOperation() {
  fLemmaFiguresPresent = false;
  for (int32_t i = 0; i < Count(); ++i) {
    TCollocateEntry* e = At(i);
    if (e == nullptr) continue;
    TCollocateEntryRec32& r = e->data;
    r.ClearLemmaFigures();
    if (!e->HasJoined()) continue;
    fLemmaFiguresPresent = true;
    // Starts from the row's own counts and not from the last result, so a second run adds nothing
    // twice and unjoining needs no subtraction.
    r.lemma_total = r.total;
    r.lemma_left_total = r.left_total;
    r.lemma_right_total = r.right_total;
    r.lemma_texts = r.texts;
    r.lemma_freqs = r.freqs;
    for (const auto& j : e->JoinList()) {
      const auto* joined = dynamic_cast<const TCollocateEntry*>(j.get());
      if (joined == nullptr) continue;
      const TCollocateEntryRec32& o = joined->data;
      r.lemma_total += o.total;
      r.lemma_left_total += o.left_total;
      r.lemma_right_total += o.right_total;
      // Texts are not added up, because the same text may hold both words: 3 and 5 give 5, the
      // least the lemma can have.
      r.lemma_texts = std::max(r.lemma_texts, o.texts);
      if (r.lemma_freqs.size() < o.freqs.size()) r.lemma_freqs.resize(o.freqs.size(), 0);
      for (size_t k = 0; k < o.freqs.size(); ++k) r.lemma_freqs[k] += o.freqs[k];
    }
    // Found after the sums, since the peak can move: counts 1, 4 joined with 5, 1 give 6, 5, and
    // the highest is now the first position.
    r.lemma_highest_position_freq =
        r.lemma_freqs.empty() ? 0 : *std::max_element(r.lemma_freqs.begin(), r.lemma_freqs.end());
  }
}

std::vector<std::u16string> TCollocateList::LemmaListFromThisList() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::LemmaListFromThisList();
  for (int32_t i = 0; i < Count(); ++i) {
    const TCollocateEntry* e = At(i);
    if (e == nullptr || !e->HasJoined()) continue;
    std::u16string line = e->data.prefix + e->data.word + e->data.suffix + u" -> ";
    // A flag rather than an index, since an empty join is skipped and must not leave a comma
    // behind. A row go with goes and went joined gives "go -> goes,went".
    bool first = true;
    for (const auto& j : e->JoinList()) {
      if (!j) continue;
      if (!first) line += u",";
      line += j->MainWordPrefix() + j->MainWordOnly() + j->MainWordSuffix();
      first = false;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace corvane
