# The suite's languages and their text form.
target_sources(corvane_foundation PRIVATE languages.cpp)

corvane_add_test(foundation_languages
  SOURCES
    tests/languages_test.cpp
  LIBS corvane::foundation)
