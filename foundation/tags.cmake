# Tag lists, mark-up tags and entities.
target_sources(corvane_foundation PRIVATE
  base_intertool_list.cpp
  base_swap_list.cpp
  colour_names.cpp
  html_entities.cpp
  linevue_text_tag_handler.cpp
  section_starts_list.cpp
  stored_tag_rec.cpp
  tag_lists.cpp
  tag_wildcards.cpp
  text_tag_handler.cpp
  text_tag_handler_passes.cpp
  user_text_file.cpp)

corvane_add_test(foundation_tags
  SOURCES
    tests/base_intertool_list_test.cpp
    tests/charkinds_test.cpp
    tests/html_entities_test.cpp
    tests/tag_lists_test.cpp
    tests/text_tag_handler_test.cpp
    tests/user_text_file_test.cpp
  LIBS corvane::foundation)
