// Moving windows: their words, overlaps, statistics, report and plot data.
#include "wordlist/moving_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/runtime/fileops.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/stats/keyness.h"
#include "platform/stats/meanandstddev.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/index_handler.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace corvane {
namespace {

// Report lines are cut into chunks of this many characters.
constexpr size_t kChunkChars = 120;

// Collects, for each planned run, a series of windows of type counts, measures how far
// neighbouring windows share types, and writes the outcome as a text report and a binary plot-data
// stream. A window is opened with AddANewWindow, fed with type numbers, given its end details,
// filtered, and then compared with the window before it; ComputeMeanAndSD closes a finished run.
// All results gather in PlotDataHolder, whose outer vectors are indexed by run.
// MakeAndSaveMovingWindow leads from the grammar words through the computation to the two saved
// files.
std::u16string Fixed3(double value) { return U16(FormatText("{0:f3}", {value})); }

// The text cut into chunks of 120 characters separated by tabs.
std::u16string Chunked(const std::u16string& text) {
  // A text of 250 characters gives pieces of 120, 120 and 10 with two tabs between them; an empty
  // text stays empty.
  std::u16string out;
  for (size_t at = 0; at < text.size(); at += kChunkChars) {
    if (at > 0) out += u'\t';
    out += text.substr(at, kChunkChars);
  }
  return out;
}

// Reads an Int32 count and then that many singles. The count is checked against the stream before
// the vector is sized, so a wrong count cannot ask for a huge allocation. A failure can leave
// values partly filled, which is why the caller reads into a temporary holder.
bool ReadFloats(TStream& s, std::vector<float>& values) {
  int32_t n = 0;
  if (!s.ReadInt32(n) || n < 0 || !s.CountFits(n, 4)) return false;
  values.assign(static_cast<size_t>(n), 0);
  for (float& v : values)
    if (!s.ReadSingle(v) || !std::isfinite(v)) return false;
  return true;
}

// Writes the layout ReadFloats expects; an empty vector becomes a count of 0 and nothing more.
bool WriteFloats(TStream& s, const std::vector<float>& values) {
  if (!s.WriteInt32(static_cast<int32_t>(values.size()))) return false;
  for (float v : values)
    if (!s.WriteSingle(v)) return false;
  return true;
}

}  // namespace

// --- Plot data ---

bool TMovingWindowPlotDataHolder::SavePlotDataToStream(TStream& s) const {
  if (!s.WriteInt32(PlannedRuns) || !s.WriteInt32(window_size) || !s.WriteInt32(Total_Tokens) ||
      !s.WriteSingle(mean_section_near_overlaps) || !s.WriteSingle(mean_section_far_overlaps) ||
      !s.WriteSingle(sd_section_near_overlaps) || !s.WriteSingle(sd_section_far_overlaps))
    return false;
  // The order SD, mean, max, min is part of the layout. ReadPlotDataFromStream goes through the
  // same four in the same order, so the two lists must change together.
  for (const std::vector<float>* a : {&OverlapSD, &OverlapMean, &OverlapMax, &OverlapMin})
    if (!WriteFloats(s, *a)) return false;
  // The reader expects exactly PlannedRuns lists here, so a run that has no entry in OverlapValues
  // is still written, as an empty list.
  for (int32_t run = 0; run < PlannedRuns; ++run) {
    static const std::vector<float> kNone;
    const auto at = static_cast<size_t>(run);
    if (!WriteFloats(s, at < OverlapValues.size() ? OverlapValues[at] : kNone)) return false;
  }
  if (!s.WriteInt32(static_cast<int32_t>(Sections_Info.size()))) return false;
  for (const TMovingWindowSection& sec : Sections_Info)
    if (!WriteAString(s, sec.name) || !s.WriteInt32(sec.word_number)) return false;
  return true;
}

