// The key-word database's grid: its cells, sorts, look-ups, settings text, the file names of
// selected rows, related clusters and text centrality.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include "foundation/statslist.h"
#include "keywords/kwdblist.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/meanandstddev.h"
#include "platform/stats/relationships.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

using S = TKeyWord_Database_settings;

// Column 6 looks at this many associates of a row.
constexpr int32_t kAssociatesShown = 8;
// A text whose mean importance is no higher is left out of the centrality list.
constexpr float kCentralityFloor = 10.0f;
constexpr char16_t kItemSeparator[] = u"\u00B7";

// The cast gives null for an entry of another class, so callers test the result before they read
// database fields.
const TKWDBEntry* AsDBEntry(const TCVBaseListObject& e) { return dynamic_cast<const TKWDBEntry*>(&e); }

// Lower case by the simple one-to-one mappings, so the length stays.
std::u16string LowerCased(std::u16string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // U16_NEXT moves i on by one or two units, which is why the loop has no step of its own. An
  // unpaired surrogate comes back as itself, counts as BMP and is copied as one unit.
  for (size_t i = 0; i < s.size();) {
    UChar32 c;
    U16_NEXT(s.data(), i, s.size(), c);
    c = u_tolower(c);
    if (U_IS_BMP(c)) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(U16_LEAD(c));
      out.push_back(U16_TRAIL(c));
    }
  }
  return out;
}

// b holds a as a whole blank-separated word sequence: at its start followed by a blank, at its
// end after a blank, or between two blanks. Every occurrence of a is looked at, so a word that
// merely begins or ends with a (cats, tomcat) does not count.
bool IsRelatedCluster(std::u16string_view a, std::u16string_view b) {
  // The length test keeps a word from being its own cluster, and an empty a would otherwise be
  // found at position 0 of any text.
  if (a.empty() || b.size() <= a.size()) return false;
  // Moving on by one after a failed hit lets a later one count: for "cat" in "tomcat cat" the hit
  // at 3 fails because "m" stands before it, and the hit at 7 passes with a blank before it and
  // the end of the text after it.
  for (size_t p = b.find(a); p != std::u16string_view::npos; p = b.find(a, p + 1)) {
    const size_t end = p + a.size();
    const bool startsAWord = p == 0 || b[p - 1] == u' ';
    const bool endsAWord = end == b.size() || b[end] == u' ';
    if (startsAWord && endsAWord) return true;
  }
  return false;
}

// A Single in its shortest form ("0.1", not the digits of its double).
std::string SingleText(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminating zero, so the string is cut at r.ptr.
  return std::string(buf, r.ptr);
}

// Puts item in front of text, the separator between them.
void PutInFront(std::u16string& text, std::u16string_view item) {
  // The last item put in stands first: adding A, B and C in turn gives C·B·A.
  std::u16string line(item);
  if (!text.empty()) line += kItemSeparator;
  text = line + text;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells

std::u16string TKWDBList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  if (column != kColTextShare) return std::u16string(heading);
  return HeadingWithNumberType(heading, GetDisplayWordsPerMillion());
}

void TKWDBList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  // The base fills the result first; the cases below then overwrite it for the columns whose
  // values come from the entry's own record.
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  const TKWDBEntry* e = At(row);
  if (e == nullptr) return;
  const TKWDB_entry_rec& d = e->data;
  switch (trueColumn) {
    case kColRow: result.fValue = static_cast<float>(row + 1); break;
    case kColWord:
    case kColClustersOrAssociates:
    case kColSet: result.fValue = 1; break;
    case kColTexts: result.fValue = static_cast<float>(d.n_files); break;
    case kColTextShare: {
      // Against one text when there are no statistics, so the share is never a division by 0.
      const int32_t texts = std::max(fStatsFileList ? fStatsFileList->Count() : 0, 1);
      // The display mode is stored before the value is worked out because the call below reads it
      // back, so the number and its stated mode agree. fRaw and fTotal keep the two counts behind
      // the share.
      result.fDisplayMode = GetDisplayWordsPerMillion();
      result.fLabel = U16(Res(R::CVTextFiles));
      result.fRaw = d.n_files;
      result.fTotal = texts;
      result.fHasDecimals = true;
      result.fValue = static_cast<float>(AsPercentOrPPMOfTotal(d.n_files, texts, result.fDisplayMode));
      break;
    }
    case kColFreq: result.fValue = static_cast<float>(d.overall_tokenfreq); break;
    case kColAssociates: result.fValue = static_cast<float>(e->associates ? e->associates->Count() : 0); break;
    default: break;  // computed columns: the list base gave their values
  }
}

