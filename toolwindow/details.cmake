# The key-words window's report windows: the breakdown and details windows and the concordance
# request of the key-words grids.
corvane_add_library(toolwindow_details
  SOURCES
    breakdownf.cpp
    extradetailsform.cpp
    extradetailsform_counting.cpp
    keywords_main_concordance.cpp
    utf16linesfile.cpp
  LIBS corvane::toolwindow_pages corvane::toolwindow_viewers corvane::wordlist corvane::keywords
       corvane::concordance corvane::platform_controller Qt6::Widgets)

corvane_add_test(toolwindow_details
  SOURCES
    tests/qttestenvironment.cpp
    tests/breakdownf_test.cpp
    tests/extradetailsform_test.cpp
    tests/keywords_main_concordance_test.cpp
  LIBS corvane::toolwindow_details)
