# Statistics list: one row per text and the overall row.
target_sources(corvane_foundation PRIVATE
  stats_entry.cpp
  statslist.cpp
  statslist_io.cpp)

corvane_add_test(foundation_statslist
  SOURCES tests/statslist_test.cpp
  LIBS corvane::foundation)
