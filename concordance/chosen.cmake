# The concordance document over many chosen texts (the run, batch results, notes, the two file
# lists, the listing of the texts) and the merging of two concordance documents.
target_sources(corvane_concordance PRIVATE
  concordance_document_chosen.cpp
  concordance_document_merge.cpp)

corvane_add_test(concordance_chosen
  SOURCES
    tests/concordance_document_chosen_test.cpp
    tests/concordance_document_merge_test.cpp
  LIBS corvane::concordance)
