// The counting tree of a concordance's collocates: one key per collocate word (and, unless the
// search words are merged, per search word and the form it was found as), with its frequency
// at each span position and the texts it occurs in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "concordance/concordance_line_assembler.h"
#include "foundation/general_tree.h"

namespace corvane {

struct TCollocTreeRec {
  std::u16string wd;             // the word
  std::u16string prefix_or_tag;  // the tag text before it
  std::u16string suffix;         // empty
  std::u16string search_w;       // the search word's text as the line shows it
  int32_t tag_number_1Based = 0;
  int32_t s_w_number = 0;        // -2 when search words are merged; -99 for a lemma form at the node
  std::vector<int32_t> textnumbers;  // the distinct text numbers, ascending
  std::vector<int32_t> freqs;        // one per span position
  bool ignore_freq = false;
  bool is_lemmatised = false;
};

class TCollocateTree : public TGeneral_Tree<TCollocTreeRec> {
public:
  TCollocateTree(const TSpanEnds& spans, bool mergeSearchWords, int32_t minimumLength, int32_t minimumFrequency,
                 int32_t minimumTexts);

  // Word, prefix and suffix; then, unless the search words are merged, the search-word number
  // and the "with" text.
  int Compare(const TCollocTreeRec& a, const TCollocTreeRec& b) const override;
  bool IsASeed(const TCollocTreeRec& a) const override;
  // The word found again: its frequency at the span index being added (temp_counter) grows by
  // 1, and the text being added (temp_textnum) joins its texts when new.
  void Do_Found_Match(TCollocTreeRec& item) override;
  void Seed_Tree() override;

  // A record with a zero per span position and the given text.
  TCollocTreeRec NewRecord(int32_t textNumber) const;
  // Whether the counts of a walked record make it a row: an ignored node form always; else its
  // texts, total and length at least the minimums.
  bool Kept(const TCollocTreeRec& r, int32_t total) const;
  // Records a "with" text among those found; answers whether it was new.
  bool NoteSearchWordFound(const std::u16string& with);

  int32_t fMinimum_length;
  int32_t fminimum_frequency;
  int32_t fminimum_colloc_texts;
  int32_t temp_textnum = 0;
  int32_t temp_counter = 0;
  std::vector<std::u16string> sws_found;
  bool merge_sws_for_collocs;
  TSpanEnds colloc_spans;
};

}  // namespace corvane
