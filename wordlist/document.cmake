# The word-list document and the word-list file, with the detailed-consistency list it reads and
# writes. The document carries a key-word list.
target_sources(corvane_wordlist PRIVATE
  detailedconsistencylist.cpp
  wholewordlistholder.cpp
  wholewordlistholder_io.cpp)
target_link_libraries(corvane_wordlist PUBLIC corvane::keywords_list)

corvane_add_test(wordlist_document
  SOURCES
    tests/wholewordlistholder_test.cpp
  LIBS corvane::wordlist)

# The word-list document with an index: made in a word-list run, saved as the index's files, and
# its relationships list.
corvane_add_test(wordlist_indexdocument
  SOURCES
    tests/wholewordlistholder_index_test.cpp
  LIBS corvane::wordlist)
