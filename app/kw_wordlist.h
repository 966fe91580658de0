// corvane-kw wordlist: word lists from texts, folders or zip archives.
#pragma once

// argv[0] is "wordlist"; answers the program's exit code.
int RunWordlistCommand(int argc, char** argv);
