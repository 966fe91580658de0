// Computing the plot rows of a concordance: one row per text and search word (or per chosen
// group of each) with the hits scaled to the row's text, and the overall row pooling every hit.
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "concordance/conc_plot_list.h"
#include "concordance/concordance_entry.h"
#include "concordance/linevue_filenames.h"
#include "foundation/progress_class.h"
#include "foundation/stats_entry.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"

namespace corvane {

namespace {

// The labels and scale of a row of chosen sets.
struct TPlotSetDataRec {
  std::u16string fnames;
  std::u16string swnames;
  // Word count of the longest text with a line in the row; the hits of a set row are scaled to it.
  int32_t largest_in_set = 0;
  bool fnames_full = false;
  bool swNames_full = false;
  std::set<std::u16string> fnamesIn, swnamesIn;  // the labels already added
};

// A text's word count and its name without folder and extension.
struct TRelevantFileData {
  int32_t wordcount = 0;
  std::u16string abbreviated_fname;
};

// Numbers as a short list: runs of consecutive numbers as "first-last", separated by commas.
std::u16string HumanAbbreviatedNumberListString(std::vector<int32_t> numbers) {
  // The run search needs sorted numbers without repeats: 7, 2, 1, 3, 2 becomes 1, 2, 3, 7 and then
  // "1-3,7".
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  std::string out;
  for (size_t i = 0; i < numbers.size();) {
    size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!out.empty()) out += ',';
    out += std::to_string(numbers[i]);
    if (j > i) out += '-' + std::to_string(numbers[j]);
    i = j + 1;
  }
  return U16(out);
}

std::u16string WithoutFolderAndExtension(const std::u16string& full) {
  std::u16string folder, name;
  SplitStatsFilename(full, folder, name);
  const size_t dot = name.rfind(u'.');
  // A dot in first place is part of the name, not the start of an extension, so such a name isn't
  // erased to nothing.
  if (dot != std::u16string::npos && dot > 0) name.erase(dot);
  return name;
}

// The first group holding index; −1 when none.
int32_t GroupOf(const std::vector<std::vector<int32_t>>& groups, int32_t index) {
  for (size_t g = 0; g < groups.size(); ++g)
    if (std::find(groups[g].begin(), groups[g].end(), index) != groups[g].end()) return static_cast<int32_t>(g);
  return -1;
}

// Adds a label to a row's labels: once each, until they hold 20 characters; then the labels are
// full and, for a text in a group, replaced by the group's numbers.
void AddLabel(std::u16string& names, bool& full, std::set<std::u16string>& in, const std::u16string& label,
              const std::vector<std::vector<int32_t>>* groups, int32_t group, R groupText) {
  if (full || in.contains(label)) return;
  // The length is tested before a label is added, so names can run past 20 characters. Two labels
  // of 12 give 12 + 2 + 12 = 26, and only a third, different label marks the row full.
  if (names.size() >= 20) {
    full = true;
    if (groups && group >= 0) {
      std::vector<int32_t> numbers;
      // Groups hold indexes from 0, while the numbers shown count from 1.
      for (int32_t i : (*groups)[static_cast<size_t>(group)]) numbers.push_back(i + 1);
      names = U16(FormatResource(groupText, HumanAbbreviatedNumberListString(numbers)));
    }
    return;
  }
  in.insert(label);
  names = names.empty() ? label : names + u" ," + label;
}

// Moves a word number from a text of the given length to another scale: word 50 of 200 on a scale
// of 1000 gives 250. The caller must rule out a length of 0. Negative word numbers count as 0, and
// the result is capped before the cast, because converting a value too large for the type is
// undefined.
uint32_t ScaledPosition(int32_t wordNum, int32_t scale, int32_t words) {
  const float factor = static_cast<float>(scale) / static_cast<float>(words);
  const float p = static_cast<float>(std::max(wordNum, 0)) * factor;
  return static_cast<uint32_t>(std::min<double>(std::round(static_cast<double>(p)), UINT32_MAX));
}

}  // namespace

