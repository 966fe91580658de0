// A random permutation of 0 .. n − 1 (Fisher–Yates in Durstenfeld's form, 1964).
#include "platform/stats/shufflednumbers.h"

#include <cassert>
#include <numeric>
#include <utility>

namespace corvane {

namespace {

// Uniform in 0 .. bound − 1 by rejection; std::uniform_int_distribution differs between libraries.
uint64_t BoundedDraw(std::mt19937_64& random, uint64_t bound) {
  const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;  // draws at or past limit would bias
  uint64_t x;
  do x = random(); while (x >= limit);
  return x % bound;
}

uint64_t SeedFromDevice() {
  std::random_device device;
  return (static_cast<uint64_t>(device()) << 32) ^ device();
}

}  // namespace

TShuffledNumbers::TShuffledNumbers(int32_t n) : TShuffledNumbers(n, SeedFromDevice()) {}

TShuffledNumbers::TShuffledNumbers(int32_t n, uint64_t seed) : fRandom(seed) { Fill(n); }

int32_t TShuffledNumbers::Get(int32_t i) const {
  assert(i >= 0 && i < Count());
  return fNumbers[static_cast<size_t>(i)];
}

void TShuffledNumbers::Fill(int32_t n) {
  fNumbers.resize(n > 0 ? static_cast<size_t>(n) : 0);
  std::iota(fNumbers.begin(), fNumbers.end(), 0);
  Reshuffle();
}

void TShuffledNumbers::Reshuffle() {
  for (size_t i = fNumbers.size(); i > 1; --i) {
    const size_t j = static_cast<size_t>(BoundedDraw(fRandom, i));
    std::swap(fNumbers[i - 1], fNumbers[j]);
  }
}

}  // namespace corvane
