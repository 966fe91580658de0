// corvane-kw: the key-words engines without a window, for scripts, batches and tests.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/kw_clusters.h"
#include "app/kw_concord.h"
#include "app/kw_consistency.h"
#include "app/kw_index.h"
#include "app/kw_keywords.h"
#include "app/kw_relationships.h"
#include "app/kw_show.h"
#include "app/kw_wordlist.h"
#include "keywords/wordlistcomparison.h"

namespace {

// Picks one of the key-words engines by the first argument and hands it the rest of the command
// line; the engine's result becomes the exit status. Usage serves both requested help, on standard
// output with status 0, and a missing or unknown command, on standard error with status 2.
void Usage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw wordlist TEXT... -o FILE.lst [--tsv] [options]\n"
               "       corvane-kw keywords --reference REF.lst STUDY.lst... [-o FILE.kws] [options]\n"
               "       corvane-kw database LIST.kws|LISTS.zip... [-o FILE.kdb] [options]\n"
               "       corvane-kw consistency LIST.lst|LISTS.zip... [-o FILE] [options]\n"
               "       corvane-kw index TEXT... -o NAME [--tsv] [options]\n"
               "       corvane-kw clusters INDEXNAME [--frames] [options]\n"
               "       corvane-kw relationships INDEXNAME [options]\n"
               "       corvane-kw concord --search WORDS TEXT... [-o FILE.cnc] [options]\n"
               "       corvane-kw show FILE\n"
               "       corvane-kw --version\n"
               "Each command takes --help for its options.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Done before the command is chosen, so that each engine starts with the comparison installed.
  corvane::InstallKeyWordsComparison();
  if (argc < 2) {
    Usage(stderr);
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "--version") {
    std::printf("corvane-kw %s\n", CORVANE_VERSION);
    return 0;
  }
  // Shifted by one, so the command's name takes the place of the program name: "corvane-kw show
  // a.kws" reaches RunShowCommand with argc 2 and argv "show", "a.kws".
  if (cmd == "wordlist") return RunWordlistCommand(argc - 1, argv + 1);
  if (cmd == "keywords") return RunKeywordsCommand(argc - 1, argv + 1);
  if (cmd == "database") return RunDatabaseCommand(argc - 1, argv + 1);
  if (cmd == "consistency") return RunConsistencyCommand(argc - 1, argv + 1);
  if (cmd == "index") return RunIndexCommand(argc - 1, argv + 1);
  if (cmd == "clusters") return RunClustersCommand(argc - 1, argv + 1);
  if (cmd == "relationships") return RunRelationshipsCommand(argc - 1, argv + 1);
  if (cmd == "concord") return RunConcordCommand(argc - 1, argv + 1);
  if (cmd == "show") return RunShowCommand(argc - 1, argv + 1);
  // Only as the first argument; in "corvane-kw index --help" the option goes to the index command.
  if (cmd == "--help" || cmd == "-h") {
    Usage(stdout);
    return 0;
  }
  // Command names must match exactly, including case, so "Show" ends here.
  std::fprintf(stderr, "corvane-kw: unknown command \"%s\"\n", cmd.c_str());
  Usage(stderr);
  return 2;
}
