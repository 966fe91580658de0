// The key-words document: construction, its lists, notes, merging and the settings it follows.
#include "keywords/wholekeywordsholder.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "foundation/batch_procs.h"
#include "keywords/wordlistcomparison.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

// An empty name counts as missing. The error code overload reports a failed lookup as false
// instead of throwing.
bool FileExists(const std::u16string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(std::filesystem::path(U8(name)), ec);
}

}  // namespace

// The order of creation matters: the links take a pointer to the plots, and the database takes one
// to the statistics inside the key-word list, so each comes after what it points to. The lists are
// registered last, when all of them exist.
T_WholeKeywordsHolder::T_WholeKeywordsHolder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                                             TOnMainListEntriesKnown AOnMainEntriesKnown, TOnFileInformation AOnDudFile,
                                             int32_t AListType, bool AUsingStoplist, bool AUsingLemmaList,
                                             TTextTagHandler* aTextTagHandler, TTagsToTranslateList* TagsToTranslateList)
    : TCorvaneholder(std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown), std::move(AOnDudFile),
                     GetTextSettings(), AUsingStoplist, AUsingLemmaList, aTextTagHandler, TagsToTranslateList) {
  InstallKeyWordsComparison();  // word-list documents compare their files through this engine
  const K shared = GetKeywordsSettings();
  fmax_link_span = shared.Get(K::max_link_span);
  // Clears a stop left from earlier work, which would make reads into this document give up.
  SetPanicState(kRunOn);
  MainFile.SetListType(AListType);
  Zip_Too = BatchProcedures().Zip_Too;
  fPlots = std::make_unique<TKWPlotList>(this);
  fKWLinks = std::make_unique<TKWLinkList>(this, fPlots.get());
  fClusterList = std::make_unique<TKWClusterList>(this);
  fKWList = std::make_unique<TKeyWordList>(this);
  // The document gets its own copy of the shared settings, so later changes to the shared ones
  // reach it just through UpdateSettingsFromTextbuf.
  fKWList->KWSettings = shared;
  fmax_link_span = shared.Get(K::max_link_span);
  fmin_link_span = shared.Get(K::min_link_span);
  // The language comes from the text settings and replaces the one copied with the shared
  // settings.
  fKWList->KWSettings.SetLanguage(TextSettings_Language());
  fKWDBList = std::make_unique<TKWDBList>(this, &fKWList->KWStats());
  RegisterBaseLists();
}

// The registered entries are bare pointers and go first. After that, what points to another list
// goes before its target: links before plots, and the database before the key-word list that holds
// its statistics.
T_WholeKeywordsHolder::~T_WholeKeywordsHolder() {
  fCVBaseLists.clear();
  fClusterList.reset();
  fKWLinks.reset();
  fPlots.reset();
  fKWDBList.reset();
  fKWList.reset();
}

// Puts an empty list in place, not a null one, because the other methods use fKWList without
// checking. The caller gets the old list.
std::unique_ptr<TKeyWordList> T_WholeKeywordsHolder::SetKWsToNil() {
  return SetKWsToThis(std::make_unique<TKeyWordList>(this));
}

// Takes ownership of the new list and hands the old one to the caller; null is replaced by an
// empty list. The contents of the old database are dropped, not carried over.
std::unique_ptr<TKeyWordList> T_WholeKeywordsHolder::SetKWsToThis(std::unique_ptr<TKeyWordList> aKWList) {
  if (!aKWList) aKWList = std::make_unique<TKeyWordList>(this);
  std::unique_ptr<TKeyWordList> old = std::exchange(fKWList, std::move(aKWList));
  // The database is built on the key-word statistics, so it follows the list.
  auto db = std::make_unique<TKWDBList>(this, &fKWList->KWStats());
  // After the swap db holds the old database, which is destroyed on return while the old key-word
  // list it points into is still alive.
  fKWDBList.swap(db);
  // The registered entries still point to the replaced lists until this call.
  RegisterBaseLists();
  return old;
}

TOne_text_stats_rec T_WholeKeywordsHolder::Overall_stats() const {
  // The total counts just when there are entries; with none, a default record is returned whatever
  // Overall_stats holds.
  const TCVStatsList& stats = fKWList->KWStats();
  return stats.Count() > 0 ? stats.Overall_stats : TOne_text_stats_rec();
}

