// corvane-kw show FILE: prints the main list of a list file as tab-separated text: a heading row
// with the grid's visible column headings, then one row per entry in the list's order.
#include "app/kw_show.h"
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

int Problem(const std::string& file, std::string_view what) {
  std::fprintf(stderr, "corvane-kw: %s: %.*s\n", file.c_str(), static_cast<int>(what.size()), what.data());
  return 1;
}

// A cell's text on one line: tabs and line ends would break the row.
std::string OneLine(std::u16string_view text) {
  std::string s = U8(text);
  for (char& c : s)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return s;
}

std::string NumberText(double value, int decimals) {
  if (decimals <= 0) return std::to_string(std::llround(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// What a cell shows: numbers of numeric columns with the column's decimals (none when there is
// no value), the text of the others.
std::string CellText(const TGrid_head32& heading, const TGrid_data_rec& cell, int decimalPlaces) {
  if (cell.fValueKind == kCellNumber) {
    if (!heading.fNumeric || cell.fValue == kNoValue || !std::isfinite(cell.fValue)) return {};
    if (cell.fNumberFormat == kNumberShownAsText) return OneLine(cell.fText);
    int decimals = heading.fDecimals;
    if (decimals == 0 && cell.fNumberFormat != 0) decimals = decimalPlaces;  // a share in a count column
    return NumberText(cell.fValue, decimals);
  }
  return OneLine(cell.fPrefix + cell.fText + cell.fSuffix);
}

void PrintList(TCVBaseDataClass& list) {
  const TGridHeaderList headings = list.GridHeadings();
  const int decimals = list.Holder() ? list.Holder()->DecimalPlaces() : 2;
  for (int32_t row = -1; row < list.TotalRowCount(); ++row) {
    std::string line;
    bool first = true;
    for (int32_t i = 0; i < headings.Count(); ++i) {
      const TGrid_head32& h = *headings.Datum(i);
      if (!h.fVisible) continue;
      TGrid_data_rec cell;
      list.DrawgridDataRec(h.fColumn, row, cell, list.GridKind());
      if (!first) line += '\t';
      first = false;
      line += row < 0 ? OneLine(cell.fText) : CellText(h, cell, decimals);
    }
    std::printf("%s\n", line.c_str());
  }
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
  const TScopedMessageSink scoped(&messages);

  TCheckSignature header;
  {
    TFileReadStream f;
    if (TStatus st = f.Open(file); !st) {
      std::fprintf(stderr, "corvane-kw: %s\n", st.Message().c_str());
      return 1;
    }
    if (!ReadCheckSignature(f, header))
      return Problem(file, "not a results file of the suite (shorter than its 57-byte header)");
  }
  const int32_t tool = WhichToolsCorvane32BitFile(header);
  if (tool < 0) return Problem(file, "not a results file of the suite");
  const int32_t type = DiskFileType(header);
  if (tool == kToolKeyWords && (type == kListKeyWords || type == kListKWDatabase)) return ShowKeyWordsFile(file, type);
  if (tool != kToolWordList || (type != kListWordList && type != kListDetailedConsistency))
    return Problem(file, "not a file this program can show yet");

  T_WholeWordlistHolder doc(type);
  if (!doc.ReadWholeFromFile(file, kToolWordList).read_ok)
    return Problem(file, type == kListWordList ? "damaged or truncated word-list file"
                                               : "damaged or truncated detailed-consistency file");
  if (type == kListDetailedConsistency) PrintList(*doc.fDetailedConsistencyList);
  else PrintList(*doc.fWLWords);
  if (std::fflush(stdout) != 0) return Problem(file, "the list could not be written out");
  return 0;
}