bool TMovingWindowPlotDataHolder::ReadPlotDataFromStream(TStream& s) {
  // All reading goes into r, which replaces *this only at the very end, so a failed read leaves
  // this holder unchanged. The windows themselves are not in the stream; only their overlaps, the
  // statistics and the sections come back.
  TMovingWindowPlotDataHolder r;
  if (!s.ReadInt32(r.PlannedRuns) || !s.ReadInt32(r.window_size) || !s.ReadInt32(r.Total_Tokens) ||
      !s.ReadSingle(r.mean_section_near_overlaps) || !s.ReadSingle(r.mean_section_far_overlaps) ||
      !s.ReadSingle(r.sd_section_near_overlaps) || !s.ReadSingle(r.sd_section_far_overlaps))
    return false;
  // ReadFloats makes the same test for the arrays, so no NaN or infinity gets into a loaded
  // holder.
  for (float v : {r.mean_section_near_overlaps, r.mean_section_far_overlaps, r.sd_section_near_overlaps,
                  r.sd_section_far_overlaps})
    if (!std::isfinite(v)) return false;
  // Every run takes at least the length of its overlaps.
  if (r.PlannedRuns < 0 || r.window_size < 0 || r.Total_Tokens < 0 || !s.CountFits(r.PlannedRuns, 4)) return false;
  const auto runs = static_cast<size_t>(r.PlannedRuns);
  // These arrays are indexed by run, so each must have exactly one entry per run. The overlap
  // lists read after them may differ in length from run to run.
  for (std::vector<float>* a : {&r.OverlapSD, &r.OverlapMean, &r.OverlapMax, &r.OverlapMin})
    if (!ReadFloats(s, *a) || a->size() != runs) return false;
  r.OverlapValues.resize(runs);
  for (std::vector<float>& run : r.OverlapValues)
    if (!ReadFloats(s, run)) return false;
  int32_t n = 0;
  // Each section is reckoned at 8 bytes or more, which bounds n by what is left in the stream
  // before resize allocates.
  if (!s.ReadInt32(n) || n < 0 || !s.CountFits(n, 8)) return false;
  r.Sections_Info.resize(static_cast<size_t>(n));
  for (TMovingWindowSection& sec : r.Sections_Info)
    if (!ReadAString(s, sec.name) || !s.ReadInt32(sec.word_number)) return false;
  *this = std::move(r);
  return true;
}

// --- TMovingWindow ---

TMovingWindow::TMovingWindow(int32_t window_size, int32_t planned_runs, TWordOfType word_of_type)
    : fGetAWordAsString(std::move(word_of_type)), fWindowSize(window_size) {
  TMovingWindowPlotDataHolder& p = PlotDataHolder;
  // A negative number of runs counts as 0, and PlannedRuns is set from the corrected value so that
  // it agrees with the vector sizes.
  const auto runs = static_cast<size_t>(std::max(planned_runs, 0));
  p.PlannedRuns = static_cast<int32_t>(runs);
  p.window_size = window_size;
  p.Windows.resize(runs);
  p.OverlapValues.resize(runs);
  p.OverlapSD.assign(runs, 0);
  p.OverlapMean.assign(runs, 0);
  // Overlaps lie between 0 and 1, so the starting values -1 and 2 are both replaced by the first
  // one: an overlap of 0.4 makes maximum and minimum 0.4. A run with fewer than two windows keeps
  // the starting values.
  p.OverlapMax.assign(runs, -1);
  p.OverlapMin.assign(runs, 2);
}

TMovingWindow::~TMovingWindow() = default;

// Gives the window now being filled, or nullptr for a run out of range or without windows, which
// the callers treat as nothing to do. The pointer goes into a vector, so do not keep it across an
// AddANewWindow for the same run.
TMovingWindowRec* TMovingWindow::LastWindow(int32_t run) {
  if (run < 0 || run >= NumberOfWindows()) return nullptr;
  std::vector<TMovingWindowRec>& ws = PlotDataHolder.Windows[static_cast<size_t>(run)];
  return ws.empty() ? nullptr : &ws.back();
}

