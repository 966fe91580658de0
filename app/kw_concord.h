// corvane-kw concord: the concordance of search words over texts and zip archives of texts.
#pragma once

// argv[0] is "concord"; answers the program's exit code.
int RunConcordCommand(int argc, char** argv);
