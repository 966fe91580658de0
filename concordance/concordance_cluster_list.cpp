// Clusters of a concordance: the counting tree, the list and their computation.
#include "concordance/concordance_cluster_list.h"

#include <algorithm>

#include "concordance/concordance_line_positions.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/yield.h"

namespace corvane {

namespace {

// Counts U+0020 alone, so tabs do not separate words here. Single-spaced "a b c" gives 2 and an
// empty text 0; callers that want words add 1 themselves.
int32_t BlanksIn(std::u16string_view s) { return static_cast<int32_t>(std::count(s.begin(), s.end(), u' ')); }

// Strips blanks at both ends and keeps those inside. A text of nothing but blanks returns early as
// empty, because the length computed below needs a real first and last position.
std::u16string Trimmed(std::u16string_view s) {
  const size_t b = s.find_first_not_of(u' ');
  if (b == std::u16string_view::npos) return {};
  const size_t e = s.find_last_not_of(u' ');
  return std::u16string(s.substr(b, e - b + 1));
}

// Whether the words of part stand, whole and in order, inside the words of whole.
bool ContainsWords(std::u16string_view whole, std::u16string_view part) {
  // A blank on each side of both texts forces the match onto word boundaries: " the cat " is found
  // in " see the cat run " but not in " the cats ".
  const std::u16string w = u" " + std::u16string(whole) + u" ";
  const std::u16string p = u" " + std::u16string(part) + u" ";
  return w.find(p) != std::u16string::npos;
}

// Appends "text (freq)" to related unless an item of that very text is already there.
void AddRelated(std::u16string& related, const TClusterEntryRec& other) {
  const std::string f = std::to_string(other.frequency);
  const std::u16string item = other.line + u" (" + std::u16string(f.begin(), f.end()) + u")";
  // Walks the comma-separated items already present. The last item sets e to the size, which moves
  // b past the end and finishes the loop. Items are compared by text plus " (" and not by
  // frequency, so "the" matches "the (9)" but not "the end (3)".
  for (size_t b = 0; b <= related.size() && !related.empty();) {
    size_t e = related.find(u',', b);
    if (e == std::u16string::npos) e = related.size();
    const std::u16string_view have = std::u16string_view(related).substr(b, e - b);
    if (have.size() > other.line.size() + 1 && have.substr(0, other.line.size() + 2) == other.line + u" (") return;
    b = e + 1;
  }
  if (!related.empty()) related += u',';
  related += item;
}

}  // namespace

// --- Tree ---

TConcordanceClusterTree::TConcordanceClusterTree(int32_t minimumFrequency) : fminimum_frequency(minimumFrequency) {
  fTreeInUnicode = true;
  // During construction the virtual call reaches this class's own Seed_Tree, not an override in a
  // class derived from it.
  Seed_Tree();
}

// The text alone is the key; frequency and length play no part. The comparison goes by code units,
// so "The" and "the" are two clusters unless prepare_line has already brought them to one case.
int TConcordanceClusterTree::Compare(const TClusterEntryRec& a, const TClusterEntryRec& b) const {
  const int c = a.line.compare(b.line);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TConcordanceClusterTree::Seed_Tree() {
  // Frequency 0 marks a key as a seed for IsASeed and lets BuildFreqList drop it if no line
  // contains it.
  for (std::u16string_view k : kSeedKeysUnicode) Add_One(TClusterEntryRec{0, 0, std::u16string(k), {}});
}

// Kept records are moved out instead of copied, so call this once, after the last Add_One.
void TConcordanceClusterTree::BuildFreqList() {
  fFreqList.clear();
  Traverse([this](TClusterEntryRec& r) {
    if (r.frequency == 0) return;  // a seed never found
    // Taken before the minimum is applied: with a minimum of 5 and a highest frequency of 3,
    // max_found is 3 although nothing is kept.
    max_found = std::max(max_found, r.frequency);
    if (r.frequency >= fminimum_frequency) fFreqList.push_back(std::move(r));
  });
  // The stable sort leaves clusters of equal frequency in the order in which the walk delivered
  // them.
  std::stable_sort(fFreqList.begin(), fFreqList.end(),
                   [](const TClusterEntryRec& a, const TClusterEntryRec& b) { return a.frequency > b.frequency; });
}

// --- Entry ---

bool TConcordanceClusterEntry::SaveToStream(TStream& s) {
  // The list's version decides the layout; an entry without a list writes the current one, version
  // 11. ReadFromStream makes the same choice, so both must change together.
  const int32_t v = Parent() ? Parent()->GetVersionNumber() : TConcordanceClusterList::kListVersion;
  if (!s.WriteInt32(data.frequency) || !WriteUnknownLengthPointer(s, data.line, 1)) return false;
  if (v > 10 && (!s.WriteInt32(data.cluster_length) || !WriteAString(s, data.related_line))) return false;
  return true;
}

bool TConcordanceClusterEntry::ReadFromStream(TStream& s) {
  const int32_t v = Parent() ? Parent()->GetVersionNumber() : TConcordanceClusterList::kListVersion;
  // Everything is read into a local record first, so a read that fails halfway leaves data as it
  // was. Versions up to 10 yield length 0 and no related clusters.
  TClusterEntryRec r;
  if (!s.ReadInt32(r.frequency) || !ReadUnknownLengthText(s, r.line)) return false;
  if (v > 10 && (!s.ReadInt32(r.cluster_length) || !ReadAString(s, r.related_line))) return false;
  data = std::move(r);
  if (Parent()) Parent()->WidenFrequencyRange(data.frequency);
  return true;
}

// --- List ---

bool TConcordanceClusterList::SaveToStream(TStream& s) {
  // The entries ask the list for its version while they write. Without this step a list read at
  // version 10 would be saved without lengths and related clusters.
  RaiseVersionNumber(kListVersion);
  return TCVBaseLemmaMatchCapableList::SaveToStream(s);
}

TConcordanceClusterList::TConcordanceClusterList(TCVBaseHolder* holder, int32_t signature)
    : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TConcordanceClusterEntry>(), signature, kListConcClusters,
                                   0) {}

TClusterEntryRec TConcordanceClusterList::ClusterData(int32_t row) const {
  const TConcordanceClusterEntry* e = At(row);
  return e != nullptr ? e->data : TClusterEntryRec();
}

void TConcordanceClusterList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  const TConcordanceClusterEntry* e = At(row);
  if (e == nullptr) return;
  if (trueColumn >= kFirstParsedColumn) {
    TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
    return;
  }
  switch (trueColumn) {
    case kColumnNumber: result.fValue = static_cast<float>(row + 1); break;
    case kColumnFrequency: result.fValue = static_cast<float>(e->data.frequency); break;
    case kColumnLength: result.fValue = static_cast<float>(e->data.cluster_length); break;
    default: result.fValue = 1; break;
  }
}

