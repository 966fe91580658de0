// The word list: creation, rows, the frequency order's mapping, numbers, cells and the small
// row operations.
#include "wordlist/cvwordlist.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// A phrase frame: a cluster with a "*" standing for any word.
bool IsPhraseFrame(std::u16string_view word) {
  // Both characters are needed: "a * of" is a frame, while a lone "*" or "un*" is a plain entry.
  return word.find(u' ') != std::u16string_view::npos && word.find(u'*') != std::u16string_view::npos;
}

// The running words the statistics list counted for the list.
double RunningWordsOf(const TCVStatsList* stats) {
  // The overall count is taken when it is above 0, else the counts of the texts are added up. An
  // answer of 0 means that no share can be worked out, and the callers then show the plain
  // frequency.
  if (stats == nullptr) return 0;
  if (stats->Overall_stats.tokens_used.count > 0) return stats->Overall_stats.tokens_used.count;
  double sum = 0;
  for (int32_t i = 0; i < stats->Count(); ++i)
    if (const TStatsEntry* e = stats->Entry(i)) sum += e->fdata.tokens_used.count;
  return sum;
}

// These are the shares of the running words and of the texts, the two columns that DrawgridDataRec
// may colour.
bool IsShareColumn(int32_t column) { return column == 3 || column == 5; }

}  // namespace

TCVWordList::TCVWordList(TCVBaseHolder* holder, int32_t listType, int32_t signature, TEntryFactory entries)
    : TCVBaseLemmaMatchCapableList(holder, std::move(entries), signature, listType, kGridWordList) {
  // A word list is taken to have dispersions until SetHasDispersionData says otherwise; lists of
  // other types start without.
  fHasDispersionData = listType == kListWordList;
  subtract_stoplist_wordlengths = ((GetStopListSettings(current_tool_var) >> kStopListSubtractShift) & 0xFF) != 0;
  fCaseSensitive = Document().DocumentWordlistSettings().Get(TWordlist_settings_rec::CaseSensitive) != 0;
  SetSortSettingsToDefault(true);
}

TCVWordList::~TCVWordList() = default;

// --- Rows ---

int32_t TCVWordList::AddWord(std::u16string_view word, int32_t freq, int32_t nTexts, float dispersion,
                             std::u16string_view prefix, std::u16string_view suffix) {
  WidenFrequencyRange(freq);
  return Add(NewWordEntry(word, freq, nTexts, dispersion, prefix, suffix));
}

std::unique_ptr<TCVBaseListObject> TCVWordList::NewWordEntry(std::u16string_view word, int32_t freq, int32_t nTexts,
                                                             float dispersion, std::u16string_view prefix,
                                                             std::u16string_view suffix) {
  // The factory given to the constructor decides the kind of entry. One that is not a word-list
  // entry comes back unfilled, and Add then refuses it with -1, which AddWord passes on.
  std::unique_ptr<TCVBaseListObject> e = NewEntry();
  if (auto* w = dynamic_cast<TWordlistEntry*>(e.get())) {
    w->data.fWord = std::u16string(word);
    w->data.fFreq = freq;
    w->data.fNTexts = nTexts;
    w->data.fDispersion = dispersion;
    w->data.fPrefix = std::u16string(prefix);
    w->data.fSuffix = std::u16string(suffix);
  }
  return e;
}

int32_t TCVWordList::Add(std::unique_ptr<TCVBaseListObject> entry) {
  // Every comparison and cell takes the entries as word-list entries.
  if (dynamic_cast<TWordlistEntry*>(entry.get()) == nullptr) {
    Yikes("a word list was given an entry of another kind");
    return -1;
  }
  return TCVBaseLemmaMatchCapableList::Add(std::move(entry));
}

// Turns a grid row into its record. The row is mapped here when byFrequency is set, so callers
// must hand over the row as the grid shows it, not one already mapped.
const TWordlist_entry_rec* TCVWordList::RecordOfRow(bool byFrequency, int32_t row) const {
  if (byFrequency) row = ConvertedForFrequency(row);
  const TWordlistEntry* e = At(row);
  return e ? &e->data : nullptr;
}

