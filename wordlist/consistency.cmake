# Detailed consistency: the sorts of its lists, its counting tree and its making from word-list
# files and zip archives of them.
target_sources(corvane_wordlist PRIVATE
  detailedconsistency_making.cpp
  detailedconsistency_sort.cpp
  detailedconsistency_tree.cpp)

corvane_add_test(wordlist_consistency
  SOURCES
    tests/detailedconsistency_test.cpp
  LIBS corvane::wordlist)
