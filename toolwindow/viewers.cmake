# The key-words window's views: the word cloud of any result list and the source-text viewer.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)

corvane_add_library(toolwindow_viewers
  SOURCES
    mycloudtxtlist.cpp
    onetextfileshower.cpp
    sourcetextloader.cpp
    sourcetextrichedit.cpp
    verticalplotbar.cpp
    word_clouds.cpp
    wordcloudform.cpp
    wordcloudoptionsform.cpp
  LIBS corvane::toolwindow corvane::foundation corvane::platform_search Qt6::Widgets Qt6::PrintSupport)

corvane_add_test(toolwindow_viewers
  SOURCES
    tests/qttestenvironment.cpp
    tests/word_clouds_test.cpp
    tests/wordcloudform_test.cpp
    tests/sourcetextrichedit_test.cpp
    tests/onetextfileshower_test.cpp
  LIBS corvane::toolwindow_viewers corvane::wordlist)
