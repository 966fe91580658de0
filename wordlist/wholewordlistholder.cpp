// The word-list document: creation and the lists it owns, its index handler, settings and notes,
// merging, and the comparison of two word-list files.
#include "wordlist/wholewordlistholder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>

#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/index_handler.h"
#include "wordlist/index_wordlist.h"
#include "wordlist/relationships_list.h"

namespace corvane {
namespace {

// The slot is built on first use, so it can be set while other files' statics are still being
// initialised. It is handed out by reference because SetKeyWordsComparisonProc exchanges its
// content.
TKeyWordsComparisonProc& ComparisonProc() {
  static TKeyWordsComparisonProc proc;
  return proc;
}

std::u16string Format16(R id, std::initializer_list<TFormatArg> args) { return U16(FormatText(Res(id), args)); }

// The tag treatments as the notes name them.
std::u16string TagTreatmentText(uint8_t treatment) {
  // Zero and every value above 3 fall to the default text.
  switch (treatment) {
    case 1: return u"tags as prefixes";
    case 2: return u"tags as suffixes";
    case 3: return u"words hidden";
    default: return u"tags hidden";
  }
}

// Only the folder and the last extension go: "lists/news.2.lst" becomes "news.2".
std::string NameWithoutExtension(const std::string& file) { return std::filesystem::path(file).stem().string(); }

// Restores the fast-minimal-processing setting of the word-list tool when a comparison ends.
class TFastMinimalProcessingGuard {
public:
  // The old value is read in the initialiser, before the body overwrites it. The destructor puts
  // it back even when the comparison throws.
  TFastMinimalProcessingGuard() : fWas(GetFastMinimalProcessing(kToolWordList)) {
    SetFastMinimalProcessing(kToolWordList, true);
  }
  ~TFastMinimalProcessingGuard() { SetFastMinimalProcessing(kToolWordList, fWas); }
  TFastMinimalProcessingGuard(const TFastMinimalProcessingGuard&) = delete;
  TFastMinimalProcessingGuard& operator=(const TFastMinimalProcessingGuard&) = delete;

private:
  bool fWas;
};

}  // namespace

// Hands back the previous engine so that a caller can restore it later. An empty proc is allowed
// and makes ComparedWordlists fail with a message.
TKeyWordsComparisonProc SetKeyWordsComparisonProc(TKeyWordsComparisonProc proc) {
  return std::exchange(ComparisonProc(), std::move(proc));
}

// The lists are made and registered before the settings are read, because
// UpdateSettingsFromTextbuf ends by applying the case rule to the main word list. Marking the
// lists unmodified comes last, so that nothing done during set-up counts as a change by the user.
T_WholeWordlistHolder::T_WholeWordlistHolder(int32_t listType, TTagsToTranslateList* aTextTranslateTagHandler,
                                             TTextTagHandler* ATextTagHandler, bool AUsingLemmaList,
                                             bool AUsingStoplist, TOnFileInformation AOnDudFile,
                                             TOnMainListEntriesKnown AOnMainEntriesKnown,
                                             TGetCentreOfMainFormEvent AOnCentreOfMainForm)
    : TCorvaneholder(std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown), std::move(AOnDudFile),
                     GetTextSettings(), AUsingStoplist, AUsingLemmaList, ATextTagHandler, aTextTranslateTagHandler) {
  SetPanicState(kRunOn);
  MainFile.SetListType(listType);
  // MakeLists already applies the case rule from these settings, so they need a defined state
  // here; the user's values replace them in UpdateSettingsFromTextbuf.
  WordlistSettings.Clear();
  MakeLists();
  RegisterBaseLists();
  UpdateSettingsFromTextbuf(kSettingsChangedTag);
  MarkListsUnmodified(false, false);
}

// Borrowed pointers go before what they point to: the registry of lists first, then fIndexHandler,
// which only views fOwnIndexHandler. The handler was given the address of the statistics list when
// it was started, so it is freed before fStats.
T_WholeWordlistHolder::~T_WholeWordlistHolder() {
  fCVBaseLists.clear();
  fIndexHandler = nullptr;
  fReadRelationships.reset();
  fOwnIndexHandler.reset();
  fStats.reset();
  fKeywordsList.reset();
  fDetailedConsistencyList.reset();
  fIndexWords.reset();
  fWLWords.reset();
}

