// The counting tree of a concordance's collocates.
#include "concordance/collocate_tree.h"

#include <algorithm>

namespace corvane {
namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

constexpr int32_t kSeedSearchWord = -1;

}  // namespace

TCollocateTree::TCollocateTree(const TSpanEnds& spans, bool mergeSearchWords, int32_t minimumLength,
                               int32_t minimumFrequency, int32_t minimumTexts)
    : fMinimum_length(minimumLength),
      fminimum_frequency(minimumFrequency),
      fminimum_colloc_texts(minimumTexts),
      merge_sws_for_collocs(mergeSearchWords),
      colloc_spans(spans) {
  fTreeInUnicode = true;
  Seed_Tree();
}

int TCollocateTree::Compare(const TCollocTreeRec& a, const TCollocTreeRec& b) const {
  if (const int c = a.wd.compare(b.wd)) return Sign(c);
  if (const int c = a.prefix_or_tag.compare(b.prefix_or_tag)) return Sign(c);
  if (const int c = a.suffix.compare(b.suffix)) return Sign(c);
  if (merge_sws_for_collocs) return 0;
  if (a.s_w_number != b.s_w_number) return a.s_w_number < b.s_w_number ? -1 : 1;
  return Sign(a.search_w.compare(b.search_w));
}

bool TCollocateTree::IsASeed(const TCollocTreeRec& a) const {
  return a.s_w_number == kSeedSearchWord && a.textnumbers.empty() && IsASeedKey(a.wd);
}

void TCollocateTree::Do_Found_Match(TCollocTreeRec& item) {
  if (temp_counter >= 0 && static_cast<size_t>(temp_counter) < item.freqs.size()) ++item.freqs[static_cast<size_t>(temp_counter)];
  const auto at = std::lower_bound(item.textnumbers.begin(), item.textnumbers.end(), temp_textnum);
  if (at == item.textnumbers.end() || *at != temp_textnum) item.textnumbers.insert(at, temp_textnum);
}

void TCollocateTree::Seed_Tree() {
  for (std::u16string_view k : kSeedKeysUnicode) {
    TCollocTreeRec seed;
    seed.wd = k;
    seed.s_w_number = kSeedSearchWord;
    seed.freqs.assign(static_cast<size_t>(colloc_spans.right - colloc_spans.left + 1), 0);
    Add_One(std::move(seed));
  }
}

TCollocTreeRec TCollocateTree::NewRecord(int32_t textNumber) const {
  TCollocTreeRec r;
  r.freqs.assign(static_cast<size_t>(std::max(colloc_spans.right - colloc_spans.left + 1, 0)), 0);
  r.textnumbers.push_back(textNumber);
  return r;
}

bool TCollocateTree::Kept(const TCollocTreeRec& r, int32_t total) const {
  if (r.ignore_freq) return true;
  return static_cast<int32_t>(r.textnumbers.size()) >= fminimum_colloc_texts && total >= fminimum_frequency &&
         static_cast<int32_t>(r.wd.size()) >= fMinimum_length;
}

bool TCollocateTree::NoteSearchWordFound(const std::u16string& with) {
  if (std::find(sws_found.begin(), sws_found.end(), with) != sws_found.end()) return false;
  sws_found.push_back(with);
  return true;
}

}  // namespace corvane
