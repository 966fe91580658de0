// The word list: lemmas, merging another list, import from lines and joining clusters.
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/index_handler.h"

namespace corvane {
namespace {

// Brings rows of a word list together: forms under their heads, a second list into this one, lines
// of text into an emptied list, and clusters that contain one another. Rows are reached by number,
// so each operation holds back what would move them: a merge adds its new rows after the last
// look-up, and cluster joining gathers its pairs before the first join. A merge takes entries out
// of the other list, so both lists change. An import applies stops, then lemmas, then the sort,
// because the sort also rebuilds the frequency order.
constexpr int32_t kImportPercentMask = 0xFF;    // every 256 lines
// Each mask is a power of two less one, so a number ANDed with it gives 0 once in every 64 or
// 4,096 steps without a division.
constexpr int32_t kJoinMessageMask = 0x3F;      // every 64 rows
constexpr int32_t kJoinPercentMask = 0xFFF;     // every 4,096 pairs

// The product is taken in 64 bits, so large counts do not overflow before the division. An empty
// total gives 0.
int32_t PercentOf(int64_t i, int64_t n) { return n > 0 ? static_cast<int32_t>(i * 100 / n) : 0; }

// Values outside the range stop at its ends instead of wrapping, so a huge total stays a large
// positive number.
int32_t ClampedInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void AddCounts(TWordlistEntry& to, const TWordlistEntry& from) {
  to.data.fFreq += from.data.fFreq;
  to.data.fNTexts += from.data.fNTexts;
}

// Two rows of which one holds the other's words as whole words; b is the earlier row.
struct TClusterPair {
  // The default comparison goes by b, then d, then the flag. JoinClusters relies on this to bring
  // equal pairs together and to handle all the pairs of one earlier row in succession.
  int32_t b = 0;
  int32_t d = 0;
  bool bInsideD = false;  // else d's words lie inside b's
  auto operator<=>(const TClusterPair&) const = default;
};

}  // namespace

// --- Lemmas ---

int32_t TCVWordList::AddABlankEntryWithMainWord(std::u16string_view word) { return AddWord(word, 0); }

// The base does its part first. With the flag set, each row then takes its joined total into its
// own frequency: a head of 10 with a joined total of 5 becomes 15. The sum is clamped, and the
// frequency range is widened to take in the new figure.
void TCVWordList::CheckLemmas(bool adjusting_frequencies_and_zapping) {
  TCVBaseLemmaMatchCapableList::CheckLemmas(adjusting_frequencies_and_zapping);
  if (!adjusting_frequencies_and_zapping) return;
  for (int32_t i = 0; i < Count(); ++i) {
    if (TWordlistEntry* e = At(i)) {
      e->data.fFreq = ClampedInt32(e->data.fFreq + e->TotalJoinedDatum());
      WidenFrequencyRange(e->data.fFreq);
    }
  }
  // This waits until the loop has finished, so the totals are taken while the joined entries are
  // as the base left them.
  Zap();
}

// Adds one line for each row with joined forms to the base's lines, such as "go -> goes,went". The
// grid kind is switched for the walk and put back afterwards, so the caller's view is kept.
std::vector<std::u16string> TCVWordList::LemmaListFromThisList() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::LemmaListFromThisList();
  const int32_t view = GridKind();
  SetGridKind(kGridWordList);
  for (int32_t i = 0; i < Count(); ++i) {
    const TWordlistEntry* e = At(i);
    if (e == nullptr || !e->HasJoined()) continue;
    std::u16string line = e->WordWithAffixes() + u" -> ";
    // A flag decides on the comma, not the position, since a joined object of another type is
    // passed over and must not leave a comma behind.
    bool first = true;
    for (const auto& j : e->JoinList()) {
      const auto* w = dynamic_cast<const TWordlistEntry*>(j.get());
      if (w == nullptr) continue;
      if (!first) line += u',';
      line += w->WordWithAffixes();
      first = false;
    }
    lines.push_back(std::move(line));
  }
  SetGridKind(view);
  return lines;
}

