# The main-window base every tool derives from, the operations its windows share, and the
# key-words main window.
corvane_add_library(toolwindow_mainwindow
  SOURCES
    keywords_mainapr2012.cpp
    keywords_main_events.cpp
    maintoolsf.cpp
    multi_tool_base.cpp
    maintools_more.cpp
    keywords_main_more.cpp
    maintools_last.cpp
    multi_tool_base_last.cpp
    keywords_main_last.cpp
  LIBS corvane::toolwindow corvane::toolwindow_pages corvane::toolwindow_computedcolumns corvane::toolwindow_wizard corvane::toolwindow_smalldialogs corvane::toolwindow_dialogs corvane::toolwindow_printing
       corvane::toolwindow_details
       corvane::keywords
       corvane::platform_cmdline corvane::platform_controller PkgConfig::LIBZIP Qt6::Widgets)
# The windows declare signals.
set_target_properties(corvane_toolwindow_mainwindow PROPERTIES AUTOMOC ON)

corvane_add_test(toolwindow_mainwindow
  SOURCES
    tests/qttestenvironment.cpp
    tests/maintoolsf_test.cpp
    tests/keywords_events_test.cpp
    tests/mainwindow_more_test.cpp
    tests/mainwindow_last_test.cpp
  LIBS corvane::toolwindow_mainwindow)
