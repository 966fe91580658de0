// The key-word list: construction, rows, cells, the settings text and lemma lines.
#include "keywords/keywordlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/corvaneholder.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"
#include "platform/stats/relationships.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

// The p value as the settings text shows it: plain decimals down to 1e-10, else with an exponent.
std::u16string PValueStr(double p) {
  char buf[64];
  // Zero goes through the plain branch too, so it reads "0" and not as an exponent form.
  if (p >= 1e-10 || p <= 0) {
    std::snprintf(buf, sizeof buf, "%.10f", p);
    std::string s = buf;
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    // With the zeros gone a whole number still ends in its point: 1 is printed as "1.0000000000",
    // cut to "1." and then to "1", while 0.05 has already ended as "0.05".
    if (!s.empty() && s.back() == '.') s.pop_back();
    return U16(s);
  }
  std::snprintf(buf, sizeof buf, "%.2E", p);
  return U16(buf);
}

}  // namespace

std::u16string PValueText(double p) {
  // This test must come first: a NaN also fails p > 0 and would otherwise be shown as "0".
  if (std::isnan(p)) return {};
  if (!(p > 0)) return u"0";
  char buf[64];
  if (p >= 1e-4) {
    // %g keeps plain decimals down to 1e-4 and drops trailing zeros.
    std::snprintf(buf, sizeof buf, "%.4g", p);
    return U16(buf);
  }
  std::snprintf(buf, sizeof buf, "%.1E", p);
  // The exponent without its padding zeros: 3.2E-61, 1.0E-5.
  std::string s = buf;
  const size_t e = s.find('E');
  // Without an exponent, or with nothing after its sign, there are no digits to trim and the text
  // is kept as printed.
  if (e == std::string::npos || e + 2 >= s.size()) return U16(s);
  // The sign stands at e + 1 and the digits begin at e + 2. In "1.0E-05" e is 3, so digits moves
  // from 5 to 6 and the result is "1.0E-5". The loop stops at the last character, which keeps at
  // least one digit.
  size_t digits = e + 2;
  while (digits + 1 < s.size() && s[digits] == '0') ++digits;
  return U16(s.substr(0, e + 1) + (s[e + 1] == '-' ? "-" : "") + s.substr(digits));
}

TKeyWordList::TKeyWordList(TCVBaseHolder* APatrao, TEntryFactory TheEntriesClass, int32_t signature, int32_t)
    : TCVBaseLemmaMatchCapableList(APatrao, std::move(TheEntriesClass), signature, kListKeyWords, kGridKind),
      fKWStats(std::make_unique<TCVStatsList>(APatrao, CurrentSignature(current_tool_var))) {
  // The entries choose their stream layout by this list's version number, so it must cover the
  // layout that they write.
  RaiseVersionNumber(kListVersion);
  // During construction this virtual call reaches the version of this class, not an override in a
  // class derived from it.
  SetSortSettingsToDefault(true);
}

// The statistics are released before the other members and before the base part of the list.
TKeyWordList::~TKeyWordList() { fKWStats.reset(); }

// --- Rows ---

std::vector<std::u16string> TKeyWordList::KWSAsStringList() const {
  std::vector<std::u16string> words;
  // Rows that hold no key-word entry are skipped, so the result can be shorter than this and its
  // positions need not equal row numbers.
  words.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i)
    if (const TKeyWordEntry* e = At(i)) words.push_back(e->data.word);
  return words;
}

int32_t TKeyWordList::AddKeyWord(TKeyword_entry_rec d) {
  // The entry gets this list as its parent and through it the holder. The record is moved on, so
  // its strings and notes are not copied again here.
  return Add(std::make_unique<TKeyWordEntry>(this, std::move(d)));
}

TKeyword_entry_rec TKeyWordList::KeywordData(int32_t ARow) const {
  const TKeyWordEntry* e = At(ARow);
  return e ? e->data : TKeyword_entry_rec();
}

std::u16string TKeyWordList::KWWordAsString(int32_t row) const {
  const TKeyWordEntry* e = At(row);
  return e ? TagDisplayedWord(e->data, TagDisplay()) : std::u16string();
}

// With max_wanted 500, finding 812 and holding 500 answers true. Finding 300 and holding 280
// answers false, as the limit did not cause the difference. A negative max_wanted counts as 0.
bool TKeyWordList::LimitReached() const {
  // Rows were cut when more were found than wanted and than the list holds.
  return n_actually_obtained > std::max(KWSettings.Get(K::max_wanted), 0) && n_actually_obtained > Count();
}

