# Counting tree.
target_sources(corvane_foundation PRIVATE general_tree.cpp)

corvane_add_test(foundation_tree
  SOURCES tests/general_tree_test.cpp
  LIBS corvane::foundation)
