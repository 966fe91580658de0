// Key words of one study word list against the reference-corpus word list: the passes with every
// per-word filter, the matched percentage, the Dice coefficient, the lemma and stop-list passes,
// the sort by keyness and the cut to the number wanted; and the handling of one text of a run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/keywordlist.h"
#include "wordlist/cvwordlist.h"

namespace corvane {

class TCorvaneholder;

// How much of the two lists is handled: the study list only, or also a second pass from the
// reference list to the study list.
enum TKWHandlingAmount : uint8_t { kw_handle_study_list = 0, kw_handle_both_ways = 1 };

// Values that belong to a whole run over many study lists; the run sets them up and each text's
// computation reads and updates them.
struct TKeyWordsRunState {
  uint32_t reference_LCID = 0;        // the reference list's language
  bool languages_reported = false;    // the difference of languages was shown once
  bool stop = false;                  // the run's stop flag
  int32_t considered = 0;             // rows that reached the minimum-texts test, over the run
  int32_t total_study_texts = 0;      // study texts of the lists computed
  int32_t mismatches = 0;             // texts none of whose words is in the reference list
};

// What one computation of a list did, besides the key words it left.
struct TKeyWordsOfListReport {
  int32_t matched = 0;             // first pass: words looked up and found in the other list
  int32_t unmatched = 0;           // first pass: words looked up and not found
  int32_t below_min_texts = 0;     // first pass: rows in too few texts
  int32_t second_matched = 0;      // the same for the second pass, when one ran
  int32_t second_unmatched = 0;
  int32_t second_below_min_texts = 0;
  // Whether any word of the study list is in the reference list, filtered out or not.
  bool study_word_in_reference = false;
  int32_t joined_as_lemma_forms = 0;  // rows joined under a head word by the lemma pass
  int32_t lemma_heads_added = 0;      // head words the lemma pass added
  int32_t removed_by_stop_list = 0;
  int32_t cut_beyond_wanted = 0;      // rows past max_wanted after the sort by keyness
  bool stopped = false;               // a stop (state 2 or more) ended the computation
};

// One text of a run: what it is called with and what the document does for it.
struct TKeyWordsOneText {
  std::string filename;       // the study file, for messages (and the source name of a list of no texts)
  int32_t file_number = 1;    // the study lists read so far, from 1
  TKWHandlingAmount handle_amount = kw_handle_study_list;
  double file_date = 0;
  uint8_t batch_mode = 0;     // 0 a single list, 1 and 2 a batch
  bool can_warn = false;      // may warn that words in too few texts are left out
  // Called with the batch mode when the list has key words (the run computes its plots here).
  std::function<void(uint8_t batchMode)> after_text;
  // Batch modes 1 and 2: saves the document of this text into the batch folder; its answer is
  // the text's.
  std::function<bool(const std::u16string& sourceName, int32_t fileNumber, double fileDate)> batch_save;
  // After a successful batch save while a workbook is open: the text's sheet.
  std::function<void()> write_text_sheet;
};

// Sorts the list alphabetically ascending unless it is in that order already, checked with the
// comparison its look-ups use (the word, by the list's case rule and language). A list whose
// entries carry tags and whose version is 10 or lower is always sorted.
void EnsureWordListSorted(TCVWordList& list);

// The first row of a list in word order whose word equals word by the list's case rule and
// language; −1 when there is none.
int32_t FindWordInSortedList(const TCVWordList& list, std::u16string_view word);

// The computation of the key words of study lists against one reference list, into the key-word
// list of a key-words document. The document, the lists and the run state must outlive it.
class TKeyWordComputation {
public:
  TKeyWordComputation(TCorvaneholder& document, TKeyWordList& keyWords, TCVWordList& reference,
                      TKeyWordsRunState& run);