uint8_t TKeyWordList::TagDisplay() const {
  // The document's own setting wins. A missing holder, or one of another class, falls through to
  // the list's text settings.
  if (const auto* doc = dynamic_cast<const TCorvaneholder*>(Holder()))
    return doc->TextSettings().Get(TTextsett_rec32::TagDisplay);
  return GetTextSettings().Get(TTextsett_rec32::TagDisplay);
}

std::u16string TKeyWordList::TagDisplayedWord(const TKeyword_entry_rec& d, uint8_t display) {
  switch (display) {
    case 1:
    case 2: return d.WordWithAffixes();
    case 3: return d.prefix + d.suffix;
    default: return d.word;
  }
}

double TKeyWordList::RelativeEntropyOfLemmaForms(int32_t row) const {
  const TKeyWordEntry* e = At(row);
  return e ? RelativeEntropyOf(*e) : 0;
}

// Measures how evenly the occurrences are spread over the head word and its joined forms.
// Frequencies 30 and 10 give shares 0.75 and 0.25 and an entropy of about 0.562. Divided by log 2
// for two forms that is about 0.811; with a basis of 4 it is about 0.406.
double TKeyWordList::RelativeEntropyOf(const TKeyWordEntry& e) const {
  if (!e.HasJoined()) return 0;
  std::vector<int64_t> counts{e.data.Freq()};
  for (const auto& j : e.JoinList())
    if (j) counts.push_back(j->MainWordFrequency());
  const auto* doc = dynamic_cast<const TCorvaneholder*>(Holder());
  const int32_t basis = doc ? doc->GetRelativeEntropyBasis() : 0;
  // Entropy of the forms' shares over the logarithm of the basis (of the number of forms when
  // the basis is below 2).
  double total = 0;
  for (int64_t c : counts) total += static_cast<double>(std::max<int64_t>(c, 0));
  // Without occurrences there are no shares, and the division below would be by zero.
  if (total <= 0) return 0;
  double h = 0;
  for (int64_t c : counts) {
    // The logarithm of 0 is not finite, so an empty form adds nothing to the entropy. It still
    // counts as a form in counts.size() and so lowers the result when no basis is set.
    if (c <= 0) continue;
    const double p = static_cast<double>(c) / total;
    h -= p * std::log(p);
  }
  const double outcomes = basis >= 2 ? basis : static_cast<double>(counts.size());
  return h / std::log(outcomes);
}

std::pair<float, bool> TKeyWordList::NumericalDataAndNegative(int32_t ACol, int32_t ARow) {
  TNumericalData d;
  // This call copies the row's record into ftemp_KW_Rec, from which the flag is then read, so the
  // two steps cannot change places.
  NumericalData(ACol, ARow, d);
  return {d.fValue, ftemp_KW_Rec.Negative()};
}

bool TKeyWordList::BasedOnOneTextFile() const {
  const TCVStatsList* stats = fDocumentStats ? fDocumentStats : fKWStats.get();
  return stats != nullptr && stats->Count() == 1;
}

// --- Cells ---

std::u16string TKeyWordList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  if (column != kColFreqShare && column != kColRefShare) return std::u16string(heading);
  // npos is the largest value of its type, so min picks the earlier mark found and gives npos only
  // when neither occurs. A heading "Freq. %" keeps "Freq. " and gets the current unit after it.
  const size_t from = std::min(heading.find(u'%'), heading.find(u"per "));
  if (from == std::u16string_view::npos) return std::u16string(heading);
  return std::u16string(heading.substr(0, from)) + HeadingFromNumberType(GetDisplayWordsPerMillion());
}