std::u16string TKWDBList::ClustersOrAssociatesText(const TKWDBEntry& e) const {
  std::u16string text;
  // The setting picks one kind of content for the whole column. A row without clusters stays blank
  // while clusters are shown; it does not fall back to its associates.
  if (fSettings.Get(S::related_clusters_shown)) {
    for (const std::u16string& cluster : e.data.related_clusters.Lines())
      if (!cluster.empty()) PutInFront(text, LowerCased(cluster));
    return text;
  }
  if (!e.associates) return text;
  // The limit applies before the filter: with 12 associates, of which three among the first eight
  // are not worthy of display, five are shown and the ninth is not looked at.
  const int32_t n = std::min(e.associates->Count(), kAssociatesShown);
  for (int32_t i = 0; i < n; ++i) {
    const TKWDBAssociateEntry* a = e.associates->At(i);
    if (a == nullptr || !a->WorthyOfDisplay()) continue;
    // An associate holds the number of its base word, not the text, so the word is looked up here.
    // A number that yields no word is skipped and leaves no stray separator.
    const std::u16string word = BaseWord(a->data.parent_base_word_entry_number);
    if (!word.empty()) PutInFront(text, LowerCased(word));
  }
  return text;
}

void TKWDBList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (cell.fFilled) return;
  // The mark is set before the row is tested, so a row without an entry becomes a finished blank
  // cell.
  cell.fFilled = true;
  const TKWDBEntry* e = At(row);
  if (e == nullptr) return;
  switch (column) {
    case kColWord: cell.fText = WordOf(*e); return;
    case kColClustersOrAssociates: cell.fText = ClustersOrAssociatesText(*e); return;
    default: break;
  }
  NumberCellOfData(column, row, cell);
  // kNoValue is tested first so that the marker is not coloured as if it were a percentage. The
  // value is rounded to a whole number for the colour, 2.5 becoming 3.
  if (column == kColTextShare && cell.fValue != kNoValue && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(cell.fValue)));
}

// ---------------------------------------------------------------------------------------------
// Sorts

int32_t TKWDBList::CompareWordWith(const TCVBaseListObject& entry, std::u16string_view word) const {
  // A list in descending word order is searched the other way round by the base's search.
  return BaseStringComparison(entry.MainWordOnly(), word, kCaseInsensitive);
}

int32_t TKWDBList::CompareWordsReverse(const TCVBaseListObject& entry) const {
  return TCVBaseLemmaMatchCapableList::CompareWordsReverse(entry);
}

// Without a level, the comparison works against the base values of level 0.
TEntryCompare TKWDBList::ComparisonFor(int32_t sort) const { return ComparisonFor(sort, 0); }

