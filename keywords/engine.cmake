# Key words of one word list.
target_sources(corvane_keywords PRIVATE keywordcomputation.cpp)

corvane_add_test(keywords_engine
  SOURCES
    tests/keywordcomputation_test.cpp
  LIBS corvane::keywords)