void TKeyWordList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  const TKeyWordEntry* e = At(row);
  if (e == nullptr) return;
  // The copy outlives the call, which lets NumericalDataAndNegative read the flag of the same row
  // afterwards.
  ftemp_KW_Rec = e->data;
  const TKeyword_entry_rec& r = ftemp_KW_Rec;
  const bool textsMode = KWSettings.Get(K::texts_not_tokens);
  // A share of a side's total; no value unless the total is at least 1.
  auto share = [&](int32_t value, int32_t total, R label) {
    result.fDisplayMode = GetDisplayWordsPerMillion();
    result.fLabel = Res16(label);
    result.fRaw = value;
    result.fTotal = total;
    result.fHasDecimals = true;
    // As a percentage, 50 of a total of 20,000 gives 0.25. The raw count and the total are passed
    // on beside the share, even when a total of 0 leaves it without a value.
    result.fValue = total > 0 ? static_cast<float>(AsPercentOrPPMOfTotal(value, total, result.fDisplayMode)) : kNoValue;
  };
  switch (trueColumn) {
    case kColRow: result.fValue = static_cast<float>(row + 1); break;
    case kColFreq: result.fValue = static_cast<float>(r.Freq()); break;
    case kColFreqShare:
      // Index 0 of the settings is the study side and index 1 the reference side. In texts mode
      // the count and the total change together, so texts are never divided by tokens.
      if (textsMode) share(r.NTexts(), KWSettings.Get(K::n_texts, 0), R::CVTextFiles);
      else share(r.Freq(), KWSettings.Get(K::running_words, 0), R::CVTokens);
      break;
    case kColTexts: result.fValue = static_cast<float>(NFilesCorrected(r.NTexts(), BasedOnOneTextFile())); break;
    case kColRefFreq: result.fValue = static_cast<float>(r.RefFreq()); break;
    case kColRefShare:
      if (textsMode) share(r.RefNTexts(), KWSettings.Get(K::n_texts, 1), R::CVTextFiles);
      else share(r.RefFreq(), KWSettings.Get(K::running_words, 1), R::CVTokens);
      break;
    case kColBIC:
      // A record without the score holds 0, which would look like a real result; the list's flag
      // turns it into no value.
      result.fValue = has_BIC_Scores ? r.BICScore() : kNoValue;
      result.fHasDecimals = true;
      break;
    case kColKeyness:
      result.fValue = r.Keyness();
      result.fHasDecimals = true;
      break;
    case kColLogRatio:
      result.fValue = has_LOGR_scores ? r.LogRatio() : kNoValue;
      result.fHasDecimals = true;
      break;
    case kColP:
      // Probix answers the upper tail at |keyness|: never below 0, negative key words included.
      result.fValue = static_cast<float>(Probix(r.Keyness()));
      result.fHasDecimals = true;
      break;
    case kColLemmas: {
      // The sum is kept in 64 bits, as several 32-bit frequencies together can exceed what 32 bits
      // hold.
      int64_t total = GetTotalJoinedFreq(row);
      // A head word of 120 with a joined total of 40 gives 160, or 40 when
      // GetLemmaHeadWordFreqOnly answers true.
      if (!GetLemmaHeadWordFreqOnly()) total += r.Freq();
      result.fValue = static_cast<float>(total);
      break;
    }
    default: ParsedNumericalData(trueColumn, row, result); break;  // computed columns
  }
}

// Each form is followed by its number in brackets and a space, as in "goes[12] went[7]". The last
// space is trimmed, and a row without forms gives an empty text.
std::u16string TKeyWordList::JoinedFormsText(const TKeyWordEntry& e) const {
  std::u16string out;
  for (const auto& j : e.JoinList()) {
    if (!j) continue;
    out += j->MainWordPrefix() + j->MainWordOnly() + j->MainWordSuffix();
    out += u"[" + U16(std::to_string(j->JoinedWordDatum())) + u"] ";
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

void TKeyWordList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // The base goes first and may hide the cell or fill it itself; in both cases its result stands.
  if (!cell.fVisible || cell.fFilled) return;
  const TKeyWordEntry* e = At(row);
  // Set before the row is tested, so a row without an entry counts as a finished, blank cell.
  cell.fFilled = true;
  if (e == nullptr) return;
  if (column == kColKeyWord) {
    // The choices must agree with TagDisplayedWord. Here the affixes stay in fields of their own
    // for displays 1 and 2, where that method joins them.
    switch (TagDisplay()) {
      case 1:
      case 2:
        cell.fPrefix = e->data.prefix;
        cell.fText = e->data.word;
        cell.fSuffix = e->data.suffix;
        break;
      case 3: cell.fText = e->data.prefix + e->data.suffix; break;
      default: cell.fText = e->data.word; break;
    }
    return;
  }
  // The cell lists the forms themselves, while NumericalData answers their total frequency for the
  // same column.
  if (column == kColLemmas) {
    cell.fText = JoinedFormsText(*e);
    return;
  }
  NumberCellOfData(column, row, cell);
  // The p cell is corrected after the general number formatting, which would otherwise overwrite
  // these values.
  if (column == kColP) {
    // The p value as a Double (a Single holds none below about 1e-45) and as the grid reads it.
    cell.fValue = Probix(e->data.Keyness());
    cell.fText = PValueText(cell.fValue);
    cell.fNumberFormat = kNumberShownAsText;
  }
  // The colour follows the share in the unit on display, rounded to a whole number: 12.6 is looked
  // up as 13. Cells without a value are left uncoloured.
  if ((column == kColFreqShare || column == kColRefShare) && cell.fValue != kNoValue && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(cell.fValue)));
}

TCloudDatum TKeyWordList::GetNextCloudDatum() {
  const int32_t row = CloudCursor();
  // The cursor moves before the row is looked at, so a row without an entry cannot hold up the
  // sequence.
  SetCloudCursor(row + 1);
  const TKeyWordEntry* e = At(row);
  if (e == nullptr) return {};
  // Halves round away from zero: 15.5 becomes 16 and -15.5 becomes -16. Rows are counted from 1
  // here, which keeps the first row distinct from the zero of an empty answer.
  return {e->data.word, std::round(static_cast<double>(e->data.Keyness())), row + 1};
}