void T_WholeKeywordsHolder::AddSettingsNotes() {
  // The list may have been read with another language than the current one, so its own is set
  // before the base class adds its notes.
  SetTextSettings_Language(fKWList->KWSettings.Language());
  TCorvaneholder::AddSettingsNotes();
  const auto tabbed = [this](std::u16string line) { fNotes.Add(u"\t" + line); };
  if (MainFile.ListType() == kListKWDatabase) {
    const TStringsWithObjects& rejected = fKWDBList->fComputeKWDBFiles;
    const int32_t n = fKWDBList->RejectedFileCount();
    // Without rejected files a database gets no notes beyond those of the base class.
    if (n == 0) return;
    AddNoteDetails(fKWDBList->DetailsOfCurrentSettings(), 1);
    tabbed(U16(FormatResource(R::CVTotalXEquals, Res(R::CVFilesNotMeetingSettings), n)));
    int32_t listed = 0;
    for (const TStringAndObject& f : rejected) {
      // The value -1 marks the files to be listed; others are passed over and don't use up one of
      // the four places.
      if (f.fObject != -1) continue;
      // Tested before adding, so the closing line appears from the fifth marked file on: four
      // files give four names, six give four names and that line.
      if (listed == 4) {
        fNotes.Add(u"\t\t" + Res16(R::CVEtc));
        break;
      }
      fNotes.Add(u"\t\t" + f.fText);
      ++listed;
    }
    fNotes.Add(u"\t\t" + Res16(R::CVSaveTextFileDataCanList));
    return;
  }
  AddNoteDetails(fKWList->DetailsOfCurrentSettings(), 1);
  const K& s = fKWList->KWSettings;
  // Minimal processing is noted and ends the notes here, before the stop list and the counts of
  // links, clusters and plots.
  if (GetFastMinimalProcessing(current_tool_var)) {
    tabbed(Res16(R::CVMinimalProcessing));
    return;
  }
  if (Using_Stoplist)
    tabbed(U16(FormatResource(R::CVFunctionNFound, Res(R::CVStopListItems), fKWList->stoplist_types)));
  if (!s.Get(K::several_texts)) {
    tabbed(U16(FormatResource(R::CVFunctionNFound, Res(R::CVKeywordLinks), fKWLinks->Count())));
    tabbed(U16(FormatResource(R::CVFunctionNFound, Res(R::CVClusters), fClusterList->Count())));
    tabbed(U16(FormatResource(R::CVFunctionNFound, Res(R::CVPlots), fPlots->Count())));
  }
}

// Bit n of the result stands for list type n, so a caller can test one list with a mask.
uint64_t T_WholeKeywordsHolder::GetModifiedLists() const {
  uint64_t set = 0;
  const auto add = [&set](const TCVBaseDataClass& list, int32_t type) {
    // The 64-bit one matters: a plain 1 would be shifted as an int and couldn't reach types from
    // 32 up.
    if (list.Modified()) set |= uint64_t{1} << type;
  };
  add(*fKWList, kListKeyWords);
  add(*fClusterList, kListClusters);
  add(*fKWDBList, kListKWDatabase);
  add(*fKWLinks, kListLinks);
  add(fKWList->KWStats(), kListStatistics);
  return set;
}

void T_WholeKeywordsHolder::RegisterBaseLists() {
  TCorvaneholder::RegisterBaseLists();
  if (!fKWList) return;  // during construction
  RegisterABaseList(fKWList.get(), kListKeyWords);
  RegisterABaseList(fPlots.get(), kListKWPlot);
  RegisterABaseList(fKWLinks.get(), kListLinks);
  RegisterABaseList(fClusterList.get(), kListClusters);
  RegisterABaseList(fKWDBList.get(), kListKWDatabase);
  RegisterABaseList(&fKWDBList->ShowingAssociatesList(), kListAssociates);
  RegisterABaseList(&fKWList->KWStats(), kListStatistics);
  // The handler is copied into each list, so lists made later, as in SetKWsToThis, need this
  // method to run again.
  for (const TCVBaseListEntry& e : fCVBaseLists) e.list->fOnGetCentreOfMainForm = fOnGetCentreOfMainForm;
  SetAllGridHeadings();
}