// ---- the lists

void T_WholeWordlistHolder::MakeLists() {
  // Every list here carries the word-list tool's signature except the key-words list, which takes
  // that of its own tool.
  const int32_t signature = CurrentSignature(kToolWordList);
  fKeywordsList = std::make_unique<TKeyWordList>(this, EntryFactoryOf<TKeyWordEntry>(), CurrentSignature(kToolKeyWords),
                                                 kListKeyWords);
  fDetailedConsistencyList = std::make_unique<TDetailedConsistencyList>(this, signature);
  fIndexWords = std::make_unique<TCVWordList>(this, kListIndex, signature);
  fWLWords = std::make_unique<TCVWordList>(this, kListWordList, signature);
  fStats = std::make_unique<TCVStatsList>(this, signature);
  // This link can only be made now, since the key-words list is created before the statistics it
  // refers to.
  fKeywordsList->SetDocumentStats(fStats.get());
  ApplyCaseRule();
}

// Gives ownership of the five lists to the caller and leaves the members null. The registry is
// emptied first, as it would otherwise keep pointers to lists this document no longer owns. Moving
// the owners does not move the lists themselves, so the link from key words to statistics stays
// valid while the set is kept together. PutLists is the counterpart.
T_WholeWordlistHolder::TOwnLists T_WholeWordlistHolder::TakeLists() {
  fCVBaseLists.clear();
  return {std::move(fStats), std::move(fDetailedConsistencyList), std::move(fKeywordsList), std::move(fWLWords),
          std::move(fIndexWords)};
}

void T_WholeWordlistHolder::PutLists(TOwnLists&& lists) {
  fStats = std::move(lists.stats);
  fDetailedConsistencyList = std::move(lists.consistency);
  fKeywordsList = std::move(lists.keywords);
  fWLWords = std::move(lists.words);
  fIndexWords = std::move(lists.indexWords);
  // The assignments above freed whatever lists were held before, so the registry has to be rebuilt
  // before anything looks a list up through it.
  ReRegisterLists();
}

// Rebuilds the registry from the lists held at this moment, passing over null ones. Whatever
// replaces a list must call it afterwards, because the registry stores plain pointers.
void T_WholeWordlistHolder::ReRegisterLists() {
  // The class name is needed: an unqualified call would reach this class's RegisterBaseLists,
  // which calls back here without end.
  TCorvaneholder::RegisterBaseLists();
  if (fWLWords) RegisterABaseList(fWLWords.get(), kListWordList);
  if (fIndexWords) RegisterABaseList(fIndexWords.get(), kListIndex);
  if (fKeywordsList) RegisterABaseList(fKeywordsList.get(), kListKeyWords);
  if (fStats) RegisterABaseList(fStats.get(), kListStatistics);
  if (fDetailedConsistencyList) {
    RegisterABaseList(fDetailedConsistencyList.get(), kListDetailedConsistency);
    // The relations live inside the consistency list, so they are registered under the same null
    // test and must be registered again whenever that list is replaced.
    RegisterABaseList(&fDetailedConsistencyList->Relations(), kListConsistencyRelations);
  }
}

TCVWordList* T_WholeWordlistHolder::GetWordList(int32_t listType) const {
  // Any type other than kListIndex gets the main word list, and the answer may be null after
  // TakeLists. SetWordList chooses its place by the same test.
  return listType == kListIndex ? fIndexWords.get() : fWLWords.get();
}

// The caller receives the old list and decides how long it lives; by then the registry already
// points to the new one. Passing null empties the place.
std::unique_ptr<TCVWordList> T_WholeWordlistHolder::SetWordList(int32_t listType, std::unique_ptr<TCVWordList> list) {
  std::unique_ptr<TCVWordList>& place = listType == kListIndex ? fIndexWords : fWLWords;
  std::unique_ptr<TCVWordList> old = std::exchange(place, std::move(list));
  ReRegisterLists();
  return old;
}