TWordlist_entry_rec TCVWordList::WordlistData(bool byFrequency, int32_t row) const {
  const TWordlist_entry_rec* r = RecordOfRow(byFrequency, row);
  // A row outside the list gives an empty record, so the caller needs no check.
  return r ? *r : TWordlist_entry_rec();
}

int64_t TCVWordList::CorrectFreq(int32_t row, bool fullLemmaProcessing) const {
  const TWordlistEntry* e = At(row);
  if (e == nullptr) return 0;
  return e->data.fFreq + (fullLemmaProcessing ? e->TotalJoinedDatum() : 0);
}

// Adds up the rows' own frequencies, without those of joined forms. The sum has 64 bits because
// many large rows can pass the 32-bit limit; RecomputeTokens clamps it afterwards.
int64_t TCVWordList::ComputedCurrentTokens() const {
  int64_t sum = 0;
  for (int32_t i = 0; i < Count(); ++i)
    if (const TWordlistEntry* e = At(i)) sum += e->data.fFreq;
  return sum;
}

// fFreqNums holds, for each place in the frequency order, the entry that stands there. With {2, 0,
// 1}, row 0 of the frequency grid shows entry 2 and row 1 shows entry 0. When the order is not
// active or has no such row, the row stands for itself.
int32_t TCVWordList::ConvertedForFrequency(int32_t row) const {
  if (!FrequencyOrderActive() || row < 0 || static_cast<size_t>(row) >= fFreqNums.size()) return row;
  // An order that does not fit the rows (stale after rows were added) is not followed past them.
  const int32_t mapped = fFreqNums[static_cast<size_t>(row)];
  return ValidIndex(mapped) ? mapped : row;
}

// The order is valid when it names each row exactly once. For three rows {2, 0, 1} passes, {0, 0,
// 1} fails on the repeated 0, and {0, 1} fails on its length. An empty order fits an empty list.
bool TCVWordList::FrequencyOrderValid() const {
  if (fFreqNums.size() != static_cast<size_t>(Count())) return false;
  std::vector<bool> seen(fFreqNums.size(), false);
  for (int32_t r : fFreqNums) {
    if (!ValidIndex(r) || seen[static_cast<size_t>(r)]) return false;
    seen[static_cast<size_t>(r)] = true;
  }
  return true;
}

void TCVWordList::AdjustEntryCount() {
  TCVBaseLemmaMatchCapableList::AdjustEntryCount();
  // Rows have moved: the old order would name the wrong ones.
  if (Count() == 0) fFreqNums.clear();
  else DoAnyFreqSorting();
}

void TCVWordList::AdjustStopListWordLengths(const TCVBaseListObject& entry, std::array<int32_t, 51>& lengths) {
  if (!subtract_stoplist_wordlengths) return;
  // The array has 51 places, 0 to 50, so words of more than 50 characters are all counted in the
  // last one.
  const int32_t n = std::clamp(entry.MainWordLength(), 0, 50);
  lengths[static_cast<size_t>(n)] += entry.MainWordFrequency();
}

std::u16string TCVWordList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  const int32_t mode = GetDisplayWordsPerMillion();
  if (column == 3 && mode == 4) return HeadingWithNumberType(heading, mode);
  return std::u16string(heading);
}

void TCVWordList::AddJoinedWordDataToStringlist(int32_t row, TStringsWithObjects& lines) const {
  for (const auto& j : GetJoinListAndDetails(row)) {
    const auto* w = dynamic_cast<const TWordlistEntry*>(j.get());
    if (w) lines.push_back({w->WordWithAffixes(), w->data.fFreq});
  }
}

bool TCVWordList::BasedOnOneTextFile() const {
  const TCVStatsList* stats = Document().StatsListOfDocument();
  return stats != nullptr && stats->Count() == 1;
}

