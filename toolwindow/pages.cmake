# The result grid over any result list, the registry of a window's result pages, and the grid
# editing operations (joins, deletions, set columns, matches, typing, speech, breakdowns).
pkg_check_modules(ESPEAK_NG REQUIRED IMPORTED_TARGET espeak-ng)

corvane_add_library(toolwindow_pages
  SOURCES
    cvgrid.cpp
    cvgridcellhandler.cpp
    cvgridmodel.cpp
    cvgridview.cpp
    customtoolbar.cpp
    gridvoice.cpp
    listedits.cpp
    multitoolbase_grid.cpp
    toolpages.cpp
  LIBS corvane::toolwindow corvane::toolwindow_plotcells corvane::foundation corvane::platform PkgConfig::ESPEAK_NG Qt6::Widgets)
# The grid and its model declare signals.
set_target_properties(corvane_toolwindow_pages PROPERTIES AUTOMOC ON)

corvane_add_test(toolwindow_pages
  SOURCES
    tests/qttestenvironment.cpp
    tests/cvgrid_test.cpp
    tests/toolpages_test.cpp
    tests/multitoolbase_grid_test.cpp
    tests/gridvoice_test.cpp
  LIBS corvane::toolwindow_pages corvane::wordlist corvane::keywords_list)
