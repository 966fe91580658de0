// The concordance document's reference word list, whose rank order gives the lines' mean word
// ranks.
#include <memory>

#include "concordance/concordance_document.h"
#include "platform/runtime/identity.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

TCVWordList* WordsOf(const std::unique_ptr<T_WholeWordlistHolder>& doc) {
  return doc ? doc->GetWordList(kListWordList) : nullptr;
}

}  // namespace

// Reads into a local document first. If that fails, the previous reference list and its filename
// are dropped as well, so lookups then answer as if there were none.
bool T_WholeLinevueHolder::LoadedAReferenceCorpusWordlist(const std::string& fname) {
  auto reference = std::make_unique<T_WholeWordlistHolder>(kListWordList);
  if (!reference->ReadWholeFromFile(fname, kToolWordList).read_ok || WordsOf(reference) == nullptr) {
    fReferenceCorpusWordlist.reset();
    ReferenceCorpusWordlistFilename.clear();
    return false;
  }
  ReferenceCorpusWordlistFilename = fname;
  // Sorted before the ranks are computed, because ReferenceWordRank uses a word's row as the index
  // into fRankOrders; reordering the rows afterwards would pair words with other words' ranks.
  WordsOf(reference)->SortAlphabeticallyAscending();
  fReferenceCorpusWordlist = std::move(reference);
  return fReferenceCorpusWordlist->ComputedRankOrdersOfWords();
}

bool T_WholeLinevueHolder::HasReferenceWordList() const { return WordsOf(fReferenceCorpusWordlist) != nullptr; }

int32_t T_WholeLinevueHolder::ReferenceWordCount() const {
  const TCVWordList* words = WordsOf(fReferenceCorpusWordlist);
  return words ? words->Count() : 0;
}

// Finds the word's row ignoring case, then reads the rank stored for that row.
int32_t T_WholeLinevueHolder::ReferenceWordRank(std::u16string_view word) const {
  TCVWordList* words = WordsOf(fReferenceCorpusWordlist);
  if (words == nullptr) return -1;
  const int32_t row = words->Find_WordStr(word, kCaseInsensitive);
  // A row with no computed rank gives −1, the same answer as a word that isn't in the list.
  if (row < 0 || static_cast<size_t>(row) >= words->fRankOrders.size()) return -1;
  return words->fRankOrders[static_cast<size_t>(row)];
}

}  // namespace corvane
