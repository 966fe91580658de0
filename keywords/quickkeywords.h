// Quick key words of one plain text: its word list, made with the current settings and saved as a
// word-list file, then its key words against the reference corpus of the key-words settings.
#pragma once

#include <string>

namespace corvane {

class T_WholeKeywordsHolder;

struct TQuickKeyWordsResult {
  bool OK = false;
  std::string fMessage;       // why it failed ("" after a success)
  std::string fWordListFile;  // the text's word list, once saved
  int32_t fKeyWords = 0;      // rows of the key-word list
};

// Makes the word list of text_file and saves it as word_list_file (empty: the text's name with the
// word-list extension in the word-list tool's default folder), then computes its key words into
// document against GetKeywordsSettingsReferenceCorpus. For the run at most 5000 key words are
// wanted and fast minimal processing is on; both settings are restored after, whatever happens.
// Fails with a message, computing nothing, when there is no reference corpus, the text cannot be
// read or gives no words, or the word list would go over the text or the reference corpus.
TQuickKeyWordsResult QuickKeyWords(T_WholeKeywordsHolder& document, const std::string& text_file,
                                   const std::string& word_list_file = {});

}  // namespace corvane
