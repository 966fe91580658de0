// Hits of search words in one text.
#include "toolwindow/searchanddoengine.h"

namespace corvane {

// Finds the places of one search word in a text, at word boundaries unless an end is open.
// PrepareFirst must come before SearchAndDo, which collects the hits through HitsIn and only then
// reports them, so a cancel or a false answer stops the reports, not the matching.
void TSearchAndDoEngine::PrepareFirst(std::u16string_view text, TFoundHandler onFound) {
  fOriginal = std::u16string(text);
  fOnFound = std::move(onFound);
}

std::vector<TSearchHit> TSearchAndDoEngine::HitsIn(std::u16string_view text, int32_t index) {
  std::vector<TSearchHit> hits;
  const TSearchWordRec* r = fItems.GetPtr(index);
  if (r == nullptr || r->fBody.empty()) return hits;
  const TSearchBuffer buffer = fItems.Prepared(text);
  const std::u16string_view hay = (r->fOptions & kSearchWordCaseSensitive) ? buffer.fPlain : buffer.fUpper;
  const std::u16string_view body = r->fBody;
  size_t p = hay.find(body);
  while (p != std::u16string_view::npos) {
    const bool startOK = r->fAnyStart || !fItems.IsWordCharBefore(hay, p);
    const bool endOK = r->fAnyEnd || !fItems.IsWordCharAt(hay, p + body.size());
    if (startOK && endOK) {
      hits.push_back({index, static_cast<int32_t>(p), static_cast<int32_t>(body.size())});
      // Going on past the hit keeps hits apart: AA, open at both ends, is found in AAAA at 0 and
      // 2, not at 1.
      p = hay.find(body, p + body.size());
    } else {
      p = hay.find(body, p + 1);
    }
  }
  return hits;
}

int32_t TSearchAndDoEngine::SearchAndDo(int32_t index) {
  if (fCancelled) return 0;
  int32_t found = 0;
  for (const TSearchHit& hit : HitsIn(fOriginal, index)) {
    if (fCancelled) break;
    ++found;
    if (TSearchWordRec* r = fItems.GetPtr(index)) ++r->fHits;
    if (fOnFound && !fOnFound(hit)) break;
  }
  return found;
}

}  // namespace corvane
