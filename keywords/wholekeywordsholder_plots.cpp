// The key-words document's plots: where each positive key word falls in the source text, found
// by a one-text concordance of all the key words at once.
#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "concordance/concordance_document.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

// A list is busy with a kind of work until the scope ends, however it ends.
class TBusyWhile {
public:
  TBusyWhile(TCVBaseDataClass& list, int32_t kind) : fList(list) { fList.SetBusy(kind); }
  ~TBusyWhile() { fList.SetBusy(0); }
  TBusyWhile(const TBusyWhile&) = delete;
  TBusyWhile& operator=(const TBusyWhile&) = delete;

private:
  TCVBaseDataClass& fList;
};

// The error_code overload answers false for a path that cannot be examined, where the plain
// overload would throw; an empty path is false without a disk access.
bool IsFile(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

// A word the concordance can search for: something besides blanks and "*".
bool Searchable(std::u16string_view w) { return w.find_first_not_of(u" \t*") != std::u16string_view::npos; }

// The sum is made in 64 bits and then capped, so 2147483640 + 10 gives 2147483647 rather than
// overflowing.
int32_t SaturatedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{a} + b, INT32_MAX));
}

}  // namespace

// Returns true only when the concordance reports that it plotted. The early returns leave the
// present plots and the plots_computed setting untouched; once the busy mark is taken, the old
// plots are cleared and the setting is rewritten whatever the outcome.
bool T_WholeKeywordsHolder::ComputePlots() {
  Global_FailureMessage.Clear();
  K& s = fKWList->KWSettings;
  if (s.Get(K::several_texts)) return false;

  Using_Stoplist = GetLemmaMatchStopWanted(current_tool_var, kStopList);
  // The global flag keeps the stop list from being loaded again for each text of a run. Any answer
  // but 1 leaves the flag false, so the next call tries again.
  if (Using_Stoplist && !Global_stopLemmaMatchLoaded[kStopList]) {
    const int32_t loaded = LoadedOne(current_tool_var, GetLemmaMatchStopFilename(current_tool_var, kStopList),
                                     kStopList, {}, {}, LCID(), true);
    Global_stopLemmaMatchLoaded[kStopList] = loaded == 1;
  }

  const fs::path source(U8(s.Get(K::source_name)));
  if (!IsFile(source)) {
    const std::string name = source.string();
    if (global_keeping_log) AddToLogFile("Failed to find " + name);
    // A silent run leaves the reason in Global_FailureMessage for its caller. Otherwise a dialog
    // tells the user, and FailedToFindAText keeps it from appearing again for later texts.
    if (Global_run_without_error_messages) {
      Global_FailureMessage = FormatResource(R::CVCouldnTFindFileS, name);
    } else if (!FailedToFindAText) {
      ProgressClass().Hide();
      Corvane_error_dlgs_1::FailedToFind(nullptr, name);
      FailedToFindAText = true;
    }
    return false;
  }
  // This test must come before the guard below: the guard's destructor sets the kind to 0 and
  // would wipe out a mark that other work had placed on the list.
  if (fPlots->BusyKind() != 0) {
    if (global_keeping_log) AddToLogFile("Quitting ComputePlots because busy");
    return false;
  }

  bool answer = false;
  {
    TBusyWhile busy(*fPlots, TKWPlotList::kBusyComputing);
    // The search words, each with the key-word row it traces back to.
    std::vector<std::u16string> words;
    // Runs parallel to words, because skipped rows make the two numberings differ: if rows 0, 2
    // and 5 are kept, search word 1 leads back to row 2.
    std::vector<int32_t> keyWordRows;
    for (int32_t i = 0; i < fKWList->Count() && GetPanicState() < kStopNow; ++i) {
      MyYieldProcess();
      const TKeyWordEntry* e = fKWList->At(i);
      if (e == nullptr || fKWList->GetDeleted(i) || e->data.Negative() || !Searchable(e->data.word)) continue;
      words.push_back(e->data.word);
      keyWordRows.push_back(i);
    }
    // Cleared even when no word qualifies, so plots of an earlier computation cannot remain beside
    // a false answer.
    fPlots->ClearPlots();

    if (!words.empty()) {
      TChosenFileDetailsFullRec text;
      text.folder_index = -1;
      text.folder = source.parent_path().string();
      text.short_name = source.filename().string();
      std::error_code ec;
      const uintmax_t size = fs::file_size(source, ec);
      text.size = ec ? 0 : static_cast<int64_t>(std::min<uintmax_t>(size, INT64_MAX));
      // A new document starts the stop state afresh; a stop asked for before must survive it.
      const uint8_t stop = GetPanicState();
      // The text is searched with this document's text settings, not the shared ones.
      TPlotConcordance made =
          MakeOneTextPlotConcordance(text, words, Unicode(), TextTagHandler, TextTranslateTagHandler, &TextSettings());
      // The larger of the two states wins, so neither the earlier stop nor one made during the
      // concordance is lost.
      SetPanicState(std::max(stop, GetPanicState()));
      answer = made.plotted;

      if (answer) {
        const int32_t divisions = TKWPlotList::RulerDivisions();
        TKWPlot_entry_rec overall;
        overall.w = Res16(R::CVOverall);
        overall.divisions = divisions;
        overall.plot_positions = TGeneralPlotDataList(0, divisions);
        fPlots->sw_limit_reached = made.document->fConcordanceList->sw_limit_reached;
        fPlots->words_in_file = made.words;
        const bool showsBIC = s.Get(K::plot_shows_BIC);
        TConcPlotList& rows = *made.document->fConcPlotList;
        for (int32_t j = 0; j < rows.Count(); ++j) {
          TConcordancePlotEntry* row = rows.At(j);
          if (row == nullptr || !row->data.general_PlotEntryList) continue;
          const int32_t sw = row->data.plot_search_word_number;
          // The number indexes both words and keyWordRows, so a row outside their range has to be
          // passed over.
          if (sw < 0 || sw >= static_cast<int32_t>(words.size())) continue;
          const TKeyWordEntry* kw = fKWList->At(keyWordRows[static_cast<size_t>(sw)]);
          // The rows share one text, so its length is the largest value seen and not a sum; the
          // hits do add up.
          overall.words_in_file = std::max(overall.words_in_file, row->data.words_in_file);
          overall.hits = SaturatedSum(overall.hits, row->data.hits);
          // The positions are copied into the pooled list here, before the move below takes them
          // out of the concordance row.
          for (const TV2GeneralPlotDataRec& hit : row->data.general_PlotEntryList->Items())
            overall.plot_positions.Add(hit.position, hit.context);

          TKWPlot_entry_rec r;
          r.plot_positions = std::move(*row->data.general_PlotEntryList);
          row->data.general_PlotEntryList.reset();
          r.dispersion = row->data.dispersion_value;
          r.divisions = divisions;
          r.words_in_file = row->data.words_in_file;
          r.hits = row->data.hits;
          // A key-word row that is no longer there gives 0; otherwise the plot_shows_BIC setting
          // chooses which score the plot carries.
          r.plot_keyness = kw == nullptr ? 0 : showsBIC ? kw->data.BICScore() : kw->data.Keyness();
          // Numbers start at 1, and ComputeAllLinks uses them to name the linked rows; there 0
          // means not yet numbered.
          r.wd_entry_number = fPlots->Count() + 1;
          r.w = words[static_cast<size_t>(sw)];
          fPlots->AddPlot(std::move(r));
        }
        // Hits were appended row by row: rows holding 5, 90 and 12 pool as 5, 90, 12 and become 5,
        // 12, 90.
        overall.plot_positions.SortByPosition();
        // The pooled hits lie on the text's own scale.
        overall.plot_positions.SetWordsInFile(overall.words_in_file);
        // Computed last, once the positions are in order and the text length is set.
        overall.dispersion = overall.plot_positions.ComputedDispersion();
        fPlots->OverallPlotEntry = std::make_unique<TKWPlotEntry>(fPlots.get(), std::move(overall), true);
        fPlots->reliable_Kwlink_numbers = true;
      }
    }
  }
  // ComputeAllLinks reads this setting and makes no links while it is false.
  s.Set(K::plots_computed, answer);
  return answer;
}

}  // namespace corvane
