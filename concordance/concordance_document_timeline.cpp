// The concordance document's time line: hits of each search word per period of the texts'
// dates, with the words of each period's texts.
#include <algorithm>
#include <climits>

#include "concordance/concordance_document.h"
#include "foundation/progress_class.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"

namespace corvane {
namespace {

// Builds one record per search word, plus an overall one, that holds hits and words for each
// period between the earliest and latest dated line. A first pass over the lines fixes the date
// range. Later passes turn each date into a period number and add to the counts at that index:
// first the words of the texts with hits, then the hits, then the words of the texts without hits.
// Rates and peaks rest on those counts, so the records go into the time line list only after the
// counting, and dispersion is computed last.
uint32_t Added(uint32_t a, int64_t b) { return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{a} + b, 0, UINT32_MAX)); }
// Totals are added in 64 bits and pinned to the int32 range here, so a huge corpus stops at the
// limit instead of wrapping to a negative number.
int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The rate is -1 when there are no words, which keeps "no text" apart from a true rate of 0. For
// example, 5 hits in 20000 words give 0.25.
float RatePerThousand(int64_t hits, int64_t words) {
  return words > 0 ? static_cast<float>(static_cast<double>(hits) * 1000.0 / static_cast<double>(words)) : -1.0f;
}

}  // namespace

