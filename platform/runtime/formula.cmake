# The formula language of computed columns.
target_sources(corvane_platform_runtime PRIVATE
  formula.cpp)

corvane_add_test(platform_formula
  SOURCES
    tests/formula_test.cpp
  LIBS corvane::platform_runtime)
