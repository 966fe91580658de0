# The shared dialogs on a result list: column layout, search and replace, the condition dialogs
# (find, delete-if, colour categories) and the active set column.
corvane_add_library(toolwindow_dialogs
  SOURCES
    coloursharinglistbox.cpp
    customisedheadings.cpp
    gridcolumnsu.cpp
    gridview.cpp
    search_requirementsf.cpp
    searchanddoengine.cpp
    searchandreplaceumar2012.cpp
    searchbaseform.cpp
    searchcategorising.cpp
    setcolumnactivecolchooseru.cpp
  LIBS corvane::toolwindow corvane::foundation Qt6::Widgets)

corvane_add_test(toolwindow_dialogs
  SOURCES
    tests/qttestenvironment.cpp
    tests/customisedheadings_test.cpp
    tests/gridcolumnsu_test.cpp
    tests/searchandreplaceumar2012_test.cpp
    tests/searchbaseform_test.cpp
    tests/searchcategorising_test.cpp
  LIBS corvane::toolwindow_dialogs)
