# The framework's small dialogs (input, language, list viewer, file-name replace, set column,
# clipboard format), the Save As dialog and its export, and the set-up of a window's components.
corvane_add_library(toolwindow_smalldialogs
  SOURCES
    clipboardformat.cpp
    combohistory.cpp
    deadcharlist.cpp
    filechooser.cpp
    filenameedit.cpp
    generalinputdlg.cpp
    languagechange.cpp
    lemmashower.cpp
    numberlists.cpp
    saveasdlg.cpp
    searchreplacefilenames.cpp
    setcolumnedit.cpp
    smalldialog.cpp
    smalldialogsettings.cpp
    tmsconsts.cpp
    toolformsetup.cpp
  LIBS corvane::toolwindow corvane::foundation corvane::platform_settings corvane::platform_controller Qt6::Widgets)

corvane_add_test(toolwindow_smalldialogs
  SOURCES
    tests/qttestenvironment.cpp
    tests/smalldialogs_test.cpp
    tests/toolformsetup_test.cpp
    tests/saveasdlg_test.cpp
  LIBS corvane::toolwindow_smalldialogs)