// Builds the rows in two passes over the lines. The first finds the labels and the longest text of
// each row, since a set's hits can't be scaled until that length is known; the second places the
// hits. The answer is false when there is nothing to plot, when no row results and when the user
// stops.
bool ComputePlot(TConcPlotDocument& document, TConcPlotList& plots, bool afterOptionsChosen) {
  const int32_t D = std::max(2, GetRulerPlotWordCloudFeatures().Get(TRulerPlotWordCloudFeatures::Divisions));
  // Done ahead of the early returns, so that a call with nothing to plot leaves an empty overall
  // row behind.
  plots.Clear();
  plots.ComputeOverallEntry();  // an empty overall row, no totals
  const TLinevueFilenamelist* texts = document.SourceTexts();
  const TCVBaseDataClass* lines = document.Lines();
  const int32_t F = texts ? texts->Count() : 0;
  const int32_t S = document.SearchWordCount();
  if (F == 0 || lines == nullptr || lines->Count() == 0) return false;
  if (S == 0) throw std::runtime_error("ComputePlot error: no search-words");

  const TConcplotChoices& options = document.PlotOptions();
  // Groups beyond the number of search words or texts get no row, because rowOf refuses indexes
  // from these limits on.
  const int32_t rowsS = afterOptionsChosen ? std::min(static_cast<int32_t>(options.sw_groups.size()), S) : S;
  const int32_t rowsF = afterOptionsChosen ? std::min(static_cast<int32_t>(options.text_groups.size()), F) : F;
  // The row of a text and a search word; −1 when the pair has none.
  auto rowOf = [&](int32_t a, int32_t b) -> int64_t {
    if (afterOptionsChosen) {
      a = GroupOf(options.text_groups, a);
      b = GroupOf(options.sw_groups, b);
    }
    if (a < 0 || b < 0 || a >= rowsF || b >= rowsS) return -1;
    // The key also fixes the order of the rows, since the maps below run by rising key. With 3
    // search-word rows, text 2 and word 1 give 1 + 2 * 3 = 7, which keeps a text's rows together;
    // otherwise, with 4 text rows, they give 2 + 1 * 4 = 6, which keeps a word's rows together.
    return options.by_text ? b + int64_t{a} * rowsS : a + int64_t{b} * rowsF;
  };

  plots.ShowShortMessage(Res16(R::CVPlots));
  plots.words_in_all_relevant_files = plots.words_in_largest_file = 0;
  TVersion21PlotEntryRec overall;
  overall.IsOverallEntry = true;
  overall.divisions = D;
  overall.plot_file_number = overall.plot_search_word_number = TVersion21PlotEntryRec::kOverallNumber;
  // The scale is still 0 here; it is set once the hits are in, before the dispersion is computed.
  overall.general_PlotEntryList.emplace(0, D);

  std::vector<TRelevantFileData> files(static_cast<size_t>(F));
  int64_t allWords = 0;
  for (int32_t i = 0; i < F; ++i) {
    const TLinevueFilenameEntryRecPlus t = texts->GetEntryRecPlus(i, true);
    TRelevantFileData& f = files[static_cast<size_t>(i)];
    f.wordcount = std::max(t.words_in_source_file, 0);  // −1: not counted
    f.abbreviated_fname = WithoutFolderAndExtension(t.full_filename);
    // Summed in 64 bits and capped afterwards, so that many long texts can't overflow the total.
    allWords += f.wordcount;
    plots.words_in_largest_file = std::max(plots.words_in_largest_file, f.wordcount);
  }
  plots.words_in_all_relevant_files = static_cast<int32_t>(std::min<int64_t>(allWords, INT32_MAX));
  std::vector<std::u16string> swLabels(static_cast<size_t>(S));
  for (int32_t b = 0; b < S; ++b) swLabels[static_cast<size_t>(b)] = document.PlainSearchWord(b);

  const int32_t n = lines->Count();
  const TGeneralPlotSettings settings = document.PlotSettings();
  // Contexts are kept for no line at all when there are more lines than the limit, which bounds
  // the memory they take.
  const bool keepContext = settings.Get(TGeneralPlotSettings::KeepContext) &&
                           n <= settings.Get(TGeneralPlotSettings::MaxContextLines);
  const int32_t contextWidth = std::max(settings.Get(TGeneralPlotSettings::ContextWidth), 0);
  auto lineAt = [&](int32_t i) -> const TConcordanceEntry* {
    if (lines->GetDeleted(i)) return nullptr;
    return dynamic_cast<const TConcordanceEntry*>(lines->Get(i));
  };
  bool stopped = false;
  auto progress = [&](int32_t i, int32_t pass) {
    MyYieldProcess();
    if (StopRequested()) stopped = true;
    if ((i & 255) == 0) ProgressClass().OverallPercent(static_cast<int32_t>((int64_t{pass} * n + i) * 50 / n));
  };

  // The labels and scales of the chosen sets.
  std::map<int64_t, TPlotSetDataRec> sets;
  for (int32_t i = 0; i < n && !stopped; ++i) {
    progress(i, 0);
    const TConcordanceEntry* line = lineAt(i);
    if (line == nullptr) continue;
    // Text numbers count from 1 and search-word numbers from 0, hence the different treatment.
    const int32_t a = line->fData.base.filename_num_original - 1, b = line->fData.base.sw_number;
    if (a < 0 || a >= F || b < 0 || b >= S) continue;
    const int64_t r = rowOf(a, b);
    if (r < 0) continue;
    TPlotSetDataRec& set = sets[r];
    const TRelevantFileData& f = files[static_cast<size_t>(a)];
    if (F > 1)
      AddLabel(set.fnames, set.fnames_full, set.fnamesIn, f.abbreviated_fname,
               afterOptionsChosen ? &options.text_groups : nullptr, GroupOf(options.text_groups, a), R::CVTextsNString);
    if (S > 1)
      AddLabel(set.swnames, set.swNames_full, set.swnamesIn, swLabels[static_cast<size_t>(b)],
               afterOptionsChosen ? &options.sw_groups : nullptr, GroupOf(options.sw_groups, b), R::CVSearchWordsNString);
    set.largest_in_set = std::max(set.largest_in_set, f.wordcount);
  }

  // The hits.
  std::map<int64_t, TVersion21PlotEntryRec> rows;
  for (int32_t i = 0; i < n && !stopped; ++i) {
    progress(i, 1);
    const TConcordanceEntry* line = lineAt(i);
    if (line == nullptr) continue;
    const TLinevueEntryRecBase& base = line->fData.base;
    const int32_t a = base.filename_num_original - 1, b = base.sw_number;
    if (a < 0 || a >= F || b < 0 || b >= S) continue;
    const TRelevantFileData& f = files[static_cast<size_t>(a)];
    const int32_t w = f.wordcount;
    // A text without a word count has no scale and would divide by zero, so its hits enter neither
    // a row nor the overall row.
    if (w <= 0) continue;
    const std::u16string context = keepContext ? line->ConcordanceCharactersAroundMidpoint(contextWidth) : u"";
    // Added before the row is looked up: hits outside the chosen groups still count in the overall
    // row.
    overall.general_PlotEntryList->Add(ScaledPosition(base.word_num, plots.words_in_largest_file, w), context);
    ++overall.hits;

    const int64_t r = rowOf(a, b);
    if (r < 0) continue;
    // The entry already exists, as the first pass made one for each row that can be reached here.
    const TPlotSetDataRec& set = sets[r];
    auto [it, first] = rows.try_emplace(r);
    TVersion21PlotEntryRec& row = it->second;
    if (first) {
      if (afterOptionsChosen) {
        row.plot_file_number = row.plot_search_word_number = TVersion21PlotEntryRec::kSetNumber;
        row.words_in_file = set.largest_in_set;
        row.plot_filename = set.fnames;
        row.plot_sw_string = set.swnames;
      } else {
        row.plot_file_number = base.filename_num_original;
        row.plot_search_word_number = base.sw_number;
        row.words_in_file = w;
        row.plot_filename = f.abbreviated_fname;
        row.plot_sw_string = swLabels[static_cast<size_t>(b)];
      }
      row.general_PlotEntryList.emplace(row.words_in_file, D);
      row.divisions = D;
      row.dispersion_value = 0;
    }
    ++row.hits;
    // A set can mix texts of different lengths, so its hits go to the scale of the longest: word
    // 100 of a 500-word text lands at 200 in a set whose longest has 1000. Without sets a row has
    // a single text, and the word number is the position.
    const uint32_t position = afterOptionsChosen ? ScaledPosition(base.word_num, set.largest_in_set, w)
                                                 : static_cast<uint32_t>(std::max(base.word_num, 0));
    row.general_PlotEntryList->Add(position, context);
  }
  // After a stop the partly filled rows are dropped, rather than shown as if they were complete.
  if (stopped) {
    plots.Clear();
    plots.ComputeOverallEntry();
    plots.ShowShortMessage(u"");
    return false;
  }

  overall.words_in_file = plots.words_in_all_relevant_files;
  TGeneralPlotDataList& pooled = *overall.general_PlotEntryList;
  // The overall row has two lengths: its word count is the total of all texts, but its positions
  // lie on the scale of the largest one.
  pooled.SetWordsInFile(plots.words_in_largest_file);
  pooled.SortByPosition();
  overall.plot_filename = S == 1 ? swLabels[0] + u" (" + Res16(R::CVOverall) + u")" : Res16(R::CVOverall);
  overall.dispersion_value = pooled.ComputedDispersion();
  plots.OverallPlotEntry = std::make_unique<TConcordancePlotEntry>(&plots, true, overall);

  for (auto& [r, row] : rows) {
    MyYieldProcess();
    // SortValue takes the first and last items as the first and last hits, which holds only when
    // the positions are in order.
    row.general_PlotEntryList->SortByPosition();
    row.dispersion_value = row.general_PlotEntryList->ComputedDispersion();
    plots.Add(std::make_unique<TConcordancePlotEntry>(&plots, false, row));
  }

  plots.RaiseVersionNumber(TConcPlotList::kComputedVersion);
  plots.overall_row_wanted = F > 1 || S > 1;
  document.SetPlotComputed(true);
  plots.ShowShortMessage(u"");
  // Still false when every line was skipped, for example because no text has a word count.
  return plots.Count() > 0;
}

}  // namespace corvane
