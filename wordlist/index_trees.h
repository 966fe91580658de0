// The two counting trees of an index: the token tree, ordered by word, in which a token finds its
// type while an index is made or extended; and the type tree, ordered by type number, from which
// the ".types" file is written and which answers queries once an index is read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/general_tree.h"
#include "wordlist/index_records.h"

namespace corvane {

class TIndexHandler;
class TIndexTypeList;

class TBaseIndexTree : public TGeneral_Tree<TIndexTypeRec> {
public:
  TBaseIndexTree(TIndexHandler* handler, bool using_stoplist, uint32_t lcid);
  ~TBaseIndexTree() override;

  uint32_t fLCID = 0;
  bool fUsing_stoplist = false;
  int64_t fTotal_tokens = 0;  // the frequencies of the types read into the tree
  TIndexHandler* IndexPai = nullptr;
};

class TTypeIndexTree : public TBaseIndexTree {
public:
  TTypeIndexTree(TIndexHandler* handler, bool using_stoplist, uint32_t lcid);
  ~TTypeIndexTree() override;

  std::vector<uint32_t> grammar_word_numbers;
  std::vector<std::u16string> WordsInNumberOrder;  // filled by MakeWordsInNumberOrder
  std::unique_ptr<TIndexTypeList> SortedWords;     // made on demand by SetupSortedWords
  std::vector<std::u16string> GrammarWordList;

  int Compare(const TIndexTypeRec& a, const TIndexTypeRec& b) const override;
  // The types sorted by word into SortedWords (made anew each time).
  void SetupSortedWords();
  // The stored type of number n; nullptr when absent.
  TIndexTypeRec* TypeOfNumber(uint32_t n);
  const TIndexTypeRec* TypeOfNumber(uint32_t n) const;
  // WordsInNumberOrder from the tree; the word of number n ("" past the end).
  void MakeWordsInNumberOrder();
  std::u16string WordOfNumber(uint32_t n) const;
  // Forgets the types and the lists made from them.
  void ClearTypes();
};

class TTokenIndexTree : public TBaseIndexTree {
public:
  // Seeded with the 19 fixed keys, each a type of frequency -10.
  TTokenIndexTree(TIndexHandler* handler, bool using_stoplist, uint32_t lcid);
  ~TTokenIndexTree() override;

  int32_t last_this_percent = -1;
  int32_t last_overall_percent = -1;
  const TIndexTypeRec* fFileReadData = nullptr;  // the type being read from file, while it is inserted
  bool MI_store_all_positions = false;
  int32_t DudSeeds = 0;          // seeds left over when the types were moved out
  bool DuplicateRead = false;    // a type read from file met a real type of the same word

  // By word, code unit by code unit: a seed equals a word of the same text.
  int Compare(const TIndexTypeRec& a, const TIndexTypeRec& b) const override;
  bool IsASeed(const TIndexTypeRec& a) const override { return a.freq <= 0; }
  // A type read from file takes the place of the seed of its word.
  void Do_Found_Match(TIndexTypeRec& item) override;
  void Seed_Tree() override;

  // Inserts a type read from file (replacing a seed of its word); false when a real type of the
  // same word is there already.
  bool AddReadType(const TIndexTypeRec& type);
  // The stored type of this word; nullptr when absent (a seed counts as present).
  TIndexTypeRec* TypeOfWord(std::u16string_view word);
  // Copies every real type (frequency above 0) into the type tree, counting the seeds as dud
  // seeds; this tree is left as it was.
  void CopyTypesInto(TTypeIndexTree& types);
  // Forgets every type and seeds again.
  void ClearAndSeed();

private:
  TIndexTypeRec fProbe;  // the key looked up by TypeOfWord
};

}  // namespace corvane
