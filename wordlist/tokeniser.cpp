// Token and marker scanning over the character kinds.
#include "wordlist/tokeniser.h"

namespace corvane {

bool NextToken(const TCharKind* kinds, size_t n, size_t& pos, TRawToken& item) {
  item = TRawToken{};
  // Skip to a token or a marker.
  for (; pos < n; ++pos) {
    const TCharKind k = kinds[pos];
    if (IsMarkerKind(k)) {
      if (k == kKindMarkerFollow) continue;
      item.marker = static_cast<int32_t>(k & kKindKeptTagIndexMask);
      ++pos;
      return true;
    }
    if (IsKeptTagKind(k)) {
      item.tag_number = static_cast<uint16_t>(k & kKindKeptTagIndexMask);
      item.tag_chars = 1;
      break;
    }
    if (IsDefinedDigitKind(k)) {
      item.is_number = true;
      break;
    }
    if (IsDefinedLetterKind(k)) break;
  }
  if (pos >= n) return false;
  item.start = pos++;
  for (; pos < n; ++pos) {
    const TCharKind k = kinds[pos];
    if (IsMarkerKind(k)) break;
    if (k == kKindHidden) {
      ++item.hidden_chars;
    } else if (IsKeptTagKind(k)) {
      ++item.tag_chars;
    } else if (IsDefinedDigitKind(k)) {
      item.is_number = true;
    } else if (!IsDefinedLetterKind(k) && k != kC1Defined) {
      item.ends_at_punct = IsPunctKind(k);
      break;
    }
  }
  item.end = pos;
  return true;
}

}  // namespace corvane
