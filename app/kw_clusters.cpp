// corvane-kw clusters INDEXNAME [options]: prints the clusters of the index INDEXNAME (made by
// corvane-kw index) as tab-separated rows, with --frames also its phrase frames and the clusters
// that fill each.
#include "app/kw_clusters.h"
#include "app/kw_common.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "wordlist/cluster_wordlists.h"
#include "wordlist/index_wordlist.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

// Turns a command line into cluster rows in three stages: the options go into a copy of the stored
// cluster settings, the index is opened into a word-list document, and the clusters computed from
// it are sorted and printed. Rows go to standard output, errors and the closing count to the error
// stream, so piped output holds rows alone. The document only borrows the index handler, so once
// attached it has to be detached before the two go out of scope.
void ClustersUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw clusters INDEXNAME [options]\n"
               "  INDEXNAME            an index made by corvane-kw index (NAME.types, NAME.tokens, ...)\n"
               "  --min-length N       clusters of at least N words (2 to 100; default from the settings)\n"
               "  --max-length N       clusters of at most N words (2 to 100)\n"
               "  --min-freq N         clusters found at least N times\n"
               "  --frames             also the phrase frames (a \"*\" for one word) and what fills them\n");
}

}  // namespace
}  // namespace corvane

// Exit code 2 means the command line was refused, 1 that the index could not be opened or its
// clusters not computed, and 0 success or a request for help.
int RunClustersCommand(int argc, char** argv) {
  using namespace corvane;
  using CS = TWordClusterSettingsRec;
  SetupShareboxSharing(kToolWordList);
  SetCurrentTool(kToolWordList);
  CS cs = GetWordlistIndexSettings().ClusterSettings();
  bool frames = false;
  std::string index;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int32_t n = 0;
    if (a == "-h" || a == "--help") {
      ClustersUsage(stdout);
      return 0;
    } else if (a == "--min-length" || a == "--max-length" || a == "--min-freq") {
      const bool freq = a == "--min-freq";
      // The bound on i is tested first, so argv[i + 1] is read only when it exists. Lengths run
      // from 2 to 100 and frequencies from 1, so "--min-length 1" is refused while "--min-freq 1"
      // passes.
      if (i + 1 >= argc || !ParseCount(argv[i + 1], freq ? 1 : 2, freq ? INT32_MAX : 100, n)) {
        std::fprintf(stderr, "corvane-kw clusters: %s wants a whole number %s\n", a.c_str(),
                     freq ? "of 1 or more" : "from 2 to 100");
        return 2;
      }
      ++i;
      cs.Set(freq ? CS::MinFrequency : a == "--min-length" ? CS::SmallestSize : CS::LargestSize, n);
    } else if (a == "--frames") {
      frames = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw clusters: unknown option \"%s\"\n", a.c_str());
      ClustersUsage(stderr);
      return 2;
    } else if (index.empty()) {
      index = a;
    } else {
      std::fprintf(stderr, "corvane-kw clusters: one index only, not also \"%s\"\n", a.c_str());
      return 2;
    }
  }
  if (index.empty()) {
    std::fprintf(stderr, "corvane-kw clusters: no index given\n");
    ClustersUsage(stderr);
    return 2;
  }
  // Compared after the loop, so the order of the two options does not matter and a stored limit
  // counts too: with a stored largest size of 4, "--min-length 5" alone is refused.
  if (cs.Get(CS::SmallestSize) > cs.Get(CS::LargestSize)) {
    std::fprintf(stderr, "corvane-kw clusters: the smallest cluster (%d words) is longer than the largest (%d)\n",
                 cs.Get(CS::SmallestSize), cs.Get(CS::LargestSize));
    return 2;
  }
  // The setting is the negative of the option: --frames stores 0, its absence 1, whatever the
  // stored settings held.
  cs.Set(CS::NoPhraseFrames, frames ? 0 : 1);

  T_WholeWordlistHolder doc(kListIndex);
  std::unique_ptr<TIndexHandler> handler;
  std::string error;
  if (!OpenAnIndexAndLoadWords(doc, index, handler, error)) {
    std::fprintf(stderr, "corvane-kw clusters: %s\n", error.c_str());
    return 1;
  }
  doc.fIndexHandler = handler.get();
  int code = 0;
  {
    // The inner block ends the life of this object, which refers to doc, before the handler is
    // detached below.
    TClusterWordlists clusters(doc);
    if (!clusters.ComputeClusters({}, &cs)) {
      std::fprintf(stderr, "corvane-kw clusters: %s\n", clusters.LastError().c_str());
      code = 1;
    } else {
      TCVWordList& list = *doc.fWLWords;
      list.SetSortSettingsToDefault(false);
      // The loop prints in list order, so the sort has to come first. Five rows give the range 0
      // to 4.
      list.DoASort(1, 0, list.Count() - 1);
      std::printf(frames ? "Cluster\tFreq\tTexts\tVariants\n" : "Cluster\tFreq\tTexts\n");
      for (int32_t i = 0; i < list.Count(); ++i) {
        const TWordlistEntry& e = *list.At(i);
        std::printf("%s\t%d\t%d", OneLine(e.data.fWord).c_str(), e.data.fFreq, e.data.fNTexts);
        // Heading and rows test the same flag and must change together. A row without variants
        // still gets its tab, so each row keeps four columns.
        if (frames) {
          std::string variants;
          for (const auto& j : e.JoinList()) variants += (variants.empty() ? "" : "; ") + OneLine(j->MainWordOnly());
          std::printf("\t%s", variants.c_str());
        }
        std::printf("\n");
      }
      std::fprintf(stderr, "corvane-kw clusters: %d rows from %s\n", list.Count(), handler->fFilename.c_str());
    }
  }
  // The handler was declared after doc and is destroyed before it, so doc would otherwise be left
  // holding a dangling pointer during its own destruction.
  doc.fIndexHandler = nullptr;
  return code;
}
