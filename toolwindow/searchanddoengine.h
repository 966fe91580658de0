// Finds each place of a search word in one text and hands every hit to a handler: the cell
// search of the search-and-replace dialog. Matching follows TSearchWordItems (whole words unless
// an end is marked "*", upper-cased unless the word is case-sensitive, mark-up tags ignored).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/search/searchworditems.h"

namespace corvane {

struct TSearchHit {
  int32_t fItem = -1;     // the search word's index
  int32_t fDistance = 0;  // from the start of the text, in UTF-16 units
  int32_t fLength = 0;
};

class TSearchAndDoEngine {
public:
  // Answers false to stop the search of this text.
  using TFoundHandler = std::function<bool(const TSearchHit& hit)>;

  explicit TSearchAndDoEngine(TSearchWordItems& items) : fItems(items) {}

  // Makes the text ready for the searches that follow.
  void PrepareFirst(std::u16string_view text, TFoundHandler onFound);
  // Calls the handler for each hit of search word index, left to right, not overlapping; the
  // word's hit count grows by each. Answers the hits; none once cancelled.
  int32_t SearchAndDo(int32_t index);
  // The hits of a search word in a text, without a handler.
  std::vector<TSearchHit> HitsIn(std::u16string_view text, int32_t index);

  void Cancel() { fCancelled = true; }
  void ClearCancel() { fCancelled = false; }
  bool Cancelled() const { return fCancelled; }
  // The grid row the text came from, for the handler.
  int32_t Row() const { return fRow; }
  void SetRow(int32_t row) { fRow = row; }
  // The text as it was given.
  const std::u16string& Text() const { return fOriginal; }

private:
  TSearchWordItems& fItems;
  std::u16string fOriginal;
  TFoundHandler fOnFound;
  bool fCancelled = false;
  int32_t fRow = 0;
};

}  // namespace corvane
