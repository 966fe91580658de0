// corvane-kw show FILE: prints the main list of a list file as tab-separated text: a heading row
// with the grid's visible column headings, then one row per entry in the list's order.
#include "app/kw_show.h"
#include "app/kw_common.h"
#include "app/kw_keywords.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "foundation/cvbasedataclass.h"
#include "foundation/cvbaseholder.h"
#include "foundation/progress_class.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/settings.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

void ShowUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw show FILE\n"
               "  prints the list of a word-list file (.lst) or a detailed-consistency file (.dcl) as\n"
               "  tab-separated text: the column headings, then one row per entry\n");
}

// A string_view need not end in a zero byte, so its length is passed along with its data. The
// answer is the exit code 1, which lets callers return the call directly.
int Problem(const std::string& file, std::string_view what) {
  std::fprintf(stderr, "corvane-kw: %s: %.*s\n", file.c_str(), static_cast<int>(what.size()), what.data());
  return 1;
}

}  // namespace
}  // namespace corvane

int RunShowCommand(int argc, char** argv) {
  using namespace corvane;
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      ShowUsage(stdout);
      return 0;
    }
    // A leading dash is judged first, so "-x" after a file name is reported as an unknown option
    // and not as a second file. A lone "-" is refused too.
    if ((!a.empty() && a[0] == '-') || !file.empty()) {
      std::fprintf(stderr, "corvane-kw show: %s \"%s\"\n", a[0] == '-' ? "unknown option" : "one file only, not also",
                   a.c_str());
      ShowUsage(stderr);
      return 2;
    }
    file = a;
  }
  if (file.empty()) {
    std::fprintf(stderr, "corvane-kw show: no file given\n");
    ShowUsage(stderr);
    return 2;
  }

  SetupShareboxSharing(kToolKeyWords);
  SetCurrentTool(kToolKeyWords);
  ProgressClass().SetHidden(true);
  // The documents' own messages are kept; this command says what went wrong in its own words.
  TRecordingMessageSink messages;
  // The sink is declared first and so outlives this scope, which points at it until the command
  // returns.
  const TScopedMessageSink scoped(&messages);

  TCheckSignature header;
  {
    // The stream lives only in this block, so it is gone before the file is opened again by name
    // for its full reading.
    TFileReadStream f;
    if (TStatus st = f.Open(file); !st) {
      std::fprintf(stderr, "corvane-kw: %s\n", st.Message().c_str());
      return 1;
    }
    if (!ReadCheckSignature(f, header))
      return Problem(file, "not a results file of the suite (shorter than its 57-byte header)");
  }
  // The header decides what is shown; the file name's ending is not looked at, so a renamed list
  // still reaches the right reader.
  const int32_t tool = WhichToolsCorvane32BitFile(header);
  if (tool < 0) return Problem(file, "not a results file of the suite");
  const int32_t type = DiskFileType(header);
  if (tool == kToolKeyWords && (type == kListKeyWords || type == kListKWDatabase)) return ShowKeyWordsFile(file, type);
  // Key-word types have already left by the line above. Past this test type is one of two values,
  // which is what lets the printing below be a plain either-or.
  if (tool != kToolWordList || (type != kListWordList && type != kListDetailedConsistency))
    return Problem(file, "not a file this program can show yet");

  T_WholeWordlistHolder doc(type);
  if (!doc.ReadWholeFromFile(file, kToolWordList).read_ok)
    return Problem(file, type == kListWordList ? "damaged or truncated word-list file"
                                               : "damaged or truncated detailed-consistency file");
  if (type == kListDetailedConsistency) PrintListGrid(*doc.fDetailedConsistencyList);
  else PrintListGrid(*doc.fWLWords);
  // Output is buffered, so a full disk or a closed pipe may show up only at the flush. Without
  // this test a cut-off list could still end with exit code 0.
  if (std::fflush(stdout) != 0) return Problem(file, "the list could not be written out");
  return 0;
}
