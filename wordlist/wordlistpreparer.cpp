// Preparing the texts of a word-list run ahead, and handing them on in order.
#include "wordlist/wordlistpreparer.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <new>

#include "platform/runtime/globals.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

// Makes up on the run's thread, one for one, the yields a prepared text or chunk has recorded as
// owed.
void YieldTimes(int32_t n) {
  for (int32_t i = 0; i < n; ++i) MyYieldProcess();
}

// One chunk that failed, or was handed on as plain characters instead of cut items, keeps the
// whole text out of the tally. Chunks prepared but not handed on do no harm, and a text with no
// chunks passes.
bool Tallyable(const TPreparedText& text) {
  return std::all_of(text.chunks.begin(), text.chunks.end(),
                     [](const TPreparedChunk& c) { return c.prepared && (!c.handed_on || c.cut); });
}

}  // namespace

TWordlistPreparer::TWordlistPreparer(const std::vector<TChosenFileDetailsFullRec>& files,
                                     const TTextsett_rec32& text_settings, const TBufferSetupSettings& setup,
                                     bool cut_low_case, const TWordlistTreeSettings& tree, int32_t threads)
    : fFiles(files),
      fTextSettings(text_settings),
      fSetup(setup),
      fCutLowCase(cut_low_case),
      fTree(tree),
      fStates(files.size(), TState::kWaiting),
      fResults(files.size()) {
  threads = std::max<int32_t>(1, threads);
  // With 4 threads the window is 10: once 3 texts are taken, the texts at indices 0 to 12 may be
  // claimed and index 13 has to wait.
  fWindow = threads * 2 + 2;
  fWorkers.reserve(static_cast<size_t>(threads));
  // The workers start last, because Work uses the states, results and window at once.
  for (int32_t i = 0; i < threads; ++i) fWorkers.emplace_back([this] { Work(); });
}

TWordlistPreparer::~TWordlistPreparer() {
  {
    // Set under the mutex, so that a worker about to wait cannot miss it. A worker busy with a
    // text finishes that text before its join returns.
    std::lock_guard lock(fMutex);
    fQuit = true;
  }
  fRoom.notify_all();
  for (std::thread& t : fWorkers) t.join();
}

int32_t TWordlistPreparer::ThreadsWanted() {
  // The library may answer 0 when it cannot tell, which also gives 0 here; 16 gives 8.
  const unsigned n = std::thread::hardware_concurrency();
  return n <= 1 ? 0 : static_cast<int32_t>(std::min(8u, n));
}

bool TWordlistPreparer::CanPrepare(const TChosenFileDetailsFullRec& file) {
  // The answer must stay the same for a file during the run: Work adds its bytes and Take
  // subtracts them on the strength of it.
  return file.zip_entry == 0 && file.contents_kind != kContentsZipEntry && file.size > 0 && file.size <= kAheadMaxBytes;
}

void TWordlistPreparer::Work() {
  const int32_t n = static_cast<int32_t>(fFiles.size());
  while (true) {
    int32_t index = 0;
    bool wakeAnother = false;
    {
      std::unique_lock lock(fMutex);
      const auto claimable = [&] {
        // Quitting and running out of texts count as claimable too, so that the wait ends and the
        // worker can leave.
        if (fQuit || fNext >= n) return true;
        if (fNext >= fTaken + fWindow) return false;
        const int64_t size = fFiles[static_cast<size_t>(fNext)].size;
        // With 28 MB ahead a 6 MB text waits and a 4 MB text goes. A text that cannot be prepared
        // uses no budget, so it never holds up those behind it.
        return fBytesAhead == 0 || fBytesAhead + size <= kAheadBudgetBytes || !CanPrepare(fFiles[static_cast<size_t>(fNext)]);
      };
      fRoom.wait(lock, claimable);
      if (fQuit || fNext >= n || StopRequested()) return;
      index = fNext++;
      TState& state = fStates[static_cast<size_t>(index)];
      if (state != TState::kWaiting) continue;  // the run's thread reads it itself
      if (!CanPrepare(fFiles[static_cast<size_t>(index)])) {
        // Done without a result, which Take passes on as nullptr.
        state = TState::kDone;
        fReady.notify_all();
        continue;
      }
      state = TState::kPreparing;
      // Counted from the claim until Take, so a finished text still waiting to be taken keeps its
      // share of the budget.
      fBytesAhead += fFiles[static_cast<size_t>(index)].size;
      // The run's thread wakes one worker at a time: one that finds more room passes it on.
      wakeAnother = fNext < n && claimable();
    }
    if (wakeAnother) fRoom.notify_one();
    std::unique_ptr<TPreparedText> text;
    // An exception leaving a thread's function would end the whole program.
    try {
      text = Prepared(index);
    } catch (...) {
      text.reset();  // the run's thread reads it, and meets whatever went wrong itself
    }
    {
      std::lock_guard lock(fMutex);
      // Result and state change under one lock, so Take never sees a text as done before its
      // result is in place.
      fResults[static_cast<size_t>(index)] = std::move(text);
      fStates[static_cast<size_t>(index)] = TState::kDone;
    }
    fReady.notify_all();
  }
}

void TWordlistPreparer::Tally(TPreparedText& text) const {
  if (!Tallyable(text)) return;
  TTextTally tally = TTextTally::Started(fTree);
  for (const TPreparedChunk& c : text.chunks)
    if (c.handed_on)
      tally.AddItems(fTree, c.items.data(), c.items.size(), text.forms.Count(), c.markers, c.byte_pos, c.utf16);
  text.tally = std::move(tally);
}