// ---- the index

bool T_WholeWordlistHolder::StartAnIndexHandler(const std::string& filename, int32_t mode) {
  // The view is cleared first, so it reads as null while the new handler is being built and the
  // old one freed.
  fIndexHandler = nullptr;
  fOwnIndexHandler = std::make_unique<TIndexHandler>(fStats.get(), mode, filename, TextSettings(), Using_Stoplist);
  fIndexHandler = fOwnIndexHandler.get();
  // The new handler stays installed even when it reports failure, so callers have to look at the
  // answer before using it.
  return fIndexHandler->fOk;
}

bool T_WholeWordlistHolder::OpenAnIndexAndLoadWords(const std::string& filename) {
  std::unique_ptr<TIndexHandler> opened;
  std::string error;
  // The namespace is spelled out because the plain name would find this member function. The
  // handler is opened into a local, and the document's own handler is replaced only after success.
  if (!corvane::OpenAnIndexAndLoadWords(*this, filename, opened, error))
    return Failed(error.empty() ? FormatResource(R::CVFailedToReadX, filename) : error);
  fIndexHandler = nullptr;
  fOwnIndexHandler = std::move(opened);
  fIndexHandler = fOwnIndexHandler.get();
  return true;
}

// Turns the frequency order around: fFreqNums lists rows by rank, fRankOrders gives the rank for a
// row. With fFreqNums {2, 0, 1}, row 2 gets rank 0, row 0 rank 1 and row 1 rank 2, so fRankOrders
// becomes {1, 2, 0}. Ranks count from zero. Having no word list counts as success.
bool T_WholeWordlistHolder::ComputedRankOrdersOfWords() {
  if (!fWLWords) return true;
  TCVWordList& wl = *fWLWords;
  // The inversion is only right for a current order, so a stale one is sorted again first.
  if (!wl.FrequencyOrderValid()) wl.DoAnyFreqSorting();
  wl.fRankOrders.assign(static_cast<size_t>(wl.Count()), 0);
  for (size_t i = 0; i < wl.fFreqNums.size(); ++i) {
    const int32_t row = wl.fFreqNums[i];
    // Entries that name no existing row are passed over, which keeps the write inside fRankOrders;
    // a row the order never names keeps rank 0.
    if (wl.ValidIndex(row)) wl.fRankOrders[static_cast<size_t>(row)] = static_cast<int32_t>(i);
  }
  return true;
}

void T_WholeWordlistHolder::DeleteAllTaggedWords(bool deletingMarked) {
  if (fWLWords) fWLWords->DeleteAllTaggedWords(deletingMarked);
}

// Counts the rows of the list the main file's type stands for; a list that does not exist counts
// as 0. Relationships are reached through the index handler, and types without a case of their own
// count the main word list.
int32_t T_WholeWordlistHolder::MainListCount() const {
  switch (MainFile.ListType()) {
    case kListDetailedConsistency: return fDetailedConsistencyList ? fDetailedConsistencyList->Count() : 0;
    case kListIndex: return fIndexWords ? fIndexWords->Count() : 0;
    case kListRelationships:
      return fIndexHandler != nullptr && fIndexHandler->fRelationshipsList ? fIndexHandler->fRelationshipsList->Count()
                                                                            : 0;
    default: return fWLWords ? fWLWords->Count() : 0;
  }
}

void T_WholeWordlistHolder::ApplyCaseRule() {
  // Only the main word list follows this setting. Call this again whenever WordlistSettings or
  // fWLWords is replaced, as the list is told the value and does not look it up here.
  if (fWLWords) fWLWords->SetCaseSensitive(WordlistSettings.Get(TWordlist_settings_rec::CaseSensitive) != 0);
}

// ---- the link the lists ask

uint8_t T_WholeWordlistHolder::DocumentTagTreatment() const { return ftextsettings.Get(TTextsett_rec32::TagTreatment); }

