// Moving-window overlap analysis: the running words of an index cut into consecutive windows of
// a fixed number of tokens, each window's vocabulary (without grammar words and words rare in the
// window) compared with the previous window's by a Dice coefficient; several runs start at
// staggered offsets. Overlaps near section starts are set against those far from them. The
// results go to a text report and a plot-data file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

class TCVWordList;
class TIndexHandler;

// What GetMovingWindowSettings holds for a run: the number of most frequent words treated as
// grammar words (+4) and the least frequency of a word within a window (+12).
struct TMovingWindowSettings {
  int32_t grammar_words = 0;
  int32_t min_freq_in_window = 1;
};

// One window.
struct TMovingWindowRec {
  std::vector<std::pair<uint32_t, int32_t>> wordnums;  // (type number, frequency), sorted on type
  int32_t window_ended = 0;    // word number of its last token
  int32_t Window_started = 0;  // word number of its first token
  std::vector<uint32_t> overlap_wordnumbers;  // the types it shares with the previous window
  std::u16string sections;                    // the sections it crosses, joined by "-"
  std::u16string last_few_words;
  std::u16string first_few_words;
};

// A section start as a word number of the index.
struct TMovingWindowSection {
  std::u16string name;
  int32_t word_number = 0;

  friend bool operator==(const TMovingWindowSection&, const TMovingWindowSection&) = default;
};

struct TMovingWindowPlotDataHolder {
  std::vector<std::vector<TMovingWindowRec>> Windows;  // per run
  float sd_section_near_overlaps = 0;
  float sd_section_far_overlaps = 0;
  float mean_section_near_overlaps = 0;
  float mean_section_far_overlaps = 0;
  int32_t Total_Tokens = 0;
  int32_t PlannedRuns = 0;
  int32_t window_size = 0;
  std::vector<TMovingWindowSection> Sections_Info;
  // Per run: the overlap of window k with window k - 1 at place k - 1.
  std::vector<std::vector<float>> OverlapValues;
  std::vector<float> OverlapSD, OverlapMean, OverlapMax, OverlapMin;  // per run

  // Plot-data file form: Int32 runs, window size, total tokens; Singles mean near, mean far, SD
  // near, SD far; the per-run SDs, means, maxima and minima, each an Int32 length and Singles;
  // per run an Int32 length and its overlaps; Int32 sections, each a counted name and an Int32
  // word number.
  bool SavePlotDataToStream(TStream& s) const;
  // False at the first short read, a count that does not fit what remains, a number that is no
  // number, or a run count that differs from the arrays; nothing is changed then.
  bool ReadPlotDataFromStream(TStream& s);
};

// The two files of an analysis; empty when nothing was written.
struct TMovingWindowFNamesRec {
  std::string TXTFName;
  std::string PlotFName;
};

class TMovingWindow {
public:
  using TWordOfType = std::function<std::u16string(uint32_t type)>;

  TMovingWindow(int32_t window_size, int32_t planned_runs, TWordOfType word_of_type);
  ~TMovingWindow();
  TMovingWindow(const TMovingWindow&) = delete;
  TMovingWindow& operator=(const TMovingWindow&) = delete;

  TMovingWindowPlotDataHolder PlotDataHolder;

  int32_t TotalTokens() const { return PlotDataHolder.Total_Tokens; }
  void SetTotalTokens(int32_t n) { PlotDataHolder.Total_Tokens = n; }
  int32_t WindowSize() const { return fWindowSize; }

  // A new window of the run starting at that word number.
  void AddANewWindow(int32_t start, int32_t run);
  // The type into the run's last window, or its frequency there raised.
  void AddANumber(uint32_t type, int32_t run);
  void DeclareWindowEndInfo(int32_t run, int32_t ended, std::u16string sections, std::u16string first_words,
                            std::u16string last_words);
  // Removes from the run's last window the words below the minimum frequency, and the grammar
  // words (type numbers sorted ascending).
  void FilterLowFreqItems(int32_t minimum, int32_t run);
  void FilterGrammarItems(int32_t run, const std::vector<uint32_t>& grammar_numbers);
  // The run's last window against the one before: its overlap list and Dice coefficient, stored
  // at the place of the window before; at the last window a 0 takes the value before it.
  void ComputeOverlapCoefficientWithPrevious(int32_t run, bool is_last_window);
  // Mean and standard deviation of the run's overlaps (the last, never filled, place dropped).
  void ComputeMeanAndSD(int32_t run);
  // Near or far from a section start (within window size div 10 words) by each window's start and
  // end; the mean and SD of each group.
  void ComputeTTest();
  bool IsOverlapWord(int32_t window, int32_t run, uint32_t type) const;
  // The number of runs (the length of Windows).
  int32_t NumberOfWindows() const { return static_cast<int32_t>(PlotDataHolder.Windows.size()); }
  // Adds a section start once.
  void TryToAddSection(std::u16string name, int32_t word_number);
  // Three lines about a window: its run, number and words; its matches and type counts (none for
  // the first window, which has no previous one); its overlap, sections and words.
  std::u16string WindowResultsAsText(int32_t run, int32_t window, int32_t previous_count, int32_t this_count) const;
  void WindowResultsAsXLText() const {}
  // The plot-data file and the report (UTF-16): both or, on a failure, neither is replaced.
  // False with the reason in LastError.
  bool SaveToFiles(const TMovingWindowFNamesRec& names);
  // The report's text.
  std::u16string ReportText() const;

  const std::string& LastError() const { return fLastError; }

private:
  TMovingWindowRec* LastWindow(int32_t run);

  TWordOfType fGetAWordAsString;
  int32_t fWindowSize = 0;
  std::string fLastError;
};

// The words of the first n rows of the word list in frequency order (n at most its rows).
std::vector<std::u16string> GrammarWordsOf(TCVWordList& words, int32_t n);

// A word as the report shows it: in lower case.
std::u16string ReportWord(std::u16string_view word);

// The file name with "_moving_window" inserted before the new extension.
std::string MovingWindowFilename(const std::string& opened, const std::string& extension);

// With the index of an opened word-list document: the grammar words from its word list, the
// analysis, and its two files beside the opened file (name_moving_window.txt and
// name_moving_window.plotdata). Empty names, with the reason in error, when nothing was written.
TMovingWindowFNamesRec MakeAndSaveMovingWindow(TIndexHandler& index, TCVWordList& words, const std::string& opened,
                                               int32_t window_size, int32_t planned_runs,
                                               const TMovingWindowSettings& settings, std::string& error);

}  // namespace corvane
