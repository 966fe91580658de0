// The cluster word lists of a word-list document.
#include "wordlist/cluster_wordlists.h"

#include <algorithm>
#include <climits>
#include <filesystem>

#include "foundation/batch_procs.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/gridheaderlist.h"
#include "foundation/progress_class.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/textcalls.h"
#include "platform/stats/dispersion.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

using CS = TWordClusterSettingsRec;

std::u16string Format16(R id, std::initializer_list<TFormatArg> args) { return U16(FormatText(Res(id), args)); }

// Narrows a wide count without wrapping: -3 becomes 0 and 3,000,000,000 becomes 2,147,483,647.
int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

}  // namespace

TClusterWordlists::TClusterWordlists(T_WholeWordlistHolder& document) : fDocument(document) {}

// The handler's callbacks are this object's only while a run lasts (SetupIndexClusterProcess).
TClusterWordlists::~TClusterWordlists() = default;

// The answer is false in every case, so a caller can keep the reason and give up in one
// expression, or assign the result to its ok flag.
bool TClusterWordlists::Failed(std::string message) {
  fLastError = std::move(message);
  return false;
}

// When list 0 has gone to the document its slot in fLists is null but still there, so the count
// and the other indexes do not shift, and 0 is answered from the document. The caller does not own
// the list.
TCVWordList* TClusterWordlists::TempClusterWordlist(int32_t i) const {
  if (i < 0 || i >= TempClusterWordlistCount()) return nullptr;
  if (i == 0 && fFirstIsDocuments) return fDocument.fWLWords.get();
  return fLists[static_cast<size_t>(i)].get();
}

void TClusterWordlists::SetupTempWordlists() {
  // The phrase frames were given pointers to rows of these lists, so they are cleared before the
  // rows are freed.
  fClusterPhraseFramesList.Clear();
  fLists.clear();
  fFirstIsDocuments = false;
  const TIndexHandler* h = fDocument.fIndexHandler;
  fPerText = h != nullptr && h->IndexSettings.Get(TWordlist_index_settings_rec::ClustersPerText) != 0;
  // At least one list is made, even when clusters per text are wanted and the statistics list is
  // empty. With 12 texts a per-text run gets 12 lists, and a run over all texts gets one.
  const int32_t n = fPerText && fDocument.fStats ? std::max(1, fDocument.fStats->Count()) : 1;
  const TWordClusterSettingsRec cs = h != nullptr ? h->IndexSettings.ClusterSettings() : TWordClusterSettingsRec{};
  const bool caseSensitive = fDocument.WordlistSettings.Get(TWordlist_settings_rec::CaseSensitive) != 0;
  for (int32_t i = 0; i < n; ++i) {
    auto list = std::make_unique<TCVWordList>(&fDocument, kListWordList, CurrentSignature(current_tool_var));
    list->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
    list->fClusterSettings = cs;
    list->SetCaseSensitive(caseSensitive);
    // This replaces the word list's default. Dispersions are worked out in ClusterAddToWordlist
    // only when positions are kept, so without them the column must count as having no data.
    list->SetHasDispersionData(cs.Get(CS::KeepPositions) != 0);
    fLists.push_back(std::move(list));
  }
}

// Stage 0 must be followed by a call with another stage. Until then the handler holds callbacks
// that refer to this object, and the global flag keeps the grids from showing data.
void TClusterWordlists::SetupIndexClusterProcess(int32_t stage) {
  TIndexHandler* h = fDocument.fIndexHandler;
  TCVWordList* words = fDocument.fWLWords.get();
  TCVWordList* index = fDocument.fIndexWords.get();
  TCVStatsList* stats = fDocument.fStats.get();
  if (stage == 0) {
    if (h != nullptr) {
      h->fOnClusterAddToWordlist = [this](TIndexHandler& handler, const TIndexTypeRec& node, int32_t trees,
                                          int32_t tree_index, int32_t done, int32_t total, const TNeighbourRec& c,
                                          double share) {
        ClusterAddToWordlist(handler, node, trees, tree_index, done, total, c, share);
      };
      h->fOnClustersDoneFindPhrases = [this](TIndexHandler& handler) { ClustersDoneFindPhrases(handler); };
    }
    // The grids show nothing of lists that are being refilled.
    Global_Busy_Dont_Show_Data = true;
    if (stats != nullptr) stats->SetBusy(kBusyStatistics);
    if (words != nullptr) words->SetBusy(kBusyStatistics);
    if (index != nullptr) index->SetBusy(kBusyStatistics);
    return;
  }
  if (h != nullptr) {
    h->fOnClusterAddToWordlist = {};
    h->fOnClustersDoneFindPhrases = {};
  }
  Global_Busy_Dont_Show_Data = false;
  // The three pointers are fetched anew at each call, so the closing call also frees a list that
  // became the document's word list during the run, not the one it replaced.
  for (TCVBaseDataClass* l : std::initializer_list<TCVBaseDataClass*>{stats, words, index})
    if (l != nullptr) l->SetBusy(0);
}

