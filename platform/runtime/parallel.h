// Work shared out over a few threads for a moment: ranges of an index run side by side, and a
// sort of independent ranges merged pairwise. The work must not yield, post or report: it runs
// off the calling thread, which waits for it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

namespace corvane {

// min(8, the hardware's threads), at least 1.
inline size_t ParallelThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  return std::clamp<size_t>(n, 1, 8);
}

// work(begin, end) over [0, n) cut into consecutive ranges of at least `least` items, one per
// thread (the first on the calling thread, and any that no thread could be started for); returns
// when all are done. An exception of a range is thrown again once every range has ended.
template <class F>
void ForRanges(size_t n, size_t least, F&& work) {
  const size_t threads = std::min(ParallelThreads(), least == 0 ? n : n / least);
  if (threads <= 1) {
    if (n > 0) work(size_t{0}, n);
    return;
  }
  std::vector<std::exception_ptr> failed(threads);
  const auto bound = [&](size_t t) { return n * t / threads; };
  const auto range = [&](size_t t) {
    try {
      work(bound(t), bound(t + 1));
    } catch (...) {
      failed[t] = std::current_exception();
    }
  };
  std::vector<std::thread> others;
  others.reserve(threads - 1);
  std::vector<size_t> here{0};
  for (size_t t = 1; t < threads; ++t) {
    try {
      others.emplace_back(range, t);
    } catch (const std::system_error&) {
      here.push_back(t);
    }
  }
  for (size_t t : here) range(t);
  for (std::thread& t : others) t.join();
  for (const std::exception_ptr& e : failed)
    if (e) std::rethrow_exception(e);
}

// Sorts [first, last) by less as std::sort would, in ranges of at least `least` items sorted
// side by side and then merged pairwise. With a strict total order the result is std::sort's.
template <class It, class Less>
void ParallelSort(It first, It last, Less less, size_t least) {
  const size_t n = static_cast<size_t>(last - first);
  const size_t threads = std::min(ParallelThreads(), least == 0 ? n : n / least);
  if (threads <= 1) {
    std::sort(first, last, less);
    return;
  }
  std::vector<size_t> bounds;
  for (size_t t = 0; t <= threads; ++t) bounds.push_back(n * t / threads);
  ForRanges(threads, 1, [&](size_t b, size_t e) {
    for (size_t t = b; t < e; ++t) std::sort(first + bounds[t], first + bounds[t + 1], less);
  });
  // Neighbouring runs merged in rounds, the merges of a round side by side.
  while (bounds.size() > 2) {
    const size_t pairs = (bounds.size() - 1) / 2;
    ForRanges(pairs, 1, [&](size_t b, size_t e) {
      for (size_t p = b; p < e; ++p)
        std::inplace_merge(first + bounds[2 * p], first + bounds[2 * p + 1], first + bounds[2 * p + 2], less);
    });
    std::vector<size_t> merged;
    for (size_t i = 0; i < bounds.size(); i += 2) merged.push_back(bounds[i]);
    if (merged.back() != bounds.back()) merged.push_back(bounds.back());
    bounds.swap(merged);
  }
}

}  // namespace corvane
