# The key-words document, runs over many texts and its files.
target_sources(corvane_keywords PRIVATE
  kwplotlist.cpp
  kwlinklist.cpp
  kwclusterlist.cpp
  kwdblist.cpp
  kwdbassociates.cpp
  kwdblist_grid.cpp
  quickkeywords.cpp
  wholekeywordsholder.cpp
  wholekeywordsholder_io.cpp
  wholekeywordsholder_batch.cpp
  wholekeywordsholder_run.cpp
  wholekeywordsholder_database.cpp
  wordlistcomparison.cpp)

corvane_add_test(keywords_document
  SOURCES
    tests/wholekeywordsholder_test.cpp
    tests/kwdblist_test.cpp
    tests/quickkeywords_test.cpp
    tests/wholekeywordsholder_run_test.cpp
    tests/wordlistcomparison_test.cpp
    tests/kwdblist_grid_test.cpp
    tests/kwdbassociates_test.cpp
  LIBS corvane::keywords)
