// The counting tree of a detailed-consistency run.
#include "wordlist/detailedconsistency_tree.h"

#include <algorithm>
#include <limits>

#include "wordlist/detailedconsistencylist.h"

namespace corvane {
namespace {

// Merges the word lists of several texts into one tree and turns it into consistency rows and
// shared-type counts. AddRow leaves a row's values in the temp_ members and adds its word;
// Do_Added_One or Do_Found_Match then takes them from there into the item. Once the rows are in,
// BuildRows walks the tree, and Do_In_Order handles one word at a time. The list and its relations
// must already be sized to the same number of texts.
int32_t Clamped(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

TDetailedConsistencyTree::TDetailedConsistencyTree(TDetailedConsistencyList& list)
    : dices(&list.Relations()), fList(&list) {
  SetTreeInUnicode(true);
  Seed_Tree();
}

int TDetailedConsistencyTree::Compare(const TDetailedCRec& a, const TDetailedCRec& b) const {
  // Plain comparison by code unit, so "Word" and "word" are different keys.
  const int c = a.w.compare(b.w);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TDetailedConsistencyTree::IsASeed(const TDetailedCRec& a) const {
  // A real word that equals a seed key stops being a seed once it has a frequency other than 0.
  return IsASeedKey(a.w) && std::all_of(a.freqs.begin(), a.freqs.end(), [](int32_t f) { return f == 0; });
}

void TDetailedConsistencyTree::Seed_Tree() {
  // Makes Do_Added_One return at once, so that the seeds take nothing from the temp_ members.
  fSeeding = true;
  for (std::u16string_view key : kSeedKeysUnicode) {
    TDetailedCRec seed;
    seed.w = std::u16string(key);
    Add_One(std::move(seed));
  }
  fSeeding = false;
}

void TDetailedConsistencyTree::AddRow(int32_t column, std::u16string_view word, int64_t freq, int64_t nFiles,
                                      int64_t lemmaCount) {
  temp_n = std::max(column, 0);
  temp_freq = freq;
  temp_n_files = nFiles;
  temp_lemma_count = lemmaCount;
  TDetailedCRec key;
  key.w = std::u16string(word);
  Add_One(std::move(key));
}

void TDetailedConsistencyTree::SetCurrentFreq(TDetailedCRec& item, bool adding) const {
  const auto at = static_cast<size_t>(temp_n);
  // Grows only as far as the current column: a new word first met in column 2 gets {0, 0, freq}.
  if (item.freqs.size() <= at) item.freqs.resize(at + 1, 0);
  // Forms that only capitalising makes one word count together in their text.
  item.freqs[at] = Clamped((adding ? int64_t{item.freqs[at]} : 0) + temp_freq);
}

void TDetailedConsistencyTree::Do_Added_One(TDetailedCRec& item) {
  if (fSeeding) return;
  SetCurrentFreq(item, false);
  item.n_files = std::max<int64_t>(temp_n_files, 0);
  item.n_files_unknown = temp_n_files <= 0;
  item.lemma_count = temp_lemma_count;
}

void TDetailedConsistencyTree::Do_Found_Match(TDetailedCRec& item) {
  // A word equal to a seed key arrives here even the first time; adding still works, as the seed
  // starts from zeros.
  SetCurrentFreq(item, true);
  if (temp_n_files <= 0) item.n_files_unknown = true;
  else item.n_files += temp_n_files;
  item.lemma_count += temp_lemma_count;
}

std::vector<int32_t> TDetailedConsistencyTree::BuildRows(int32_t texts, int64_t minTotal, int32_t minTexts) {
  fTexts = std::max(texts, 0);
  fMinTotal = minTotal;
  fMinTexts = minTexts;
  fTypes.assign(static_cast<size_t>(fTexts), 0);
  fPresent.clear();
  fPresent.reserve(static_cast<size_t>(fTexts));
  Traverse();
  return fTypes;
}

void TDetailedConsistencyTree::Do_In_Order(TDetailedCRec& item) {
  std::vector<int32_t> freqs = item.freqs;
  freqs.resize(static_cast<size_t>(fTexts), 0);
  fPresent.clear();
  int64_t total = 0;
  for (int32_t j = 0; j < fTexts; ++j) {
    const int32_t f = freqs[static_cast<size_t>(j)];
    if (f <= 0) continue;
    fPresent.push_back(j);
    total += f;
    ++fTypes[static_cast<size_t>(j)];
  }
  const auto present = static_cast<int32_t>(fPresent.size());
  if (dices != nullptr) {
    // fPresent is ascending, so each pair comes up once: texts 0, 2 and 3 give (0,2), (0,3) and
    // (2,3).
    for (size_t a = 0; a < fPresent.size(); ++a)
      for (size_t b = a + 1; b < fPresent.size(); ++b)
        if (auto* e = dices->At(TDetailedConsistencyRelationsList::TriangularIndex(fPresent[a], fPresent[b], fTexts)))
          ++e->dcr_data.word_type_matches;
  }
  // The limits come after the pair counts, so they restrict the rows alone.
  if (present == 0 || present < fMinTexts || total < fMinTotal || fList == nullptr) return;
  const int32_t nFiles = item.n_files_unknown || item.n_files < 1 ? kDCTextsUnknown : Clamped(item.n_files);
  fList->AddWord(item.w, freqs, nFiles, Clamped(item.lemma_count));
}

}  // namespace corvane
