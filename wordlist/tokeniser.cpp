// Token and marker scanning over the character kinds.
#include "wordlist/tokeniser.h"

#include <array>

namespace corvane {

namespace {

// What the scan asks of a kind, worked out once for every kind.
enum : uint8_t {
  kIsMarker = 1,
  kIsMarkerFollow = 2,
  kIsKeptTag = 4,
  kIsDigit = 8,
  kIsLetter = 16,
  kIsHidden = 32,
  kIsPunct = 64,
  kIsPlainInWord = 128,  // continues a token and changes none of its counts
};

const std::array<uint8_t, 0x10000>& KindClasses() {
  static const std::array<uint8_t, 0x10000> table = [] {
    std::array<uint8_t, 0x10000> t{};
    for (uint32_t i = 0; i < 0x10000; ++i) {
      const auto k = static_cast<TCharKind>(i);
      uint8_t c = 0;
      if (IsMarkerKind(k)) c |= kIsMarker;
      if (k == kKindMarkerFollow) c |= kIsMarkerFollow;
      if (IsKeptTagKind(k)) c |= kIsKeptTag;
      if (IsDefinedDigitKind(k)) c |= kIsDigit;
      if (IsDefinedLetterKind(k)) c |= kIsLetter;
      if (k == kKindHidden) c |= kIsHidden;
      if (IsPunctKind(k)) c |= kIsPunct;
      if (!(c & (kIsMarker | kIsHidden | kIsKeptTag | kIsDigit)) && ((c & kIsLetter) || k == kC1Defined))
        c |= kIsPlainInWord;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

}  // namespace

bool NextToken(const TCharKind* kinds, size_t n, size_t& pos, TRawToken& item) {
  const auto& cls = KindClasses();
  item = TRawToken{};
  // Skip to a token or a marker.
  for (; pos < n; ++pos) {
    const TCharKind k = kinds[pos];
    const uint8_t c = cls[k];
    if (c & kIsMarker) {
      if (c & kIsMarkerFollow) continue;
      item.marker = static_cast<int32_t>(k & kKindKeptTagIndexMask);
      ++pos;
      return true;
    }
    if (c & kIsKeptTag) {
      item.tag_number = static_cast<uint16_t>(k & kKindKeptTagIndexMask);
      item.tag_chars = 1;
      break;
    }
    if (c & kIsDigit) {
      item.is_number = true;
      break;
    }
    if (c & kIsLetter) break;
  }
  if (pos >= n) return false;
  item.start = pos++;
  for (; pos < n; ++pos) {
    const uint8_t c = cls[kinds[pos]];
    if (c & kIsPlainInWord) continue;
    if (c & kIsMarker) break;
    if (c & kIsHidden) {
      ++item.hidden_chars;
    } else if (c & kIsKeptTag) {
      ++item.tag_chars;
    } else if (c & kIsDigit) {
      item.is_number = true;
    } else {
      // Neither a letter nor a bare defined character: the token ends.
      item.ends_at_punct = (c & kIsPunct) != 0;
      break;
    }
  }
  item.end = pos;
  return true;
}

}  // namespace corvane