void TMovingWindow::AddANewWindow(int32_t start, int32_t run) {
  if (run < 0 || run >= NumberOfWindows()) return;
  TMovingWindowRec w;
  w.Window_started = start;
  // The end equals the start until DeclareWindowEndInfo supplies the real one.
  w.window_ended = start;
  PlotDataHolder.Windows[static_cast<size_t>(run)].push_back(std::move(w));
  // Each window adds a place, although n windows have only n - 1 overlaps. The overlap of window k
  // with window k - 1 goes to place k - 1, so the last place stays spare until ComputeMeanAndSD
  // removes it.
  PlotDataHolder.OverlapValues[static_cast<size_t>(run)].push_back(0);
}

// Keeps wordnums sorted by type number with one entry per type, which the merge in
// ComputeOverlapCoefficientWithPrevious relies on. Adding types 7, 3 and 7 gives (3, 1) and (7,
// 2).
void TMovingWindow::AddANumber(uint32_t type, int32_t run) {
  TMovingWindowRec* w = LastWindow(run);
  if (w == nullptr) return;
  auto& words = w->wordnums;
  auto it = std::lower_bound(words.begin(), words.end(), type,
                             [](const std::pair<uint32_t, int32_t>& p, uint32_t t) { return p.first < t; });
  if (it != words.end() && it->first == type) ++it->second;
  else words.insert(it, {type, 1});
}

void TMovingWindow::DeclareWindowEndInfo(int32_t run, int32_t ended, std::u16string sections,
                                         std::u16string first_words, std::u16string last_words) {
  TMovingWindowRec* w = LastWindow(run);
  if (w == nullptr) return;
  w->window_ended = ended;
  w->sections = std::move(sections);
  w->first_few_words = std::move(first_words);
  w->last_few_words = std::move(last_words);
}

// Works on the run's last window only, so it belongs after the window's last AddANumber and before
// its overlap is computed. A minimum of 2 drops the types met once; the order of the rest is kept.
void TMovingWindow::FilterLowFreqItems(int32_t minimum, int32_t run) {
  if (TMovingWindowRec* w = LastWindow(run))
    std::erase_if(w->wordnums, [minimum](const std::pair<uint32_t, int32_t>& p) { return p.second < minimum; });
}

void TMovingWindow::FilterGrammarItems(int32_t run, const std::vector<uint32_t>& grammar_numbers) {
  if (TMovingWindowRec* w = LastWindow(run))
    std::erase_if(w->wordnums, [&](const std::pair<uint32_t, int32_t>& p) {
      // The binary search needs grammar_numbers in ascending order; in an unsorted list some
      // grammar types would be missed and stay in the window.
      return std::binary_search(grammar_numbers.begin(), grammar_numbers.end(), p.first);
    });
}