// Lays the texts end to end as one stretch of bytes and cuts that stretch into divisions. Text
// sizes of 100, 50 and 30 give the starts 0, 100 and 150 and a total of 180. Without a statistics
// list both vectors stay empty.
void TClusterWordlists::SetupDispersionDivisions() {
  fTextStarts.clear();
  fDivisionEnds.clear();
  const TCVStatsList* stats = fDocument.fStats.get();
  if (stats == nullptr) return;
  int64_t total = 0;
  for (int32_t i = 0; i < stats->Count(); ++i) {
    fTextStarts.push_back(total);
    total += stats->Entry(i)->fdata.text_size;
  }
  // The lower bound of 1 keeps the division below from dividing by zero.
  const int32_t n = std::clamp<int32_t>(GetWordListDispersionDivisions(), 1, 255);
  // This is total * (i + 1) / n rounded down, worked out in two parts so that the product of a
  // huge total cannot overflow. A total of 103 in 4 divisions gives the ends 25, 51 and 77. The
  // last end is INT64_MAX, so a hit at or beyond the total still falls into the last division.
  for (int32_t i = 0; i < n; ++i)
    fDivisionEnds.push_back(i + 1 == n ? INT64_MAX : total / n * (i + 1) + total % n * (i + 1) / n);
}

// Counts the cluster's hits in each division and leaves the dispersion to DispersionValue. It
// needs SetupDispersionDivisions to have run for the present statistics list.
float TClusterWordlists::DispersionOf(const TNeighbourRec& cluster) const {
  std::vector<int32_t> counts(fDivisionEnds.size(), 0);
  for (const TClusterHit& hit : cluster.hits_info) {
    // Text numbers in the hits count from 1, fTextStarts from 0.
    const int32_t text = hit.text_number - 1;
    if (text < 0 || text >= static_cast<int32_t>(fTextStarts.size()) || hit.byte_position < 0) {
      Yikes("a cluster lies outside the texts of the statistics list");
      continue;
    }
    const int64_t at = fTextStarts[static_cast<size_t>(text)] + hit.byte_position;
    // An end is the first byte after its division, so the search is for the first end greater than
    // the position. With the ends 25, 51 and 77, byte 24 looks for 25 and lands in division 0,
    // while byte 25 looks for 26 and lands in division 1.
    const auto d = std::lower_bound(fDivisionEnds.begin(), fDivisionEnds.end(), at + 1);
    if (d == fDivisionEnds.end()) continue;
    ++counts[static_cast<size_t>(d - fDivisionEnds.begin())];
  }
  return DispersionValue(counts);
}

void TClusterWordlists::ClusterAddToWordlist(TIndexHandler& handler, const TIndexTypeRec& /*node*/, int32_t trees,
                                             int32_t tree_index, int32_t /*nodes_done*/, int32_t /*nodes_total*/,
                                             const TNeighbourRec& cluster, double /*share*/) {
  try {
    const TWordClusterSettingsRec cs = handler.IndexSettings.ClusterSettings();
    bool complete = false;
    const std::u16string words = handler.TypeRecArrayToString(cluster.neighbours, complete);
    const bool stopped = handler.TypeIndexTree.fUsing_stoplist && cs.Get(CS::ApplyStopList) != 0 && AnyWordInStopList(words);
    const bool number = cs.Get(TClusterSettingsMore::LeaveOutNumbers) != 0 && words.find(u'#') != std::u16string::npos;
    // With a single tree everything goes to list 0. With two or more, the tree's index names the
    // list, and an index without a list gives nullptr, which drops the cluster below.
    TCVWordList* list = TempClusterWordlist(trees >= 2 ? tree_index : 0);
    if (stopped || number || !complete || words.empty() || list == nullptr) {
      ++fDropped;
      return;
    }
    // The dispersion is read from the cluster's hits, so it is worked out only when positions are
    // kept.
    const float dispersion = cs.Get(CS::KeepPositions) != 0 ? DispersionOf(cluster) : 0.0f;
    const int32_t row = list->AddWord(words, cluster.freq, cluster.neighbour_n_files, dispersion);
    TWordlistEntry* e = list->At(row);
    // The frames get the row itself, not just its words, because PhraseFramesAddToWordList later
    // clones it. The rows must therefore stay alive until the frames have been made.
    if (cs.Get(CS::NoPhraseFrames) == 0) fClusterPhraseFramesList.AddANeighbourRec(e, cluster);
    // A cluster of three words gets "3" here.
    e->SetCategoryString(U16(std::to_string(cluster.neighbours.size())));
  } catch (...) {
    // Whatever is thrown while a row is made ends here and counts as one dropped cluster, so the
    // handler can go on with the next.
    ++fDropped;
  }
}

