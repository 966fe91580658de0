// corvane-kw relationships: the word pairs of an index with their association statistics.
#pragma once

// argv[0] is "relationships"; answers the program's exit code.
int RunRelationshipsCommand(int argc, char** argv);