bool TCVWordList::DataHasAssociatedIndexData() const { return Document().DocumentHasIndexHandler(); }

void TCVWordList::RecomputeTokens() {
  TCVStatsList* stats = Document().StatsListOfDocument();
  if (stats == nullptr) return;
  // The count is a 32-bit field, hence the clamp. Once it is above 0, RunningWordsOf prefers it to
  // the sum over the texts, so this call also changes the shares shown in column 3.
  stats->Overall_stats.tokens_used.count =
      static_cast<int32_t>(std::clamp<int64_t>(ComputedCurrentTokens(), INT32_MIN, INT32_MAX));
}

TCloudDatum TCVWordList::GetNextCloudDatum() {
  const int32_t cursor = CloudCursor();
  // The cursor moves on even when there is no row left. A feed that has run out keeps giving empty
  // data until the cursor is set back.
  SetCloudCursor(cursor + 1);
  // In the frequency grid the words come in frequency order, otherwise in the order of the rows.
  // The number handed out with each counts from 1.
  const TWordlist_entry_rec* r = RecordOfRow(GridKind() == kGridWordListByFrequency, cursor);
  if (r == nullptr) return {};
  return {r->fWord, static_cast<double>(r->fFreq), cursor + 1};
}

void TCVWordList::NoteEntryRead(const TWordlistEntry& e) {
  // The flag is only ever raised here: a single row with a dispersion is enough, and later rows of
  // 0 do not take it back.
  if (e.data.fDispersion != 0) {
    ++fDispersionsRead;
    if (ListType() == kListWordList) fHasDispersionData = true;
  }
  WidenFrequencyRange(e.data.fFreq);
}

float TCVWordList::ParsedColumnValue(const TWordlistEntry& e, int32_t parsedIndex) const {
  // The base keeps each entry's value while a sort runs (ForgetParsedValues around the sort).
  auto* self = const_cast<TCVWordList*>(this);
  // Parsed columns follow the standard ones, so parsed index 0 is the first column after the
  // standard headings.
  return self->ParsedValueOfEntry(e, parsedIndex + OfficialStandardNOfHeaders(ListType()));
}

// --- Numbers ---