void TConcordanceClusterList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  // The base fills the cell first. Parsed columns and rows below 0 keep its result; the columns
  // handled here overwrite it, and a row without an entry ends as an empty text cell.
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (row < 0 || column >= kFirstParsedColumn) return;
  const TConcordanceClusterEntry* e = At(row);
  cell.fFilled = true;
  cell.fValueKind = kCellText;
  cell.fValue = 0;
  cell.fText.clear();
  if (e == nullptr) return;
  switch (column) {
    case kColumnCluster: cell.fText = e->data.line; break;
    case kColumnSet: cell.fText = GetACategoryString(row); break;
    case kColumnRelated: cell.fText = e->data.related_line; break;
    default: {
      TNumericalData d;
      // Number, frequency and length come from NumericalData, so the grid shows the same values as
      // other users of that method.
      NumericalData(column, row, d);
      cell.fValueKind = kCellNumber;
      cell.fValue = d.fValue;
      break;
    }
  }
}

int32_t TConcordanceClusterList::HeaderColumnToSortNeeded(int32_t, int32_t trueColumn) const {
  switch (trueColumn) {
    case kColumnCluster: return kSortCluster;
    case kColumnFrequency: return kSortFrequency;
    case kColumnLength: return kSortLength;
    case kColumnRelated: return kSortRelated;
    default: return kSortCategory;
  }
}

