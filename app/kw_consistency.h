// corvane-kw consistency: the detailed-consistency list of word-list files.
#pragma once

// argv[0] is "consistency"; answers the program's exit code.
int RunConsistencyCommand(int argc, char** argv);
