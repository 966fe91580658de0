# A concordance's collocates (counting tree, list, relationship statistics against a reference
# word list) and its time line, with the document's computations of both.
target_sources(corvane_concordance PRIVATE
  collocate_list.cpp
  collocate_list_io.cpp
  collocate_list_sort.cpp
  collocate_tree.cpp
  collocate_relationships.cpp
  timeline_list.cpp
  concordance_document_collocates.cpp
  concordance_document_timeline.cpp)

corvane_add_test(concordance_collocates
  SOURCES
    tests/collocate_list_test.cpp
    tests/collocate_relationships_test.cpp
    tests/timeline_list_test.cpp
    tests/concordance_document_collocates_test.cpp
  LIBS corvane::concordance)
# The collocates of every word of a word list, saved one text file per word.
target_sources(corvane_concordance PRIVATE concordance_document_collocate_script.cpp)
if(TARGET concordance_collocates_test)
  target_sources(concordance_collocates_test PRIVATE tests/concordance_document_collocate_script_test.cpp)
endif()
