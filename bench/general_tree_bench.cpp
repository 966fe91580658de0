// Counting a million running words of a Zipf-like vocabulary in the counting tree, in text order
// and in the sorted order in which word lists arrive.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/general_tree.h"

namespace corvane {
namespace {

// Times a tree that counts words: each word goes in as a record of frequency 1, and a repeat
// raises the frequency of the record already there. One benchmark feeds it running words full of
// repeats, the other 100,000 different words in sorted order, which a tree without balancing
// handles worst. The inputs are made before the timed loops.
struct TCount {
  std::u16string word;
  int32_t freq = 1;
};

class TCountingTree : public TGeneral_Tree<TCount> {
public:
  int Compare(const TCount& a, const TCount& b) const override { return a.word.compare(b.word); }
  void Do_Found_Match(TCount& item) override { ++item.freq; }
};

// Base-26 digits, lowest first: 0 gives A, 25 gives Z, 26 gives AB. Different numbers give
// different words, but not in alphabetical order.
std::u16string WordOf(uint32_t n) {
  std::u16string w;
  do {
    w.push_back(static_cast<char16_t>(u'A' + n % 26));
    n /= 26;
  } while (n);
  return w;
}

// Running words drawn from a vocabulary of `types` words with Zipf frequencies (s = 1).
std::vector<std::u16string> Running(size_t tokens, uint32_t types) {
  std::vector<double> cumulative(types);
  double sum = 0;
  // Running sums turn an even draw into a Zipf one: for three types they are 1, 1.5 and 1.83, and
  // a draw of 1.2 lands on index 1.
  for (uint32_t r = 0; r < types; ++r) cumulative[r] = sum += 1.0 / (r + 1);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, sum);
  std::vector<std::u16string> words;
  words.reserve(tokens);
  for (size_t i = 0; i < tokens; ++i) {
    const auto at = std::lower_bound(cumulative.begin(), cumulative.end(), u(rng)) - cumulative.begin();
    words.push_back(WordOf(static_cast<uint32_t>(at)));
  }
  return words;
}

void BM_CountMillionWords(benchmark::State& state) {
  const auto words = Running(1'000'000, 50'000);
  for (auto _ : state) {
    // Building and destroying the tree, and copying each word into its record, are part of the
    // time.
    TCountingTree tree;
    for (const auto& w : words) tree.Add_One(TCount{w});
    benchmark::DoNotOptimize(tree.Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(words.size()));
}
BENCHMARK(BM_CountMillionWords)->Unit(benchmark::kMillisecond);

void BM_InsertSortedTypes(benchmark::State& state) {
  std::vector<std::u16string> types;
  for (uint32_t i = 0; i < 100'000; ++i) types.push_back(WordOf(i));
  std::sort(types.begin(), types.end());
  for (auto _ : state) {
    TCountingTree tree;
    for (const auto& w : types) tree.Add_One(TCount{w});
    benchmark::DoNotOptimize(tree.Count());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(types.size()));
}
BENCHMARK(BM_InsertSortedTypes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace corvane
