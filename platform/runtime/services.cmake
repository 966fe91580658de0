# Messages, resource texts, logging, globals, dates, string and file routines.
# target_sources(corvane_platform_runtime PRIVATE ...)
# corvane_add_test(platform_services SOURCES ... LIBS corvane::platform_runtime)