// The returned function holds this list and the level, not the base values. It reads fSortText or
// fSortBase when it is called, so SetBase can change the base without a new comparison being
// built. The list must outlive the function, and the level must lie within the sort levels, as it
// is used as an index unchecked.
TEntryCompare TKWDBList::ComparisonFor(int32_t sort, int32_t level) const {
  const size_t l = static_cast<size_t>(level);
  switch (sort) {
    case kSortWord:
      return [this, l](const TCVBaseListObject& e) { return CompareWordWith(e, fSortText[l]); };
    case kSortCategory:
      return [this, l](const TCVBaseListObject& e) {
        return BaseStringComparison(e.GetCategory(), fSortText[l], kCaseSensitive);
      };
    case kSortReversed:
      return [this, l](const TCVBaseListObject& e) {
        // Reversing the letters sorts words by their endings: "cat" is compared as "tac". The base
        // text in fSortText has to be reversed in the same way, which SetBase does.
        std::u16string w = e.MainWordOnly();
        std::reverse(w.begin(), w.end());
        return BaseStringComparison(w, fSortText[l], kCaseSensitive);
      };
    case kSortTexts:
    case kSortFreq:
    case kSortAssociates:
    case kSortClustersOrAssociates:
      return [this, l, sort](const TCVBaseListObject& e) {
        const TKWDBEntry* a = AsDBEntry(e);
        const TKWDBEntry* b = fSortBase[l];
        // An entry of another class, or a level whose base is not set, counts as equal.
        if (a == nullptr || b == nullptr) return 0;
        // The counts are widened to one 64-bit type, and a row without an associates list counts
        // as 0.
        const auto number = [this, sort](const TKWDBEntry& x) -> int64_t {
          const int64_t associates = x.associates ? x.associates->Count() : 0;
          switch (sort) {
            case kSortTexts: return x.data.n_files;
            case kSortFreq: return x.data.overall_tokenfreq;
            case kSortAssociates: return associates;
            default:
              // The clusters or associates column sorts by how many items of the displayed kind a
              // row has, following the same setting as ClustersOrAssociatesText.
              return fSettings.Get(S::related_clusters_shown) ? x.data.related_clusters.Count() : associates;
          }
        };
        return IntegerComparison(number(*a), number(*b));
      };
    // The empty function tells Set1Sort that there is no comparison here for this key.
    default: return {};
  }
}

void TKWDBList::Set1Sort(int32_t level, int32_t sort) {
  // This test comes first because ComparisonFor builds functions that index the level arrays
  // without a check.
  if (level < 0 || level >= TSortSettings::kLevels) return;
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  // Key 2 keeps the base's comparison.
  if (TEntryCompare c = ComparisonFor(sort, level)) SetStageComparison(level, std::move(c));
}

// Takes the entry that the comparisons of this stage measure others against. The text is copied,
// but fSortBase keeps a plain pointer, so the entry must stay alive while the numeric sorts use
// it.
void TKWDBList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (stage < 0 || stage >= TSortSettings::kLevels) return;
  const size_t l = static_cast<size_t>(stage);
  fSortBase[l] = AsDBEntry(entry);
  // The text is prepared for the key now set at this stage, so the key has to be chosen before the
  // base. These cases must match the texts ComparisonFor compares: category with category,
  // reversed with reversed.
  switch (GetSortSystem(stage)) {
    case kSortCategory: fSortText[l] = entry.GetCategory(); break;
    case kSortReversed:
      fSortText[l] = entry.MainWordOnly();
      std::reverse(fSortText[l].begin(), fSortText[l].end());
      break;
    default: fSortText[l] = entry.MainWordOnly(); break;
  }
}

int32_t TKWDBList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  // Set columns are recognised by asking the list, so they are dealt with before the fixed column
  // numbers.
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  switch (trueColumn) {
    case kColWord: return fWordColumnDisplay == kWordShownReversed ? kSortReversed : kSortWord;
    // The text count and its share need one sort between them, because the share divides the count
    // by the same total in each row.
    case kColTexts:
    case kColTextShare: return kSortTexts;
    case kColFreq: return kSortFreq;
    case kColAssociates: return kSortAssociates;
    case kColClustersOrAssociates: return kSortClustersOrAssociates;
    default: return kSortWord;
  }
}

void TKWDBList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, kSortTexts);
  SetSortAscending(0, false);  // most texts first
}

void TKWDBList::EnsureAlphabeticalAscendingSort() {
  // The reset must come first: it leaves level 0 sorting by texts in descending order, which the
  // calls below then replace.
  SetSortSettingsToDefault(false);
  SetMainSortAlphabetical(true);
  Set1Sort(0, kSortWord);
  SetSortAscending(0, true);
}

// ---------------------------------------------------------------------------------------------
// Look-ups and the word cloud

int32_t TKWDBList::Find_Word(std::u16string_view word) {
  // The comparison is stored for the search that follows, so it holds its own copy of the word
  // rather than a view of the caller's text.
  SetSearchComparison(
      [this, w = std::u16string(word)](const TCVBaseListObject& e) { return CompareWordWith(e, w); });
  return BaseSearch();
}

