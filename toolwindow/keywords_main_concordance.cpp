// The concordance request of the key-words grids.
#include "toolwindow/keywords_main_concordance.h"

#include <algorithm>

#include "foundation/grid_data_rec.h"
#include "keywords/keywordlist.h"
#include "keywords/kwclusterlist.h"
#include "keywords/kwdblist.h"
#include "platform/controller/shellmessages.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/busycursor.h"
#include "toolwindow/cvgrid.h"

namespace corvane {

namespace {

// Builds a concordance request from the selected rows of a key-words grid and tells the controller
// when it is ready. CComputeConcordance gets a request from the window, attaches a list of texts,
// adds the words row by row, saves the request to a temporary file and only then sends the
// message. AddConcordanceRequestRow reads each row according to the grid kind. For database and
// associates rows, SetRequestTextsFromNumbers narrows the texts to those the rows name, gathering
// the numbers in fNumbers over the whole selection.
constexpr int32_t kGridKeyWords = 11;
constexpr int32_t kGridDatabase = 12;
constexpr int32_t kGridAssociates = 13;
constexpr int32_t kGridClusters = 14;
constexpr int32_t kGridPlot = 16;
constexpr int32_t kGridLinks = 17;

// The word details of a cell: prefix, word, suffix.
TPalavraStr CopiedWordDetails(const TGrid_data_rec& cell) {
  TPalavraStr p;
  p.s = {cell.fPrefix, cell.fText, cell.fSuffix};
  return p;
}

}  // namespace

bool IsInIntArray(int32_t value, const std::vector<int32_t>& values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

bool TKeyWordsConcordanceWindow::TellControllerRequestReady() {
  return PostToShell(TKeyWordsConcordanceRequest::kRequestReadyCommand);
}

bool TKeyWordsConcordanceRequest::CComputeConcordance(TCV_Grid& grid) {
  TKeyWordList* kws = fWindow.CurrentKeyWordList();
  if (!fWindow.HasDocument() || kws == nullptr || kws->fKWStats == nullptr || grid.List() == nullptr) return false;
  fRequest = fWindow.PrepareConcordanceRequest();
  if (fRequest == nullptr) return false;
  TKWDBList* db = fWindow.KeyWordDatabase();
  // The text numbers build up over the rows of one request, so those of the previous request must
  // go first.
  fNumbers.clear();
  // The whole text list is attached first; it stays in force unless a row brings text numbers of
  // its own.
  if (grid.ListType() == kListKWDatabase) {
    if (db == nullptr || db->StatsFileList() == nullptr) return false;
    fRequest->AttachStats(db->StatsFileList());
  } else {
    fRequest->AttachStats(kws->fKWStats.get());
  }
  // An empty or wholly missing set of texts gets its notice here and sends nothing.
  if (fRequest->CheckWhetherAllFilesExist() <= 0) return false;
  {
    TBusyCursor busy;
    // AddConcordanceRequestRow counts rows from 1, with 0 left for the heading, and takes the 1
    // off again: data row 0 is passed as 1 and looked up as 0.
    for (int32_t row : grid.GetSelectedRowsAsList()) AddConcordanceRequestRow(grid, row + 1);
  }
  // Rows without any word add nothing, so a selection of such rows ends here with no message sent.
  if (fRequest->Count() == 0 || !fRequest->SavedToTempfile()) return false;
  fWindow.StoreTextSettings();
  return fWindow.TellControllerRequestReady();
}

void TKeyWordsConcordanceRequest::AddConcordanceRequestRow(TCV_Grid& grid, int32_t row) {
  if (fRequest == nullptr || row < 1) return;
  TCVBaseLemmaMatchCapableList* list = grid.List();
  const int32_t listRow = grid.RowToCVBaseListRow(row - 1);
  if (list == nullptr || listRow < 0) return;
  fRequest->inclusions.set_include_stats(fRequest->TellLinevueStats != nullptr);
  TGrid_data_rec cell;
  list->DrawgridDataRec(list->MainWordColumn(), listRow, cell, grid.GridKind());
  TLinevueInfoRec rec;
  switch (grid.GridKind()) {
    case kGridKeyWords: {
      auto* kws = dynamic_cast<TKeyWordList*>(list);
      if (kws == nullptr) return;
      const TKeyword_entry_rec d = kws->KeywordData(listRow);
      // Each joined form goes into the request as a word of its own, with its own counts. The head
      // follows after the switch like any other row, so a head with two non-empty forms gives
      // three words.
      if (const TCVBaseListObject* head = kws->Get(listRow); head != nullptr && head->HasJoined()) {
        for (const auto& joined : head->JoinList()) {
          const auto* form = dynamic_cast<const TKeyWordEntry*>(joined.get());
          if (form == nullptr || form->data.word.empty()) continue;
          TLinevueInfoRec f;
          f.word_details.s = {form->data.prefix, form->data.word, form->data.suffix};
          f.n_texts_to_get = form->data.NTexts();
          f.instances_to_find = form->data.Freq();
          if (global_keeping_log) AddToLogFile("adding lemma variant " + U8(form->data.word));
          fRequest->AddWord(std::move(f));
        }
        rec.n_texts_to_get = d.NTexts();
      }
      rec.instances_to_find = d.Freq();
      break;
    }
    case kGridDatabase: {
      auto* db = dynamic_cast<TKWDBList*>(list);
      const TKWDBEntry* e = db != nullptr ? db->At(listRow) : nullptr;
      if (e == nullptr) return;
      rec.instances_to_find = e->data.overall_tokenfreq;
      // Only the texts that hold this key word are wanted, not the whole database.
      SetRequestTextsFromNumbers(e->data.KWDB_file_numbers_1Based);
      break;
    }
    case kGridAssociates: {
      auto* assoc = dynamic_cast<TKWDBAssociateList*>(list);
      if (assoc == nullptr) return;
      // No frequency is read for an associate, so the search is not limited to a count.
      rec.instances_to_find = kAllInstances;
      SetRequestTextsFromNumbers(assoc->RelevantFilenumbers(listRow));
      break;
    }
    case kGridClusters:
      // The cluster is rewritten as a search word in the cell itself, which is why the word
      // details are copied only after the switch.
      cell.fText = TKWClusterList::ClusterAsConcordanceSW(cell.fText);
      rec.instances_to_find = list->Get(listRow)->MainWordFrequency();
      break;
    case kGridPlot:
    case kGridLinks:
      rec.instances_to_find = list->Get(listRow)->MainWordFrequency();
      break;
    default:
      break;
  }
  rec.word_details = CopiedWordDetails(cell);
  if (rec.word_details.AnyNonEmpty()) fRequest->AddWord(std::move(rec));
}

void TKeyWordsConcordanceRequest::SetRequestTextsFromNumbers(const std::vector<int32_t>& numbers) {
  if (numbers.empty() || fRequest == nullptr) return;
  // Numbers already gathered are skipped, so rows naming texts 2, 5 and then 5, 7 give 2, 5, 7 and
  // no text is searched twice.
  for (int32_t n : numbers)
    if (!IsInIntArray(n, fNumbers)) fNumbers.push_back(n);
  TKWDBList* db = fWindow.KeyWordDatabase();
  const TCVStatsList* from = db != nullptr ? db->StatsFileList() : nullptr;
  // The reader takes the word-list tool's signature for the statistics list.
  auto stats = std::make_unique<TCVStatsList>(&fStatsHolder, CurrentSignature(kToolWordList));
  // The list is built afresh from all numbers gathered so far. They count from 1 and the records
  // from 0, so number 3 takes record 2; numbers outside the database's list are passed over.
  if (from != nullptr)
    for (int32_t n : fNumbers)
      if (n >= 1 && n <= from->Count()) stats->AddEntry(from->GetFilenameRec(n - 1));
  fRequest->AttachStats(stats.get());
  fRequest->inclusions.set_include_stats(true);
  fNumberedStats = std::move(stats);  // the one it replaces is freed after the request lets go of it
}

}  // namespace corvane
