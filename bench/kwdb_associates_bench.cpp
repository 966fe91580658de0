// Associates of a key-word database of 500 texts with 200 key words each, drawn from a Zipf-like
// vocabulary of 5,000 words, so that many words are key in many texts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/statslist.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/identity.h"
#include "platform/settings/memorysettingsstore.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"

namespace corvane {
namespace {

using D = TKeyWord_Database_settings;

// Measures how a key-word database pairs up words that are key in the same texts. A fixture builds
// one key-word list for each text, and Gather feeds the lists to the database, which is then
// finished before its entries are read. The benchmarks time the pairing alone, the whole finishing
// step, and a plain double loop over the entries as a yardstick. A fixed seed makes the lists
// repeatable, so the timings refer to the same data.
constexpr uint32_t kVocabulary = 5'000;
constexpr int32_t kKeyWordsPerText = 200;

// Base-26 letters after the prefix, lowest digit first: 0 gives kwA, 26 gives kwAB. The file names
// below are numbered with it too.
std::u16string WordOf(uint32_t n) {
  std::u16string w = u"kw";
  do {
    w.push_back(static_cast<char16_t>(u'A' + n % 26));
    n /= 26;
  } while (n);
  return w;
}

struct TBenchDatabase {
  explicit TBenchDatabase(int32_t texts) {
    SetSettingsStoreForTests(std::make_shared<TMemorySettingsStore>());
    SetupShareboxSharing(kToolKeyWords);
    SetCurrentTool(kToolKeyWords);
    D d = DefaultKeywordsDatabaseSettings();
    d.Set(D::min_texts, 2);
    d.Set(D::min_kws_per_text, 1);
    SetKeywordsDatabaseSettings(d);
    document = std::make_unique<T_WholeKeywordsHolder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                                       TOnFileInformation{}, kListKWDatabase, false, false, nullptr,
                                                       nullptr);
    // Each text's key words: 200 different words, rank r drawn with weight 1/(r + 1).
    std::vector<double> cumulative(kVocabulary);
    double sum = 0;
    for (uint32_t r = 0; r < kVocabulary; ++r) cumulative[r] = sum += 1.0 / (r + 1);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, sum);
    for (int32_t t = 0; t < texts; ++t) {
      auto list = std::make_unique<TKeyWordList>(document.get());
      std::vector<bool> taken(kVocabulary, false);
      // n moves on when a word is accepted, so a repeated draw is simply tried again. The loop can
      // end because 200 is far below the 5,000 words to choose from.
      for (int32_t n = 0; n < kKeyWordsPerText;) {
        const auto r = static_cast<uint32_t>(std::lower_bound(cumulative.begin(), cumulative.end(), u(rng)) -
                                             cumulative.begin());
        if (r >= kVocabulary || taken[r]) continue;
        taken[r] = true;
        TKeyword_entry_rec k;
        k.word = WordOf(r);
        k.SetFreq(static_cast<int32_t>(5 + rng() % 50));
        k.SetRefFreq(1);
        k.SetKeyness(30.0f);
        list->AddKeyWord(k);
        ++n;
      }
      TOne_text_stats_rec text;
      text.tokens = 2000;
      text.filename = u"text" + WordOf(static_cast<uint32_t>(t)) + u".txt";
      list->KWStats().AddEntry(text);
      lists.push_back(std::move(list));
    }
  }
  ~TBenchDatabase() {
    // Done by hand and in this order: the lists were made on the document, and both should go
    // while the settings still stand. Members left alone would be destroyed after this body, with
    // the settings already gone.
    lists.clear();
    document.reset();
    UnbindSharedSettings();
    SetSettingsStoreForTests(nullptr);
  }

  TKWDBList& Db() { return document->KWDBList(); }

  // Every list added; the database not yet finished.
  void Gather() {
    Db().BeganTheDatabase();
    for (auto& list : lists) Db().AddToDatabase(*list, u"text");
  }

  std::unique_ptr<T_WholeKeywordsHolder> document;
  std::vector<std::unique_ptr<TKeyWordList>> lists;
};

// Argument: the number of texts.
void BM_ComputeAllAssociates(benchmark::State& state) {
  TBenchDatabase bench(static_cast<int32_t>(state.range(0)));
  bench.Gather();
  // Finishing turns the gathered words into entries; without it the timed loop would have nothing
  // to pair.
  bench.Db().FinishedTheDatabase(bench.Db().database_total_text_files);
  for (auto _ : state) bench.Db().ComputeAllAssociates(bench.Db().database_total_text_files);
  int64_t records = 0;
  for (int32_t i = 0; i < bench.Db().Count(); ++i) records += bench.Db().At(i)->associates->Count();
  state.counters["entries"] = bench.Db().Count();
  state.counters["records_kept"] = static_cast<double>(records);
}
BENCHMARK(BM_ComputeAllAssociates)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// The tree walk into entries and the associates, as a computation finishes.
void BM_FinishedTheDatabase(benchmark::State& state) {
  TBenchDatabase bench(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    // The gathering before each pass is kept out of the time.
    state.PauseTiming();
    bench.Gather();
    state.ResumeTiming();
    benchmark::DoNotOptimize(bench.Db().FinishedTheDatabase(bench.Db().database_total_text_files));
  }
  state.counters["entries"] = bench.Db().Count();
}
BENCHMARK(BM_FinishedTheDatabase)->Arg(500)->Unit(benchmark::kMillisecond);

// The same associates by pairing every entry with each later one, for comparison.
void BM_PairEveryEntry(benchmark::State& state) {
  TBenchDatabase bench(static_cast<int32_t>(state.range(0)));
  bench.Gather();
  TKWDBList& db = bench.Db();
  db.FinishedTheDatabase(db.database_total_text_files);
  for (auto _ : state) {
    // Rows from the finishing step or the pass before have to go first, or they would mix with the
    // new ones.
    for (int32_t i = 0; i < db.Count(); ++i) db.At(i)->associates->Clear();
    db.DoAlphabeticalAscendingSort();
    for (int32_t i = 0; i < db.Count(); ++i) {
      // Starting at i + 1 meets each pair once: 4 entries give 6 calls. When entry i is trimmed
      // below, it has met the earlier entries as their j and the later ones as its own.
      for (int32_t j = i + 1; j < db.Count(); ++j) db.At(i)->ComputeAssociateMatchesIn(*db.At(j));
      db.At(i)->associates->FitRoomToRows();
      if (db.At(i)->associates->Count() > 1) {
        db.At(i)->associates->SetSortSettingsToDefault(false);
        // The bounds are inclusive, so an empty list, whose last index would be -1, must not get
        // here. Sorting by strength comes before the cut, since the order decides which rows
        // ReduceTo leaves.
        db.At(i)->associates->DoASort(TKWDBAssociateList::kColStrength, 0, db.At(i)->associates->Count() - 1);
        db.At(i)->associates->ReduceTo(db.fSettings.Get(D::max_associates));
      }
    }
  }
  state.counters["entries"] = db.Count();
}
BENCHMARK(BM_PairEveryEntry)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace corvane