void T_WholeWordlistHolder::SetDocumentTagTreatment(uint8_t how) { ftextsettings.Set(TTextsett_rec32::TagTreatment, how); }

std::u16string T_WholeWordlistHolder::DocumentLanguageName() const {
  return ftextsettings.Get(TTextsett_rec32::LanguageName);
}

int32_t T_WholeWordlistHolder::DocumentMaxTexts() const { return ftextsettings.Get(TTextsett_rec32::MaxTexts); }

// ---- overrides

void T_WholeWordlistHolder::AddSettingsNotes() {
  TCorvaneholder::AddSettingsNotes();
  const std::u16string tab = u"\t";
  if (fWLWords) {
    AddNoteDetails(fWLWords->DetailsOfCurrentSettings(), 1);
    if (Using_Stoplist) {
      fNotes.Add(tab + Format16(R::CVNStoplistTypesRemov, {fWLWords->stoplist_types}));
      fNotes.Add(tab + Format16(R::CVNStoplistTokensRemo, {fWLWords->stoplist_tokens}));
    }
    if (fWLWords->HasAffixes()) fNotes.Add(tab + Format16(R::CVTagTreatmentIs, {TagTreatmentText(DocumentTagTreatment())}));
  }
  if (fIndexHandler != nullptr) AddNoteDetails(fIndexHandler->DetailsOfCurrentSettings(false), 1);
  if (adding_cluster_wordlist_notes) {
    // An open index describes its own clusters, so its settings win; the general index settings
    // serve only when no handler is there.
    const TWordClusterSettingsRec c = fIndexHandler != nullptr ? fIndexHandler->IndexSettings.ClusterSettings()
                                                               : GetWordlistIndexSettings().ClusterSettings();
    AddOneLaterNote(Format16(R::CVXtoYWordClusters, {c.Get(TWordClusterSettingsRec::SmallestSize),
                                                     c.Get(TWordClusterSettingsRec::LargestSize)}),
                    U16(Res(R::CVComputed)) + u":");
    if (fIndexHandler != nullptr) AddNoteDetails(fIndexHandler->DetailsOfCurrentSettings(true), 1);
  }
}

// Answers a bit set in which the bit number is the list type: a modified list of type 3 adds 8.
// Null lists add nothing, and relationships are asked for only while an index handler exists.
uint64_t T_WholeWordlistHolder::GetModifiedLists() const {
  uint64_t set = 0;
  auto note = [&set](const TCVBaseDataClass* list, int32_t type) {
    // The one is widened before the shift so that types from 32 up to 63 still get their own bit;
    // a type of 64 or more would not fit.
    if (list && list->Modified()) set |= uint64_t{1} << type;
  };
  note(fWLWords.get(), kListWordList);
  note(fIndexWords.get(), kListIndex);
  note(fDetailedConsistencyList.get(), kListDetailedConsistency);
  note(fStats.get(), kListStatistics);
  if (fIndexHandler != nullptr) note(fIndexHandler->fRelationshipsList.get(), kListRelationships);
  return set;
}

void T_WholeWordlistHolder::SetAllGridHeadings() {
  // The base class goes first, since the index's kept headings below have to replace the general
  // ones.
  TCorvaneholder::SetAllGridHeadings();
  if (fDetailedConsistencyList) fDetailedConsistencyList->AddTextColumnHeadings();
  // An index word list shows the headings its index's type file keeps.
  if (MainFile.ListType() == kListIndex && fIndexWords && fIndexHandler != nullptr && !fIndexHandler->Headings.Empty())
    fIndexWords->SetGridHeadings(fIndexHandler->Headings);
}

// Registers the lists and also sets their headings. Code that merely swaps lists calls
// ReRegisterLists instead, which leaves the headings of the lists alone.
void T_WholeWordlistHolder::RegisterBaseLists() {
  ReRegisterLists();
  SetAllGridHeadings();
}

void T_WholeWordlistHolder::ChangeAllToUnicode() { TCorvaneholder::ChangeAllToUnicode(); }

