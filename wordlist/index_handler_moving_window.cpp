// The index handler's moving windows: the running words of the index walked in windows of a
// fixed number of tokens, run after run from staggered starts.
#include <algorithm>
#include <deque>
#include <tuple>

#include "foundation/progress_class.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "wordlist/index_handler.h"
#include "wordlist/moving_window.h"


namespace corvane {
namespace {

// Tokens read from the index at a time.
constexpr int32_t kTokenBlock = 4096;
// Words before and after a window's first and last word that the report shows with it.
constexpr int32_t kFewWords = 10;

// The words of the types in lower case, joined by blanks.
std::u16string Joined(const std::deque<uint32_t>& types, const TMovingWindow::TWordOfType& word) {
  std::u16string out;
  for (uint32_t t : types) {
    if (!out.empty()) out += u' ';
    out += ReportWord(word(t));
  }
  return out;
}

}  // namespace

std::unique_ptr<TMovingWindow> TIndexHandler::ComputeMovingWindow(int32_t window_size, int32_t planned_runs,
                                                                  const TMovingWindowSettings& settings) {
  fLastError.clear();
  const int32_t tokens = TokenCount();
  if (!fOk || !fLoaded || (TypeIndexTree.Empty() && tokens > 0)) {
    Fail("The index " + fFilename + " has not been read and saved, so it has no moving windows.", false);
    return nullptr;
  }
  if (window_size < 1 || planned_runs < 1 || planned_runs > window_size) {
    Fail("Moving windows of " + std::to_string(window_size) + " words in " + std::to_string(planned_runs) +
             " runs cannot be made: a window holds at least one word and there are 1 to window-size runs.",
         false);
    return nullptr;
  }
  const int32_t step = window_size / planned_runs;
  if (tokens == 0 || int64_t{planned_runs - 1} * step >= tokens) {
    Fail("The index " + fFilename + " has " + std::to_string(tokens) + " running words, too few for " +
             std::to_string(planned_runs) + " runs starting " + std::to_string(step) + " words apart.",
         false);
    return nullptr;
  }
  SetPanicState(kRunOn);
  // Words by type number from the tree itself, which may lack the types below the loading minimum.
  const TMovingWindow::TWordOfType wordOf = [this](uint32_t type) { return WordFromWordType(type); };
  auto window = std::make_unique<TMovingWindow>(window_size, planned_runs, wordOf);
  window->SetTotalTokens(tokens);
  const int32_t minFreq = std::max(0, settings.min_freq_in_window);

  // The grammar words that the index holds, as type numbers.
  std::vector<uint32_t>& grammar = TypeIndexTree.grammar_word_numbers;
  grammar.clear();
  for (const std::u16string& w : TypeIndexTree.GrammarWordList)
    if (const int32_t n = WordNumberFromWord(w); n >= 0) grammar.push_back(static_cast<uint32_t>(n));
  std::sort(grammar.begin(), grammar.end());
  grammar.erase(std::unique(grammar.begin(), grammar.end()), grammar.end());

  // Section starts in text order; each holds from its start to the next start of its text.
  TIndexSectionStarts sections = fMarkupSectionStarts;
  std::stable_sort(sections.begin(), sections.end(), [](const TIndexSectionStart& a, const TIndexSectionStart& b) {
    return std::tie(a.text_number, a.position) < std::tie(b.text_number, b.position);
  });

  std::vector<TTokensFileRec> block;
  int32_t blockStart = 0;
  const auto tokenAt = [&](int32_t l, TTokensFileRec& token) {
    if (l < blockStart || l >= blockStart + static_cast<int32_t>(block.size())) {
      block.clear();
      blockStart = l;
      const int32_t n = std::min(kTokenBlock, tokens - l);
      const int32_t fromFile = std::clamp(fDiskTokens - l, 0, n);
      if (fromFile > 0 && !fTokenFileStream.ReadRange(l, fromFile, block)) return false;
      for (int32_t i = l + fromFile; i < l + n; ++i) block.push_back(fNewTokens[static_cast<size_t>(i - fDiskTokens)]);
    }
    token = block[static_cast<size_t>(l - blockStart)];
    return true;
  };

  for (int32_t run = 0; run < planned_runs; ++run) {
    const int32_t start = run * step;
    std::u16string sectionText;
    std::deque<uint32_t> firstWords, lastWords;
    int32_t counter = 0;
    int32_t windowStart = start;
    bool open = true;
    size_t next = 0;          // the first section start not yet reached
    int64_t section = -1;     // the section the last token lies in
    window->AddANewWindow(start, run);
    const auto close = [&](int32_t ended, bool last) {
      window->FilterLowFreqItems(minFreq, run);
      window->FilterGrammarItems(run, grammar);
      window->ComputeOverlapCoefficientWithPrevious(run, last);
      window->DeclareWindowEndInfo(run, ended, sectionText, Joined(firstWords, wordOf), Joined(lastWords, wordOf));
      sectionText.clear();
      firstWords.clear();
      lastWords.clear();
      open = false;
    };
    for (int32_t l = start; l < tokens; ++l) {
      if (GetPanicState() != kRunOn) {
        Fail(std::string(Res(R::CVStopped)), false);
        return nullptr;
      }
      if ((l & 1023) == 0) ProgressClass().ThisPercent(static_cast<int32_t>(int64_t{l} * 100 / tokens));
      TTokensFileRec token;
      if (!tokenAt(l, token)) {
        Fail("The index " + fFilename + " is damaged: token " + std::to_string(l) + " cannot be read.", false);
        return nullptr;
      }
      if (!open) {
        windowStart = l;
        window->AddANewWindow(l, run);
        open = true;
        counter = 0;
      }
      // The section of the token: the last start of its own text at or before it.
      while (next < sections.size() &&
             std::tie(sections[next].text_number, sections[next].position) <=
                 std::make_tuple(token.file_number, int64_t{token.file_byte_position}))
        ++next;
      const int64_t here =
          next > 0 && sections[next - 1].text_number == token.file_number ? static_cast<int64_t>(next - 1) : -1;
      if (here != section) {
        section = here;
        if (here >= 0) {
          const std::u16string& name = sections[static_cast<size_t>(here)].tag;
          if (!sectionText.empty()) sectionText += u'-';
          sectionText += name;
          if (run == 0) window->TryToAddSection(name, l);
        }
      }
      const uint32_t type = token.TypeNumber();
      window->AddANumber(type, run);
      if (l - windowStart <= kFewWords) firstWords.push_back(type);
      lastWords.push_back(type);
      if (static_cast<int32_t>(lastWords.size()) > kFewWords + 1) lastWords.pop_front();
      // The token that fills the window is counted in it.
      if (++counter == window_size) close(l, false);
      MyYieldProcess();
    }
    if (open) close(tokens - 1, true);
    window->ComputeMeanAndSD(run);
  }
  window->ComputeTTest();
  ProgressClass().ClearBarsOnly();
  return window;
}

}  // namespace corvane
