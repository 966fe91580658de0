// corvane-kw clusters: the word clusters (and phrase frames) of an index.
#pragma once

// argv[0] is "clusters"; answers the program's exit code.
int RunClustersCommand(int argc, char** argv);