void TCVWordList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  // The base fills the result first. Columns that set nothing below, such as 1 and 8, keep what it
  // left there.
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  const bool byFrequency = GridKind() == kGridWordListByFrequency;
  const TWordlist_entry_rec* r = RecordOfRow(byFrequency, row);
  if (r == nullptr) return;
  // Only the low seven bits choose the case, so column 130 is handled as column 2. The heading in
  // the default case is looked up with the full number.
  const int32_t column = trueColumn & 0x7F;
  switch (column) {
    case 0: result.fValue = static_cast<float>(row + 1); break;
    case 2: result.fValue = static_cast<float>(r->fFreq); break;
    case 3: {
      const double running = RunningWordsOf(Document().StatsListOfDocument());
      // With a total, the frequency becomes a share: 50 of 10,000 running words is 0.5 as a
      // percentage. Without one, dividing is impossible and the frequency itself is given, with no
      // decimals.
      if (running > 0) {
        result.fDisplayMode = GetDisplayWordsPerMillion();
        result.fLabel = U16(Res(R::CVTokens));
        result.fRaw = r->fFreq;
        result.fTotal = running;
        result.fHasDecimals = true;
        result.fValue = static_cast<float>(AsPercentOrPPMOfTotal(r->fFreq, running, result.fDisplayMode));
      } else {
        result.fValue = static_cast<float>(r->fFreq);
      }
      break;
    }
    case 4: result.fValue = static_cast<float>(NFilesCorrected(r->fNTexts, BasedOnOneTextFile())); break;
    case 5: {
      const TCVStatsList* stats = Document().StatsListOfDocument();
      const int32_t texts = stats ? stats->Count() : 0;
      // Without texts there is nothing to divide by, and the value stays as the base set it.
      if (texts > 0) {
        const int32_t n = NFilesCorrected(r->fNTexts, BasedOnOneTextFile());
        result.fRaw = n;
        result.fTotal = texts;
        result.fLabel = U16(Res(R::CVTextFiles));
        result.fHasDecimals = true;
        result.fValue = static_cast<float>(IntegerAsPercent(false, n, texts));
      }
      break;
    }
    case 6:
      // While the frequency order is being made the stored dispersion is used even if the list is
      // not known to have any, so that the sort compares real numbers instead of kNoValue.
      if (ListType() == kListWordList && (fHasDispersionData || BusyKind() == kBusyFrequencyOrder)) {
        result.fValue = r->fDispersion;
        result.fHasDecimals = true;
      } else {
        result.fValue = kNoValue;
      }
      break;
    case 7: {
      // GetTotalJoinedFreq knows nothing of the frequency order, so the row is mapped for it here.
      const int32_t entryRow = byFrequency ? ConvertedForFrequency(row) : row;
      if (GetLemmaHeadWordFreqOnly()) {
        result.fValue = static_cast<float>(r->fFreq);
      } else {
        int64_t total = GetTotalJoinedFreq(entryRow);
        // A head word's frequency is added to that of its forms: 10 with forms of 4 and 3 gives
        // 17. A phrase frame's own frequency is left out, because its joined rows are the clusters
        // that fill it: variants of 7 and 5 give 12, and adding the frame's 12 would count them
        // twice.
        if (!IsPhraseFrame(r->fWord)) total += r->fFreq;
        result.fValue = static_cast<float>(total);
      }
      break;
    }
    case 1:
    case 8: break;
    default: {
      const TGrid_head32* h = GridHeadings().OfColumn(trueColumn);
      if (column >= 9 && h != nullptr && h->fExtraKind == kExtraParsed) {
        ParsedNumericalData(trueColumn, row, result);
      }
      break;
    }
  }
}

// --- Cells ---

