# The document base, its results file and extra record, the notes.
target_sources(corvane_foundation PRIVATE
  corvaneholder.cpp
  corvaneholder_io.cpp
  corvaneholder_extrastuff.cpp
  notes.cpp)

corvane_add_test(foundation_holder
  SOURCES
    tests/corvaneholder_test.cpp
    tests/notes_test.cpp
  LIBS corvane::foundation)
