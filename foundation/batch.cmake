# Batch runs: the batch record with its callbacks, and the holder's saving of each result into the
# batch folder and zipping of the results into archives.
target_sources(corvane_foundation PRIVATE
  batch_procs.cpp
  corvaneholder_batch.cpp)

corvane_add_test(foundation_batch
  SOURCES tests/batch_test.cpp
  LIBS corvane::foundation)
