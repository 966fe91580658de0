// The counting tree of a detailed-consistency run: the rows of every text's word list merged by
// word, each word with its frequency in every text, then walked in order into the rows of the
// consistency list and the word types every pair of texts shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/general_tree.h"

namespace corvane {

class TDetailedConsistencyList;
class TDetailedConsistencyRelationsList;

// The number of texts of a row whose texts are not known (the row's list could not count them).
inline constexpr int32_t kDCUnknownTextsMark = -2147483647;

// One word.
struct TDetailedCRec {
  std::u16string w;
  int64_t n_files = 0;           // texts it occurs in, summed over the lists
  bool n_files_unknown = false;  // some list could not tell its texts
  int64_t lemma_count = 0;       // frequency of the forms joined to it in the lists
  std::vector<int32_t> freqs;    // one per text column met so far
};

class TDetailedConsistencyTree : public TGeneral_Tree<TDetailedCRec> {
public:
  // The rows go to list, the shared types to its relations list.
  explicit TDetailedConsistencyTree(TDetailedConsistencyList& list);

  TDetailedConsistencyRelationsList* dices;  // the relations list (not owned)
  bool using_Unicode = true;
  TDetailedConsistencyList* fList;           // not owned
  // The values of the row being added.
  int32_t temp_n = 0;                  // the current text's column
  int64_t temp_n_files = 0;
  int64_t temp_lemma_count = 0;
  int64_t temp_freq = 0;

  // Adds a row of the word list of text column: its frequency (own and joined), its number of
  // texts (0 or less, kDCUnknownTextsMark among them: not known) and the frequency of its joined
  // forms. A word met again in the same column adds its frequency there.
  void AddRow(int32_t column, std::u16string_view word, int64_t freq, int64_t nFiles, int64_t lemmaCount);

  // Walks the words in order into the list's rows, which must be empty and sized to texts (its
  // relations list too): a word becomes a row when it occurs in at least minTexts texts (and in
  // one) with a total of at least minTotal there. Every word, row or not, adds one shared type to
  // each pair of texts it occurs in. Answers the word types of each text.
  std::vector<int32_t> BuildRows(int32_t texts, int64_t minTotal, int32_t minTexts);

  int Compare(const TDetailedCRec& a, const TDetailedCRec& b) const override;
  bool IsASeed(const TDetailedCRec& a) const override;
  void Do_Found_Match(TDetailedCRec& item) override;
  void Do_Added_One(TDetailedCRec& item) override;
  void Do_In_Order(TDetailedCRec& item) override;
  // The 19 fixed keys, with no frequencies.
  void Seed_Tree() override;

private:
  void SetCurrentFreq(TDetailedCRec& item, bool adding) const;

  bool fSeeding = false;
  // While BuildRows walks.
  int32_t fTexts = 0;
  int64_t fMinTotal = 0;
  int32_t fMinTexts = 0;
  std::vector<int32_t> fTypes;
  std::vector<int32_t> fPresent;  // scratch: the texts a word occurs in
};

}  // namespace corvane
