// The clusters of a word-list document's open index as word lists: the temporary cluster word
// lists (one for all texts, or one per text) whose rows are the clusters and their phrase
// frames, the run that fills them from the index handler, and their saving as a batch of
// ".lst" files. It works on the document's index handler and statistics list, and must not
// outlive the document.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "wordlist/cvwordlist.h"
#include "wordlist/index_handler.h"
#include "wordlist/phrase_frames.h"

namespace corvane {

class T_WholeWordlistHolder;

class TClusterWordlists {
public:
  // Busy kinds of the lists while clusters are computed.
  static constexpr int32_t kBusyIndexWords = 16;
  static constexpr int32_t kBusyStatistics = 10;

  // Told after a run with clusters per text over more than one text; the lists are still here.
  using TOnClustersOfManyTexts = std::function<void(TClusterWordlists& clusters)>;

  explicit TClusterWordlists(T_WholeWordlistHolder& document);
  ~TClusterWordlists();
  TClusterWordlists(const TClusterWordlists&) = delete;
  TClusterWordlists& operator=(const TClusterWordlists&) = delete;

  TPhraseFramesList fClusterPhraseFramesList;

  // --- The temporary lists ---
  int32_t TempClusterWordlistCount() const { return static_cast<int32_t>(fLists.size()); }
  // List i; once the first list has become the document's word list, that list for 0. nullptr
  // outside the lists.
  TCVWordList* TempClusterWordlist(int32_t i) const;
  // Frees the lists (the document's word list stays the document's) and the phrase frames, then
  // makes the empty lists of a run: one per text of the statistics list when the index's
  // settings make clusters per text, else one.
  void SetupTempWordlists();

  // --- The run ---
  // Computes the clusters of the document's index (fIndexHandler, read) with the cluster
  // settings of the settings store (the handler re-reads its settings), or these settings in
  // their place when given; the lists are made anew and filled. With clusters per text over more than one text and on_many_texts given, it is
  // told; otherwise the first list becomes the document's word list (main file type 0, a note of
  // the settings). True when the statistics list and the word list both hold rows. False, with
  // the reason in LastError, when no index is open or the handler fails; the document's word
  // list then stays as it was.
  bool ComputeClusters(const TOnClustersOfManyTexts& on_many_texts = {},
                       const TWordClusterSettingsRec* settings = nullptr);
  // Stage 0: the handler's callbacks become this object's, the lists are busy and their data not
  // shown; any other stage: the data are shown again and no list is busy.
  void SetupIndexClusterProcess(int32_t stage);
  // The handler's cluster callback: a row of the cluster in the list of its tree (the set column
  // holds its number of words), offered to the phrase frames unless they are not wanted. Dropped:
  // a cluster with a word in the stop list when the stop list is used and applied to clusters,
  // one whose words are not all types, and with numbers left out one holding "#".
  void ClusterAddToWordlist(TIndexHandler& handler, const TIndexTypeRec& node, int32_t trees, int32_t tree_index,
                            int32_t nodes_done, int32_t nodes_total, const TNeighbourRec& cluster, double share);
  // The handler's done callback: the phrase frames of the clusters into the first list.
  void ClustersDoneFindPhrases(TIndexHandler& handler);
  // A row of the frame in the first list, with the frame's frequency (number of texts 1 for an
  // index of one text, else 0) and a copy of each cluster row that fills it joined under it.
  void PhraseFramesAddToWordList(const TPhraseFrame_Rec& frame);

  // --- Saving ---
  // Saves each non-empty list as a word-list file with cluster notes into the batch folder
  // (folder, or the batch record's when empty): a list per text under the text's name with
  // "_clusters.lst" and that text's statistics, a list of all texts under the index's name with
  // "_clusters.lst" and all the statistics. The lists stay here. With the batch record's Zip_Too
  // the batch's waiting ".lst" results are then moved into "lst cluster lists.zip". Names saved
  // go to saved; false, with
  // the reason, at the first file that cannot be saved or zipped.
  bool SaveTempClusterWordlists(const std::string& folder, std::vector<std::string>& saved);

  // The clusters dropped by ClusterAddToWordlist in the last run.
  int32_t ClustersDropped() const { return fDropped; }
  const std::string& LastError() const { return fLastError; }

private:
  bool Failed(std::string message);
  // The dispersion of a cluster over the word-list divisions of the texts' bytes.
  float DispersionOf(const TNeighbourRec& cluster) const;
  void SetupDispersionDivisions();

  T_WholeWordlistHolder& fDocument;
  std::vector<std::unique_ptr<TCVWordList>> fLists;
  bool fFirstIsDocuments = false;  // list 0 has become the document's word list
  bool fPerText = false;
  int32_t fDropped = 0;
  std::vector<int64_t> fTextStarts;    // byte offset of each text in all the texts
  std::vector<int64_t> fDivisionEnds;  // where each division ends
  std::string fLastError;
};

}  // namespace corvane
