// The index handler's clusters: the node types of the first filter and, for each, the clusters
// that start at (or, with a selection, hold) its tokens.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include "foundation/progress_class.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "wordlist/index_handler.h"

namespace corvane {
namespace {

using Clock = std::chrono::steady_clock;
using CS = TWordClusterSettingsRec;

// The longest cluster asked for.
constexpr int32_t kMaxClusterWords = kMaxPhraseWords;
// Tokens of a node type between two per-cent updates, for node types of more than 300 tokens.
constexpr int32_t kTokensPerUpdate = 4096;

// The token bits that end a cluster at each stop-at level; the end of a text always does.
uint32_t BoundaryBits(int32_t level) {
  // Level 1 ends clusters soonest: at punctuation, a sentence or a unit. Level 2 lets them cross
  // punctuation, and 3 to 5, which share the default, let them cross sentences too. Level 0 stops
  // only where the text ends.
  switch (level) {
    case 0: return kTokenEndsText;
    case 1: return kTokenEndsText | kTokenPunctuationFollows | kTokenEndsSentence | kTokenEndsUnit;
    case 2: return kTokenEndsText | kTokenEndsSentence | kTokenEndsUnit;
    default: return kTokenEndsText | kTokenEndsUnit;
  }
}

}  // namespace

// Walks the type tree once and keeps pointers into it, so the result is valid only while the tree
// stays unchanged. The order is that of the traversal; ComputeClusters sorts it afterwards.
std::vector<const TIndexTypeRec*> TIndexHandler::FirstFilterTypes(int32_t min_freq, float max_share,
                                                                  bool leave_out_numbers) {
  std::vector<const TIndexTypeRec*> out;
  std::unordered_set<std::u16string> selected;
  const bool selection = process_selection != kProcessAllTypes;
  // Both the wanted words and the tree's words go through the same capitalisation in the index's
  // language, so a difference of case alone does not lose a match.
  if (selection)
    for (const std::u16string& w : ItemsToProcess) selected.insert(Capitalised(TypeIndexTree.fLCID, w));
  const int64_t total = TypeIndexTree.fTotal_tokens;
  // At least 1, because the progress figure divides by it.
  const int32_t count = std::max(1, TypeIndexTree.Count());
  int32_t done = 0;
  stoplist_words_found = 0;
  TypeIndexTree.Traverse([&](TIndexTypeRec& t) {
    // The traversal itself is not cut short: after a stop the remaining types are merely passed
    // over, and the list returned is incomplete.
    if (GetPanicState() != kRunOn) return;
    if ((++done & 255) == 0) ProgressClass().ThisPercent(done * 100 / count);
    // Tested before the selection and the frequency limits, so the count of stop words includes
    // types that those later tests would have dropped anyway.
    if (TypeIndexTree.fUsing_stoplist && FoundInTheList(current_tool_var, t.w, true, kStopList) != nullptr) {
      ++stoplist_words_found;
      return;
    }
    // A # anywhere in the word is enough. HashNumber keeps the number of the last such type met,
    // and stays at the caller's −1 when numbers are not left out.
    if (leave_out_numbers && t.w.find(u'#') != std::u16string::npos) {
      HashNumber = static_cast<int32_t>(t.word_type_num);
      return;
    }
    if (selection && !selected.contains(Capitalised(TypeIndexTree.fLCID, t.w))) return;
    if (t.freq < min_freq) return;
    // A limit of 0 or less switches this test off. With a limit of 5, a type with 600 of 10,000
    // tokens (6 per cent) is dropped, while one with exactly 500 is kept.
    if (max_share > 0 && total > 0 && static_cast<double>(t.freq) * 100.0 / static_cast<double>(total) > max_share)
      return;
    out.push_back(&t);
  });
  return out;
}

// Counts clusters one node type at a time and hands each node's results to fOnClusterAddToWordlist
// before starting the next. The results of the previous run are cleared before any check, so a
// refused or stopped run leaves ClustersComputed false.
bool TIndexHandler::ComputeClusters() {
  HashNumber = -1;
  ClustersComputed = false;
  most_frequent_cluster = TNeighbourRec{};
  fLastError.clear();
  // Clears a stop left from earlier work; otherwise the filter and the node loop would end at
  // once.
  SetPanicState(kRunOn);
  const Clock::time_point started = Clock::now();
  ProgressClass().ClearBarsOnly();
  if (!fOk || !fLoaded || TypeIndexTree.Empty())
    return Fail("The index " + fFilename + " has not been read, so no clusters can be computed.", false);

  const TWordClusterSettingsRec cs = IndexSettings.ClusterSettings();
  const int32_t smallest = cs.Get(CS::SmallestSize);
  const int32_t largest = cs.Get(CS::LargestSize);
  const int32_t level = cs.Get(TClusterSettingsMore::StopAtLevel);
  if (smallest < 2 || largest < smallest || largest > kMaxClusterWords)
    return Fail("Clusters of " + std::to_string(smallest) + " to " + std::to_string(largest) +
                    " words cannot be computed: a cluster has 2 to " + std::to_string(kMaxClusterWords) +
                    " words, the smallest size first.",
                false);
  if (level > 5) return Fail("The stop-at level of clusters must be 0 to 5, not " + std::to_string(level) + ".", false);
  const bool perText = IndexSettings.Get(TWordlist_index_settings_rec::ClustersPerText) != 0;
  // One tree per text, or a single tree for the whole index. Missing statistics give 0 trees,
  // which the next check refuses.
  const int32_t trees = perText ? (fStats != nullptr ? fStats->Count() : 0) : 1;
  if (trees < 1) return Fail("Clusters per text need the statistics of the index's texts, and there are none.", false);
  const int32_t maxSeconds = cs.Get(CS::MaxSecondsPerNode);
  const uint32_t boundary = BoundaryBits(level);
  const bool selection = process_selection != kProcessAllTypes;

  const std::u16string computing = U16(FormatResource(R::CVComputingX, Res(R::CVClusters)));
  ProgressClass().ProgressLongMessage(computing);
  AddToLogFile(U8(computing));

  // The node types, in word order.
  TypeIndexTree.fUsing_stoplist = TLemmatiser::Global().IsLoaded(current_tool_var, kStopList);
  std::vector<const TIndexTypeRec*> nodes =
      FirstFilterTypes(IndexSettings.Get(TWordlist_index_settings_rec::MinTypeFrequency), cs.Get(CS::MaxNodeShare),
                       cs.Get(TClusterSettingsMore::LeaveOutNumbers) != 0);
  // Compares UTF-16 code units, not the language's alphabetical order.
  std::sort(nodes.begin(), nodes.end(), [](const TIndexTypeRec* a, const TIndexTypeRec* b) { return a->w < b->w; });
  // Used to tell whether a cluster already holds an earlier node word. This matters only with a
  // selection, since otherwise every cluster starts at its node token.
  std::unordered_set<uint32_t> nodeNumbers;
  for (const TIndexTypeRec* n : nodes) nodeNumbers.insert(n->word_type_num);

  const int32_t tokenCount = TokenCount();
  const int32_t nodeTotal = static_cast<int32_t>(nodes.size());
  std::vector<TTokensFileRec> window;
  std::vector<uint32_t> types(static_cast<size_t>(largest));
  Clock::time_point lastShown = started;
  int32_t lastPercent = -1;
  for (int32_t k = 0; k < nodeTotal && GetPanicState() == kRunOn; ++k) {
    const TIndexTypeRec& node = *nodes[static_cast<size_t>(k)];
    const double share = TotalTokensInIndex > 0 ? node.freq * 100.0 / TotalTokensInIndex : 0;
    // A very rare word shows only every 5 seconds or when the rounded per cent changes.
    const int32_t percent = static_cast<int32_t>(std::lround((k + 1) * 100.0 / nodeTotal));
    if (selection || share >= 0.01 || percent != lastPercent || Clock::now() - lastShown >= std::chrono::seconds(5)) {
      ProgressClass().ProgressShortMessageOutOf(node.w, k + 1, nodeTotal);
      lastShown = Clock::now();
      lastPercent = percent;
    }
    // Fresh trees for each node, so counts never mix between nodes and only one node's clusters
    // are held at a time.
    std::vector<std::unique_ptr<TNeighbourTree>> forest;
    for (int32_t i = 0; i < trees; ++i) forest.push_back(std::make_unique<TNeighbourTree>(fStats, cs));
    const Clock::time_point nodeStarted = Clock::now();
    int32_t visited = 0;
    // Follows the chain of the type's tokens until −1, and for at most freq steps even if the
    // chain is longer.
    for (int32_t t = node.first_token_place; t >= 0 && visited < node.freq; ++visited) {
      if (GetPanicState() != kRunOn) break;
      // Running out of time skips only the node's remaining tokens; the clusters counted so far
      // are still collected and delivered.
      if (maxSeconds > 0 && Clock::now() - nodeStarted > std::chrono::seconds(maxSeconds)) break;
      if (node.freq > 300 && visited % kTokensPerUpdate == 0) ProgressClass().ThisPercent(visited * 100 / node.freq);
      // The tokens that clusters through t can hold.
      const int32_t lo = selection ? std::max(0, t - (largest - 1)) : t;
      // With a largest size of 3 and t = 100, the window is tokens 98 to 102 with a selection and
      // 100 to 102 without one.
      const int32_t hi = std::min(tokenCount - 1, t + largest - 1);
      window.resize(static_cast<size_t>(hi - lo + 1));
      for (int32_t j = lo; j <= hi; ++j)
        if (!TokenAt(j, window[static_cast<size_t>(j - lo)]))
          return Fail("The index " + fFilename + " is damaged: token " + std::to_string(j) + " cannot be read.", false);
      const TTokensFileRec& here = window[static_cast<size_t>(t - lo)];
      // The chain must stay on this type and move strictly forward, which also rules out a loop.
      if (here.TypeNumber() != node.word_type_num || (here.next_known_token != -1 && here.next_known_token <= t))
        return Fail("The index " + fFilename + " is damaged: the tokens of " + U8(node.w) + " do not follow each other.",
                    false);
      for (int32_t s = lo; s <= t; ++s) {
        // A cluster is counted under the first node word it holds, so that no occurrence counts twice.
        bool earlierNode = false;
        // If "cup" and "tea" are both selected, "cup of tea" counts under "cup" only, while "of
        // tea" still counts under "tea".
        for (int32_t j = s; j < t && !earlierNode; ++j)
          earlierNode = nodeNumbers.contains(window[static_cast<size_t>(j - lo)].TypeNumber());
        if (earlierNode) continue;
        const TTokensFileRec& first = window[static_cast<size_t>(s - lo)];
        // Starts at length 1, below the smallest size, because the type numbers must be gathered
        // and breaks noticed from the first word on.
        for (int32_t L = 1; L <= largest && s + L - 1 <= hi; ++L) {
          const TTokensFileRec& last = window[static_cast<size_t>(s + L - 1 - lo)];
          types[static_cast<size_t>(L - 1)] = last.TypeNumber();
          // A break after the L-th word ends every longer cluster; one on the last word is allowed.
          const bool lastMarked = (last.word_type_number & boundary) != 0;
          if (last.file_number != first.file_number) break;
          // The cluster must also reach the node token: from s = 98 with t = 100, length 2 covers
          // 98 and 99 and is passed over, and length 3 counts.
          if (L >= smallest && s + L - 1 >= t) {
            const int32_t text = first.file_number;
            // Texts are numbered from 1, trees from 0.
            const int32_t tree = perText ? text - 1 : 0;
            if (tree < 0 || tree >= trees)
              return Fail("AddNGram cluster problem: token " + std::to_string(s) + " belongs to text " +
                              std::to_string(text) + ", and the index has " + std::to_string(trees) + " texts.",
                          false);
            forest[static_cast<size_t>(tree)]->AddNGram(types.data(), L, text, first.file_byte_position);
          }
          if (lastMarked) break;
        }
      }
      t = here.next_known_token;
      MyYieldProcess();
    }
    for (int32_t i = 0; i < trees; ++i) {
      TNeighbourTree& tree = *forest[static_cast<size_t>(i)];
      tree.CollectKept();
      // Copied by value because the tree is released below; among equal frequencies the first one
      // found stays.
      if (tree.most_frequent_cluster != nullptr && tree.most_frequent_cluster->freq > most_frequent_cluster.freq)
        most_frequent_cluster = *tree.most_frequent_cluster;
      for (const TNeighbourRec* c : tree.identical_neighbour_Rec_lists)
        if (tree.NTExtsIsHighEnough(c->neighbour_n_files) && fOnClusterAddToWordlist)
          fOnClusterAddToWordlist(*this, node, trees, i, k + 1, nodeTotal, *c, share);
      forest[static_cast<size_t>(i)].reset();
    }
  }
  if (GetPanicState() != kRunOn) {
    ProgressClass().ClearBarsOnly();
    return Fail(std::string(Res(R::CVStopped)), false);
  }
  // Called only after a complete run, and while ClustersComputed is still false.
  if (fOnClustersDoneFindPhrases) fOnClustersDoneFindPhrases(*this);
  ClustersComputed = true;
  ProgressClass().ClearBarsOnly();
  return true;
}

}  // namespace corvane
