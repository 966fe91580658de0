# Clusters and phrase frames of an index, and the word lists they fill.
target_sources(corvane_wordlist PRIVATE
  cluster_wordlists.cpp
  index_clusters.cpp
  neighbour_tree.cpp
  phrase_frames.cpp)

corvane_add_test(wordlist_indexclusters
  SOURCES
    tests/index_clusters_test.cpp
    tests/phrase_frames_test.cpp
  LIBS corvane::wordlist)
