# Printing of result grids: the page set-up and its stored printer settings, the pages of a grid,
# the print preview window and the link between them.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)

corvane_add_library(toolwindow_printing
  SOURCES
    gridprinting.cpp
    gridprintpreview.cpp
    listprintablegrid.cpp
    pagesetup.cpp
    printablegrid.cpp
    printersettings.cpp
    printpreviewhandler.cpp
  LIBS corvane::toolwindow corvane::toolwindow_plotcells corvane::foundation corvane::platform_settings corvane::platform_controller Qt6::Widgets
       Qt6::PrintSupport)

corvane_add_test(toolwindow_printing
  SOURCES
    tests/qttestenvironment.cpp
    tests/pagesetup_test.cpp
    tests/printablegrid_test.cpp
    tests/gridprintpreview_test.cpp
    tests/gridprinting_test.cpp
  LIBS corvane::toolwindow_printing)
