// Key words of a study list of 100,000 running words against a reference list of 50,000 types and
// a million running words, both with Zipf-like frequencies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/corvaneholder.h"
#include "foundation/cvbaseholder.h"
#include "keywords/keywordcomputation.h"
#include "platform/runtime/identity.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

constexpr uint32_t kReferenceTypes = 50'000;
constexpr int64_t kReferenceTokens = 1'000'000;
constexpr int32_t kStudyTokens = 100'000;
constexpr uint32_t kStudyOnlyTypes = 2'000;  // words of the study texts the reference lacks

// A lowercase word for each number, of four letters or more.
std::u16string WordOf(uint32_t n) {
  std::u16string w = u"qu";
  do {
    w.push_back(static_cast<char16_t>(u'a' + n % 26));
    n /= 26;
  } while (n);
  std::reverse(w.begin() + 2, w.end());
  return w;
}

struct TBenchLists {
  TBenchLists() {
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    document = std::make_unique<TCorvaneholder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                                TOnFileInformation{}, GetTextSettings(), false, false, nullptr,
                                                nullptr);
    keyWords = std::make_unique<TKeyWordList>(document.get());
    study = std::make_unique<TCVWordList>(&holder, kListWordList, CurrentSignature(kToolWordList));
    reference = std::make_unique<TCVWordList>(&holder, kListWordList, CurrentSignature(kToolWordList));

    // The reference list: frequency of rank r proportional to 1/(r + 1), at least 1.
    double harmonic = 0;
    for (uint32_t r = 0; r < kReferenceTypes; ++r) harmonic += 1.0 / (r + 1);
    int64_t referenceTokens = 0;
    for (uint32_t r = 0; r < kReferenceTypes; ++r) {
      const int32_t f = std::max(1, static_cast<int32_t>(kReferenceTokens / harmonic / (r + 1)));
      reference->AddWord(WordOf(r), f, 1 + f / 50);
      referenceTokens += f;
    }

    // The study list: running words drawn from the same vocabulary with the ranks shuffled a
    // little, so that some words become key words, and a few words of its own.
    std::vector<double> cumulative(kReferenceTypes + kStudyOnlyTypes);
    double sum = 0;
    for (size_t r = 0; r < cumulative.size(); ++r) cumulative[r] = sum += 1.0 / (r + 1);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0, sum);
    std::uniform_int_distribution<uint32_t> shift(0, 300);
    std::map<uint32_t, int32_t> counts;
    for (int32_t i = 0; i < kStudyTokens; ++i) {
      uint32_t r = static_cast<uint32_t>(std::lower_bound(cumulative.begin(), cumulative.end(), u(rng)) -
                                         cumulative.begin());
      if (r > 100) r = (r + shift(rng)) % static_cast<uint32_t>(cumulative.size());
      ++counts[r];
    }
    for (const auto& [r, f] : counts) study->AddWord(WordOf(r), f, 1);

    study->DoAlphabeticalAscendingSort();
    reference->DoAlphabeticalAscendingSort();
    K& s = keyWords->KWSettings;
    s = GetKeywordsSettings();
    s.Set(K::running_words, 0, kStudyTokens);
    s.Set(K::running_words, 1, static_cast<int32_t>(referenceTokens));
    s.Set(K::n_texts, 0, 1);
    s.Set(K::n_texts, 1, 500);
    run.reference_LCID = document->LCID();
  }
  ~TBenchLists() {
    keyWords.reset();
    document.reset();
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
  }

  TCVBaseHolder holder;
  std::unique_ptr<TCorvaneholder> document;
  std::unique_ptr<TKeyWordList> keyWords;
  std::unique_ptr<TCVWordList> study, reference;
  TKeyWordsRunState run;
};

// Argument 0: the default settings; 1: no filter, so that every word is looked up, scored, added
// and sorted before the cut.
void BM_KeyWordsOfOneList(benchmark::State& state) {
  TBenchLists lists;
  if (state.range(0) == 1) {
    K& s = lists.keyWords->KWSettings;
    s.Set(K::max_p_value, 1.0f);
    s.Set(K::min_frequency, 1);
    s.Set(K::min_log_ratio, -1e9f);
    s.Set(K::min_BIC, -1e9f);
  }
  TKeyWordComputation computation(*lists.document, *lists.keyWords, *lists.reference, lists.run);
  for (auto _ : state) {
    lists.keyWords->Clear();
    benchmark::DoNotOptimize(computation.ComputeKeyWordsOfList(*lists.study));
  }
  state.counters["study_types"] = lists.study->Count();
  state.counters["key_words"] = lists.keyWords->n_actually_obtained;
  state.SetItemsProcessed(state.iterations() * lists.study->Count());
}
BENCHMARK(BM_KeyWordsOfOneList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The check a run makes once of the reference list's order before its first look-up.
void BM_EnsureReferenceListSorted(benchmark::State& state) {
  TBenchLists lists;
  for (auto _ : state) EnsureWordListSorted(*lists.reference);
  state.SetItemsProcessed(state.iterations() * lists.reference->Count());
}
BENCHMARK(BM_EnsureReferenceListSorted)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