std::u16string TCVWordList::LemmaFormsText(int32_t row) const {
  const TWordlistEntry* head = At(row);
  if (head == nullptr) return {};
  std::u16string out;
  auto add = [&out](const TWordlistEntry& e) {
    out += e.WordWithAffixes();
    // The result reads like "go[12] goes[5]". Each form brings a blank after it, and the loop at
    // the end takes off the last one.
    out += u"[" + U16(std::to_string(e.data.fFreq)) + u"] ";
  };
  if (!GetLemmaOmitHeadWordInWordlist()) add(*head);
  for (const auto& j : head->JoinList())
    if (const auto* w = dynamic_cast<const TWordlistEntry*>(j.get())) add(*w);
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

void TCVWordList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // The base may already have hidden or filled the cell; its result is then left alone.
  if (!cell.fVisible || cell.fFilled) return;
  fLastGridKind = gridKind;
  const bool byFrequency = gridKind == kGridWordListByFrequency;
  const int32_t entryRow = byFrequency ? ConvertedForFrequency(row) : row;
  const TWordlistEntry* e = At(entryRow);
  // A cell without an entry is marked as filled, which leaves it blank and settled.
  if (e == nullptr) {
    cell.fFilled = true;
    return;
  }
  const TGrid_head32* h = GridHeadings().OfColumn(column);
  const bool relativeEntropy = h != nullptr && h->fExtraKind == kExtraRelativeEntropy;
  // A row with joined forms shows the figures of the whole lemma. While the frequency order is
  // being made it counts as a plain row, so that the sort works on its own values.
  const bool lemmaView = e->HasJoined() && BusyKind() != kBusyFrequencyOrder;

  // Text columns.
  if (column == 1) {
    switch (Document().DocumentTagTreatment()) {
      case 1:
      case 2:
        cell.fPrefix = e->data.fPrefix;
        cell.fSuffix = e->data.fSuffix;
        cell.fText = e->data.fWord;
        break;
      // Here the affixes are shown by themselves, without the word.
      case 3: cell.fText = e->data.fPrefix + e->data.fSuffix; break;
      default: cell.fText = e->data.fWord; break;
    }
    cell.fFilled = true;
    return;
  }
  if (column == 8 || IsASetColumnColumn(column)) {
    cell.fText = e->GetCategory();
    cell.fFilled = true;
    return;
  }
  // Column 7 lists the forms for a lemma. A row without forms falls through to the numbers and
  // shows a total there.
  if (column == 7 && lemmaView) {
    cell.fText = LemmaFormsText(entryRow);
    cell.fFilled = true;
    return;
  }

  // Numeric columns.
  auto setNumber = [&cell](float v, uint8_t format) {
    cell.fValueKind = kCellNumber;
    cell.fValue = v;
    cell.fNumberFormat = format;
  };
  TNumericalData d;
  // Without joined forms there is nothing to compare, so the cell has no value, which is different
  // from an entropy of 0.
  if (relativeEntropy && !lemmaView) {
    setNumber(kNoValue, 0);
  } else if (lemmaView) {
    switch (column) {
      // Column 7 of NumericalData is the lemma total, so the frequency column shows head word and
      // forms together. The row passed is the grid row, not entryRow: NumericalData maps it
      // itself, and with the order {2, 0, 1} a second mapping would turn row 0 into entry 1
      // instead of 2.
      case 2: NumericalData(7, row, d); setNumber(d.fValue, 0); break;
      case 3: {
        NumericalData(7, row, d);
        // The share is worked out anew from the lemma total, since column 3 of NumericalData would
        // give the share of the head word alone.
        const double running = RunningWordsOf(Document().StatsListOfDocument());
        if (running > 0) setNumber(static_cast<float>(AsPercentOrPPMOfTotal(d.fValue, running, GetDisplayWordsPerMillion())), 1);
        else setNumber(d.fValue, 0);
        break;
      }
      case 4:
      case 5:
        // One text can hold several forms of a lemma, so the numbers of texts cannot simply be
        // added. They stay without a value until fNTextsChecked is set.
        if (fNTextsChecked) {
          NumericalData(column, row, d);
          setNumber(d.fValue, column == 5 ? 1 : 0);
        } else {
          setNumber(kNoValue, 0);
        }
        break;
      case 6: setNumber(kNoValue, 0); break;
      default:
        if (relativeEntropy) {
          setNumber(static_cast<float>(RelativeEntropyOfLemmaForms(entryRow)), 1);
        } else {
          NumericalData(column, row, d);
          setNumber(d.fValue, d.fHasDecimals ? 1 : 0);
        }
        break;
    }
  } else {
    NumericalData(column, row, d);
    setNumber(d.fValue, d.fHasDecimals ? 1 : 0);
  }
  // kNoValue is a marker and not a percentage, so it must not be turned into a colour.
  if (IsShareColumn(column) && cell.fValue != kNoValue && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(cell.fValue)));
  cell.fFilled = true;
}

// --- Row operations ---

void TCVWordList::DeleteAllTaggedWords(bool deletingMarked) {
  for (int32_t i = 0; i < Count(); ++i) {
    MyYieldProcess();
    // The entry is fetched after the yield, so no pointer is held while other work may run.
    const TWordlistEntry* e = At(i);
    if (e == nullptr) continue;
    const std::u16string whole = e->WordWithAffixes();
    const bool tagged = whole.find(u'<') != std::u16string::npos && whole.find(u'>') != std::u16string::npos;
    // Every row is set one way or the other. With deletingMarked true the tagged rows are deleted
    // and the untagged ones restored; with false it is the reverse. Earlier deletions do not
    // survive this call.
    SetDeleted(i, tagged == deletingMarked);
  }
}

void TCVWordList::AddASpaceToWordNumber(int32_t n) {
  // U+200B is a zero-width space: the word looks the same but no longer equals its twin.
  if (TWordlistEntry* e = At(n)) e->data.fWord.push_back(u'\u200B');
}

