// corvane-kw consistency LIST.lst|LISTS.zip... [-o FILE] [options]: sets the word lists side by
// side (each file, or each word list inside a zip archive, one text) and prints the grid as
// tab-separated text: the column headings, then one row per word; with --relations the pairs of
// texts instead. -o also saves the list as a detailed-consistency file.
#include "app/kw_consistency.h"
#include "app/kw_common.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/progress_class.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/settings.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Reads word lists into a detailed-consistency document and prints one of its two grids, the words
// or the pairs of texts. The options fill a copy of the stored settings, except case sensitivity,
// which is set on the document itself. Files that could not be used are reported and left out, and
// the run fails only when no list at all could be made. Saving comes before printing, and the
// closing count goes to the error stream.
void ConsistencyUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw consistency LIST.lst|LISTS.zip... [-o FILE] [options]\n"
               "  LIST.lst             a word-list file: one text of the grid\n"
               "  LISTS.zip            a zip archive of word-list files: each list one text\n"
               "  -o, --output FILE    also save the list as a detailed-consistency file (.dcl when\n"
               "                       FILE has no extension)\n"
               "  --relations          print every pair of texts (word types, shared types, Dice)\n"
               "                       instead of the words\n"
               "  --min-freq N         leave out words whose total frequency is below N (default 1)\n"
               "  --min-texts N        leave out words found in fewer than N texts (default 1)\n"
               "  --case-sensitive     keep upper and lower case apart (default: capitalise)\n");
}

// Compares the files themselves and not their spelling, so a relative path or a link to the same
// file is recognised. A path that does not exist yet matches nothing, which lets a new output file
// through.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace
}  // namespace corvane

// Answers 2 for a refused command line, 1 when no list is made, the save fails or the output
// cannot be flushed, and 0 otherwise.
int RunConsistencyCommand(int argc, char** argv) {
  using namespace corvane;
  std::vector<std::string> inputs;
  std::string output;
  bool relations = false, caseSensitive = false;
  SetupShareboxSharing(kToolWordList);
  SetCurrentTool(kToolWordList);
  TDetConsistSettings settings = GetDetailedConsistencySettings();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      ConsistencyUsage(stdout);
      return 0;
    }
    // The options that take a value share one test for a missing one. The output name is dealt
    // with before ParseCount, so only the two limits have to be numbers.
    if (a == "-o" || a == "--output" || a == "--min-freq" || a == "--min-texts") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw consistency: %s needs a value\n", a.c_str());
        return 2;
      }
      const char* v = argv[++i];
      int32_t n = 0;
      if (a == "-o" || a == "--output") {
        output = v;
      } else if (!ParseCount(v, 0, INT32_MAX, n)) {
        std::fprintf(stderr, "corvane-kw consistency: %s wants a whole number from 0, not \"%s\"\n", a.c_str(), v);
        return 2;
      } else if (a == "--min-freq") {
        settings.SetMinTotalFreq(n);
      } else {
        settings.SetMinTexts(n);
      }
    } else if (a == "--relations") {
      relations = true;
    } else if (a == "--case-sensitive") {
      caseSensitive = true;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw consistency: unknown option \"%s\"\n", a.c_str());
      ConsistencyUsage(stderr);
      return 2;
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "corvane-kw consistency: no word lists given\n");
    ConsistencyUsage(stderr);
    return 2;
  }
  // Tested before any list is read, so -o cannot name a file that is also an input. Without -o
  // there is nothing to compare.
  for (const std::string& in : inputs)
    if (!output.empty() && SameFile(in, output)) {
      std::fprintf(stderr, "corvane-kw consistency: the output file \"%s\" is one of the lists\n", output.c_str());
      return 2;
    }

  ProgressClass().SetHidden(true);
  // The document's own messages are kept; this command says what went wrong in its own words.
  TRecordingMessageSink messages;
  // Declared after the sink it points to and before the document. Destruction runs the other way,
  // so the sink is still in place while the document is taken down.
  const TScopedMessageSink scoped(&messages);
  T_WholeWordlistHolder doc(kListDetailedConsistency);
  // Has to be set before the list is made, since the words are brought together there.
  if (caseSensitive) doc.WordlistSettings.Set(TWordlist_settings_rec::CaseSensitive, 1);
  const bool made = doc.MakeDetailedConsistencyList(inputs, settings);
  // Reported before the result is tested, so the reasons are shown even when every file was left
  // out and the command fails.
  for (const TConsistencySkippedFile& f : doc.ConsistencySkippedFiles)
    std::fprintf(stderr, "corvane-kw consistency: %s: %s (left out)\n", f.fName.c_str(), f.fReason.c_str());
  if (!made) {
    std::fprintf(stderr, "corvane-kw consistency: no word list could be read\n");
    return 1;
  }
  if (!output.empty() && !doc.SaveToFile(output, 0, 0, 0)) {
    std::fprintf(stderr, "corvane-kw consistency: %s\n", doc.LastError().c_str());
    return 1;
  }
  TDetailedConsistencyList& list = *doc.fDetailedConsistencyList;
  // Relations() belongs to the same list, so both grids come from the one computation above.
  if (relations) PrintListGrid(list.Relations());
  else PrintListGrid(list);
  // Output is buffered, so a full disk or a closed pipe may show only when the buffer is flushed.
  // Without this test the command could answer 0 for a grid cut short.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "corvane-kw consistency: the grid could not be written out\n");
    return 1;
  }
  std::fprintf(stderr, "corvane-kw consistency: %d words in %d texts\n", list.Count(), list.NTexts());
  return 0;
}
