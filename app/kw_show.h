// corvane-kw show: a list file as tab-separated text.
#pragma once

// argv[0] is "show"; answers the program's exit code.
int RunShowCommand(int argc, char** argv);
