// Texts of a word-list run read, decoded, pre-processed and (where the settings allow) cut into
// tokens ahead on a few worker threads, while the run's thread counts them strictly in text
// order. Only the reading and cutting are shared out: the tree, the statistics, yields, stop
// checks and notes stay on the run's thread, which hands each prepared chunk on exactly where
// its own processor would have.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/buffer_processor.h"
#include "foundation/chosen_file_rec.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/wordlistbufferprocessor.h"
#include "wordlist/wordlisttree.h"

namespace corvane {

class TWordlistPreparer {
public:
  // Texts larger than this are read on the run's thread (a prepared text is held whole).
  static constexpr int64_t kAheadMaxBytes = int64_t{8} << 20;
  // File bytes prepared but not yet taken, at most (unless a single text is more).
  static constexpr int64_t kAheadBudgetBytes = int64_t{32} << 20;

  // Starts `threads` workers (at least 1) over files, which must outlive the preparer. The
  // settings are the run's, as its own processors would get them.
  TWordlistPreparer(const std::vector<TChosenFileDetailsFullRec>& files, const TTextsett_rec32& text_settings,
                    const TBufferSetupSettings& setup, bool cut_low_case, const TWordlistTreeSettings& tree,
                    int32_t threads);
  // Abandons what is not yet prepared and joins the workers.
  ~TWordlistPreparer();
  TWordlistPreparer(const TWordlistPreparer&) = delete;
  TWordlistPreparer& operator=(const TWordlistPreparer&) = delete;

  // Text `index` of the files, complete; nullptr when the run's thread is to read it itself (not
  // a plain file, too large, HTML, cut short by a stop). Waits, yielding, while it is prepared.
  // Indices are to be taken in increasing order.
  std::unique_ptr<TPreparedText> Take(int32_t index);

  // min(8, the hardware's threads); 0 when there is only one.
  static int32_t ThreadsWanted();
  // Whether the file can be prepared ahead at all: a plain file of at most kAheadMaxBytes.
  static bool CanPrepare(const TChosenFileDetailsFullRec& file);

private:
  enum class TState : uint8_t { kWaiting, kPreparing, kDone, kRunThread };
  void Work();
  std::unique_ptr<TPreparedText> Prepared(int32_t index) const;
  // Counts a prepared text's cut chunks into its tally, where all of them can be.
  void Tally(TPreparedText& text) const;

  const std::vector<TChosenFileDetailsFullRec>& fFiles;
  const TTextsett_rec32 fTextSettings;
  const TBufferSetupSettings fSetup;
  const bool fCutLowCase;
  const TWordlistTreeSettings fTree;
  int32_t fWindow = 1;  // texts claimed ahead of the one taken, at most

  std::mutex fMutex;
  std::condition_variable fRoom;   // workers: a text may be claimed, or quit
  std::condition_variable fReady;  // the run's thread: a text is done
  bool fQuit = false;
  int32_t fNext = 0;   // the next text to claim
  int32_t fTaken = 0;  // texts taken so far
  int64_t fBytesAhead = 0;
  std::vector<TState> fStates;
  std::vector<std::unique_ptr<TPreparedText>> fResults;
  std::vector<std::thread> fWorkers;
};

// Counts a prepared text into the tree as its processor's reading would have: the same yields,
// stop checks and chunks in the same order. False when the text failed or a stop cut it short;
// why then holds the failure (empty after a stop).
bool HandedOnPrepared(const TPreparedText& text, TWordlistTree& tree, const std::string& filename, std::string& why);

}  // namespace corvane
