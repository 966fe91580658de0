// The key words of one word-list file against another, for the word-list document's comparison
// of two word-list files.
#pragma once

#include "wordlist/wholewordlistholder.h"

namespace corvane {

// Computes the key words of request.fStudyFile against request.fReferenceFile in a fresh
// key-words document, with the shared key-words settings. On success the answer holds that
// document and its key-word list; otherwise no list and the reason. A study file that cannot be
// read, a stopped run or a failed read of either file is a failure.
TKeyWordsComparison KeyWordsOfWordListFiles(const TKeyWordsComparisonRequest& request);

// Makes KeyWordsOfWordListFiles the word-list document's comparison. Calling it again does no
// harm; it replaces whatever comparison was installed.
void InstallKeyWordsComparison();

}  // namespace corvane
