// The link-cluster list: cells, sorts, stream form and clusters as search words.
#include "keywords/kwclusterlist.h"

#include <utility>

#include "keywords/kwtrialread.h"
#include "platform/runtime/identity.h"

namespace corvane {
namespace {

// Keeps word clusters with their frequencies, shows and sorts them, and turns a cluster into a
// search word. ClusterFormattedByDistance writes the distance between two words as a mark of full
// stops, and ClusterAsConcordanceSW reads that mark back, so a change to its shape must be made in
// both. Sorting mostly relies on the base list, with a comparison added here for categories.
// Reading goes through a trial list.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The result is a view into the text passed in, so it lasts no longer than that text.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

TKWClusterList::TKWClusterList(TCVBaseHolder* APatrao)
    : TCVBaseLemmaMatchCapableList(APatrao, EntryFactoryOf<TKWLinkClusterEntry>(), CurrentSignature(current_tool_var),
                                   kListClusters, kGridKind) {
  SetSortSettingsToDefault(true);
}

TKWClusterList::~TKWClusterList() = default;

TKWLinkClusterRec TKWClusterList::ClusterData(int32_t ARow) const {
  const TKWLinkClusterEntry* e = At(ARow);
  return e ? e->data : TKWLinkClusterRec();
}

int32_t TKWClusterList::AddCluster(TKWLinkClusterRec d) {
  return Add(std::make_unique<TKWLinkClusterEntry>(this, std::move(d)));
}

// --- Clusters as text ---

std::u16string TKWClusterList::ClusterFormattedByDistance(std::u16string_view chunk1, std::u16string_view chunk2,
                                                          int32_t distance) {
  // For "A" and "B", distance 1 gives "A B", distance 3 gives "A [..] B" and distance 0 gives "A
  // [] B".
  std::u16string out(chunk1);
  if (distance == 1) {
    out += u' ';
  } else {
    out += u" [";
    // The test keeps distance - 1 from going below zero, which as a size_t would be an enormous
    // count.
    if (distance > 1) out.append(static_cast<size_t>(distance - 1), u'.');
    out += u"] ";
  }
  out += chunk2;
  return out;
}

std::u16string TKWClusterList::ClusterAsConcordanceSW(std::u16string_view cluster) {
  const size_t open = cluster.find(u" [");
  // With no opening mark the search is skipped, since open + 2 would wrap round from npos. The
  // closing mark is looked for after the opening one.
  const size_t close = open == std::u16string_view::npos ? open : cluster.find(u"] ", open + 2);
  if (open == std::u16string_view::npos || close == std::u16string_view::npos) return std::u16string(cluster);
  std::u16string out(Trimmed(cluster.substr(0, open)));
  // In "A [..] B" the two full stops add " * " twice, giving "A *  * " before the last word; the
  // doubled spaces go in the loop further down. Other characters inside the mark are dropped.
  for (const char16_t c : cluster.substr(open + 2, close - open - 2))
    if (c == u'.') out += u" * ";
  // The words stay apart however few stars lie between them.
  out += u' ';
  out += cluster.substr(close + 2);
  std::u16string single;
  single.reserve(out.size());
  // A space is kept when the last character kept is not a space, so a run shrinks to one. This
  // covers spaces inside the two words as well.
  for (const char16_t c : out)
    if (c != u' ' || single.empty() || single.back() != u' ') single += c;
  return std::u16string(Trimmed(single));
}

// --- Cells ---

void TKWClusterList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  result = TNumericalData();
  const TKWLinkClusterEntry* e = At(row);
  if (e == nullptr) return;
  switch (trueColumn) {
    case kColRow: result.fValue = static_cast<float>(row + 1); break;
    case kColCluster: result.fValue = 1; break;
    case kColFreq: result.fValue = static_cast<float>(e->data.freq); break;
    default: ParsedNumericalData(trueColumn, row, result); break;  // computed columns
  }
}

void TKWClusterList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (cell.fFilled) return;  // the heading row, the row number, a set column, past the end
  // The cell is marked as filled before the row is checked, so a missing row shows as an empty
  // cell.
  cell.fFilled = true;
  const TKWLinkClusterEntry* e = At(row);
  if (e == nullptr) return;
  if (column == kColCluster) {
    cell.fText = e->data.cluster;
  } else if (column == kColFreq) {
    cell.fValueKind = kCellNumber;
    cell.fValue = e->data.freq;
  }
}

// --- Sorting and look-ups ---

int32_t TKWClusterList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  switch (trueColumn) {
    case kColCluster: return kSortCluster;
    case kColFreq: return kSortFreq;
    default: return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
  }
}

void TKWClusterList::Set1Sort(int32_t level, int32_t sort) {
  // The cluster text and the frequency are the base's word and frequency sorts.
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  if (sort != kSortCategory) return;
  SetStageComparison(level, [this](const TCVBaseListObject& e) {
    const TCVBaseListObject* b = BaseEntry();
    // The base entry is fetched at the time of comparing, so the lambda follows it as it changes.
    // Without one, the category is compared with an empty text.
    return BaseStringComparison(e.GetCategory(), b ? b->GetCategory() : std::u16string(), kCaseSensitive);
  });
}

void TKWClusterList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, kSortCluster);
  SetSortAscending(0, true);
}

// This works because the default sort is the cluster text, ascending; another default would need
// its own settings here.
void TKWClusterList::EnsureAlphabeticalAscendingSort() { SetSortSettingsToDefault(false); }

int32_t TKWClusterList::Find_Word(std::u16string_view word) {
  SetSearchComparison([this, w = std::u16string(word)](const TCVBaseListObject& e) {
    return BaseStringComparison(e.MainWordOnly(), w, SearchCase());
  });
  return BaseSearch();
}

bool TKWClusterList::ReadFromStream(TStream& s) {
  // The trial list gets the same holder and takes the reading, since ReadOwnForm can stop with a
  // list part read.
  TKWClusterList trial(Holder());
  return ReadThroughTrial(*this, trial, s);
}

bool TKWClusterList::ReadOwnForm(TStream& s) {
  // Another kind of list in its place is a damaged file.
  return TCVBaseLemmaMatchCapableList::ReadFromStream(s) && StoredListInfo().fListType == kListClusters;
}

}  // namespace corvane