std::vector<std::u16string> TCVWordList::DetailsOfCurrentSettings() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::DetailsOfCurrentSettings();
  const TWordlist_settings_rec s = Document().DocumentWordlistSettings();
  const std::string frequency(Res(R::CVFrequency)), texts(Res(R::CVTexts)), length(Res(R::CVWordLength));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, frequency, s.Get(TWordlist_settings_rec::MinFrequency))));
  lines.push_back(U16(FormatResource(R::CVMaximumXIs, frequency, s.Get(TWordlist_settings_rec::MaxFrequency))));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, texts, s.Get(TWordlist_settings_rec::MinTexts))));
  // The upper limit of texts is asked of the document; the other limits come from the settings
  // record.
  lines.push_back(U16(FormatResource(R::CVMaximumXIs, texts, Document().DocumentMaxTexts())));
  lines.push_back(U16(FormatResource(R::CVMinimumXIs, length, s.Get(TWordlist_settings_rec::MinWordLength))));
  lines.push_back(U16(FormatResource(R::CVMaximumXIs, length, s.Get(TWordlist_settings_rec::MaxWordLength))));
  lines.push_back(U16(std::string(Res(R::CVCaseSensitive)) + ": " +
                      FormatText("{0}", {s.Get(TWordlist_settings_rec::CaseSensitive) != 0})));
  return lines;
}

// --- Merging ---

bool TCVWordList::MergeWith(TCVBaseLemmaMatchCapableList& Another) {
  auto* other = dynamic_cast<TCVWordList*>(&Another);
  // The checks come before any change, so a refused merge leaves the case rule and both grid kinds
  // as they were.
  if (other == nullptr || !DonePreMergeChecks(*other)) return false;
  const bool caseRule = fCaseSensitive;
  // A document that ignores case makes the whole merge ignore it, the sorts and the look-ups
  // alike. The list's own rule is put back at the end.
  if (Document().DocumentWordlistSettings().Get(TWordlist_settings_rec::CaseSensitive) == 0) fCaseSensitive = false;
  SetGridKind(kGridWordList);
  other->SetGridKind(kGridWordList);
  // Look-ups search by halves among the rows held before the merge; new rows wait until the end.
  DoAlphabeticalAscendingSort();
  const TCaseSensitivity cs = ListCase();
  auto find = [&](const TWordlist_entry_rec& r) { return Find_WordStr(r.fWord, r.fPrefix, r.fSuffix, cs); };

  std::vector<std::unique_ptr<TCVBaseListObject>> newRows;
  // The count is taken once and rows are extracted during the loop, so this relies on Extract
  // leaving the other rows' numbers alone. Pack closes the gaps afterwards.
  const int32_t n = other->Count();
  for (int32_t i = 0; i < n; ++i) {
    MyYieldProcess();
    TWordlistEntry* e = other->At(i);
    // A form joined elsewhere comes with its head.
    if (e == nullptr || e->HasState(kEntryJoinedElsewhere)) continue;
    const int32_t r = find(e->data);
    // Taken before the entry can be moved out, since its joined forms must be dealt with first.
    TCVPrivateEntryData* joins = e->PrivateObj();
    if (r < 0) {
      if (joins) {
        // Built afresh because some forms are moved out to become rows, which would leave null
        // pointers in the old list.
        TJoinList kept;
        for (auto& j : joins->fJoined) {
          auto* form = dynamic_cast<TWordlistEntry*>(j.get());
          if (form == nullptr) continue;
          const int32_t q = find(form->data);
          if (q >= 0) {
            AddCounts(*At(q), *form);
            kept.push_back(std::move(j));
          } else {
            newRows.push_back(std::move(j));
          }
        }
        joins->fJoined = std::move(kept);
      }
      newRows.push_back(other->Extract(i));
      continue;
    }
    TWordlistEntry& found = *At(r);
    AddCounts(found, *e);
    WidenFrequencyRange(found.data.fFreq);
    if (joins == nullptr) continue;
    for (auto& j : joins->fJoined) {
      auto* form = dynamic_cast<TWordlistEntry*>(j.get());
      if (form == nullptr) continue;
      const int32_t q = find(form->data);
      if (q >= 0) {
        AddCounts(*At(q), *form);
        continue;
      }
      // The form is no row of its own here, so it is sought among the forms already joined to the
      // head. A match only adds its counts; otherwise the same form would be joined twice.
      TWordlistEntry* same = nullptr;
      if (TCVPrivateEntryData* mine = found.PrivateObj())
        for (auto& k : mine->fJoined)
          if (auto* w = dynamic_cast<TWordlistEntry*>(k.get()); w && CompareWords(*w, *form) == 0) same = w;
      if (same) {
        AddCounts(*same, *form);
      } else {
        // The form changes lists, so its parent is set before the head takes ownership.
        j->SetParentAs(this);
        found.AddPrivateJoinInstance(std::move(j));
      }
    }
    // Forms handed over above left null pointers behind. The entry itself stays in the other list
    // and must hold only real forms.
    std::erase_if(joins->fJoined, [](const std::unique_ptr<TCVBaseListObject>& j) { return j == nullptr; });
  }
  for (auto& e : newRows) {
    // Read before the move, after which the pointer is empty.
    const int32_t freq = e->MainWordFrequency();
    if (Add(std::move(e)) >= 0) WidenFrequencyRange(freq);
  }
  other->Pack();
  other->AdjustEntryCount();
  SetModified(kModifiedEntries);
  DoAlphabeticalAscendingSort();
  // Restored only after the last sort, which therefore follows the same case rule as the look-ups.
  fCaseSensitive = caseRule;
  return true;
}