void TCVWordList::MergeEqualWords(const TEqualWordsPair& pair) {
  TWordlistEntry* gone = At(pair.fDelete);
  TWordlistEntry* kept = At(pair.fKeep);
  // A pair naming the same row twice is refused too; it would double the frequency and delete the
  // only copy.
  if (gone == nullptr || kept == nullptr || gone == kept) return;
  SetModified(kModifiedEdited);
  // The row is marked and not taken out, so the row numbers in other pairs from
  // CheckForEqualStrings still hold. Only the frequency is carried over to the kept row.
  SetDeleted(pair.fDelete, true);
  kept->data.fFreq += gone->data.fFreq;
}

// Only neighbours are compared, so equal words are found only where they stand next to each other,
// as they do when the list is in word order.
std::vector<TEqualWordsPair> TCVWordList::CheckForEqualStrings() const {
  std::vector<TEqualWordsPair> pairs;
  for (int32_t i = 1; i < Count(); ++i) {
    const TWordlistEntry* a = At(i - 1);
    const TWordlistEntry* b = At(i);
    if (a == nullptr || b == nullptr || CompareWords(*a, *b) != 0) continue;
    TEqualWordsPair p;
    // The row with the lower frequency is to go. On a tie the later row is kept: with 3 and 3, row
    // i - 1 is deleted and row i stays.
    if (b->data.fFreq < a->data.fFreq) {
      p.fDelete = i;
      p.fKeep = i - 1;
    } else {
      p.fDelete = i - 1;
      p.fKeep = i;
    }
    p.fDeleteWord = At(p.fDelete)->data.fWord;
    p.fKeepWord = At(p.fKeep)->data.fWord;
    pairs.push_back(std::move(p));
  }
  return pairs;
}

double TCVWordList::RelativeEntropyOfLemmaForms(int32_t row) const {
  const TWordlistEntry* e = At(row);
  return e ? RelativeEntropyOfLemmaForms(*e) : 0;
}

double TCVWordList::RelativeEntropyOfLemmaForms(const TWordlistEntry& e) const {
  if (!e.HasJoined()) return 0;
  // The head word's own frequency counts as one of the outcomes, beside those of its forms.
  std::vector<int64_t> counts{e.data.fFreq};
  for (const auto& j : e.JoinList())
    if (j) counts.push_back(j->MainWordFrequency());
  return RelativeEntropy(counts, Document().DocumentRelativeEntropyBasis());
}

// Divides the entropy of the counts by the highest it could be for the number of outcomes, so an
// even spread gives 1. {1, 1} gives 1 and {3, 1} about 0.81. Negative counts are taken as 0.
double RelativeEntropy(const std::vector<int64_t>& counts, int32_t basis) {
  // One count would make the divisor log(1), which is 0.
  if (counts.size() < 2) return 0;
  double total = 0;
  for (int64_t c : counts) total += static_cast<double>(std::max<int64_t>(c, 0));
  if (total <= 0) return 0;
  double h = 0;
  for (int64_t c : counts) {
    // A zero count adds nothing, and its logarithm must not be taken.
    if (c <= 0) continue;
    const double p = static_cast<double>(c) / total;
    h -= p * std::log(p);
  }
  // A basis of 2 or more replaces the number of counts: {1, 1} on a basis of 4 gives 0.5. Without
  // one, zero counts still count as outcomes, so {1, 1, 0} gives about 0.63.
  const double outcomes = basis >= 2 ? basis : static_cast<double>(counts.size());
  return h / std::log(outcomes);
}

// Counts the starts of words, so repeated, leading and closing blanks do no harm: "  in  the end "
// gives 3. Only the blank parts words; a tab counts as part of one.
int32_t WordsInText(std::u16string_view text) {
  int32_t n = 0;
  bool inWord = false;
  for (char16_t c : text) {
    if (c == u' ') inWord = false;
    else if (!inWord) {
      inWord = true;
      ++n;
    }
  }
  return n;
}

}  // namespace corvane
