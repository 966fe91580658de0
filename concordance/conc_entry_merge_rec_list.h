// The records made while another concordance is merged into this one: for each line moved in,
// its number there, its text's full name and its search word, so that the moved lines can be
// given this concordance's text and search-word numbers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

class TConcordanceList;
class TLinevueFilenamelist;

struct TConcEntryMergeRec {
  int32_t merge_num = 0;  // the line's number in the other concordance, from 1
  std::u16string full_filename;
  std::u16string search_word;

  friend bool operator==(const TConcEntryMergeRec&, const TConcEntryMergeRec&) = default;
};

class TConcEntryMergeRecHolder {
public:
  explicit TConcEntryMergeRecHolder(const TConcEntryMergeRec& rec) : fRec(rec) {}
  TConcEntryMergeRec fRec;
};

class TConcEntryMergeRecList {
public:
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  int32_t Add(std::unique_ptr<TConcEntryMergeRecHolder> holder);
  int32_t Add(const TConcEntryMergeRec& rec) { return Add(std::make_unique<TConcEntryMergeRecHolder>(rec)); }
  // Holder i, or null when i is outside the list.
  TConcEntryMergeRecHolder* Get(int32_t i) const;
  void Clear() { fItems.clear(); }
  // The first index whose merge number is n, else −1.
  int32_t IndexOfN(int32_t n) const;

  // Before the lines move: line i of another gets merge number i + 1 and a record of its text's
  // full name in anotherTexts (by original number; empty when unknown) and of its search word
  // among anotherSearchWords (empty when out of range).
  void RecordLinesOf(TConcordanceList& another, const TLinevueFilenamelist* anotherTexts,
                     const std::vector<std::u16string>& anotherSearchWords);
  // After the lines moved to lines from row firstMoved on and the texts and search words were
  // merged: each such line with a record gets the row + 1 of its text in texts (kept as it is when
  // the text is not there) and the index of its search word in searchWords (kept when absent).
  // Lines already in the list before the merge are left alone. Answers the lines renumbered.
  int32_t RenumberMovedLines(TConcordanceList& lines, int32_t firstMoved, const TLinevueFilenamelist* texts,
                             const std::vector<std::u16string>& searchWords) const;

private:
  std::vector<std::unique_ptr<TConcEntryMergeRecHolder>> fItems;
};

}  // namespace corvane