// --- Import ---

int64_t TCVWordList::ImportDataFromStringList(const TStringsWithObjects& lines, int64_t total) {
  Clear();
  fFreqNums.clear();
  fRankOrders.clear();
  ResetFrequencyRange();
  TWordListDocumentLink& doc = Document();
  const TWordlist_settings_rec settings = doc.DocumentWordlistSettings();
  const size_t minLength = settings.Get(TWordlist_settings_rec::MinWordLength);
  const size_t maxLength = settings.Get(TWordlist_settings_rec::MaxWordLength);
  TCVStatsList* stats = doc.StatsListOfDocument();
  const int64_t n = static_cast<int64_t>(lines.size());
  int64_t sum = 0;
  double lengths = 0;
  for (int64_t i = 0; i < n; ++i) {
    if ((i & kImportPercentMask) == 0) {
      ShowThisPercent(PercentOf(n - i, n));
      MyYieldProcess();
    }
    const TStringAndObject& line = lines[static_cast<size_t>(i)];
    std::u16string word = line.fText;
    if (word.size() < minLength || word.empty()) continue;
    if (maxLength > 0 && word.size() > maxLength) {
      // An overlong word keeps exactly the maximum length, with a plus sign as its last character:
      // with a maximum of 5, "cluster" becomes "clus+".
      word.resize(maxLength);
      word.back() = u'+';
    }
    const int32_t freq = ClampedInt32(line.fObject);
    AddWord(word, freq);
    sum += freq;
    lengths += static_cast<double>(word.size()) * freq;
    // The last place takes words of 50 characters and all longer ones, so the index stays in
    // range.
    if (stats) stats->Overall_stats.word_lengths[std::min<size_t>(word.size(), 50)] += freq;
  }
  ShowThisPercent(0);
  // A caller without a total of its own passes 0 and gets the sum of the lines taken. Lines left
  // out for their length do not count in it.
  if (total == 0) total = sum;
  // Leaves before the mean is divided by the total, and before notes are written for an import
  // that brought nothing.
  if (total == 0 || Count() == 0) return total;

  if (stats) {
    TOne_text_stats_rec& overall = stats->Overall_stats;
    overall.tokens_used.count = ClampedInt32(total);
    overall.tokens = ClampedInt32(total);
    overall.tokens_used.mean = static_cast<float>(lengths / static_cast<double>(total));  // mean length of the running words
    // Counted before stops and lemmas are applied, so this is the number of rows as imported.
    overall.types = Count();
    overall.filename = U16(Res(R::CVimported));
    FinaliseTextStatsSDs(overall);
  }
  if (doc.DocumentUsesStoplist()) {
    CheckStops();
    if (stats) stats->SetStopListInfo(stoplist_types, stoplist_tokens, stoplist_wordlengths);
  }
  if (doc.DocumentUsesLemmalist()) CheckLemmas(true);
  doc.AddDocumentNote(U16(FormatResource(R::CVImportedByUser, Res(R::CVWordList), Registry_Current_User()) + " " +
                          JulianToDateTimeString(JulianNow())));
  doc.AddDocumentNote(U16(FormatResource(R::CVLanguageUsed, doc.DocumentLanguageName())));
  SetSortSettingsToDefault(false);
  // Sorting also refills the frequency order, which was emptied at the start of the import.
  DoASort(MainWordColumn(), 0, Count() - 1);
  return total;
}

// --- Clusters ---

