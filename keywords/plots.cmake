# Key-word plots, links and link clusters: their rows, and the document's computations of them.
target_sources(corvane_keywords PRIVATE
  kwplotentry.cpp
  kwlinkentry.cpp
  kwlinkclusterentry.cpp
  wholekeywordsholder_plots.cpp
  wholekeywordsholder_links.cpp)

corvane_add_test(keywords_plots
  SOURCES
    tests/kwplotlist_test.cpp
    tests/kwlinklist_test.cpp
    tests/wholekeywordsholder_plots_test.cpp
  LIBS corvane::keywords)
