// corvane-kw index TEXT... -o NAME [--tsv] [options]: makes the index NAME (NAME.types,
// NAME.tokens, NAME.stats, NAME.markup) of the texts, or adds the texts to it when it exists;
// --tsv prints its words, frequencies and texts in word order.
#include "app/kw_index.h"
#include "app/kw_common.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "wordlist/index_maker.h"
#include "wordlist/index_type_list.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Makes an index from text files or adds them to an existing one, then reports on the whole index.
// The command line gives the index name, the word settings and the text settings; each input
// becomes a file record, and the maker feeds the records to the index handler. After reading, the
// handler has to finish its own processing before its sorted words are set up and read. Words go
// to standard output only with --tsv, the summary to the error stream.
void IndexUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw index TEXT... -o NAME [options]\n"
               "  TEXT                 a text file\n"
               "  -o, --output NAME    the index: NAME.types, NAME.tokens, NAME.stats and NAME.markup;\n"
               "                       an index of that name is added to\n"
               "  --tsv                also print its words (word, frequency, texts) in word order\n"
               "  --case-sensitive     keep upper and lower case apart (default: capitalise)\n"
               "  --min-length N       leave out words shorter than N characters\n"
               "  --max-length N       cut words longer than N characters (N - 1 and \"+\")\n"
               "  --numbers            keep numbers (default: each counts as \"#\")\n");
}

}  // namespace
}  // namespace corvane

// Answers 2 for a refused command line, 1 when a text is missing or the index cannot be made or
// finished, and 0 otherwise. A text left out by the maker does not by itself change the code.
int RunIndexCommand(int argc, char** argv) {
  using namespace corvane;
  std::vector<std::string> inputs;
  std::string output;
  bool tsv = false;
  SetupShareboxSharing(kToolWordList);
  SetCurrentTool(kToolWordList);
  // These two are local copies, so the options act on this run's objects and this command writes
  // nothing back to the settings.
  TWordlist_settings_rec wl = GetWordlistSettings();
  TTextsett_rec32 text = GetTextSettings();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    int32_t n = 0;
    if (a == "-h" || a == "--help") {
      IndexUsage(stdout);
      return 0;
    } else if (a == "-o" || a == "--output" || a == "--min-length" || a == "--max-length") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw index: %s needs a value\n", a.c_str());
        return 2;
      }
      const char* v = argv[++i];
      if (a == "-o" || a == "--output") {
        output = v;
      } else if (!ParseCount(v, 1, 50, n)) {
        std::fprintf(stderr, "corvane-kw index: %s wants a whole number from 1 to 50, not \"%s\"\n", a.c_str(), v);
        return 2;
      } else {
        wl.Set(a == "--min-length" ? wl.MinWordLength : wl.MaxWordLength, static_cast<uint8_t>(n));
      }
    } else if (a == "--tsv") {
      tsv = true;
    } else if (a == "--case-sensitive") {
      wl.Set(wl.CaseSensitive, 1);
    } else if (a == "--numbers") {
      text.Set(text.NumbersIncluded, true);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw index: unknown option \"%s\"\n", a.c_str());
      IndexUsage(stderr);
      return 2;
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty() || output.empty()) {
    std::fprintf(stderr, "corvane-kw index: %s\n", inputs.empty() ? "no texts given" : "no index name (-o NAME)");
    IndexUsage(stderr);
    return 2;
  }
  std::vector<TChosenFileDetailsFullRec> files;
  for (const std::string& in : inputs) {
    std::error_code ec;
    // All inputs are checked before the index objects are made, so a mistyped name stops the run
    // with the index untouched.
    if (!fs::is_regular_file(in, ec)) {
      std::fprintf(stderr, "corvane-kw index: cannot read \"%s\": no such text file\n", in.c_str());
      return 1;
    }
    // Folder and short name are recorded separately: in /t, "a/b.txt" gives the folder "/t/a" and
    // the name "b.txt".
    const fs::path p = fs::absolute(in).lexically_normal();
    TChosenFileDetailsFullRec r;
    r.folder = p.parent_path().string();
    r.short_name = p.filename().string();
    r.size = static_cast<int64_t>(fs::file_size(p, ec));
    files.push_back(std::move(r));
  }
  // The order of these three matters: index points to stats and maker is built on index, and
  // destruction runs in reverse, so each outlives its user.
  TCVStatsList stats(nullptr, CurrentSignature(kToolWordList));
  TIndexHandler index(&stats, kIndexCreate, output, text);
  TIndexMaker maker(index, nullptr, text, wl);
  // Has to be set before MakeIndex, which does the reading. It only reports; the remaining texts
  // are still indexed.
  maker.OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string& why) {
    std::fprintf(stderr, "corvane-kw index: %s (left out)\n", why.c_str());
  };
  if (!maker.MakeIndex(files)) {
    std::fprintf(stderr, "corvane-kw index: %s\n", maker.LastError.c_str());
    return 1;
  }
  // The handler was constructed with kIndexCreate, so kIndexAddTexts here shows that the texts
  // went into an index that was there already. The flag only chooses the wording of the summary.
  const bool added = index.fIndexMode == kIndexAddTexts;
  if (!index.ProcessAfterWordHandling(maker.Notes)) {
    std::fprintf(stderr, "corvane-kw index: %s\n", index.LastError().c_str());
    return 1;
  }
  // Has to run before SortedWords() is dereferenced, and runs without --tsv too because the
  // summary needs the word count.
  index.SetupSortedWords();
  const TIndexTypeList& words = *index.SortedWords();
  if (tsv) {
    std::printf("Word\tFreq\tTexts\n");
    for (int32_t i = 0; i < words.Count(); ++i)
      std::printf("%s\t%d\t%d\n", U8(words.Items(i).w).c_str(), words.Items(i).freq, words.Items(i).n_texts);
  }
  // The number of texts is the maker's, for this run; the word and token counts are the index's,
  // so after adding they cover the earlier texts as well.
  std::fprintf(stderr, "corvane-kw index: %d texts %s %s: %d words, %d running words in all\n", maker.TextsRead,
               added ? "added to" : "indexed in", index.fFilename.c_str(), words.Count(), index.TokenCount());
  return 0;
}
