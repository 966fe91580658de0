# Exports of result lists: one cell as text, XML, rich text or a spreadsheet cell, and the
# holder's exports of a whole list.
target_sources(corvane_foundation PRIVATE
  cell_export.cpp
  rtf_text.cpp
  cvbaselemmamatchcapablelist_export.cpp
  corvaneholder_export.cpp)

corvane_add_test(foundation_export
  SOURCES
    tests/cell_export_test.cpp
    tests/rtf_text_test.cpp
    tests/holder_export_test.cpp
  LIBS corvane::foundation)