// Compares the last two windows of the run, so it has to be called for each window after filtering
// and before the next is added. The first window of a run has nothing to compare with and is
// passed over.
void TMovingWindow::ComputeOverlapCoefficientWithPrevious(int32_t run, bool is_last_window) {
  if (run < 0 || run >= NumberOfWindows()) return;
  std::vector<TMovingWindowRec>& ws = PlotDataHolder.Windows[static_cast<size_t>(run)];
  if (ws.size() < 2) return;
  TMovingWindowRec& current = ws.back();
  const TMovingWindowRec& previous = ws[ws.size() - 2];
  current.overlap_wordnumbers.clear();
  // Both lists are sorted on type number.
  auto a = current.wordnums.begin();
  auto b = previous.wordnums.begin();
  while (a != current.wordnums.end() && b != previous.wordnums.end()) {
    // The list with the smaller number moves on, so one pass finds every shared type, in rising
    // order. Types 2, 5, 9 against 1, 5, 9, 12 give 5 and 9.
    if (a->first < b->first) ++a;
    else if (b->first < a->first) ++b;
    else {
      current.overlap_wordnumbers.push_back(a->first);
      ++a;
      ++b;
    }
  }
  std::vector<float>& values = PlotDataHolder.OverlapValues[static_cast<size_t>(run)];
  const size_t place = ws.size() - 2;
  // Distinct types count here, not their frequencies. With 3 types now, 4 before and 2 shared, the
  // Dice coefficient is 2 * 2 / (3 + 4), about 0.571.
  float value = Dice_Coefficient(static_cast<int64_t>(current.overlap_wordnumbers.size()),
                                 static_cast<int64_t>(current.wordnums.size()),
                                 static_cast<int64_t>(previous.wordnums.size()));
  // A short last window that shares nothing takes the overlap before it.
  if (is_last_window && value == 0 && place > 0) value = values[place - 1];
  values[place] = value;
  float& mx = PlotDataHolder.OverlapMax[static_cast<size_t>(run)];
  float& mn = PlotDataHolder.OverlapMin[static_cast<size_t>(run)];
  // Maximum and minimum take the value as stored, including one borrowed from the window before.
  mx = std::max(mx, value);
  mn = std::min(mn, value);
}

// Call it once per run, after the last overlap: each call removes the last value. The first call
// takes away the spare place, whose 0 would pull the mean down; a second would take away a real
// overlap.
void TMovingWindow::ComputeMeanAndSD(int32_t run) {
  if (run < 0 || run >= NumberOfWindows()) return;
  std::vector<float>& values = PlotDataHolder.OverlapValues[static_cast<size_t>(run)];
  if (!values.empty()) values.pop_back();
  const TMeanAndSD m = MeanAndStdDev(std::span<const float>(values));
  PlotDataHolder.OverlapMean[static_cast<size_t>(run)] = static_cast<float>(m.mean);
  PlotDataHolder.OverlapSD[static_cast<size_t>(run)] = static_cast<float>(m.std_dev);
}

// Splits the overlaps of all runs into those of windows that start or end near a section start and
// the rest, and stores mean and standard deviation of both groups; no test statistic is computed.
// Sections_Info must be complete by then, since without sections every overlap counts as far.
void TMovingWindow::ComputeTTest() {
  TMovingWindowPlotDataHolder& p = PlotDataHolder;
  // A tenth of the window size, rounded down: with windows of 1,000 words and a section at word
  // 5,000, a window starting at 4,900 is near and one starting at 4,899 is not, unless its end is
  // near a section.
  const int64_t near = fWindowSize / 10;
  const auto isNear = [&](int32_t word) {
    return std::any_of(p.Sections_Info.begin(), p.Sections_Info.end(), [&](const TMovingWindowSection& s) {
      // Widened to 64 bits before subtracting, so that the difference cannot overflow.
      return std::llabs(int64_t{word} - s.word_number) <= near;
    });
  };
  std::vector<float> nears, fars;
  for (size_t run = 0; run < p.Windows.size(); ++run) {
    const std::vector<TMovingWindowRec>& ws = p.Windows[run];
    const std::vector<float>& values = p.OverlapValues[run];
    // Window k's overlap (with window k - 1) is at place k - 1.
    for (size_t k = 1; k < ws.size() && k - 1 < values.size(); ++k) {
      // Only the two edges of the window are tested; a section starting well inside it does not
      // make it near.
      const bool n = isNear(ws[k].Window_started) || isNear(ws[k].window_ended);
      (n ? nears : fars).push_back(values[k - 1]);
    }
  }
  const TMeanAndSD n = MeanAndStdDev(std::span<const float>(nears));
  const TMeanAndSD f = MeanAndStdDev(std::span<const float>(fars));
  p.mean_section_near_overlaps = static_cast<float>(n.mean);
  p.sd_section_near_overlaps = static_cast<float>(n.std_dev);
  p.mean_section_far_overlaps = static_cast<float>(f.mean);
  p.sd_section_far_overlaps = static_cast<float>(f.std_dev);
}