void TCVWordList::JoinClusters(bool smallToLarge) {
  // Clears a stop left by earlier work, which would otherwise end the joining at its first pair.
  SetPanicState(kRunOn);
  const int32_t n = Count();
  // Rows by word, then every run of whole words of every row looked up among them: a row's words
  // lie inside another's only as whole words ("he" is not inside "the cat").
  std::unordered_map<std::u16string_view, std::vector<int32_t>> rowsOfWord;
  // The keys are views into the rows' own words, so no entry may be changed or freed while the map
  // is in use. No join happens until the look-ups are over.
  rowsOfWord.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i)
    if (const TWordlistEntry* e = At(i); e && !e->data.fWord.empty()) rowsOfWord[e->data.fWord].push_back(i);

  std::vector<TClusterPair> pairs;
  std::vector<size_t> starts, ends;
  for (int32_t x = 0; x < n; ++x) {
    const TWordlistEntry* e = At(x);
    if (e == nullptr || e->data.fWord.empty()) continue;
    const std::u16string_view v = e->data.fWord;
    // Words start at 0 and after each blank, and end at each blank and at the end.
    starts.assign(1, 0);
    // For "the cat sat" the starts are 0, 4, 8 and the ends 3, 7, 11. The valid combinations give
    // six runs: "the", "the cat", "the cat sat", "cat", "cat sat" and "sat".
    ends.clear();
    for (size_t p = 0; p < v.size(); ++p) {
      if (v[p] != u' ') continue;
      ends.push_back(p);
      starts.push_back(p + 1);
    }
    ends.push_back(v.size());
    for (size_t start : starts) {
      for (size_t end : ends) {
        // Besides ends that lie before the start, this drops the empty run between two blanks in
        // succession.
        if (end <= start) continue;
        const auto found = rowsOfWord.find(v.substr(start, end - start));
        if (found == rowsOfWord.end()) continue;
        const bool whole = start == 0 && end == v.size();
        for (int32_t y : found->second) {
          if (y == x) continue;
          if (whole) {
            if (y > x) pairs.push_back({x, y, true});  // the same words: taken once, from the earlier row
          } else if (y < x) {
            // Row x holds the words of row y. The earlier row goes first in the pair, and the flag
            // records which of the two is the shorter.
            pairs.push_back({y, x, true});
          } else {
            pairs.push_back({x, y, false});
          }
        }
      }
    }
  }
  std::sort(pairs.begin(), pairs.end());
  // A run that occurs twice in a row, as "the" does in "the cat the", gives the same pair twice.
  // Equal pairs are neighbours only after the sort.
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());

  const int64_t total = static_cast<int64_t>(pairs.size());
  int32_t lastB = -1;
  for (int64_t k = 0; k < total; ++k) {
    // A stop takes effect between two pairs; the joins already made remain.
    if (GetPanicState() != kRunOn) break;
    const TClusterPair& p = pairs[static_cast<size_t>(k)];
    if (p.b != lastB) {
      lastB = p.b;
      // The row number is tested, not the number of messages, so a row without pairs or not
      // divisible by 64 passes silently.
      if ((p.b & kJoinMessageMask) == 0) {
        ProgressClass().ProgressLongMessage(At(p.b)->data.fWord + u" ");
        ProgressClass().OverallPercent(PercentOf(p.b, n));
      }
    }
    if ((k & kJoinPercentMask) == 0) {
      ShowThisPercent(PercentOf(k, total));
      MyYieldProcess();
    }
    // Join takes the head first.
    if (p.bInsideD == smallToLarge) Join(p.d, p.b, false);
    else Join(p.b, p.d, false);
  }
  ShowThisPercent(0);
}

// Passes each row that has joined forms to the index as a head, followed by its forms, and returns
// how many heads the index accepted.
int32_t TCVWordList::CopyLemmasToIndex(TIndexHandler& index) const {
  int32_t heads = 0;
  for (int32_t row = 0; row < Count(); ++row) {
    const TWordlistEntry* e = At(row);
    if (e == nullptr || e->JoinList().empty()) continue;
    const int32_t head = index.AddHeadWordToExtras(e->data.fWord, static_cast<int32_t>(CorrectFreq(row, true)));
    if (head >= 0) ++heads;
    for (const auto& j : e->JoinList()) {
      const auto* form = dynamic_cast<const TWordlistEntry*>(j.get());
      // The sign of a form's frequency is dropped, so the index gets its size only.
      if (form != nullptr) index.AddVariantToExtras(form->data.fWord, std::abs(form->data.fFreq), head);
    }
  }
  return heads;
}

}  // namespace corvane
