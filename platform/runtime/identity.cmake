# Tool and list identity, signatures, file headers and extensions.
target_sources(corvane_platform_runtime PRIVATE
  identity.cpp
  fileheader.cpp)

corvane_add_test(platform_identity
  SOURCES
    tests/identity_test.cpp
    tests/fileheader_test.cpp
  LIBS corvane::platform_runtime)