// The first window of a run has an empty overlap list, so the answer for it is false, as it is for
// a run or window out of range.
bool TMovingWindow::IsOverlapWord(int32_t window, int32_t run, uint32_t type) const {
  if (run < 0 || run >= NumberOfWindows()) return false;
  const std::vector<TMovingWindowRec>& ws = PlotDataHolder.Windows[static_cast<size_t>(run)];
  if (window < 0 || static_cast<size_t>(window) >= ws.size()) return false;
  const std::vector<uint32_t>& o = ws[static_cast<size_t>(window)].overlap_wordnumbers;
  return std::find(o.begin(), o.end(), type) != o.end();
}

void TMovingWindow::TryToAddSection(std::u16string name, int32_t word_number) {
  // Sections of the same name are told apart by where they start.
  TMovingWindowSection s{std::move(name), word_number};
  if (std::find(PlotDataHolder.Sections_Info.begin(), PlotDataHolder.Sections_Info.end(), s) ==
      PlotDataHolder.Sections_Info.end())
    PlotDataHolder.Sections_Info.push_back(std::move(s));
}

// The type counts come from the caller, and a negative previous_count means there is no window
// before this one. A run or window out of range gives an empty text.
std::u16string TMovingWindow::WindowResultsAsText(int32_t run, int32_t window, int32_t previous_count,
                                                  int32_t this_count) const {
  if (run < 0 || run >= NumberOfWindows()) return {};
  const std::vector<TMovingWindowRec>& ws = PlotDataHolder.Windows[static_cast<size_t>(run)];
  if (window < 0 || static_cast<size_t>(window) >= ws.size()) return {};
  const TMovingWindowRec& w = ws[static_cast<size_t>(window)];
  // Runs, windows and words are numbered from 0 inside and from 1 in the report, so a window from
  // 0 to 999 is shown as words 1 to 1000. The word numbers are widened first so that adding 1
  // cannot overflow.
  std::u16string s = U16(FormatText("run {0}, window {1}, words {2:n0}-{3:n0}",
                                    {run + 1, window + 1, int64_t{w.Window_started} + 1, int64_t{w.window_ended} + 1}));
  const std::vector<float>& values = PlotDataHolder.OverlapValues[static_cast<size_t>(run)];
  if (window == 0 || previous_count < 0) {
    s += u"\r\n\t" + U16(FormatText("(the first window: no previous one, this: {0})", {this_count}));
  } else {
    s += u"\r\n\t" + U16(FormatText("({0} matches, this: {1}, last: {2})",
                                    {static_cast<int64_t>(w.overlap_wordnumbers.size()), this_count, previous_count}));
    const auto place = static_cast<size_t>(window - 1);
    if (place < values.size()) s += u"\r\n\tDice coefficient of overlap: " + Fixed3(values[place]);
  }
  s += u"\r\n\t" + w.sections + u"\t..." + w.first_few_words + u"......" + w.last_few_words + u"...";
  return s;
}

