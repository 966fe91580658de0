// corvane-kw concord --search WORDS TEXT... [-o FILE.cnc] [options]: the concordance of the search
// words over the texts (files and the members of zip archives), printed as tab-separated lines
// and, with -o, saved as a concordance file.
#include "app/kw_concord.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/kw_common.h"
#include "concordance/concordance_document.h"
#include "foundation/chosen_zip.h"
#include "foundation/shared_chosen_files.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using C = TConcSettingsRec32;

// Gathers texts into one chosen-files list, runs the search words over it and prints the resulting
// grid. RunConcordCommand reads the whole command line before it touches a text; AddTexts then
// expands each argument into one file or the members of an archive. The list, the words and the
// settings meet in the request to the line document, which does the search and can also save
// itself.
void ConcordUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw concord --search WORDS TEXT... [-o FILE.cnc] [options]\n"
               "  --search WORDS       the search words, separated by \"/\" or \",\" (\"*\" at an end: any ending)\n"
               "  TEXT                 a text file or a .zip archive of texts\n"
               "  -o, --output FILE    also save the concordance file\n"
               "  --limit N            at most N lines per search word\n"
               "  --width N            characters kept per line (default 100)\n"
               "  --case-sensitive     the search words match only in their own case\n");
}

// The extension is lowered first, so "A.ZIP" counts as an archive. The lambda takes unsigned char
// because tolower is undefined for negative char values.
bool IsZip(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".zip";
}

// The text, or each member of the archive, into chosen; false with the reason when it cannot be.
bool AddTexts(TSharedChosenFilesClass& chosen, const std::string& arg, std::string& error) {
  std::error_code ec;
  // A folder fails here as well as a missing path; the error code keeps the test from throwing.
  if (!fs::is_regular_file(arg, ec)) {
    error = "cannot read \"" + arg + "\": no such file.";
    return false;
  }
  // An absolute, normalised path gives one spelling to the same argument: in /t, "./a/../b.txt"
  // becomes "/t/b.txt".
  const std::string path = fs::absolute(arg, ec).lexically_normal().string();
  if (!IsZip(path)) {
    // An empty text or one chosen already is no error: it has nothing more to give.
    chosen.ToolAddAFile(path);
    return true;
  }
  const auto members = ListZipMembers(path);
  if (!members) {
    error = members.Message();
    return false;
  }
  for (const TZipMember& m : members.Value()) {
    // A member without a safe path has no name to be listed under, so it is passed over without an
    // error.
    if (m.safe_path.empty()) continue;
    const fs::path inner(m.safe_path);
    TChosenFile_BaseRec rec = TChosenFile_BaseRec::NewFile();
    rec.zip_entry = m.entry;
    rec.size = m.size;
    rec.textual_date = m.modified;
    rec.short_name = inner.filename().string();
    // The archive stands as a folder in the path: "b/c.txt" in /t/x.zip gets the short name
    // "c.txt" and the folder "/t/x.zip/b", while a top-level "c.txt" gets "/t/x.zip".
    chosen.AddedAFile(rec, inner.has_parent_path() ? path + "/" + inner.parent_path().string() : path);
  }
  return true;
}

}  // namespace
}  // namespace corvane

// Answers 2 for a refused command line, 1 when the texts cannot be used, searched or saved, and 0
// otherwise.
int RunConcordCommand(int argc, char** argv) {
  using namespace corvane;
  std::vector<std::string> inputs;
  std::string output, typed;
  bool caseSensitive = false;
  SetupShareboxSharing(kToolKeyWords);
  SetCurrentTool(kToolKeyWords);
  TConcSettingsRec32 settings = GetConcSaveRec();
  // Set before the options are read, so the width is 100 unless --width says otherwise, whatever
  // width is stored.
  settings.Set(C::CharactersPerLine, 100);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves i on to the value, so the loop does not see it again. The value is taken as it stands,
    // even when it begins with "-". A null answer means the message is already out and the caller
    // only has to return 2.
    const auto needValue = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw concord: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    int32_t n = 0;
    if (a == "-h" || a == "--help") {
      ConcordUsage(stdout);
      return 0;
    } else if (a == "-o" || a == "--output") {
      const char* v = needValue("-o");
      if (!v) return 2;
      output = v;
    } else if (a == "--search") {
      const char* v = needValue("--search");
      if (!v) return 2;
      typed = v;
    } else if (a == "--case-sensitive") {
      caseSensitive = true;
    } else if (a == "--limit" || a == "--width") {
      const char* v = needValue(a.c_str());
      if (!v) return 2;
      // The width is cast to 16 bits below, and 65535 is the largest value that survives the cast.
      const int32_t high = a == "--limit" ? INT32_MAX : 65535;
      if (!ParseCount(v, 1, high, n)) {
        std::fprintf(stderr, "corvane-kw concord: %s wants a whole number from 1 to %d, not \"%s\"\n", a.c_str(), high,
                     v);
        return 2;
      }
      if (a == "--limit")
        settings.Set(C::EntriesWantedPerSw, n);
      else
        settings.Set(C::CharactersPerLine, static_cast<uint16_t>(n));
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw concord: unknown option \"%s\"\n", a.c_str());
      ConcordUsage(stderr);
      return 2;
    } else {
      inputs.push_back(a);
    }
  }
  TSearchWordItems words;
  // Done after the loop, so --case-sensitive applies wherever it stands on the command line. A
  // second --search replaces the first.
  words.AddedSearchWords(U16(typed), caseSensitive ? kSearchWordCaseSensitive : 0);
  if (words.Count() == 0 || inputs.empty()) {
    std::fprintf(stderr, "corvane-kw concord: %s\n",
                 words.Count() == 0 ? "--search needs a search word" : "no texts given");
    ConcordUsage(stderr);
    return 2;
  }
  TSharedChosenFilesClass chosen(false, {}, kToolKeyWords);
  for (const std::string& in : inputs) {
    std::string error;
    // One unusable argument ends the run, so no concordance is made from only some of the texts
    // asked for.
    if (!AddTexts(chosen, in, error)) {
      std::fprintf(stderr, "corvane-kw concord: %s\n", error.c_str());
      return 1;
    }
  }
  if (chosen.FileCount() == 0) {
    std::fprintf(stderr, "corvane-kw concord: the texts are empty\n");
    return 1;
  }
  T_WholeLinevueHolder doc;
  TConcordanceRunRequest request;
  // The request holds only a pointer, so words has to outlive the MakeConcordance call.
  request.search_items = &words;
  request.settings = settings;
  int32_t converted = 0;
  if (!doc.MakeConcordance(chosen, request, converted)) {
    std::fprintf(stderr, "corvane-kw concord: %s\n", doc.LastError().c_str());
    return 1;
  }
  // Saving comes before printing, so a failed save ends with no rows on standard output.
  if (!output.empty() && !doc.SaveToFile(output, 0, 0, 0)) {
    std::fprintf(stderr, "corvane-kw concord: %s\n", doc.LastError().c_str());
    return 1;
  }
  PrintListGrid(*doc.fConcordanceList);
  return 0;
}
