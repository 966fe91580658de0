# Text loading: the buffer processor, its loader and the pre-processing stages.
target_sources(corvane_foundation PRIVATE
  buffer_processor.cpp
  buffer_processor_preprocess.cpp
  mymemorystream.cpp)

corvane_add_test(foundation_loader
  SOURCES
    tests/buffer_processor_test.cpp
    tests/preprocessing_test.cpp
  LIBS corvane::foundation)
