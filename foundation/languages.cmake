# The suite's languages and their text form; changes to the user's source texts.
target_sources(corvane_foundation PRIVATE languages.cpp source_text_modification.cpp)

corvane_add_test(foundation_languages
  SOURCES
    tests/languages_test.cpp
    tests/source_text_modification_test.cpp
  LIBS corvane::foundation)
