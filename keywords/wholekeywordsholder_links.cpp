// The key-words document's links: key words of the plots that occur within the link span of
// each other, each row with the key words linked to it, and the pairs as link clusters.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

// Above this many positions in all, the run shows where it is.
constexpr int64_t kManyPositions = 20000;

class TBusyWhile {
public:
  TBusyWhile(TCVBaseDataClass& list, int32_t kind) : fList(list) { fList.SetBusy(kind); }
  ~TBusyWhile() { fList.SetBusy(0); }
  TBusyWhile(const TBusyWhile&) = delete;
  TBusyWhile& operator=(const TBusyWhile&) = delete;

private:
  TCVBaseDataClass& fList;
};

// A plot row that takes part in the pairing.
struct TLinkRow {
  int32_t plot = 0;    // its entry in the plot list
  int32_t number = 0;  // its wd_entry_number
  std::vector<uint32_t> positions;  // ascending
  std::vector<std::pair<int32_t, int32_t>> pairs;  // (other row, pairs counted with it)
};

int32_t PercentOf(int64_t i, int64_t n) { return n > 0 ? static_cast<int32_t>(i * 100 / n) : 0; }

}  // namespace

bool T_WholeKeywordsHolder::ComputeAllLinks() {
  TKWPlotList& plots = *fPlots;
  TKWLinkList& links = *fKWLinks;
  TKWClusterList& clusters = *fClusterList;
  // Lists that are in use (the plots being made, a sort, an export) are left as they are.
  if (plots.BusyKind() != 0 || links.BusyKind() != 0 || clusters.BusyKind() != 0) return true;
  clusters.Clear();
  clusters.SetSortSettingsToDefault(true);
  links.Clear();
  links.links_limit_reached = false;

  K& s = fKWList->KWSettings;
  const K shared = GetKeywordsSettings();
  for (const auto field : {K::min_cluster_freq, K::min_links, K::max_link_positions, K::min_link_freq,
                           K::min_link_span, K::max_link_span})
    s.Set(field, shared.Get(field));
  if (!s.Get(K::plots_computed)) return true;

  TBusyWhile busyLinks(links, TKWPlotList::kBusyComputing);
  TBusyWhile busyClusters(clusters, TKWPlotList::kBusyComputing);
  TProgressClass& progress = ProgressClass();
  const int64_t minSpan = fmin_link_span;
  const int64_t maxSpan = fmax_link_span;
  const int32_t maxPositions = s.Get(K::max_link_positions);

  // The rows that take part; every row's links are counted afresh.
  std::vector<TLinkRow> rows;
  int64_t allPositions = 0;
  for (int32_t i = 0; i < plots.Count(); ++i) {
    progress.ThisPercent(PercentOf(i, plots.Count()));
    TKWPlotEntry* e = plots.At(i);
    if (e == nullptr) continue;
    if (e->data.wd_entry_number == 0) e->data.wd_entry_number = i + 1;
    e->data.link_tokens = 0;
    const TGeneralPlotDataList& hits = e->data.plot_positions;
    if (hits.Count() > maxPositions) {
      links.links_limit_reached = true;
      continue;
    }
    TLinkRow row;
    row.plot = i;
    row.number = e->data.wd_entry_number;
    row.positions.reserve(hits.Items().size());
    for (const TV2GeneralPlotDataRec& h : hits.Items()) row.positions.push_back(h.position);
    std::sort(row.positions.begin(), row.positions.end());
    allPositions += hits.Count();
    rows.push_back(std::move(row));
    TKWLink_entry_rec link;
    link.hits = e->data.hits;
    link.w = e->data.w;
    links.AddLink(std::move(link));
  }
  const bool many = allPositions > kManyPositions;
  if (many) progress.ProgressLongMessage(Res16(R::CVLinks));

  // Pairs of positions within the span; the clusters counted by (earlier row, later row,
  // distance) and written out afterwards.
  std::map<std::tuple<int32_t, int32_t, int64_t>, int32_t> clusterPairs;
  const int32_t n = static_cast<int32_t>(rows.size());
  for (int32_t k = 0; k < n && GetPanicState() == kRunOn; ++k) {
    MyYieldProcess();
    if (many) progress.OverallPercent(PercentOf(k, n));
    TLinkRow& a = rows[static_cast<size_t>(k)];
    for (int32_t m = k + 1; m < n; ++m) {
      TLinkRow& b = rows[static_cast<size_t>(m)];
      int32_t pairs = 0;
      size_t from = 0;
      for (const uint32_t pa : a.positions) {
        // Positions of b further back than the span lie before every later position of a too.
        while (from < b.positions.size() && int64_t{b.positions[from]} < int64_t{pa} - maxSpan) ++from;
        for (size_t t = from; t < b.positions.size(); ++t) {
          const int64_t d = int64_t{b.positions[t]} - pa;
          if (d > maxSpan) break;
          const int64_t distance = std::llabs(d);
          if (distance < minSpan || distance > maxSpan) continue;
          ++pairs;
          const bool aFirst = d >= 0;
          ++clusterPairs[{aFirst ? k : m, aFirst ? m : k, distance}];
        }
      }
      if (pairs == 0) continue;
      a.pairs.emplace_back(m, pairs);
      b.pairs.emplace_back(k, pairs);
      for (const TLinkRow* r : {&a, &b}) {
        TKWPlotEntry* e = plots.At(r->plot);
        e->data.link_tokens = static_cast<int32_t>(std::min<int64_t>(int64_t{e->data.link_tokens} + pairs, INT32_MAX));
      }
    }
  }

  // Each row's linked words, most often linked first.
  const int32_t minLinkFreq = s.Get(K::min_link_freq);
  for (int32_t k = 0; k < n; ++k) {
    TLinkRow& row = rows[static_cast<size_t>(k)];
    std::stable_sort(row.pairs.begin(), row.pairs.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    std::vector<TKWLinkEntryLinkedInfoRec>& info = links.At(k)->data.linked_words_info;
    for (const auto& [other, count] : row.pairs)
      if (count > 0 && count >= minLinkFreq) info.push_back({rows[static_cast<size_t>(other)].number, count});
  }
  const int32_t minLinks = s.Get(K::min_links);
  for (int32_t k = links.Count() - 1; k >= 0; --k)
    if (static_cast<int64_t>(links.At(k)->data.linked_words_info.size()) < minLinks) links.Remove(k);
  links.SetSortSettingsToDefault(true);
  if (links.Count() > 1) links.DoASort(TKWLinkList::kColKeyWord, 0, links.Count() - 1);

  // The clusters, one per text whatever its case.
  std::map<std::u16string, TKWLinkClusterRec> counted;
  for (const auto& [key, count] : clusterPairs) {
    const auto& [first, second, distance] = key;
    TKWLinkClusterRec c;
    c.cluster = TKWClusterList::ClusterFormattedByDistance(plots.PlotWordAsString(rows[static_cast<size_t>(first)].plot),
                                                           plots.PlotWordAsString(rows[static_cast<size_t>(second)].plot),
                                                           static_cast<int32_t>(std::min<int64_t>(distance, INT32_MAX)));
    const auto at = counted.try_emplace(corvane::Capitalised(LCID(), c.cluster), c).first;
    at->second.freq = static_cast<int32_t>(std::min<int64_t>(int64_t{at->second.freq} + count, INT32_MAX));
  }
  const int32_t minClusterFreq = s.Get(K::min_cluster_freq);
  for (auto& [key, c] : counted)
    if (c.freq >= minClusterFreq) clusters.AddCluster(std::move(c));
  clusters.SetSortSettingsToDefault(true);
  clusters.DoASort(TKWClusterList::kColCluster, 0, clusters.Count() - 1);

  s.Set(K::links_computed, true);
  progress.ThisPercent(0);
  return true;
}

}  // namespace corvane