TCloudDatum TKWDBList::GetNextCloudDatum() {
  const int32_t row = CloudCursor();
  // The cursor moves on before the row is tested, so a row without an entry cannot hold it in
  // place. Such a row, or one past the end, gives an empty datum.
  SetCloudCursor(row + 1);
  const TKWDBEntry* e = At(row);
  if (e == nullptr) return {};
  return {WordOf(*e), static_cast<double>(e->data.overall_tokenfreq), row + 1};
}

std::vector<std::u16string> TKWDBList::SelectedStatsFilenames(int32_t OfADataRow) const {
  std::vector<std::u16string> names = TCVBaseLemmaMatchCapableList::SelectedStatsFilenames();
  if (fStatsFileList == nullptr) return names;
  // A negative row number means the whole list. Row 4 gives the range 4 to 4, and a row past the
  // end gives a first above the last, so the loop does not run.
  const int32_t first = OfADataRow >= 0 ? OfADataRow : 0;
  const int32_t last = OfADataRow >= 0 ? std::min(OfADataRow, Count() - 1) : Count() - 1;
  for (int32_t row = first; row <= last; ++row) {
    const TKWDBEntry* e = At(row);
    if (e == nullptr) continue;
    for (int32_t t : e->data.KWDB_file_numbers_1Based) {
      if (t < 1 || t > fStatsFileList->Count()) continue;  // a text the statistics do not hold
      std::u16string name = fStatsFileList->GetFilenameRec(t - 1).filename;
      // The look through the names gathered so far, those of the base included, keeps out
      // duplicates and leaves the names in the order they were first met.
      if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  return names;
}

// ---------------------------------------------------------------------------------------------
// The settings text

std::vector<std::u16string> TKWDBList::DetailsOfCurrentSettings() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::DetailsOfCurrentSettings();
  const auto add = [&lines](const std::string& line) { lines.push_back(U16(line)); };
  add(FormatResource(R::CVDatabaseNTotalFiles, static_cast<double>(database_total_text_files)));
  add(FormatResource(R::CVMinimumKWSPerTextForDatabase, fSettings.Get(S::min_kws_per_text)));
  add(FormatResource(R::CVNegativeKWsExcludedIs, true));  // negative key words never enter a database
  add(FormatResource(R::CVMinimumTextsForDatabase, fSettings.Get(S::min_texts)));
  add(FormatResource(R::CVAssociateProcedure, RelationshipAsString(fSettings.Get(S::associate_procedure))));
  add(FormatResource(R::CVMinimumAssociateStrength, SingleText(fSettings.Get(S::min_associate_strength))));
  add(FormatResource(R::CVMinimumAssociateTextsForDatabase, fSettings.Get(S::min_associate_texts)));
  return lines;
}

// ---------------------------------------------------------------------------------------------
// Related clusters

void TKWDBList::ComputeRelatedClusters() {
  int32_t found = 0;
  const int32_t rows = Count();
  // The words are fetched once up front, since the loops below compare them in pairs: 1,000 rows
  // make 499,500 comparisons.
  std::vector<std::u16string> words(static_cast<size_t>(rows));
  for (int32_t i = 0; i < rows; ++i)
    if (const TKWDBEntry* e = At(i)) words[static_cast<size_t>(i)] = WordOf(*e);
  for (int32_t i = 0; i < rows; ++i) {
    // The product is made in 64 bits because row × 100 would overflow 32 bits from about 21.5
    // million rows. An empty list never reaches the division.
    ProgressClass().OverallPercent(static_cast<int32_t>(int64_t{i} * 100 / rows));
    TKWDBEntry* e = At(i);
    if (e == nullptr) continue;
    // Clearing first means that a second run does not add the same clusters again.
    e->data.related_clusters.Clear();
    const std::u16string& a = words[static_cast<size_t>(i)];
    // Starting at -1 makes the first percentage count as a change. After that, progress is
    // reported when the whole number changes, not for each pair.
    int32_t shown = -1;
    for (int32_t j = i + 1; j < rows; ++j) {
      if (const int32_t percent = static_cast<int32_t>(int64_t{j} * 100 / rows); percent != shown) {
        ShowThisPercent(percent);
        shown = percent;
      }
      MyYieldProcess();
      const std::u16string& b = words[static_cast<size_t>(j)];
      if (!IsRelatedCluster(a, b)) continue;
      e->data.related_clusters.Add(b);
      ++found;
    }
  }
  // The count is of pairs found, so a cluster related to two words counts twice. With none found,
  // the flag goes off and the column and its sort use associates again.
  fSettings.Set(S::related_cluster_count, found);
  fSettings.Set(S::related_clusters_shown, found > 0);
}

// ---------------------------------------------------------------------------------------------
// Text centrality

void TKWDBList::GenerateTextCentralityScores(std::vector<TTextFileCentralityRec>& centralities) {
  // The output is emptied before the early return, so a caller without statistics does not keep
  // older scores.
  centralities.clear();
  if (fStatsFileList == nullptr) return;
  fStatsFileList->ClearCentralityScores();
  const int32_t texts = fStatsFileList->Count();
  // There is one record for each text, with the index equal to its 0-based number; the loops below
  // rely on this when they turn a 1-based file number into an index.
  centralities.resize(static_cast<size_t>(texts));
  for (int32_t i = 0; i < texts; ++i) centralities[static_cast<size_t>(i)].file_number_0based = i;
  const int32_t minTexts = fSettings.Get(S::min_associate_texts);
  for (int32_t row = 0; row < Count(); ++row) {
    MyYieldProcess();
    const TKWDBEntry* e = At(row);
    if (e == nullptr || e->data.n_files <= minTexts) continue;
    for (int32_t t : e->data.KWDB_file_numbers_1Based) {
      if (t < 1 || t > texts) continue;  // a text the statistics do not hold
      TTextFileCentralityRec& c = centralities[static_cast<size_t>(t - 1)];
      // The two lists grow together, so the same index in both belongs to one key word. The
      // importance is the word's frequency in the whole database, not in this text.
      c.KW_Numbers.push_back(e->data.base_word_entry_number);
      c.KWDB_importance.push_back(static_cast<float>(e->data.overall_tokenfreq));
    }
  }
  for (TTextFileCentralityRec& c : centralities) {
    // A text that gathered no key words has nothing to average and keeps its cleared score.
    if (c.KWDB_importance.empty()) continue;
    MyYieldProcess();
    const TMeanAndSD m = MeanAndStdDev(std::span<const float>(c.KWDB_importance));
    // Importances of 10, 20 and 30 give a mean of 20. The score goes into the record and also into
    // the statistics list, which is where TextCentralityScoresAsStringlist reads it.
    c.score = {static_cast<float>(m.mean), static_cast<float>(m.std_dev)};
    fStatsFileList->SetCentralityScore(c.file_number_0based, c.score);
  }
}

std::vector<TStringWithMeanAndSD> TKWDBList::TextCentralityScoresAsStringlist(
    const std::vector<TTextFileCentralityRec>& centralities) const {
  std::vector<TStringWithMeanAndSD> items;
  if (fStatsFileList == nullptr) return items;
  for (int32_t i = 0; i < fStatsFileList->Count(); ++i) {
    const TCentralityScore score = fStatsFileList->GetCentralityScore(i);
    // A mean of exactly 10 is left out and 10.5 stays. Written as a negated "greater than", the
    // test also drops a mean that is not a number.
    if (!(score.mean > kCentralityFloor)) continue;
    TStringWithMeanAndSD item;
    item.text = fStatsFileList->GetFilenameRec(i).filename;
    item.mean = score.mean;
    item.std_dev = score.std_dev;
    // The key words come from the caller's records, which must be in text order as
    // GenerateTextCentralityScores leaves them. A text beyond their end is still listed, without
    // words.
    if (static_cast<size_t>(i) < centralities.size())
      for (int32_t n : centralities[static_cast<size_t>(i)].KW_Numbers)
        if (const std::u16string* w = BaseWordPointer(n)) AddToListWithSeparatorIfNeeded(item.words, *w, u",");
    items.push_back(std::move(item));
  }
  // The lowest mean comes first, and texts with equal means keep their order in the statistics
  // list.
  std::stable_sort(items.begin(), items.end(),
                   [](const TStringWithMeanAndSD& a, const TStringWithMeanAndSD& b) { return a.mean < b.mean; });
  return items;
}

}  // namespace corvane
