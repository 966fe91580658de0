// A random permutation of 0 .. n − 1.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace corvane {

class TShuffledNumbers {
public:
  // n of 0 or less gives no numbers. Without a seed the order differs from run to run; with one it
  // is the same on every platform (mt19937_64 and our own bounded draw).
  explicit TShuffledNumbers(int32_t n);
  TShuffledNumbers(int32_t n, uint64_t seed);

  int32_t Count() const { return static_cast<int32_t>(fNumbers.size()); }
  // Item i, 0 <= i < Count().
  int32_t Get(int32_t i) const;
  const std::vector<int32_t>& Numbers() const { return fNumbers; }
  // A fresh permutation from the generator's next draws.
  void Reshuffle();

private:
  void Fill(int32_t n);

  std::mt19937_64 fRandom;
  std::vector<int32_t> fNumbers;
};

}  // namespace corvane
