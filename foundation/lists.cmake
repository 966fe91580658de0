# List and entry bases, the holder base, grid cells and headings, and the result-list base.
target_sources(corvane_foundation PRIVATE
  cvbaseholder.cpp
  cvbaselistobject.cpp
  cvbasedataclass.cpp
  cvbasedataclass_io.cpp
  cvbasedataclass_sort.cpp
  cvbasedataclass_totals.cpp
  cvbaselemmamatchcapablelist.cpp
  cvbaselemmamatchcapablelist_io.cpp
  cvbaselemmamatchcapablelist_passes.cpp
  gridheaderlist.cpp
  progress_class.cpp
  sortsettings.cpp
  storedlistinfoholder.cpp)

corvane_add_test(foundation_lists
  SOURCES
    tests/lists_test.cpp
    tests/lemma_match_test.cpp
    tests/progress_class_test.cpp
  LIBS corvane::foundation)

corvane_add_test(foundation_totals
  SOURCES
    tests/column_totals_test.cpp
  LIBS corvane::foundation)
