// The remembered processing step.
#include "platform/crash/processingstep.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"

namespace corvane {

namespace {

std::mutex gMutex;
std::string gCaption;
std::string gRoutine;

// Copies for the crash reporter, readable without a lock; gGeneration is odd while they change.
constexpr size_t kRawSize = 256;
char gRawCaption[kRawSize];
char gRawRoutine[kRawSize];
std::atomic<unsigned> gGeneration{0};

// Reads at most from_size bytes of from, so a buffer caught in mid-change is never overrun.
void CopyCut(char* to, size_t size, const char* from, size_t from_size) {
  if (size == 0) return;
  size_t n = strnlen(from, from_size);
  if (n >= size) n = size - 1;
  std::memcpy(to, from, n);
  to[n] = '\0';
}

}  // namespace

void NoteProcessingStep(std::string_view caption, std::string_view routine) {
  {
    std::lock_guard lock(gMutex);
    gCaption.assign(caption);
    gRoutine.assign(routine);
    gGeneration.fetch_add(1);
    CopyCut(gRawCaption, kRawSize, gCaption.c_str(), gCaption.size());
    CopyCut(gRawRoutine, kRawSize, gRoutine.c_str(), gRoutine.size());
    gGeneration.fetch_add(1);
  }
  if (global_keeping_log) AddToLogFile(std::string(caption) + ": " + std::string(routine));
}

std::string StepFailureText() {
  std::lock_guard lock(gMutex);
  return FormatResource(R::CVBugReport, gCaption, gRoutine);
}

void CopyLastProcessingStep(char* caption, size_t caption_size, char* routine, size_t routine_size) {
  // A handler may interrupt a change; a few tries, then whatever is there.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const unsigned before = gGeneration.load();
    CopyCut(caption, caption_size, gRawCaption, kRawSize);
    CopyCut(routine, routine_size, gRawRoutine, kRawSize);
    if (before % 2 == 0 && gGeneration.load() == before) return;
  }
}

}  // namespace corvane