// Lays out a table of overlaps with one column per run, then the sections, then the details of
// each window. It only prints stored figures, so ComputeMeanAndSD and ComputeTTest must have run
// before it.
std::u16string TMovingWindow::ReportText() const {
  const TMovingWindowPlotDataHolder& p = PlotDataHolder;
  std::vector<std::u16string> lines;
  lines.push_back(u"FOR EXCEL");
  // The table ends with the shortest run, which keeps v[s] in range: runs with 9, 8 and 8 overlaps
  // give 8 rows. Without runs the start must be 0, or the row loop would go on to SIZE_MAX.
  size_t places = p.OverlapValues.empty() ? 0 : SIZE_MAX;
  for (const std::vector<float>& v : p.OverlapValues) places = std::min(places, v.size());
  for (size_t s = 0; s < places; ++s) {
    std::u16string values;
    bool any = false;
    for (const std::vector<float>& v : p.OverlapValues) {
      if (!values.empty()) values += u'\t';
      values += Fixed3(v[s]);
      any = any || v[s] > 0;
    }
    // A row with no overlap above 0 is left out, but the others keep their own numbers, so the
    // numbering can have gaps.
    if (any) lines.push_back(U16(std::to_string(s + 1)) + u"\t" + values);
  }
  lines.emplace_back();
  if (!p.Sections_Info.empty()) {
    lines.push_back(u"SECTION\tWord #\tWindow #");
    // The window number comes from dividing by the window size: word 2,500 with windows of 1,000
    // falls in window 3. A window size of 0 or less gives 1 instead of a division by zero.
    for (const TMovingWindowSection& sec : p.Sections_Info)
      lines.push_back(sec.name + u"\t" + U16(std::to_string(sec.word_number)) + u"\t" +
                      U16(std::to_string(fWindowSize > 0 ? sec.word_number / fWindowSize + 1 : 1)));
    lines.emplace_back();
    lines.push_back(U16(FormatText("Mean near overlaps {0:f3} (sd {1:f3})",
                                   {p.mean_section_near_overlaps, p.sd_section_near_overlaps})));
    lines.push_back(U16(FormatText("Mean far overlaps {0:f3} (sd {1:f3})",
                                   {p.mean_section_far_overlaps, p.sd_section_far_overlaps})));
    lines.emplace_back();
  }
  lines.emplace_back();
  lines.push_back(u"DETAILS");
  const std::string overlap(Res(R::CVOverlap));
  for (int32_t run = 0; run < NumberOfWindows(); ++run) {
    const auto r = static_cast<size_t>(run);
    lines.push_back(U16(FormatText("********** Run {0} *****************", {run + 1})));
    lines.push_back(U16(FormatResource(R::CVMinX, overlap)) + u": " + Fixed3(p.OverlapMin[r]));
    lines.push_back(U16(FormatResource(R::CVMaxX, overlap)) + u": " + Fixed3(p.OverlapMax[r]));
    lines.push_back(U16(FormatResource(R::CVMeanX, overlap)) + u": " + Fixed3(p.OverlapMean[r]));
    lines.push_back(U16(FormatResource(R::CVSDX, overlap)) + u": " + Fixed3(p.OverlapSD[r]));
    const std::vector<TMovingWindowRec>& ws = p.Windows[r];
    for (size_t k = 0; k < ws.size(); ++k) {
      const TMovingWindowRec& w = ws[k];
      const int32_t previous = k == 0 ? -1 : static_cast<int32_t>(ws[k - 1].wordnums.size());
      const auto types = static_cast<int32_t>(w.wordnums.size());
      lines.push_back(WindowResultsAsText(run, static_cast<int32_t>(k), previous, types));
      // Sorted as a copy, because wordnums itself must stay in type number order. The stable sort
      // leaves types of equal frequency in that order: (3, 1), (7, 4), (9, 4) becomes 7, 9, 3.
      std::vector<std::pair<uint32_t, int32_t>> byFreq = w.wordnums;
      std::stable_sort(byFreq.begin(), byFreq.end(),
                       [](const auto& a, const auto& b) { return a.second > b.second; });
      std::u16string overlaps, others;
      for (const auto& [type, freq] : byFreq) {
        // Each type goes into one of two comma-separated lists, depending on whether the window
        // before had it too; both lists run from the most frequent type down.
        std::u16string& into = IsOverlapWord(static_cast<int32_t>(k), run, type) ? overlaps : others;
        if (!into.empty()) into += u',';
        into += ReportWord(fGetAWordAsString ? fGetAWordAsString(type) : std::u16string()) + u"(" +
                U16(std::to_string(freq)) + u")";
      }
      lines.push_back(u"OVERLAPS: " + Chunked(overlaps));
      lines.push_back(u"OTHER: " + Chunked(others));
    }
    lines.push_back(U16(FormatText("********** END OF Run {0} *****************", {run + 1})));
    lines.emplace_back();
  }
  std::u16string text;
  for (const std::u16string& l : lines) text += l + u"\r\n";
  return text;
}

