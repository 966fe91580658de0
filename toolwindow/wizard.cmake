# The start wizard, the batch set-up dialog and the batch chooser, with the file-name edits and
# the injectable file and folder chooser they use.
corvane_add_library(toolwindow_wizard
  SOURCES
    batchchoose.cpp
    batchprocesssetup.cpp
    chosenfilenameedit.cpp
    cvwizard.cpp
    filefolderchooser.cpp
    startwizardk.cpp
  LIBS corvane::toolwindow corvane::foundation PkgConfig::LIBZIP Qt6::Widgets)

corvane_add_test(toolwindow_wizard
  SOURCES
    tests/qttestenvironment.cpp
    tests/startwizardk_test.cpp
    tests/batchprocesssetup_test.cpp
    tests/batchchoose_test.cpp
  LIBS corvane::toolwindow_wizard)