// The base knows only word, category and frequency sorts, so it is called first with the nearest
// of these. Length and related clusters go in as frequency and get their own comparison below.
void TConcordanceClusterList::Set1Sort(int32_t level, int32_t sort) {
  switch (sort) {
    case kSortCluster: TCVBaseLemmaMatchCapableList::Set1Sort(level, kBaseSortWord); break;
    case kSortCategory: TCVBaseLemmaMatchCapableList::Set1Sort(level, kBaseSortCategory); break;
    default: TCVBaseLemmaMatchCapableList::Set1Sort(level, kBaseSortFrequency); break;
  }
  if (level < 0 || level >= TSortSettings::kLevels) return;
  fSort.fLevel[level].fSystem = sort;  // the base stored its own code
  // Only the first level decides whether the list counts as alphabetical; deeper levels leave the
  // flag alone.
  fSort.fMainSortAlphabetical = level == 0 ? sort == kSortCluster : fSort.fMainSortAlphabetical;
  auto recOf = [](const TCVBaseListObject& e) -> const TClusterEntryRec* {
    const auto* c = dynamic_cast<const TConcordanceClusterEntry*>(&e);
    return c ? &c->data : nullptr;
  };
  // Static, so the reference and the fallbacks in the stored comparisons stay valid after this
  // method has returned.
  static const TClusterEntryRec kEmpty;
  switch (sort) {
    case kSortFrequency:
    case kSortLength:
      // The comparison outlives this call, hence the captures by value. The record to compare with
      // is read through fBase at each comparison, so SetBase must run before the entries are
      // compared.
      SetStageComparison(level, [this, sort, recOf](const TCVBaseListObject& e) {
        const TClusterEntryRec* a = recOf(e);
        const TClusterEntryRec& b = fBase ? *fBase : kEmpty;
        if (a == nullptr) a = &kEmpty;
        return sort == kSortFrequency ? IntegerComparison(a->frequency, b.frequency)
                                      : IntegerComparison(a->cluster_length, b.cluster_length);
      });
      break;
    case kSortRelated:
      SetStageComparison(level, [this, recOf](const TCVBaseListObject& e) {
        const TClusterEntryRec* a = recOf(e);
        return BaseStringComparison(a ? a->related_line : kEmpty.related_line,
                                    fBase ? fBase->related_line : kEmpty.related_line, kCaseSensitive);
      });
      break;
    default: break;
  }
}

void TConcordanceClusterList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  const auto* c = dynamic_cast<const TConcordanceClusterEntry*>(&entry);
  // Points into the entry and does not copy it, so the entry has to outlive the comparisons made
  // with it. An entry of another type gives nullptr, which the comparisons treat as an empty
  // record.
  fBase = c ? &c->data : nullptr;
}

// "at the end" has 2 blanks and gives 3. Trimming keeps blanks at the ends from counting as words.
// Lists read at version 10 or below hold length 0 until this has run.
void TConcordanceClusterList::SetClusterLengths() {
  for (int32_t i = 0; i < Count(); ++i)
    if (TConcordanceClusterEntry* e = At(i)) e->data.cluster_length = 1 + BlanksIn(Trimmed(e->data.line));
}

// --- Computing ---

