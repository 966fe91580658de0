# Relationships (word pairs with their association statistics) and moving-window overlaps of an
# index.
target_sources(corvane_wordlist PRIVATE
  index_collocates_tree.cpp
  index_handler_moving_window.cpp
  index_handler_relationships.cpp
  moving_window.cpp
  relation_settings.cpp
  relationships_list.cpp
  relationships_list_sort.cpp)

corvane_add_test(wordlist_indexrelations
  SOURCES
    tests/index_relationships_test.cpp
    tests/relationships_list_test.cpp
    tests/moving_window_test.cpp
  LIBS corvane::wordlist)
