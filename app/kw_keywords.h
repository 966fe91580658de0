// corvane-kw keywords: the key words of word-list files against a reference word list; and the
// key-word grid of a saved key-words document for corvane-kw show.
#pragma once

#include <cstdint>
#include <string>

// argv[0] is "keywords"; answers the program's exit code.
int RunKeywordsCommand(int argc, char** argv);

// argv[0] is "database"; answers the program's exit code.
int RunDatabaseCommand(int argc, char** argv);

// Prints the key-word grid of a key-words document (.kws) as tab-separated text; listType is the
// header's (1 a key-word list, 2 a database). Answers the program's exit code.
int ShowKeyWordsFile(const std::string& file, int32_t listType);