bool ComputeClusters(TConcordanceList& conc, const TClusterOptions& options, TConcordanceClusterList& list) {
  list.Clear();
  list.clusters_computed = false;
  // Each blank in the typed search words adds one to the stored length: "in spite" gives 1, so a
  // cluster over 3 positions is recorded with length 4.
  const int32_t extra = BlanksIn(options.search_words);
  const int32_t low = NodePosition - (options.left & 0xFF);
  const int32_t high = NodePosition + (options.right & 0xFF);
  // A concordance without lines counts as computed with nothing found, hence the flag is set
  // although the answer is false.
  if (conc.Count() == 0) {
    list.clusters_computed = true;
    return false;
  }
  TConcordanceClusterTree tree(options.minimum_frequency);
  // A stop ends the reading of lines only; the clusters counted up to then still go into the list.
  for (int32_t row = 0; row < conc.Count() && GetPanicState() < kStopNow; ++row) {
    const TConcordanceEntry* entry = conc.At(row);
    if (entry == nullptr || entry->HasState(kEntryDeleted)) continue;
    // prepare_line works on this copy, so upper-casing for the count does not alter the
    // concordance's own line.
    TConcordanceEntry copy(&conc, entry->fData);
    if (options.prepare_line && !options.prepare_line(copy.fData)) continue;
    // The three tables are indexed by span position itself, hence the size of the highest position
    // plus one.
    std::vector<std::u16string> words(kHighestSpanPosition + 1);
    std::vector<bool> present(kHighestSpanPosition + 1, false);
    std::vector<Tcollocates_stop_at> barriers(kHighestSpanPosition + 1, 0);
    for (int32_t p = kLowestSpanPosition; p <= kHighestSpanPosition; ++p) {
      TPositionWord w;
      bool lemmatised = false;
      if (conc.WordAtPosition(copy, p, w, lemmatised)) {
        words[static_cast<size_t>(p)] = w.word;
        present[static_cast<size_t>(p)] = true;
      }
      barriers[static_cast<size_t>(p)] = GetWordPositionRec(copy.fData, p).barrier;
    }
    for (int32_t s = std::max(low, kLowestSpanPosition); s <= std::min(high, kHighestSpanPosition); ++s) {
      if (!present[static_cast<size_t>(s)]) continue;
      for (int32_t n = options.minimum_length; n <= options.maximum_length; ++n) {
        if (n <= 0 || s + n > high) continue;
        std::u16string text;
        bool ok = true;
        // A missing word rejects the cluster. A barrier does so on any word but the last, so a
        // cluster may end at a break but not run across it. At level 2 over positions 48 to 50, a
        // barrier of 3 at 49 rejects and the same barrier at 50 does not.
        for (int32_t p = s; p < s + n && ok; ++p) {
          if (p > kHighestSpanPosition || !present[static_cast<size_t>(p)]) ok = false;
          else if (p < s + n - 1 && barriers[static_cast<size_t>(p)] != 0 &&
                   barriers[static_cast<size_t>(p)] >= options.barrier_level)
            ok = false;
          else {
            if (p > s) text += u' ';
            text += words[static_cast<size_t>(p)];
          }
        }
        if (!ok) continue;
        if (options.word_check && !options.word_check(text)) continue;
        tree.Add_One(TClusterEntryRec{1, n + extra, std::move(text), {}});
      }
    }
  }
  tree.BuildFreqList();
  list.max_clusters_found = tree.max_found;
  std::vector<TClusterEntryRec>& kept = tree.fFreqList;
  // Clusters of a single length cannot contain one another, so the pairwise pass would find
  // nothing.
  if (options.minimum_length != options.maximum_length) {
    for (size_t i = 0; i < kept.size() && GetPanicState() == kRunOn; ++i) {
      if ((i & 15) == 0) MyYieldProcess();
      for (size_t j = 0; j < kept.size(); ++j) {
        // Only the strictly longer one of a pair goes on, so each pair is handled once and both
        // sides are filled: "end of the" (4) receives "of the (9)", and "of the" receives "end of
        // the (4)".
        if (i == j || kept[i].cluster_length <= kept[j].cluster_length) continue;
        // i is the longer one
        if (!ContainsWords(kept[i].line, kept[j].line)) continue;
        AddRelated(kept[i].related_line, kept[j]);
        AddRelated(kept[j].related_line, kept[i]);
      }
    }
  }
  for (TClusterEntryRec& r : kept) list.Add(std::make_unique<TConcordanceClusterEntry>(&list, std::move(r)));
  list.clusters_computed = true;
  return list.Count() > 0;
}

}  // namespace corvane
