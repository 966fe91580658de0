// The last processing step (a caption and a routine name), kept for error reports.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corvane {

// Remembers both; when logging, logs "<caption>: <routine>".
void NoteProcessingStep(std::string_view caption, std::string_view routine);
// The bug-report text with the remembered caption and routine.
std::string StepFailureText();

// For the crash reporter: copies the remembered step into the buffers, zero-terminated and cut
// to fit, without allocating (safe inside a signal handler).
void CopyLastProcessingStep(char* caption, size_t caption_size, char* routine, size_t routine_size);

}  // namespace corvane
