# Column totals and computed columns of the result grids: the totals command and the column
# layout dialog's requests for new or deleted columns.
corvane_add_library(toolwindow_computedcolumns
  SOURCES
    computedcolumns.cpp
  LIBS corvane::toolwindow_pages corvane::toolwindow_dialogs Qt6::Widgets)

corvane_add_test(toolwindow_computedcolumns
  SOURCES
    tests/qttestenvironment.cpp
    tests/computed_columns_test.cpp
  LIBS corvane::toolwindow_computedcolumns corvane::wordlist corvane::keywords_list)
