# Spreadsheet number formats of list columns, and XML element names.
target_sources(corvane_foundation PRIVATE spreadsheet_formats.cpp xml_names.cpp)

corvane_add_test(foundation_xlsformats
  SOURCES
    tests/spreadsheet_formats_test.cpp
    tests/xml_names_test.cpp
  LIBS corvane::foundation)
