// The relationship statistics of a collocate list against a reference word list.
#include "concordance/collocate_relationships.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "concordance/collocate_list.h"
#include "foundation/progress_class.h"
#include "foundation/statslist.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/stats/relationships.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

std::u16string Num(int64_t n) { return U16(std::to_string(n)); }

std::u16string Fixed4(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(v));
  return U16(buf);
}

std::u16string DetailsHeading(int32_t left, int32_t right) {
  std::u16string t = Capitalised(0, Res16(R::CVCollocateRelationship) + u": " + Res16(R::CVDetails)) + u"\r\n";
  t += U16(FormatText(Res(R::CVCollocateHorizonsXToY), {Res16(R::CVL) + Num(left), Res16(R::CVR) + Num(right)})) +
       u"\r\n\r\n";
  std::u16string heads = Res16(R::CVJoint) + u"\t" + Res16(R::CVFrequency) + u" 1\t" + Res16(R::CVFrequency) +
                         u" 2\t" + Res16(R::CVTotal);
  for (int s = 0; s < kRelationshipStatsCount; ++s) heads += u"\t" + RelationshipAsString(s);
  return t + Capitalised(0, heads) + u"\r\n";
}

bool DetailsFolderExists(const std::string& name) {
  if (name.empty()) return false;
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  return DriveAndFolderExist(folder.empty() ? std::string(".") : folder.string());
}

}  // namespace

void ComputeCollocateRelationships(TCVWordList& wordlist, const TCVStatsList& stats, TCollocateList& collocates,
                                   TCollocateRelationshipsResult& result, std::string& detailsFile,
                                   const TGetUserSpecifiedFrequencyEvent& userFrequency, bool fullLemmaProcessing,
                                   TCaseSensitivity cs, int32_t jointColumn, int32_t horizons,
                                   const std::vector<std::u16string>& searchWords) {
  result = TCollocateRelationshipsResult();
  int64_t total = stats.Overall_stats.tokens;
  if (GetWordlistIndexSettings().Get(TWordlist_index_settings_rec::RecomputeTokens) != 0) {
    // The count the word list's own frequencies give.
    wordlist.RecomputeTokens();
    total = wordlist.ComputedCurrentTokens();
  }
  wordlist.SetSortSettingsToDefault(false);
  wordlist.DoAlphabeticalAscendingSort();
  const int32_t rows = collocates.Count();
  if (global_keeping_log)
    AddToLogFile("Case sensitive: " + std::string(cs == kCaseSensitive ? "true" : "false") + ". " +
                 std::to_string(searchWords.size()) + " search-words, WList has " + std::to_string(wordlist.Count()) +
                 " words, Collocates = " + std::to_string(rows) + ", column=" + std::to_string(jointColumn));

  const int32_t left = horizons & 0xFFFF, right = (horizons >> 16) & 0xFFFF;
  const bool details = DetailsFolderExists(detailsFile);
  std::u16string text;
  if (details) text = DetailsHeading(left, right);

  std::u16string lastNode;
  bool nodeKnown = false;
  int64_t nodeFrequency = 0;
  for (int32_t r = 0; r < rows; ++r) {
    MyYieldProcess();
    ProgressClass().ThisPercent(static_cast<int32_t>(int64_t{r} * 100 / rows));
    TCollocateEntry* e = collocates.At(r);
    if (e == nullptr) continue;
    const int64_t joint = std::llround(collocates.CountOfCell(jointColumn, r));
    if (joint <= 0) continue;
    const std::u16string& node = e->data.search_w;
    if (!nodeKnown || node != lastNode) {
      lastNode = node;
      const int32_t at = wordlist.Find_WordStr(node, cs);
      nodeKnown = at >= 0;
      if (nodeKnown) {
        nodeFrequency = wordlist.CorrectFreq(at, fullLemmaProcessing);
      } else if (node.find(u' ') != std::u16string::npos && userFrequency) {
        nodeFrequency = userFrequency(node);
        nodeKnown = nodeFrequency > 0;
      }
    }
    if (!nodeKnown) {
      if (searchWords.size() < 2) {
        result.code = kNodeNotInReferenceList;
        return;
      }
      continue;  // looked up again for the next row
    }
    ++result.rows_counted;
    const int32_t at = wordlist.Find_WordStr(e->data.word, cs);
    if (at >= 0) {
      const int64_t second = wordlist.CorrectFreq(at, false);
      std::u16string line = e->data.word + u" & " + node + u":\t" + Num(joint) + u"\t" + Num(nodeFrequency) + u"\t" +
                            Num(second) + u"\t" + Num(total);
      for (int s = 0; s < kRelationshipStatsCount; ++s) {
        const float v = RelationshipComputation(s, joint, nodeFrequency, second, total, horizons);
        e->data.SetRelationship(s, v);
        line += u"\t" + Fixed4(v);
      }
      if (details) text += line + u"\r\n";
    }
    collocates.fCollocSettings.saved_relationships_computed = true;
    result.computed = true;
  }
  if (details) {
    std::filesystem::path p(detailsFile);
    p.replace_extension(".details.txt");
    detailsFile = p.string();
    if (OKToOverwriteWithBackup(detailsFile) && !AtomicWriteUTF16Text(detailsFile, text)) detailsFile.clear();
  } else {
    detailsFile.clear();
  }
  if (global_keeping_log)
    AddToLogFile(FormatText(Res(R::CVNManyXedOutOfN), {result.rows_counted, Res(R::CVFound), rows}));
}

}  // namespace corvane
