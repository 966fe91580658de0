// Typed lists of row and column numbers.
#include "toolwindow/numberlists.h"

#include <charconv>
#include <unordered_set>

namespace corvane {
namespace {

// Turns typed lists such as "3-5,9" into numbers counted from 0 and writes such numbers back as
// text. The parser cuts the text at commas, reads a part as a number or a range and gives up at
// the first bad one; the writer joins neighbours into ranges. The base is subtracted on the way in
// and added on the way out, so a round trip needs the same base both times.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ReadNumber(std::string_view s, int64_t& n) {
  s = Trimmed(s);
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The part must be used up to its end, so "3x" fails, as does a number too large for 64 bits.
  return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

TResult<std::vector<int32_t>> HumanAbbreviatedNumberListStringAsIntegers(std::string_view text, int32_t base,
                                                                         int32_t highest) {
  std::vector<int32_t> numbers;
  std::unordered_set<int32_t> seen;
  if (Trimmed(text).empty()) return numbers;
  size_t from = 0;
  while (from <= text.size()) {
    const size_t comma = text.find(',', from);
    const std::string_view part = text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
    from = comma == std::string_view::npos ? text.size() + 1 : comma + 1;
    const std::string shown(Trimmed(part));
    if (shown.empty()) continue;  // "1,2," and "1,,2" mean 1,2
    const auto bad = [&](const std::string& why) {
      return TResult<std::vector<int32_t>>::Fail("\"" + shown + "\" " + why);
    };
    int64_t first = 0;
    int64_t last = 0;
    // A leading minus sign is the number's, not a range's.
    const size_t lead = part.find_first_not_of(" \t");
    // Searching from the second character splits "-2-3" into -2 and 3.
    const size_t dash = part.find('-', lead + 1);
    if (dash == std::string_view::npos) {
      if (!ReadNumber(part, first)) return bad("is not a number or a range such as 3-7");
      last = first;
    } else if (!ReadNumber(part.substr(0, dash), first) || !ReadNumber(part.substr(dash + 1), last)) {
      return bad("is not a number or a range such as 3-7");
    }
    if (first < base) return bad("is below " + std::to_string(base));
    if (last < first) return bad("ends before it starts");
    if (last > highest) return bad("goes past " + std::to_string(highest));
    // A 64-bit counter can step past a last number of INT32_MAX and end the loop.
    for (int64_t n = first; n <= last; ++n) {
      const auto v = static_cast<int32_t>(n - base);
      // With base 1, "3-5,4" gives 2,3,4: the second 4 is already in seen.
      if (seen.insert(v).second) numbers.push_back(v);
    }
  }
  return numbers;
}

std::string NumberRangeText(int32_t a, int32_t b) {
  if (b < a) return {};
  return a == b ? std::to_string(a) : std::to_string(a) + "-" + std::to_string(b);
}

std::string HumanAbbreviatedNumberListString(const std::vector<int32_t>& numbers, int32_t base) {
  std::string out;
  for (size_t i = 0; i < numbers.size();) {
    // Runs follow the order given: 0,1,2,5 with base 1 becomes "1-3,6", but 2,1 stays two numbers.
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out += ',';
    out += NumberRangeText(numbers[i] + base, numbers[j] + base);
    i = j + 1;
  }
  return out;
}

}  // namespace corvane
