# The concordance document and the concordance file: the one-text concordance behind key-word
# plots, the lists computed from the lines, and the reference word list for word ranks.
target_sources(corvane_concordance PRIVATE
  concordance_document.cpp
  concordance_document_io.cpp
  concordance_document_reference.cpp
  concordance_document_search.cpp)
target_link_libraries(corvane_concordance PUBLIC corvane::wordlist)

corvane_add_test(concordance_document
  SOURCES
    tests/concordance_document_test.cpp
    tests/concordance_document_search_test.cpp
  LIBS corvane::concordance)
