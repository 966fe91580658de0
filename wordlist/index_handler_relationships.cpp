// The index handler's relationships: for each first word of the first filter, the collocates
// within the span of its tokens, and the rows of the relationships list they give.
#include <algorithm>
#include <cmath>

#include "foundation/progress_class.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/stats/relationships.h"
#include "wordlist/index_handler.h"
#include "wordlist/relationships_list.h"

namespace corvane {
namespace {

using RS = TRelation_settings32;

// Tokens of a first word between two per-cent updates, for first words of more than 300 tokens.
constexpr int32_t kTokensPerUpdate = 4096;

// The token bits that stop a walk at each stop-at level; the end of a text always does.
uint32_t StopBits(int32_t level) {
  // A token stops the walk when it has at least one of the bits returned. The levels are not
  // simply nested: the sentence level also stops at a unit end, while the text level passes over
  // both sentence and unit ends.
  switch (level) {
    case kRelStopAtTextEnd: return kTokenEndsText;
    case kRelStopAtPunctuation: return kTokenEndsText | kTokenPunctuationFollows | kTokenEndsSentence | kTokenEndsUnit;
    case kRelStopAtSentenceEnd: return kTokenEndsText | kTokenEndsSentence | kTokenEndsUnit;
    default: return kTokenEndsText | kTokenEndsUnit;
  }
}

bool InStopList(std::u16string_view word) {
  return FoundInTheList(current_tool_var, word, true, kStopList) != nullptr;
}

// The eleven statistics of a pair with the first word of frequency n1.
std::array<float, kRelationshipStatsCount> StatisticsOf(int64_t joint, int64_t n1, int64_t n2, int64_t total,
                                                        int32_t span_pair) {
  std::array<float, kRelationshipStatsCount> stats{};
  // The number i names the same statistic here and in Threshold(i), so the order of the array must
  // not change on its own.
  for (int32_t i = 0; i < kRelationshipStatsCount; ++i)
    stats[static_cast<size_t>(i)] = RelationshipComputation(i, joint, n1, n2, total, span_pair);
  return stats;
}

}  // namespace

// Made at the first call with the settings of that moment. ComputeMIAssociation replaces them at
// each run, so a list made earlier does not keep old settings.
TRelationshipsList& TIndexHandler::RelationshipsList() {
  if (!fRelationshipsList)
    fRelationshipsList = std::make_unique<TRelationshipsList>(nullptr, CurrentSignature(kToolWordList),
                                                              RelationSettingsOf(IndexSettings), fFilename, this);
  return *fRelationshipsList;
}

// Checks the settings, picks the first words, then follows the tokens of each one through the
// index and gathers its neighbours in a tree. The callback gets the pairs of the tree and, unless
// the caller gave another, adds them to the relationships list. RelationshipsComputed becomes true
// only at the very end.
bool TIndexHandler::ComputeMIAssociation(TOnIndexCollocatesIdentified callback) {
  RelationshipsComputed = false;
  stoplist_words_found = 0;
  HashNumber = -1;
  fLastError.clear();
  // A callback of the caller's replaces the adding of rows, so the list stays empty unless that
  // callback fills it.
  OnIndexCollocatesIdentified =
      callback ? std::move(callback)
               : TOnIndexCollocatesIdentified([](TIndexHandler& h, uint32_t first, const TIndexCollocatesPairedRec& c,
                                                 int32_t freq) { h.MIIndexCollocateInfoAddToMIList(first, c, freq); });
  SetPanicState(kRunOn);
  ProgressClass().ClearBarsOnly();
  // An index open for adding has its types in TokenIndexTree until it is saved, and is turned away
  // here. One with no tokens passes and gives an empty list.
  if (!fOk || !fLoaded || (TypeIndexTree.Empty() && TokenCount() > 0))
    return Fail("The index " + fFilename + " has not been read and saved, so no relationships can be computed.", false);

  const RS r = RelationSettingsOf(IndexSettings);
  // The span includes the first word: a span of 5 reaches 4 tokens to a side, and a span of 1
  // would reach none.
  const int32_t span = r.Get(RS::Span);
  const int32_t level = r.Get(RS::StopAtLevel);
  if (span < 2 || span > kMaxRelationSpan)
    return Fail("A span of " + std::to_string(span) + " words cannot be used: the span counts the first word and " +
                    "is 2 to " + std::to_string(kMaxRelationSpan) + " words.",
                false);
  if (level > kRelStopAtSectionEnd)
    return Fail("The stop-at level of relationships must be 0 to 5, not " + std::to_string(level) + ".", false);
  if (r.Get(RS::StopListRule) > kRelStopListEither)
    return Fail("The stop-list rule of relationships must be 0 to 3, not " + std::to_string(r.Get(RS::StopListRule)) +
                    ".",
                false);
  const float maxShare = r.Get(RS::MaxShare);
  // A comparison with NaN is false, so such a threshold would silently reject pairs; it is
  // reported before the old list is cleared.
  bool finite = std::isfinite(maxShare);
  for (int32_t i = 0; i < kRelationshipStatsCount; ++i) finite = finite && std::isfinite(r.Threshold(i));
  if (!finite) return Fail("The relationship settings hold a threshold or share that is no number.", false);

  std::u16string selection;
  switch (process_selection) {
    case kProcessAllTypes: selection = Res16(R::CVAll); break;
    case kProcessSelectedItems:
      selection = ItemsToProcess.size() == 1 ? ItemsToProcess.front() : Res16(R::CVSelected);
      break;
    case kProcessTextFile: selection = Res16(R::CVTextFile); break;
    default: selection = Res16(R::CVOther); break;
  }
  const std::u16string computing =
      U16(FormatResource(R::CVComputingX, Res(R::CVRelationships))) + u" (" + selection + u")";
  ProgressClass().ProgressLongMessage(computing);
  AddToLogFile(U8(computing));

  TRelationshipsList& list = RelationshipsList();
  list.Clear();
  // MIIndexCollocateInfoAddToMIList reads its settings from the list, so they must be in place
  // before the first pair arrives.
  list.fSettings = r;
  list.fSourceIndexFilename = fFilename;
  list.TheIndexHandler = this;

  const bool leaveOutNumbers = r.Get(RS::LeaveOutNumbers) != 0;
  const bool leaveOutNode = r.Get(RS::LeaveOutNode) != 0;
  const bool countLeft = r.Get(RS::CountLeft) != 0;
  // "#" is never a collocate when numbers are left out, whatever the filter of first words met.
  if (leaveOutNumbers) HashNumber = WordNumberFromWord(u"#");
  TypeIndexTree.fUsing_stoplist = fUsingStoplist;
  std::vector<const TIndexTypeRec*> firsts = FirstFilterTypes(
      IndexSettings.Get(TWordlist_index_settings_rec::MinTypeFrequency), maxShare, leaveOutNumbers);
  if (leaveOutNumbers && HashNumber < 0) HashNumber = WordNumberFromWord(u"#");
  // Only pointers are sorted. The types themselves must stay where they are until the last first
  // word is done.
  std::sort(firsts.begin(), firsts.end(), [](const TIndexTypeRec* a, const TIndexTypeRec* b) { return a->w < b->w; });

  const uint32_t stops = StopBits(level);
  // A setting of zero or less still asks for one joint occurrence.
  const int32_t minJoint = std::max(1, r.Get(RS::MinJointFreq));
  const int32_t tokenCount = TokenCount();
  const int32_t total = static_cast<int32_t>(firsts.size());
  int32_t lastPercent = -1;
  for (int32_t k = 0; k < total && GetPanicState() == kRunOn; ++k) {
    const TIndexTypeRec& first = *firsts[static_cast<size_t>(k)];
    ProgressClass().ProgressShortMessage(first.w);
    if (global_keeping_log) AddToLogFile(U8(first.w) + " " + std::to_string(first.freq));
    // The bar is touched only when the rounded figure changes. With 1000 first words it goes to 1
    // at the fifth (0.5 rounds up) and to 2 at the fifteenth.
    if (const int32_t percent = static_cast<int32_t>(std::lround((k + 1) * 100.0 / total)); percent != lastPercent) {
      ProgressClass().OverallPercent(percent);
      ProgressClass().RunningWords(k + 1);
      lastPercent = percent;
    }
    // A fresh tree for every first word, so the counts of one do not run into the next.
    TIndexCollocatesPairedTree tree(this, OnIndexCollocatesIdentified, first.word_type_num, first.freq, span, minJoint,
                                    TokenIndexTree.MI_store_all_positions);
    // Both tests leave out the token but not its place: the gap is the distance in the text, and a
    // skipped number or repeat of the first word still uses up one step of the span.
    const auto take = [&](const TTokensFileRec& token, int32_t gap, int32_t place) {
      const uint32_t type = token.TypeNumber();
      if (leaveOutNode && type == first.word_type_num) return;
      if (leaveOutNumbers && HashNumber >= 0 && type == static_cast<uint32_t>(HashNumber)) return;
      tree.AddCollocate(type, gap, token.file_number, place);
    };
    const auto damaged = [&](int32_t place) {
      return Fail("The index " + fFilename + " is damaged: token " + std::to_string(place) + " cannot be read.", false);
    };
    int32_t visited = 0;
    // Follows the links from one token of the type to the next, so the work depends on the word's
    // frequency and not on the size of the index. The count of visits ends the walk even if the
    // chain is longer than the frequency says.
    for (int32_t t = first.first_token_place; t >= 0 && visited < first.freq; ++visited) {
      if (GetPanicState() != kRunOn) break;
      if (first.freq > 300 && visited % kTokensPerUpdate == 0) ProgressClass().ThisPercent(visited * 100 / first.freq);
      TTokensFileRec here;
      if (!TokenAt(t, here)) return damaged(t);
      // Links must lead to a later token of the same type, or be -1 at the end. A link backwards
      // could send the walk round in a circle.
      if (here.TypeNumber() != first.word_type_num || (here.next_known_token != -1 && here.next_known_token <= t))
        return Fail("The index " + fFilename + " is damaged: the tokens of " + U8(first.w) +
                        " do not follow each other.",
                    false);
      TTokensFileRec other;
      // To the left, nearest first: a token that ends its text or unit belongs to the one before.
      for (int32_t d = 1; countLeft && d < span && t - d >= 0; ++d) {
        if (!TokenAt(t - d, other)) return damaged(t - d);
        // The stopping token is tested before it is taken, because it closes the stretch before
        // this one. In "home. The cat sat", stopping at sentence ends, "sat" gets "cat" and "The"
        // but not "home".
        if ((other.word_type_number & stops) != 0 || other.file_number != here.file_number) break;
        take(other, d, t - d);
      }
      // To the right, unless the first word itself ends its text or unit.
      for (int32_t d = 1; (here.word_type_number & stops) == 0 && d < span && t + d < tokenCount; ++d) {
        if (!TokenAt(t + d, other)) return damaged(t + d);
        if (other.file_number != here.file_number) break;
        take(other, d, t + d);
        // Here the token is taken first and tested afterwards, since a token that ends the
        // sentence or unit still belongs to it.
        if ((other.word_type_number & stops) != 0) break;
      }
      t = here.next_known_token;
      MyYieldProcess();
    }
    // A stop in the middle of a word leaves its counts incomplete, so the tree is dropped without
    // passing on its pairs.
    if (GetPanicState() != kRunOn) break;
    // The pairs go out only now, as joint frequencies and text counts are not final before the
    // last token.
    tree.Traverse();
  }
  // Rows from first words already finished stay in the list, but RelationshipsComputed remains
  // false.
  if (GetPanicState() != kRunOn) {
    ProgressClass().ClearBarsOnly();
    return Fail(std::string(Res(R::CVStopped)), false);
  }
  if (list.Count() > 0) {
    ProgressClass().ProgressShortMessage(Res16(R::CVSort));
    list.SetThreeSorts(rs_word1, rs_mutual_information, rs_texts);
    list.DoASort(TRelationshipsList::kColWord1, 0, list.Count() - 1);
    list.SetModified(kModifiedEntries);
  }
  RelationshipsComputed = true;
  ProgressClass().ClearBarsOnly();
  return true;
}

// Turns one collocate into a row, or drops it. The plain counts are tested first, then the stop
// list, and the statistics are worked out only for what is left.
void TIndexHandler::MIIndexCollocateInfoAddToMIList(uint32_t first_type, const TIndexCollocatesPairedRec& collocate,
                                                    int32_t first_freq) {
  const TIndexTypeRec* first = PointerFromWordType(first_type);
  const TIndexTypeRec* second = PointerFromWordType(collocate.word_type_number);
  // A type number for which no type is found gives no row.
  if (first == nullptr || second == nullptr) return;
  TRelationshipsList& list = RelationshipsList();
  const RS& r = list.fSettings;
  if (collocate.n_files < r.Get(RS::MinTexts) || second->freq < r.Get(RS::MinCollocateFreq)) return;
  const int32_t rule = r.Get(RS::StopListRule);
  if (rule != kRelStopListNone && TLemmatiser::Global().IsLoaded(current_tool_var, kStopList)) {
    const bool skip = ((rule == kRelStopListFirstWord || rule == kRelStopListEither) && InStopList(first->w)) ||
                      ((rule == kRelStopListCollocate || rule == kRelStopListEither) && InStopList(second->w));
    if (skip) {
      // Counts pairs dropped and not different words, so one stop word can add many.
      ++stoplist_words_found;
      return;
    }
  }
  const int32_t span = r.Get(RS::Span);
  // The window's words to the left in the low 16 bits, to the right in the high ones.
  const int32_t spanPair = (r.Get(RS::CountLeft) != 0 ? span : 0) | (span << 16);
  const int64_t total = TotalTokensInIndex;
  TMutualInfo_recFeb2016 rec;
  rec.n_texts = collocate.n_files;
  rec.word1_freq = first_freq;
  rec.word2_freq = second->freq;
  rec.joint_freq = collocate.joint_freq_over_span;
  rec.most_frequent_gap = collocate.MostFrequentGap();
  rec.word1_type = static_cast<int32_t>(first_type);
  rec.word2_type = static_cast<int32_t>(collocate.word_type_number);
  rec.word1 = first->w;
  rec.word2 = second->w;
  rec.stats = StatisticsOf(rec.joint_freq, rec.word1_freq, rec.word2_freq, total, spanPair);
  const bool any = r.Get(RS::AnyMode) != 0;
  // In any mode the result starts false and one threshold reached makes it true; otherwise it
  // starts true and one missed makes it false. A value equal to its threshold counts as reached.
  bool pass = !any;
  for (int32_t i = 0; i < kRelationshipStatsCount; ++i) {
    const bool reached = rec.stats[static_cast<size_t>(i)] >= r.Threshold(i);
    pass = any ? pass || reached : pass && reached;
  }
  if (!pass) return;
  if (global_keeping_log)
    AddToLogFile("WORD " + std::to_string(first_type) + ": " + U8(rec.word1) + " " + U8(rec.word2) +
                 " freq = " + std::to_string(rec.word1_freq) + " freq = " + std::to_string(rec.word2_freq) +
                 " joint = " + std::to_string(rec.joint_freq) + " total tokens = " + std::to_string(total));
  list.AddPair(rec);
  if (r.Get(RS::BothWays) == 0) return;
  // The exchanged row takes the statistics of its own direction (conditional probabilities,
  // delta P and log ratio are not symmetric).
  TMutualInfo_recFeb2016 swapped = rec;
  // The joint frequency, text count and most frequent gap stay as they are, being properties of
  // the pair. The thresholds are not tested again, so this row appears whenever the first one
  // does.
  std::swap(swapped.word1, swapped.word2);
  std::swap(swapped.word1_freq, swapped.word2_freq);
  std::swap(swapped.word1_type, swapped.word2_type);
  swapped.stats = StatisticsOf(swapped.joint_freq, swapped.word1_freq, swapped.word2_freq, total, spanPair);
  list.AddPair(swapped);
}

}  // namespace corvane
