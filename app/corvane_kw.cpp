// corvane-kw: the key-words engines without a window, for scripts, batches and tests.
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void Usage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw <command> [options]\n"
               "       corvane-kw --version\n"
               "commands are added as the engines are built\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage(stderr);
    return 2;
  }
  const std::string cmd = argv[1];
  if (cmd == "--version") {
    std::printf("corvane-kw %s\n", CORVANE_VERSION);
    return 0;
  }
  if (cmd == "--help" || cmd == "-h") {
    Usage(stdout);
    return 0;
  }
  std::fprintf(stderr, "corvane-kw: unknown command \"%s\"\n", cmd.c_str());
  Usage(stderr);
  return 2;
}