void TClusterWordlists::ClustersDoneFindPhrases(TIndexHandler& handler) {
  // A minimum of 0 or less in the settings counts as 1. This runs when the clusters have all been
  // offered, since a frame is built from the clusters that share it.
  fClusterPhraseFramesList.min_freq = std::max(1, handler.IndexSettings.ClusterSettings().Get(CS::MinFrequency));
  ProgressClass().ProgressShortMessage(Res16(R::CVPhraseFrames));
  std::unique_ptr<TPhraseFrameTree> tree =
      fClusterPhraseFramesList.PhraseFrames([this](const TPhraseFrame_Rec& frame) { PhraseFramesAddToWordList(frame); });
  tree->Traverse();
}

void TClusterWordlists::PhraseFramesAddToWordList(const TPhraseFrame_Rec& frame) {
  const TIndexHandler* h = fDocument.fIndexHandler;
  // Frames go to list 0 even when the clusters themselves were spread over a list per text.
  TCVWordList* list = TempClusterWordlist(0);
  if (h == nullptr || list == nullptr) return;
  bool complete = false;
  const std::u16string words = h->TypeRecArrayToString(frame.neighbour_pattern, complete);
  if (!complete || words.empty()) return;
  const int32_t texts = fDocument.fStats && fDocument.fStats->Count() == 1 ? 1 : 0;
  // The frequency is brought into the 32-bit range of a row before it is stored.
  TWordlistEntry* e = list->At(list->AddWord(words, Clamped(frame.frequency), texts));
  for (TWordlistEntry* variant : frame.linked_WL_entries) {
    // A copy is joined, so the cluster keeps its own row in the list as well as its place under
    // the frame. The copy's parent is set first, because the clone may come from another list.
    std::unique_ptr<TCVBaseListObject> copy = variant->Clone();
    copy->SetParentAs(list);
    e->AddPrivateJoinInstance(std::move(copy));
  }
}

bool TClusterWordlists::ComputeClusters(const TOnClustersOfManyTexts& on_many_texts,
                                        const TWordClusterSettingsRec* settings) {
  fLastError.clear();
  fDropped = 0;
  TIndexHandler* h = fDocument.fIndexHandler;
  // Nothing has been made busy yet, so this early return needs no closing stage.
  if (h == nullptr) return Failed("No index is open, so no clusters can be computed.");
  if (fDocument.fIndexWords) fDocument.fIndexWords->SetBusy(kBusyIndexWords);
  // The settings must be in the handler before SetupTempWordlists, which reads from it both the
  // choice of clusters per text and the cluster settings of each new list.
  if (settings != nullptr) h->IndexSettings.SetClusterSettings(*settings);
  else h->ResetTheSettingsFromTextbuf();
  SetupIndexClusterProcess(0);
  // The lists and the divisions have to be ready before the handler runs, since its callbacks add
  // rows and work out dispersions as the clusters come in.
  SetupTempWordlists();
  SetupDispersionDivisions();
  const bool computed = h->ComputeClusters();
  bool ok = computed;
  if (!computed) {
    Failed(h->LastError());
  } else if (fPerText && TempClusterWordlistCount() > 1 && on_many_texts) {
    // The receiver is called before the closing stage, so the lists are still marked busy and the
    // grids still show no data at that moment.
    on_many_texts(*this);
  } else if (TempClusterWordlistCount() == 0 || !fLists[0]) {
    ok = Failed("clusters went wrong");
  } else {
    // The move leaves a null slot behind in fLists. The flag set next makes TempClusterWordlist(0)
    // answer with the document's list instead, so the two lines belong together.
    fDocument.SetWordList(kListWordList, std::move(fLists[0]));
    fFirstIsDocuments = true;
  }
  // The rows are checked after the list has been handed over, so a run that finds nothing answers
  // false while the document already has the new, empty list.
  if (ok) {
    bool rows = false;
    if (fFirstIsDocuments) {
      rows = fDocument.fWLWords && fDocument.fWLWords->Count() > 0;
    } else {
      // One list with rows is enough; texts without clusters do not make the run fail.
      for (int32_t i = 0; i < TempClusterWordlistCount(); ++i)
        if (const TCVWordList* l = TempClusterWordlist(i); l != nullptr && l->Count() > 0) rows = true;
    }
    ok = fDocument.fStats && fDocument.fStats->Count() > 0 && rows;
    if (!ok) Failed("No cluster reached the minimum frequency and number of texts.");
  }
  // The note and the file type are set for a run over all texts only. A per-text run gets neither,
  // even if it had a single text and its list became the document's.
  if (ok && !fPerText) {
    fDocument.MainFile.SetListType(kListWordList);
    fDocument.AddOneLaterNote(Format16(R::CVProcedureEquals, {Res(R::CVClusters)}), Res16(R::CVComputed) + u":");
    fDocument.AddNoteDetails(h->DetailsOfCurrentSettings(true), 2);
  }
  ProgressClass().Hide();
  // Failed runs come through here too. A return added between stage 0 and this line would leave
  // the callbacks connected and the lists busy.
  SetupIndexClusterProcess(1);
  return ok;
}