bool T_WholeKeywordsHolder::MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) {
  // A holder of another kind is refused before anything is changed.
  auto* other = dynamic_cast<T_WholeKeywordsHolder*>(&Another);
  if (!other) return false;
  if (!fKWList->MergeWith(*other->fKWList)) return false;
  // The database shares the statistics: a database merge that fails (a stop) gives them back
  // as they were.
  TMemoryStream statsBefore;
  // The copy is taken before the merge of the statistics. If it can't be made, the merge still
  // goes on, but there is then nothing to restore from.
  const bool statsKept = fKWList->KWStats().SaveToStream(statsBefore);
  if (!fKWList->KWStats().MergeWith(other->fKWList->KWStats())) return false;
  if (!fKWLinks->MergeWith(*other->fKWLinks) || !fClusterList->MergeWith(*other->fClusterList)) return false;
  if (!fPlots->MergeWith(*other->fPlots)) return false;
  if (!fKWDBList->MergeWith(*other->fKWDBList)) {
    // Writing left the stream at its end, so it is rewound before the copy is read.
    if (statsKept && statsBefore.Seek(0)) {
      // A read gives up on a stop; this one must not.
      const uint8_t stop = GetPanicState();
      SetPanicState(kRunOn);
      fKWList->KWStats().ReadFromStream(statsBefore);
      // The stop is put back so that the callers still see it.
      SetPanicState(stop);
    }
    return false;
  }
  if (MainFile.ListType() == kListKWDatabase) {
    fKWDBList->ComputeRelatedClusters();
    // The number of texts comes from the statistics, which already include those of the other
    // document at this point.
    fKWDBList->ComputeAllAssociates(fKWList->KWStats().Count());
    // The associates' computation switches the clusters off; the merged ones are shown, as
    // they are once the file is read back.
    using D = TKeyWord_Database_settings;
    fKWDBList->KWDBSettings().Set(D::related_clusters_shown, fKWDBList->KWDBSettings().Get(D::related_cluster_count) > 0);
  }
  // The base class merges last, so it isn't reached when one of the lists failed.
  return TCorvaneholder::MergeWith(Another, AnothersFilename);
}

void T_WholeKeywordsHolder::UpdateSearchReplaceFilenames(const std::string& original, const std::string& replacement) {
  TCorvaneholder::UpdateSearchReplaceFilenames(original, replacement);
  K& s = fKWList->KWSettings;
  const TCVStatsList& stats = fKWList->KWStats();
  // A source file that still exists is kept, and without statistics there is no other name to
  // offer.
  if (FileExists(s.Get(K::source_name)) || stats.Count() == 0) return;
  // The first text serves as the new source. It is a copy, so the statistics keep the full name
  // when it is shortened below.
  const TOne_text_stats_rec first = stats.GetFilenameRec(0);
  std::u16string name = first.filename;
  if (name.size() > 260) name.resize(260);
  // The check runs on the shortened name: a name of 300 characters is cut to 260 and is taken over
  // only if that names a file. Otherwise the old source name stays.
  if (FileExists(name)) s.Set(K::source_name, name);
}

void T_WholeKeywordsHolder::UpdateSettingsFromTextbuf(int32_t aTag, TCVBaseLemmaMatchCapableList* aList,
                                                      int32_t AListType) {
  TCorvaneholder::UpdateSettingsFromTextbuf(aTag, aList, AListType);
  // The database settings are taken over for any tag; the rest waits for the tag of a settings
  // change.
  fKWDBList->GetSettingsFromTEXTBUF();
  if (aTag != kSettingsChangedTag) return;
  const K shared = GetKeywordsSettings();
  K& s = fKWList->KWSettings;
  // The link settings are copied as one block of bytes, the others field by field. Copying the
  // whole record would also replace source_name and reference_corpus, which describe this document
  // and not the shared settings.
  std::copy_n(shared.bytes.begin() + K::kLinkSettings, K::kLinkSettingsSize, s.bytes.begin() + K::kLinkSettings);
  // The two spans are also held as members, so they have to follow the settings here as in the
  // constructor.
  fmin_link_span = shared.Get(K::min_link_span);
  fmax_link_span = shared.Get(K::max_link_span);
  s.SetLanguage(GetTextSettings().Language());
  s.Set(K::max_p_value, shared.Get(K::max_p_value));
  s.Set(K::min_frequency, shared.Get(K::min_frequency));
  s.Set(K::max_wanted, shared.Get(K::max_wanted));
  s.Set(K::exclude_negatives, shared.Get(K::exclude_negatives));
  s.Set(K::min_BIC, shared.Get(K::min_BIC));
  s.Set(K::min_log_ratio, shared.Get(K::min_log_ratio));
}

// Both arguments are ignored; the lines come from the document's own settings, which can differ
// from the shared ones.
void T_WholeKeywordsHolder::WriteSettingsToLog(bool, std::string_view) {
  const K& s = fKWList->KWSettings;
  AddToLogFile(std::string(Res(R::CVSettings)) + ":");
  AddToLogFile(std::string(Res(R::CVLanguage)) + ": " + U8(s.Get(K::LanguageName)));
  AddToLogFile(std::string(Res(R::CVReferenceCorpus)) + ": " + U8(s.Get(K::reference_corpus)));
  AddToLogFile(std::string(Res(R::CVSourceText)) + ": " + U8(s.Get(K::source_name)));
}

}  // namespace corvane