  // One study list of a run: prepares both lists and the settings, computes, and hands the result
  // to the document (notes, batch saving, the workbook). studyStats are the statistics of the
  // study texts (nullptr: none); the key-word statistics take a copy once the text is accepted.
  // True when the key words were computed (and, in a batch, saved). A text that fails, is given
  // up or stopped leaves the key-word list empty and brings nothing to its statistics; in a batch
  // every text leaves both empty for the next.
  bool ComputeKeyWordsForOneText(const TKeyWordsOneText& text, TCVWordList& study, const TCVStatsList* studyStats);

  // The key words of the study list with the key-word list's settings, added to the list, sorted
  // by keyness (highest first) and cut to max_wanted (at least 1). Answers the number of rows
  // added, or −1 when an exception was raised inside (the list is then emptied). A stop empties
  // the list and answers 0 with the report's stopped flag set.
  int32_t ComputeKeyWordsOfList(TCVWordList& study);

  const TKeyWordsOfListReport& Report() const { return fReport; }

  // Notes of the computation for the document, after its standard notes: the timing of the key
  // words (and of the plots, unless fast minimal processing is on) and what removed rows.
  void AddKeyWordNotes() const;
  // The lines describing the rows that the lemma pass, the stop list and the cut removed.
  std::vector<std::u16string> RemovedRowsNotes() const;

private:
  // A word list addressed by side (0 the study list, 1 the reference list).
  TCVWordList& List(int32_t side) const { return side == 0 ? *fStudy : fReference; }
  void ComputeKeynessPass(int32_t thisSide, int32_t otherSide, bool second);
  // The row of the other list that supplies the figures of this side's row: the row found by
  // word, then the tagged forms around it as the affix rules say; −1 when the word is absent.
  int32_t MatchingRow(const TWordlistEntry& row, int32_t thisSide, int32_t otherSide) const;
  // Adds this side's row with its statistics, unless negatives are excluded or the second pass
  // finds it among the first pass's key words.
  void AddKeyWordEntry(const TWordlistEntry& row, const TKWStatsRec& stats, bool second);
  bool KeyWordAlreadyListed(const TWordlistEntry& row) const;
  // The rows of the other list whose word equals this row's: the found row, the rows above it
  // (nearest first), then those below.
  std::vector<int32_t> CollectAffixMatchRows(const TWordlistEntry& row, int32_t otherSide, int32_t found) const;
  int32_t BestAffixMatchByFreq(const TWordlistEntry& row, int32_t otherSide, int32_t found) const;
  int32_t FirstExactAffixMatch(const TWordlistEntry& row, int32_t otherSide, int32_t found) const;
  // Whether any row of the study list is in the reference list (settled at the first found).
  void NoteStudyWordPresence(const TWordlistEntry& row);
  void ClearResult();
  void ClearKeyWordStats();
  // Copies the study texts' statistics into the key-word statistics and sets the source name.
  void TakeStudyStats(const TKeyWordsOneText& text, const TCVStatsList* studyStats);
  void ReportLanguagesDiffer();
  // Sorts the list by keyness, highest first, and cuts it to max_wanted; answers the rows cut.
  int32_t SortAndCut();

  TCorvaneholder& fDocument;
  TKeyWordList& fKWs;
  TCVWordList& fReference;
  TKeyWordsRunState& fRun;
  TKeyWordsOfListReport fReport;

  // The working state of one computation.
  TCVWordList* fStudy = nullptr;
  TInt32Pair fFreqs{};    // corrected frequencies of the current word, side 0 then side 1
  TInt32Pair fTexts{};    // its numbers of texts
  TInt32Pair fTotals{};   // running words (texts in texts mode) of the two lists
  int32_t fMatched = 0, fUnmatched = 0, fBelowMinTexts = 0;
  int32_t fMinTexts = 0;
  bool fExactAffixMatching = false;
  std::vector<const TKeyWordEntry*> fPassOneEntries;  // sorted by word after the first pass
};

}  // namespace corvane