bool TClusterWordlists::SaveTempClusterWordlists(const std::string& folder, std::vector<std::string>& saved) {
  fLastError.clear();
  saved.clear();
  TBatchProceduresRec& rec = BatchProcedures();
  // The folder is written into the shared batch record and stays there after this call.
  if (!folder.empty()) rec.BatchRootFolder = folder;
  const TCVStatsList* stats = fDocument.fStats.get();
  if (stats == nullptr) return Failed("The document has no statistics list.");
  const int32_t n = TempClusterWordlistCount();
  // One temporary document serves for all the files and holds one list at a time.
  T_WholeWordlistHolder second(kListWordList, fDocument.TextTranslateTagHandler, fDocument.TextTagHandler,
                               fDocument.Using_Lemmalist, fDocument.Using_Stoplist);
  second.adding_cluster_wordlist_notes = true;
  second.SetTextSettings(fDocument.TextSettings());
  second.WordlistSettings = fDocument.WordlistSettings;
  const std::string indexName = fDocument.fIndexHandler != nullptr
                                    ? std::filesystem::path(fDocument.fIndexHandler->fFilename).filename().string()
                                    : std::string("index");
  bool ok = true;
  for (int32_t i = 0; i < n && ok; ++i) {
    TCVWordList* list = TempClusterWordlist(i);
    if (list == nullptr || list->Count() == 0) continue;
    // The statistics of the list before must go, or this file would carry them as well.
    second.fStats->Clear();
    std::string base;
    double date = 0;
    // List i belongs to row i of the statistics list, because SetupTempWordlists made one list per
    // row in the same order.
    if (fPerText && i < stats->Count()) {
      const TOne_text_stats_rec r = stats->GetFilenameRec(i);
      second.fStats->Overall_stats = r;
      second.fStats->AddEntry(r);
      // A text called "letters.txt" gives the name "letters_clusters.lst".
      base = std::filesystem::path(U8(r.filename)).stem().string();
      date = r.textual_date;
    } else {
      // One list of all the texts carries all their statistics.
      for (int32_t t = 0; t < stats->Count(); ++t) second.fStats->AddEntry(stats->GetFilenameRec(t));
      second.fStats->Overall_stats = stats->Overall_stats;
      base = indexName;
    }
    // The list goes over to the second document while it is saved, then comes back.
    const bool documents = i == 0 && fFirstIsDocuments;
    // A list that has become the document's is borrowed from the document, any other from its slot
    // in fLists. While it is away the place it came from is empty.
    std::unique_ptr<TCVWordList> own =
        documents ? fDocument.SetWordList(kListWordList, nullptr) : std::move(fLists[static_cast<size_t>(i)]);
    own->SetSortSettingsToDefault(false);
    // Until now the rows stand in the order in which they were added. The last index is valid
    // because empty lists were passed over above.
    own->DoASort(1, 0, own->Count() - 1);
    second.SetWordList(kListWordList, std::move(own));
    second.StartStandardNotes(i + 1, kListWordList, Res16(R::CVWordList), Format16(R::CVBasedOnNmanyFiles, {n}));
    if (second.BatchSaveToTempDir(base + "_clusters.lst", i, n, date)) saved.push_back(second.OneBatchFname);
    else ok = Failed(second.LastError());
    // The list is taken back after a failed save too, since ok is tested only at the head of the
    // loop. Otherwise it would be freed with the temporary document.
    own = second.SetWordList(kListWordList, nullptr);
    if (documents) fDocument.SetWordList(kListWordList, std::move(own));
    else fLists[static_cast<size_t>(i)] = std::move(own);
  }
  // Zipping waits until the whole batch has been saved, and is left out when every list was empty.
  if (ok && rec.Zip_Too && !saved.empty() &&
      !second.BatchZipFromTempDir(DefaultExtFromListType(kListWordList), "%s cluster lists",
                                  static_cast<int32_t>(saved.size())))
    ok = Failed(second.LastError());
  return ok;
}

}  // namespace corvane
