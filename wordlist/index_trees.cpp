// The token and type trees of an index.
#include "wordlist/index_trees.h"

#include "wordlist/index_type_list.h"

namespace corvane {

// Holds the types of an index in two trees with different orders: the token tree is keyed by word,
// the type tree by type number. The token tree is seeded first, then takes types from file through
// AddReadType, and CopyTypesInto hands the real ones to the type tree. From there the type tree
// derives its lists by word and by number, which go stale when the tree changes and must be made
// again.
TBaseIndexTree::TBaseIndexTree(TIndexHandler* handler, bool using_stoplist, uint32_t lcid)
    : fLCID(lcid), fUsing_stoplist(using_stoplist), IndexPai(handler) {
  SetTreeInUnicode(true);  // words are UTF-16 in memory
}

TBaseIndexTree::~TBaseIndexTree() = default;

// ---- the type tree

TTypeIndexTree::TTypeIndexTree(TIndexHandler* handler, bool using_stoplist, uint32_t lcid)
    : TBaseIndexTree(handler, using_stoplist, lcid) {}

TTypeIndexTree::~TTypeIndexTree() = default;

int TTypeIndexTree::Compare(const TIndexTypeRec& a, const TIndexTypeRec& b) const {
  return a.word_type_num < b.word_type_num ? -1 : (a.word_type_num > b.word_type_num ? 1 : 0);
}

void TTypeIndexTree::SetupSortedWords() {
  // The list object is made once and reused; Clear comes first so that a second call does not add
  // the types twice.
  if (!SortedWords) SortedWords = std::make_unique<TIndexTypeList>(IndexPai, fLCID);
  SortedWords->Clear();
  SortedWords->TheLCID = fLCID;
  Traverse([this](TIndexTypeRec& t) { SortedWords->Add(t); });
  SortedWords->Sort();
}

// Only the number of the probe is filled, since Compare looks at nothing else.
TIndexTypeRec* TTypeIndexTree::TypeOfNumber(uint32_t n) {
  TIndexTypeRec probe;
  probe.word_type_num = n;
  return WhereIs(probe);
}

const TIndexTypeRec* TTypeIndexTree::TypeOfNumber(uint32_t n) const {
  return const_cast<TTypeIndexTree*>(this)->TypeOfNumber(n);
}

// A word's place equals its type number only if the numbers run from 0 without gaps; with types 0,
// 1 and 3, WordOfNumber(2) would give the word of type 3.
void TTypeIndexTree::MakeWordsInNumberOrder() {
  WordsInNumberOrder.clear();
  WordsInNumberOrder.reserve(static_cast<size_t>(Count()));
  Traverse([this](TIndexTypeRec& t) { WordsInNumberOrder.push_back(t.w); });
}

std::u16string TTypeIndexTree::WordOfNumber(uint32_t n) const {
  return n < WordsInNumberOrder.size() ? WordsInNumberOrder[n] : std::u16string();
}

void TTypeIndexTree::ClearTypes() {
  Clear();
  fTotal_tokens = 0;
  WordsInNumberOrder.clear();
  SortedWords.reset();
}

// ---- the token tree

TTokenIndexTree::TTokenIndexTree(TIndexHandler* handler, bool using_stoplist, uint32_t lcid)
    : TBaseIndexTree(handler, using_stoplist, lcid) {
  Seed_Tree();
}

TTokenIndexTree::~TTokenIndexTree() = default;

int TTokenIndexTree::Compare(const TIndexTypeRec& a, const TIndexTypeRec& b) const {
  const int c = a.w.compare(b.w);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Without fFileReadData, as while seeding, a stored item is left as it is.
void TTokenIndexTree::Do_Found_Match(TIndexTypeRec& item) {
  if (fFileReadData == nullptr) return;
  if (item.freq <= 0) item = *fFileReadData;
  else DuplicateRead = true;
}

void TTokenIndexTree::Seed_Tree() {
  for (std::u16string_view key : kSeedKeysUnicode) {
    TIndexTypeRec seed;
    seed.freq = -10;
    seed.w = std::u16string(key);
    Add_One(std::move(seed));
  }
}

bool TTokenIndexTree::AddReadType(const TIndexTypeRec& type) {
  DuplicateRead = false;
  // Do_Found_Match needs this pointer during Add_One; it is cleared straight after because it
  // points at the caller's record.
  fFileReadData = &type;
  Add_One(type);
  fFileReadData = nullptr;
  if (DuplicateRead) return false;
  fTotal_tokens += type.freq;
  return true;
}

TIndexTypeRec* TTokenIndexTree::TypeOfWord(std::u16string_view word) {
  fProbe.w.assign(word);
  return WhereIs(fProbe);
}

void TTokenIndexTree::CopyTypesInto(TTypeIndexTree& types) {
  DudSeeds = 0;
  Traverse([this, &types](TIndexTypeRec& t) {
    if (t.freq <= 0) {
      ++DudSeeds;
      return;
    }
    TIndexTypeRec copy = t;
    // The number is the key of the type tree, so bits outside the mask must go before Add_One
    // places the copy.
    copy.word_type_num &= kTokenTypeMask;
    types.fTotal_tokens += copy.freq;
    types.Add_One(std::move(copy));
  });
}

void TTokenIndexTree::ClearAndSeed() {
  Clear();
  fTotal_tokens = 0;
  Seed_Tree();
}

}  // namespace corvane