// Merges another word-list document into this one. It refuses another kind of document, and also
// itself, as a list cannot be read and extended by its own rows at once. The lists are merged
// first, and the base class's share comes last, only once they have all succeeded.
bool T_WholeWordlistHolder::MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) {
  auto* other = dynamic_cast<T_WholeWordlistHolder*>(&Another);
  if (other == nullptr || other == this) return false;
  // The relationships of an index merge only through the index handlers.
  if (MainFile.ListType() == kListRelationships) {
    if (fIndexHandler == nullptr || other->fIndexHandler == nullptr || !other->fIndexHandler->fRelationshipsList)
      return false;
    // For an index's relationships this is the whole list merge: the word lists, statistics and
    // WordlistCounts are left as they are.
    if (!fIndexHandler->RelationshipsList().MergeWith(*other->fIndexHandler->fRelationshipsList)) return false;
    return TCorvaneholder::MergeWith(Another, AnothersFilename);
  }
  if (!fWLWords || !other->fWLWords || !fStats || !other->fStats) return false;
  bool listsMerged = fWLWords->MergeWith(*other->fWLWords) &&
                     fDetailedConsistencyList->MergeWith(*other->fDetailedConsistencyList);
  const bool keyWordsMerged = fKeywordsList->MergeWith(*other->fKeywordsList);
  if (!listsMerged || !keyWordsMerged) return false;
  // The statistics need the number of rows after merging, so this has to follow the merge of the
  // word lists. Both documents' window sizes are passed because they may differ.
  if (!fStats->MergeWith(*other->fStats, fWLWords->Count(), WordlistSettings.Get(TWordlist_settings_rec::STTRTokensPerWindow),
                         other->WordlistSettings.Get(TWordlist_settings_rec::STTRTokensPerWindow)))
    return false;
  WordlistCounts[0] += other->WordlistCounts[0];
  WordlistCounts[1] += other->WordlistCounts[1];
  // The first two counts add up, but this one is taken afresh from the merged list, since a sum
  // would count shared words twice. If lists of 1000 and 800 words share 300 and those are joined,
  // the count is 1500, not 1800.
  WordlistCounts[2] = fWLWords->Count();
  return TCorvaneholder::MergeWith(Another, AnothersFilename);
}

void T_WholeWordlistHolder::UpdateSettingsFromTextbuf(int32_t aTag) {
  TCorvaneholder::UpdateSettingsFromTextbuf(aTag);
  // Other tags leave the word-list settings alone. When they are fetched again, the case rule has
  // to follow, or the main list would go on comparing by the old one.
  if (aTag == kSettingsChangedTag) {
    WordlistSettings = GetWordlistSettings();
    ApplyCaseRule();
  }
}

void T_WholeWordlistHolder::WriteSettingsToLog(bool AResult, std::string_view aProcedure) {
  AddToLogFile(std::string(Res(R::CVSettings)) + ": " + std::string(aProcedure) + " success: " +
               (AResult ? "True" : "False"));
}

// ---- comparing two word-list files

std::unique_ptr<TKeyWordList> T_WholeWordlistHolder::AdoptedKeyWordList(TKeyWordList& list) {
  // The list is copied through its stream form, so that every row and the statistics belong to
  // this document; the settings and the counts the stream does not carry follow.
  TMemoryStream s;
  // Writing leaves the stream at its end, so it is wound back before the copy is read from it.
  if (!list.SaveToStream(s) || !s.Seek(0)) return nullptr;
  auto copy = std::make_unique<TKeyWordList>(this);
  if (!copy->ReadFromStream(s)) return nullptr;
  copy->KWSettings = list.KWSettings;
  copy->has_BIC_Scores = list.has_BIC_Scores;
  copy->has_LOGR_scores = list.has_LOGR_scores;
  copy->n_actually_obtained = list.n_actually_obtained;
  copy->wds_considered_for_Dice = list.wds_considered_for_Dice;
  copy->DiceCoefficient = list.DiceCoefficient;
  // A source without headings gets a copy of the standard ones, which gives ComparedWordlists
  // columns to rename.
  copy->SetGridHeadings(list.GridHeadings().Empty() ? CopyOfBaseHeadings(kListKeyWords) : list.GridHeadings());
  // The copy must refer to this document's statistics, because the computing document is freed
  // soon after this returns.
  copy->SetDocumentStats(fStats.get());
  return copy;
}

