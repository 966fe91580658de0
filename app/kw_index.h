// corvane-kw index: an index of texts (every running word with its place), made or added to.
#pragma once

// argv[0] is "index"; answers the program's exit code.
int RunIndexCommand(int argc, char** argv);