// --- Joined forms ---

void TKeyWordList::AddJoinedWordDataToStringlist(int32_t row, TStringsWithObjects& lines) const {
  // The number travels as the object beside the text, not inside it as in JoinedFormsText.
  for (const auto& j : GetJoinListAndDetails(row))
    if (j) lines.push_back({j->MainWordPrefix() + j->MainWordOnly() + j->MainWordSuffix(), j->JoinedWordDatum()});
}

std::vector<std::u16string> TKeyWordList::LemmaListFromThisList() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::LemmaListFromThisList();
  for (int32_t i = 0; i < Count(); ++i) {
    const TKeyWordEntry* e = At(i);
    if (e == nullptr || !e->HasJoined()) continue;
    std::u16string line = e->data.WordWithAffixes() + u" -> ";
    // Empty joins are skipped, so the position in the join list cannot tell whether a comma is
    // due. The result reads like "go -> goes,went".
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

// --- The settings text ---

std::vector<std::u16string> TKeyWordList::DetailsOfCurrentSettings() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::DetailsOfCurrentSettings();
  const K& k = KWSettings;
  // The resource texts are assembled as narrow strings and become UTF-16 only here, which is why
  // the wide settings values are passed through U8 first.
  auto add = [&lines](const std::string& line) { lines.push_back(U16(line)); };
  add(FormatResource(R::CVSourceFilename, k.Get(K::source_name)));
  add(std::string(Res(R::CVStudyWordlist)) + "=" + U8(k.Get(K::study_wordlists)));
  add(std::string(Res(R::CVReferenceCorpus)) + "=" + U8(k.Get(K::reference_corpus)));
  add(FormatResource(R::CVProcedureEquals, RelationshipAsString(kRelLogLikelihood)));
  add(FormatResource(R::CVProcedureEquals, Res(R::CVBIC_Score)));
  add(FormatResource(R::CVProcedureEquals, RelationshipAsString(kRelLogRatio)));
  add(FormatResource(R::CVMinimumFloatIs, Res(R::CVLogRatio), k.Get(K::min_log_ratio)));
  add(FormatResource(R::CVMinimumFloatIs, Res(R::CVBIC_Score), k.Get(K::min_BIC)));
  add(FormatResource(R::CVPValueIs, PValueStr(k.Get(K::max_p_value))));
  // The same minimum serves both modes: it counts texts when texts are compared and occurrences
  // otherwise, and the label has to say which.
  if (k.Get(K::texts_not_tokens)) {
    add(FormatResource(R::CVProcedureEquals, Res(R::CVTextDispersion)));
    add(FormatResource(R::CVMinimumXIs, Res(R::CVTexts), k.Get(K::min_frequency)));
  } else {
    add(FormatResource(R::CVMinimumXIs, Res(R::CVFrequency), k.Get(K::min_frequency)));
  }
  add(FormatResource(R::CVMaxWantedIs, k.Get(K::max_wanted)));
  add(FormatResource(R::CVNegativeKWsExcludedIs, k.Get(K::exclude_negatives)));
  if (!k.Get(K::several_texts)) {
    // A share of 49 gets the warning mark, 50 does not. With several texts the line is left out
    // altogether.
    const int32_t matched = k.Get(K::matched_percent);
    add(FormatResource(R::CVPercentWordsFoundInRefCorpus, matched) + (matched < 50 ? "***!" : ""));
  }
  // Equal numbers mean that every key word found is still a row. Any difference, whatever removed
  // the rows, leads to the longer report.
  if (n_actually_obtained == Count()) {
    add(FormatResource(R::CVFunctionNFound, Res(R::CVKeywords), Count()));
  } else {
    add(FormatResource(R::CVXReachedYourPresetLimitsY, Res(R::CVEntries), NumberWithSeparators(Count(), 0)));
    // A starting value for the search of the minimum; it stays as it is when the list has no rows.
    double lowest = 2147483648.0;
    for (int32_t i = 0; i < Count(); ++i)
      if (const TKeyWordEntry* e = At(i)) lowest = std::min(lowest, static_cast<double>(e->data.BICScore()));
    // With 812 found and 500 held, 312 are reported as removed. The score beside them is the
    // lowest among the rows still held, not that of a removed one.
    add(FormatResource(R::CVNmanyEntriesFound, n_actually_obtained) + ", " +
        FormatResource(R::CVNmanyRemovedBelowBIC, n_actually_obtained - Count(), lowest));
  }
  return lines;
}

}  // namespace corvane