bool T_WholeLinevueHolder::ComputeTimeline(bool timelineWanted) {
  if (!timelineWanted) return false;
  const int32_t lines = fConcordanceList->Count();
  const TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  // The date of a line's text; 0 for none (or no such text).
  const auto dateOfLine = [&](const TConcordanceEntry& line) {
    return texts.GetEntryRecPlus(line.fData.base.filename_num_original - 1, true).other_data.TextualDateAndTime();
  };
  // Guards the indexing below: sw_number picks a record, and the 1-based file number is used less
  // one. Deleted lines count neither for the range nor for the hits.
  const auto usable = [&](const TConcordanceEntry* line) {
    return line != nullptr && !line->HasState(kEntryDeleted) && line->fData.base.sw_number >= 0 &&
           line->fData.base.sw_number < fSWs.Count() && line->fData.base.filename_num_original >= 1;
  };

  // The range of the dates.
  const TTimeLineUnit unit = TimeLineUnitFromNumber(GetTimeLinePlotBase());
  // The two ends start crossed over, so the first date met sets both. If they are still crossed
  // after the loop, no line had a usable date and there are 0 periods.
  double earliest = EncodeJulian(4000, 1, 1), latest = EncodeJulian(-4000, 1, 1);
  for (int32_t row = 0; row < lines && GetPanicState() < kStopNow; ++row) {
    MyYieldProcess();
    // Reports on every 256th row. The product is made in 64 bits because row * 100 would pass the
    // int32 limit from row 21474837 on.
    if ((row & 255) == 0) ProgressClass().OverallPercent(static_cast<int32_t>(int64_t{row} * 100 / lines));
    const TConcordanceEntry* line = fConcordanceList->At(row);
    if (!usable(line)) continue;
    const double d = dateOfLine(*line);
    if (d == 0) continue;
    if (YearOfJulian(d) >= -4000) earliest = std::min(earliest, d);
    latest = std::max(latest, d);
  }
  const double start = StartOfPeriod(earliest, unit), end = EndOfPeriod(latest, unit);
  const int64_t periods = earliest <= latest ? PeriodsBetween(start, end, unit) : 0;
  // A stray date could otherwise ask for millions of periods per search word.
  if (periods > kMaxTimeLinePeriods)
    return Failed(FormatResource(R::CVTimelines) + ": " + std::to_string(periods) + " > " +
                  std::to_string(kMaxTimeLinePeriods));

  // The old time line is cleared only once the period limit has been met, so a refused run leaves
  // it in place.
  fTimeLineList->Clear();
  if (lines == 0) return true;
  ProgressClass().ProgressShortMessage(Res16(R::CVTimelines));
  // Gives the index into counts, or -1 for an undated text or a date outside the range. Callers
  // must test for -1 before they use it as an index.
  const auto periodOf = [&](double date) -> int64_t {
    if (date == 0) return -1;
    const int64_t p = PeriodNumberFor(start, date, unit);
    return p >= 0 && p < periods ? p : -1;
  };

  TTimeLineDataRec blank;
  blank.unit = static_cast<uint8_t>(unit);
  blank.start = start;
  blank.end = end;
  blank.periods = static_cast<int32_t>(periods);
  blank.counts.assign(static_cast<size_t>(periods), THitsAndWordCounts());
  // One copy of the blank per search word, so a line's sw_number is also the index of its record.
  std::vector<TTimeLineDataRec> records(static_cast<size_t>(fSWs.Count()), blank);
  for (int32_t sw = 0; sw < fSWs.Count(); ++sw) records[static_cast<size_t>(sw)].label = PlainSearchWord(sw);
  TTimeLineDataRec overall = blank;
  overall.label = Res16(R::CVOverall);
  overall.overall = true;
  int64_t allWords = 0, allHits = 0;

  // Words: every source text's words count overall; a dated one's also in its period, for
  // every search word.
  for (int32_t i = 0; i < texts.Count(); ++i) {
    const TLinevueFilenameEntryRecPlus t = texts.GetEntryRecPlus(i, false);
    const int32_t words = std::max(t.words_in_source_file, 0);
    allWords += words;
    const int64_t p = periodOf(t.other_data.TextualDateAndTime());
    if (p < 0) continue;
    const size_t k = static_cast<size_t>(p);
    overall.counts[k].words = Added(overall.counts[k].words, words);
    // Each search word is measured against the same texts: a text of 2000 words in period 3 adds
    // 2000 to counts[3].words of every record.
    for (TTimeLineDataRec& r : records) {
      r.words = Clamped(int64_t{r.words} + words);
      r.counts[k].words = Added(r.counts[k].words, words);
      r.most_words = std::max<int32_t>(r.most_words, Clamped(r.counts[k].words));
    }
  }
  // Hits.
  for (int32_t row = 0; row < lines && GetPanicState() < kStopNow; ++row) {
    MyYieldProcess();
    if ((row & 255) == 0) ProgressClass().OverallPercent(static_cast<int32_t>(int64_t{row} * 100 / lines));
    const TConcordanceEntry* line = fConcordanceList->At(row);
    if (!usable(line)) continue;
    const int64_t p = periodOf(dateOfLine(*line));
    if (p < 0) continue;
    const size_t k = static_cast<size_t>(p);
    TTimeLineDataRec& r = records[static_cast<size_t>(line->fData.base.sw_number)];
    r.counts[k].hits = Added(r.counts[k].hits, 1);
    ++allHits;
    overall.counts[k].hits = Added(overall.counts[k].hits, 1);
    r.hits = Clamped(int64_t{r.hits} + 1);
    // Counts only grow, so comparing after each addition leaves the true peak at the end of the
    // loop.
    r.most_hits = std::max<int32_t>(r.most_hits, Clamped(r.counts[k].hits));
  }
  // Texts without hits add to the overall words only.
  for (int32_t i = 0; i < fTextFilesWithoutSearchWord->Count(); ++i) {
    const TUnusedFileRec u = fTextFilesWithoutSearchWord->GetFileRec(i);
    const int32_t words = std::max(u.old.wordcount(), 0);
    allWords += words;
    const int64_t p = periodOf(u.old.Juliandate());
    if (p >= 0) overall.counts[static_cast<size_t>(p)].words = Added(overall.counts[static_cast<size_t>(p)].words, words);
  }

  for (TTimeLineDataRec& r : records) {
    r.rate = RatePerThousand(r.hits, r.words);
    fTimeLineList->Add(std::make_unique<TTimeLineEntry>(fTimeLineList.get(), std::move(r)));
  }
  overall.words = Clamped(allWords);
  overall.hits = Clamped(allHits);
  overall.rate = RatePerThousand(allHits, allWords);
  // The overall peaks wait until here because texts without hits can still raise a period's words
  // after the hits are counted.
  for (const THitsAndWordCounts& c : overall.counts) {
    overall.most_hits = std::max<int32_t>(overall.most_hits, Clamped(c.hits));
    overall.most_words = std::max<int32_t>(overall.most_words, Clamped(c.words));
  }
  fTimeLineList->OverallTimeLineEntry = std::make_unique<TTimeLineEntry>(fTimeLineList.get(), std::move(overall));
  fTimeLineList->ComputeDispersion();
  work_done.Timeline_computed = true;
  ProgressClass().ProgressShortMessage(u"");
  return fTimeLineList->Count() > 0;
}

}  // namespace corvane