// Runs without the lock: it only reads members fixed at construction and writes to a text no other
// thread has yet.
std::unique_ptr<TPreparedText> TWordlistPreparer::Prepared(int32_t index) const {
  const TChosenFileDetailsFullRec& file = fFiles[static_cast<size_t>(index)];
  auto text = std::make_unique<TPreparedText>();
  {
    TWordlistBufferProcessor p(nullptr, fTextSettings, index == 0, file, nullptr, kListWordList);
    p.SetSetupSettings(&fSetup);
    p.SetCutLowCase(fCutLowCase);
    p.PrepareAheadInto(text.get(), fTree);
    text->set_up = p.SetupTheBuffer();
    text->read = text->set_up && p.ReadAndProcess(index + 1);
    text->file_size = p.FileHandledInfo.file_size;
    text->failure = p.FailureMessage();
    text->yields_after = p.TakeYieldsOwed();
    // Complete is not the same as read: a text that failed to set up can be complete, and is then
    // returned with its failure message.
    text->complete = !p.AheadCut() && !p.NeedsRunThread();
  }
  text->forms.DoneFinding();
  // A failed reading that left chunks is tallied as well, since HandedOnPrepared counts those
  // chunks too.
  if (text->complete && text->set_up && (text->read || !text->chunks.empty())) Tally(*text);
  // A stop seen while preparing may have cut the reading short: the run's thread decides.
  if (!text->complete || StopRequested()) return nullptr;
  return text;
}

std::unique_ptr<TPreparedText> TWordlistPreparer::Take(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(fFiles.size())) return nullptr;
  std::unique_lock lock(fMutex);
  // Moves the window on, even when the run's thread ends up reading this text itself.
  fTaken = std::max(fTaken, index + 1);
  fRoom.notify_one();
  TState& state = fStates[static_cast<size_t>(index)];
  if (state == TState::kWaiting) {
    // Not claimed yet: read on this thread rather than waited for.
    state = TState::kRunThread;
    return nullptr;
  }
  while (state == TState::kPreparing) {
    if (!fReady.wait_for(lock, std::chrono::milliseconds(20), [&] { return state != TState::kPreparing; })) {
      // The lock is let go during the yield, or the worker could not store the result being waited
      // for.
      lock.unlock();
      MyYieldProcess();
      lock.lock();
    }
  }
  std::unique_ptr<TPreparedText> text = std::move(fResults[static_cast<size_t>(index)]);
  // Gives back what the claim added, also when preparing failed and the result is null. The state
  // set next keeps a second Take of the same index from subtracting again.
  if (state == TState::kDone && CanPrepare(fFiles[static_cast<size_t>(index)]))
    fBytesAhead -= fFiles[static_cast<size_t>(index)].size;
  state = TState::kRunThread;
  fRoom.notify_one();
  return text;
}

bool HandedOnPrepared(const TPreparedText& text, TWordlistTree& tree, const std::string& filename, std::string& why) {
  why.clear();
  if (!text.set_up) {
    YieldTimes(text.yields_after);
    why = text.failure;
    return false;
  }
  // A text that could not be measured has no chunks and was not read.
  bool result = text.read || !text.chunks.empty();
  const char* step = "handing the chunk on";
  std::vector<int32_t> nodes;  // the tree's word of each form of the text, once found
  bool formsFound = false;
  // A text whose words all fall in one division is added in whole once its chunks are passed.
  const bool whole = result && Tallyable(text) && tree.CanCountTally(text.tally);
  for (const TPreparedChunk& c : text.chunks) {
    // In whole mode the loop still runs for its yields, header cuts, jumps and stop checks; only
    // the counting is put off until after it.
    if (!result || StopRequested()) break;
    YieldTimes(c.yields);
    for (int32_t i = 0; i < c.header_cuts; ++i) IncTimesEndOfTextHeaderCut();
    if (!c.handed_on) {
      result = c.prepared;
      continue;
    }
    Global_LowestJumpTo = c.jump;
    if (StopRequested()) {
      result = false;
      continue;
    }
    if (whole) continue;
    try {
      tree.SetArrayOfTagsFound(c.markers);
      // The forms are looked up once, at the first cut chunk, and the later chunks reuse the
      // nodes.
      if (c.cut && !formsFound) {
        tree.FindForms(text.forms, nodes);
        formsFound = true;
      }
      result = c.cut ? tree.Processed_Items(c.items.data(), c.items.size(), text.forms, nodes, c.byte_pos, c.utf16)
                     : tree.Processed_Buffer(c.text.data(), c.kinds.data(), c.text.size(), c.byte_pos, c.utf16);
    } catch (const std::bad_alloc&) {
      why = FormatResource(R::CVCantReadFile, filename) + " Memory ran out while " + step + " it.";
      result = false;
    } catch (const std::exception& e) {
      why = FormatResource(R::CVCantReadFile, filename) + " " + e.what() + " (while " + step + " it).";
      result = false;
    }
  }
  if (whole && result && !StopRequested()) {
    try {
      tree.FindForms(text.forms, nodes);
      result = tree.CountTally(text.tally, text.forms, nodes);
    } catch (const std::bad_alloc&) {
      why = FormatResource(R::CVCantReadFile, filename) + " Memory ran out while " + step + " it.";
      result = false;
    }
  } else if (whole && StopRequested()) {
    result = false;
  }
  YieldTimes(text.yields_after);
  if (!result && why.empty()) why = text.failure;
  return result;
}

}  // namespace corvane