// Returns false with the reason in LastError when either file fails. The plot data is written
// first but committed last, so a failure in the report can still abandon it.
bool TMovingWindow::SaveToFiles(const TMovingWindowFNamesRec& names) {
  fLastError.clear();
  const std::string failed = FormatResource(R::DlgFailedToSave, names.PlotFName) + " ";
  TAtomicFileStream plot;
  if (TStatus s = plot.Open(names.PlotFName); !s) {
    fLastError = failed + s.Message();
    return false;
  }
  if (!PlotDataHolder.SavePlotDataToStream(plot) || plot.Failed()) {
    plot.Abandon();
    fLastError = failed + "The plot data could not be written.";
    return false;
  }
  // The report replaces its file only with the plot data written; the plot data only with the report.
  if (TStatus s = AtomicWriteUTF16Text(names.TXTFName, ReportText()); !s) {
    plot.Abandon();
    fLastError = FormatResource(R::DlgFailedToSave, names.TXTFName) + " " + s.Message();
    return false;
  }
  if (TStatus s = plot.Commit(); !s) {
    fLastError = failed + s.Message();
    return false;
  }
  return true;
}

// --- Free routines ---

std::u16string ReportWord(std::u16string_view word) {
  icu::UnicodeString u(word.data(), static_cast<int32_t>(word.size()));
  u.toLower(icu::Locale::getRoot());
  // The length is taken from the converted text, since lower-casing can change the number of code
  // units.
  return std::u16string(u.getBuffer(), static_cast<size_t>(u.length()));
}

// Takes the words at the first n places of the list's frequency order, or fewer when the list is
// shorter; n of 0 or less gives none.
std::vector<std::u16string> GrammarWordsOf(TCVWordList& words, int32_t n) {
  std::vector<std::u16string> out;
  if (n <= 0 || words.Count() == 0) return out;
  // Must come before fFreqNums is read, so that the order fits the list's present contents.
  words.DoAnyFreqSorting();
  const std::vector<int32_t>& order = words.fFreqNums;
  const size_t count = std::min(order.size(), static_cast<size_t>(n));
  for (size_t i = 0; i < count; ++i)
    if (const TWordlistEntry* e = words.At(order[i])) out.push_back(e->data.fWord);
  return out;
}

// Puts the name beside the opened file and drops only the last extension: "news.tokens" with
// ".txt" gives "news_moving_window.txt".
std::string MovingWindowFilename(const std::string& opened, const std::string& extension) {
  const std::filesystem::path p(opened);
  return (p.parent_path() / (p.stem().string() + "_moving_window" + extension)).string();
}

// Empty names come back in two cases: with a text in error when computing or saving failed, and
// with error empty when there was no run to write. The caller has to look at both.
TMovingWindowFNamesRec MakeAndSaveMovingWindow(TIndexHandler& index, TCVWordList& words, const std::string& opened,
                                               int32_t window_size, int32_t planned_runs,
                                               const TMovingWindowSettings& settings, std::string& error) {
  error.clear();
  // Set on the type tree before ComputeMovingWindow is called, because the words are not among
  // that call's arguments.
  index.TypeIndexTree.GrammarWordList = GrammarWordsOf(words, settings.grammar_words);
  std::unique_ptr<TMovingWindow> mw = index.ComputeMovingWindow(window_size, planned_runs, settings);
  if (!mw) {
    error = index.LastError();
    return {};
  }
  // One run is written too.
  if (mw->NumberOfWindows() < 1) return {};
  TMovingWindowFNamesRec names{MovingWindowFilename(opened, ".txt"), MovingWindowFilename(opened, ".plotdata")};
  if (!mw->SaveToFiles(names)) {
    error = mw->LastError();
    return {};
  }
  return names;
}

}  // namespace corvane
