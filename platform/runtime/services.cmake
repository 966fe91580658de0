# Messages, resource texts, logging, globals, dates, string and file routines, text encodings.
target_sources(corvane_platform_runtime PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/bareassemb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/errordialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fileutils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/globals.cpp
  ${CMAKE_CURRENT_LIST_DIR}/juliandates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/logging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/perusedir.cpp
  ${CMAKE_CURRENT_LIST_DIR}/resources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/strutils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tempfolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textencoding.cpp)

corvane_add_test(platform_services
  SOURCES
    tests/bareassemb_test.cpp
    tests/errordialogs_test.cpp
    tests/fileutils_test.cpp
    tests/globals_test.cpp
    tests/juliandates_test.cpp
    tests/logging_test.cpp
    tests/messages_test.cpp
    tests/parallel_test.cpp
    tests/perusedir_test.cpp
    tests/resources_test.cpp
    tests/strutils_test.cpp
    tests/tempfolder_test.cpp
    tests/textencoding_test.cpp
  LIBS corvane::platform_runtime)
