# Tool and list identity, signatures, file headers and extensions.
# target_sources(corvane_platform_runtime PRIVATE ...)
# corvane_add_test(platform_identity SOURCES ... LIBS corvane::platform_runtime)
