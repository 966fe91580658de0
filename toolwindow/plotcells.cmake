# The plot cells of the result grids: the painter that the grid and its printouts share, the
# mapping between word positions and pixels of a plot cell, and the grid's item delegate.
corvane_add_library(toolwindow_plotcells
  SOURCES
    plotcelldelegate.cpp
    plotcellpainter.cpp
  LIBS corvane::toolwindow corvane::platform_settings Qt6::Widgets)

corvane_add_test(toolwindow_plotcells
  SOURCES
    tests/qttestenvironment.cpp
    tests/plotcellpainter_test.cpp
  LIBS corvane::toolwindow_plotcells corvane::toolwindow_pages corvane::toolwindow_printing corvane::keywords)
