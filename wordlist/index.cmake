# Word-list indexes: the index files, the index handler and its trees, making an index from texts
# and its word list.
target_sources(corvane_wordlist PRIVATE
  index_handler.cpp
  index_handler_export.cpp
  index_handler_io.cpp
  index_maker.cpp
  index_records.cpp
  index_streams.cpp
  index_trees.cpp
  index_type_list.cpp
  index_wordlist.cpp)

corvane_add_test(wordlist_index
  SOURCES
    tests/index_files_test.cpp
    tests/index_handler_test.cpp
    tests/index_trees_test.cpp
  LIBS corvane::wordlist)
