# Word-list making: the tokeniser, the counting tree and the runs over texts.
target_sources(corvane_wordlist PRIVATE
  tokeniser.cpp
  wordlistbufferprocessor.cpp
  wordlistmaker.cpp
  wordlisttree.cpp)

corvane_add_test(wordlist_making
  SOURCES
    tests/wordlistmaker_test.cpp
    tests/wordlisttree_test.cpp
  LIBS corvane::wordlist)
