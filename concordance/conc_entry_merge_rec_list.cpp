// The merge records of a concordance.
#include "concordance/conc_entry_merge_rec_list.h"

#include <algorithm>

#include "concordance/concordance_list.h"
#include "concordance/linevue_filenames.h"

namespace corvane {

// Carries the identity of texts and search words across a merge of two concordances that number
// them differently. RecordLinesOf stamps a merge number on the incoming lines and files their text
// and search word by name; RenumberMovedLines finds the record again by that stamp and turns the
// names into the receiving concordance's numbers. The first must therefore run before the lines
// move, the second once texts and search words are merged.
int32_t TConcEntryMergeRecList::Add(std::unique_ptr<TConcEntryMergeRecHolder> holder) {
  fItems.push_back(std::move(holder));
  return Count() - 1;
}

TConcEntryMergeRecHolder* TConcEntryMergeRecList::Get(int32_t i) const {
  return i >= 0 && i < Count() ? fItems[static_cast<size_t>(i)].get() : nullptr;
}

int32_t TConcEntryMergeRecList::IndexOfN(int32_t n) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->fRec.merge_num == n) return i;
  return -1;
}

void TConcEntryMergeRecList::RecordLinesOf(TConcordanceList& another, const TLinevueFilenamelist* anotherTexts,
                                           const std::vector<std::u16string>& anotherSearchWords) {
  // Records are appended, so after an earlier use without Clear, IndexOfN would find the older
  // record with the same number.
  for (int32_t i = 0; i < another.Count(); ++i) {
    TConcordanceEntry* line = another.At(i);
    if (line == nullptr) continue;
    TLinevueEntryRecBase& b = line->fData.base;
    b.merge_num = i + 1;
    TConcEntryMergeRec rec;
    rec.merge_num = i + 1;
    if (anotherTexts) rec.full_filename = anotherTexts->GetFullFilename(b.filename_num_original - 1, true);
    if (b.sw_number >= 0 && static_cast<size_t>(b.sw_number) < anotherSearchWords.size())
      rec.search_word = anotherSearchWords[static_cast<size_t>(b.sw_number)];
    Add(rec);
  }
}

int32_t TConcEntryMergeRecList::RenumberMovedLines(TConcordanceList& lines, int32_t firstMoved,
                                                   const TLinevueFilenamelist* texts,
                                                   const std::vector<std::u16string>& searchWords) const {
  int32_t renumbered = 0;
  for (int32_t row = std::max(firstMoved, 0); row < lines.Count(); ++row) {
    TConcordanceEntry* line = lines.At(row);
    if (line == nullptr || line->fData.base.merge_num <= 0) continue;
    // An unknown number gives index −1, which Get answers with null, so the line keeps its
    // numbers.
    const TConcEntryMergeRecHolder* h = Get(IndexOfN(line->fData.base.merge_num));
    if (h == nullptr) continue;
    TLinevueEntryRecBase& b = line->fData.base;
    // Text and search word are looked up independently: one can be renumbered while the other
    // stays.
    if (const int32_t text = texts ? texts->IndexOfAFilename(h->fRec.full_filename) : -1; text >= 0)
      b.filename_num_original = text + 1;
    const auto sw = std::find(searchWords.begin(), searchWords.end(), h->fRec.search_word);
    if (sw != searchWords.end()) b.sw_number = static_cast<int32_t>(sw - searchWords.begin());
    ++renumbered;
  }
  return renumbered;
}

}  // namespace corvane