// Runs the key-words engine on the two files, copies its list into this document, then adds a Dice
// note and names the two frequency columns after the files. Until the copy has succeeded, the
// current key-words list is left in place.
bool T_WholeWordlistHolder::ComparedWordlists(const std::string& firstFile, const std::string& secondFile,
                                              TComparedWordlistsResult& result, int32_t handlingAmount) {
  // Wipes the answers of an earlier call; fSucceeded is set only at the very end, so each early
  // return leaves a failed result with its message.
  result = TComparedWordlistsResult();
  struct TBusyCleared {
    // Clears the busy flag on every way out, including the early returns and an exception from the
    // engine.
    ~TBusyCleared() { Global_Busy_Dont_Show_Data = false; }
  } busyCleared;
  // Works on a copy, so that replacing the engine while it runs cannot destroy the function being
  // executed.
  const TKeyWordsComparisonProc proc = ComparisonProc();
  if (!proc) {
    result.fMessage = "Key words cannot be computed: the key-words engine is not available.";
    return false;
  }
  TKeyWordsComparison outcome;
  {
    // The enclosing block limits the fast setting to the engine's run; it is back to its old value
    // before the result is looked at.
    const TFastMinimalProcessingGuard fast;
    outcome = proc({firstFile, secondFile, handlingAmount, TextTagHandler, TextTranslateTagHandler, fOnDudFile});
  }
  if (outcome.fList == nullptr) {
    result.fMessage = outcome.fError.empty() ? "Key words of " + firstFile + " could not be computed." : outcome.fError;
    return false;
  }
  std::unique_ptr<TKeyWordList> list = AdoptedKeyWordList(*outcome.fList);
  // This must wait until the copy has been made, because AdoptedKeyWordList reads the list that
  // outcome holds.
  outcome = TKeyWordsComparison();  // the computing document and its list are freed
  if (!list) {
    result.fMessage = "The key words of " + firstFile + " could not be taken over.";
    return false;
  }
  fKeywordsList = std::move(list);
  // The assignment freed the previous key-words list, so its registration has to be renewed.
  ReRegisterLists();

  // Dice = 2k / (n1 + n2): the shared words k follow from the coefficient and the two counts.
  const TKeyWordList& kw = *fKeywordsList;
  const int64_t n1 = kw.wds_considered_for_Dice[0], n2 = kw.wds_considered_for_Dice[1];
  // With n1 = 4000, n2 = 6000 and a coefficient of 0.25, this gives 0.25 * 10000 / 2 = 1250.
  // Rounding to the nearest whole number is needed because the stored coefficient is inexact, and
  // cutting off 1249.9999 would lose a word.
  const auto shared = static_cast<int64_t>(std::llround(double{kw.DiceCoefficient} * static_cast<double>(n1 + n2) / 2));
  fNotes.Add(U16(JulianToDateTimeString(JulianNow())) + u"\t" +
             Format16(R::CVDiceCoefficientIs, {shared, n1, n2, double{kw.DiceCoefficient}}));
  TGridHeaderList& headings = fKeywordsList->GridHeadings();
  for (int32_t i = 0; i < headings.Count(); ++i) {
    TGrid_head32* h = headings.Datum(i);
    // The word's own frequency column is named after the first file and the reference column after
    // the second. Columns are recognised by fColumn and not by position, so their order in the
    // headings does not matter; all others stay as they are.
    const std::string* file = h->fColumn == TKeyWordList::kColFreq      ? &firstFile
                              : h->fColumn == TKeyWordList::kColRefFreq ? &secondFile
                                                                        : nullptr;
    if (file == nullptr) continue;
    h->fName = Format16(R::CVFreqInX, {NameWithoutExtension(*file)});
    h->fNameChanged = true;
  }
  result.fSucceeded = true;
  return true;
}

}  // namespace corvane
