# Chosen files and the chosen-texts file.
target_sources(corvane_foundation PRIVATE
  chosen_file_rec.cpp
  chosen_files_list.cpp
  chosen_zip.cpp
  batch_zip.cpp
  shared_chosen_files.cpp
  shared_chosen_files_checks.cpp
  shared_chosen_files_io.cpp
  shared_chosen_files_sort.cpp
  cv_file_details.cpp)

corvane_add_test(foundation_chosen
  SOURCES tests/chosen_files_test.cpp
  LIBS corvane::foundation)
