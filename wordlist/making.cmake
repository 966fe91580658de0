# Word-list making: the tokeniser, the counting tree and the runs over texts.
target_sources(corvane_wordlist PRIVATE
  tokeniser.cpp
  userwordfilter.cpp
  wordlistbufferprocessor.cpp
  wordlistmaker.cpp
  wordlistpreparer.cpp
  wordlisttree.cpp)
target_link_libraries(corvane_wordlist PRIVATE ${CMAKE_DL_LIBS} Threads::Threads)

corvane_add_test(wordlist_making
  SOURCES
    tests/userwordfilter_test.cpp
    tests/wordlistmaker_batch_test.cpp
    tests/wordlistmaker_test.cpp
    tests/wordlistpreparer_test.cpp
    tests/wordlisttree_test.cpp
  LIBS corvane::wordlist)

# Two word filter libraries for the tests: one with the export, one without it.
if(CORVANE_TESTS)
  add_library(wordlist_test_filter MODULE tests/userfilter_library.c)
  add_library(wordlist_test_filter_noexport MODULE tests/userfilter_library.c)
  target_compile_definitions(wordlist_test_filter_noexport PRIVATE CORVANE_FILTER_WITHOUT_EXPORT)
  add_dependencies(wordlist_making_test wordlist_test_filter wordlist_test_filter_noexport)
  target_compile_definitions(wordlist_making_test PRIVATE
    CORVANE_TEST_FILTER="$<TARGET_FILE:wordlist_test_filter>"
    CORVANE_TEST_FILTER_NOEXPORT="$<TARGET_FILE:wordlist_test_filter_noexport>")
endif()

# The folders and archives of batch runs.
corvane_add_test(wordlist_batchfolders
  SOURCES
    tests/wordlistmaker_batchfolders_test.cpp
  LIBS corvane::wordlist)
