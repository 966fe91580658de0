// The concordance document: creation and the lists it owns, what its lists ask of it, settings,
// notes, menu commands and the tags in force when the lines were made.
#include "concordance/concordance_document.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/text_tag_handler.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/wholewordlistholder.h"  // the reference word list is destroyed here

namespace corvane {
namespace {

using C = TConcSettingsRec32;

std::u16string Format16(R id, std::initializer_list<TFormatArg> args) { return U16(FormatText(Res(id), args)); }

// The display commands and the display bits they toggle.
struct TCommandBit {
  // The bit is a position and not a mask: command 112 with bit 4 toggles the value 16.
  // ToggleHidetags relies on the entry for command 100 standing first.
  int32_t tag;
  uint8_t bit;
};
constexpr TCommandBit kDisplayCommands[] = {{100, 0}, {101, 3}, {112, 4}};

// Both colours must be the defaults; a tag with only its background changed already counts as
// coloured.
bool HasBaseTagColours(const TStoredTagRec& t) {
  return t.foreground_colour == kDefaultTagTextColour && t.background_colour == kDefaultTagBackgroundColour;
}

}  // namespace

T_WholeLinevueHolder::T_WholeLinevueHolder(int32_t listType, TTagsToTranslateList* aTextTranslateTagHandler,
                                           TTextTagHandler* ATextTagHandler, bool AUsingLemmaList,
                                           bool AUsingStoplist, TOnFileInformation AOnDudFile,
                                           TOnMainListEntriesKnown AOnMainEntriesKnown,
                                           TGetCentreOfMainFormEvent AOnCentreOfMainForm)
    : TCorvaneholder(std::move(AOnCentreOfMainForm), std::move(AOnMainEntriesKnown), std::move(AOnDudFile),
                     GetTextSettings(), AUsingStoplist, AUsingLemmaList, ATextTagHandler, aTextTranslateTagHandler),
      fSWs(static_cast<uint32_t>(TextSettings().Get(TTextsett_rec32::LCID))),
      fSavedTagsAsStored(LCID(), static_cast<uint16_t>(CodePage())) {
  // The order from here on matters. MakeLists passes the list type of MainFile to the concordance
  // list, registration needs the lists to exist, and copying the tags writes the tag-string
  // switches into the concordance list.
  fTagFileTagsVersion = 0;
  preferred_column_for_joint = -1;
  // Clears a stop left by earlier work; loops such as the one in ComputeClusters would otherwise
  // end before their first line.
  SetPanicState(kRunOn);
  MainFile.SetListType(listType);
  fSettings = GetConcSaveRec();
  MakeLists();
  RegisterBaseLists();
  CopyTagFileTagsToArrayOfSavedTagsDifferent();
  fSWs.Clear();
  fSWs.SetHyphensSeparateWords(TextSettings().Get(TTextsett_rec32::HyphensSeparateWords));
}

// The registered lists are plain pointers to objects owned by this class's members. Those members
// are destroyed before the base class's destructor runs, so the pointers are dropped first and the
// base never meets a destroyed list.
T_WholeLinevueHolder::~T_WholeLinevueHolder() {
  fCVBaseLists.clear();
  fCVBaseFilenames = nullptr;
  fArrayOfSavedTags.clear();
}

// ---- the lists

void T_WholeLinevueHolder::MakeLists() {
  // All the lists receive the same signature, taken from the tool that is current at this moment.
  // Making the lists anew destroys the previous ones, so registration has to follow, as it does in
  // the constructor.
  const int32_t signature = CurrentSignature(current_tool_var);
  fTextFilesWithSearchWord = std::make_unique<TLinevueFilenamelist>(this, kListFilenames, signature);
  // A second, non-owning pointer to the list of texts; it must be set again whenever that list is
  // replaced.
  fCVBaseFilenames = fTextFilesWithSearchWord.get();
  fClusterList = std::make_unique<TConcordanceClusterList>(this, signature);
  fClusterList->SetGridKind(1);
  fConcPlotList = std::make_unique<TConcPlotList>(this, kListConcPlot, signature);
  // The plot list takes its captions and full file names from this document, which it does not
  // own.
  fConcPlotList->SetPlotDocument(this);
  fPatternsList = std::make_unique<TPatternsList>(this, signature);
  fConcordanceList = std::make_unique<TConcordanceList>(this, this, TConcordanceList::kGridKind,
                                                        MainFile.ListType(), signature);
  fCollocateList = std::make_unique<TCollocateList>(this, this, signature);
  ComputeLeftAndRightSpan();
  fTimeLineList = std::make_unique<TTimelineList>(this, kListTimeLine, signature);
  fTextFilesWithoutSearchWord = std::make_unique<TUnusedFileList>();
  NotFoundFilesForNotesList.clear();
}

// Registers whichever lists exist. The concordance list goes in under the list type of MainFile,
// while the others have fixed types. The texts without the search word are not registered.
void T_WholeLinevueHolder::ReRegisterLists() {
  TCorvaneholder::RegisterBaseLists();
  if (fConcordanceList) RegisterABaseList(fConcordanceList.get(), MainFile.ListType());
  if (fCollocateList) RegisterABaseList(fCollocateList.get(), kListCollocates);
  if (fConcPlotList) RegisterABaseList(fConcPlotList.get(), kListConcPlot);
  if (fPatternsList) RegisterABaseList(fPatternsList.get(), kListPatterns);
  if (fClusterList) RegisterABaseList(fClusterList.get(), kListConcClusters);
  if (fTimeLineList) RegisterABaseList(fTimeLineList.get(), kListTimeLine);
  if (fTextFilesWithSearchWord) RegisterABaseList(fTextFilesWithSearchWord.get(), kListFilenames);
}

void T_WholeLinevueHolder::RegisterBaseLists() {
  if (fTextFilesWithSearchWord) fTextFilesWithSearchWord->ClearGridHeadings();
  ReRegisterLists();
  SetAllGridHeadings();
  // The collocates' standard headings lack the columns of the span positions.
  if (fCollocateList) fCollocateList->SetHeadingsForSpan(GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding());
}

// ---- what the lists ask

std::vector<std::u16string> T_WholeLinevueHolder::TypedSearchWords() const {
  std::vector<std::u16string> typed;
  typed.reserve(static_cast<size_t>(fSWs.Count()));
  for (int32_t i = 0; i < fSWs.Count(); ++i) typed.push_back(fSWs.GetPtr(i)->fTyped);
  return typed;
}

// Strips asterisks at the two ends only: "*book*" becomes "book", while "b*k" keeps its inner one.
// A word of nothing but asterisks comes back empty, as does an index for which there is no search
// word.
std::u16string T_WholeLinevueHolder::PlainSearchWord(int32_t sw) const {
  const TSearchWordRec* r = fSWs.GetPtr(sw);
  if (r == nullptr) return {};
  std::u16string_view w = r->fTyped;
  while (!w.empty() && w.front() == u'*') w.remove_prefix(1);
  while (!w.empty() && w.back() == u'*') w.remove_suffix(1);
  return std::u16string(w);
}

// True only when every text is marked as UTF-16. One other text or one missing entry makes it
// false, and so does an empty list.
bool T_WholeLinevueHolder::SourceTextsUnicode() const {
  const TLinevueFilenamelist& texts = *fTextFilesWithSearchWord;
  if (texts.Count() == 0) return false;
  for (int32_t row = 0; row < texts.Count(); ++row) {
    const TLinevueFilenameEntry* e = texts.At(row);
    if (e == nullptr || (e->data.other_data.KindOfFile() & kContentsUTF16) == 0) return false;
  }
  return true;
}

bool T_WholeLinevueHolder::SearchWordContainsTag(int32_t sw) const {
  // The table is empty until BuildSearchWordTagTable has run, so the size check also covers a
  // question asked too early, which is answered with false.
  return sw >= 0 && static_cast<size_t>(sw) < fSWContainsTag.size() && fSWContainsTag[static_cast<size_t>(sw)];
}

bool T_WholeLinevueHolder::OldFormatV4() const {
  return fCV4data || (fConcordanceList && fConcordanceList->HoldsCV4Data());
}

std::u16string T_WholeLinevueHolder::TagDisplayText(int32_t tagNumber, std::u16string_view tag) const {
  // Tag numbers count from 1, so tag 3 is element 2 of the saved tags. Number 0 and numbers beyond
  // the saved tags give the tag's own text back unchanged.
  if (tagNumber < 1 || static_cast<size_t>(tagNumber) > fArrayOfSavedTags.size()) return std::u16string(tag);
  TString2IntegersAndStringArrayrec parts;
  TagRecToDisplayParts(fArrayOfSavedTags[static_cast<size_t>(tagNumber - 1)].stored, parts);
  TPointerAnd3Integersrec shown;
  TTextTagHandler::TagDisplayText(parts, tag, shown, ReplaceTagsWithDescriptions);
  return shown.text;
}

std::u16string T_WholeLinevueHolder::SentenceMarkerText() const {
  // With automatic sentence ends there is no marker text to show, so the answer is empty.
  if (TextSettings().TextMarkerAuto(TTextsett_rec32::kSentenceEnd)) return {};
  return TextSettings().TextMarker(TTextsett_rec32::kSentenceEnd);
}

// The table runs parallel to fSWs by index, so it must be built again whenever the search words
// change.
void T_WholeLinevueHolder::BuildSearchWordTagTable() {
  // The markers of paired mark-up: the ignore-tag pairs of the text settings, else "<" and ">".
  std::vector<std::pair<char16_t, char16_t>> pairs;
  for (size_t p = 0; p < TTextsett_rec32::kIgnoreTagPairs; ++p) {
    const char16_t open = TextSettings().IgnoreTagOpening(p), close = TextSettings().IgnoreTagClosing(p);
    // A pair with only one of its two markers set is ignored, as it could not enclose anything.
    if (open != 0 && close != 0) pairs.emplace_back(open, close);
  }
  if (pairs.empty()) pairs.emplace_back(u'<', u'>');
  fSWContainsTag.assign(static_cast<size_t>(fSWs.Count()), false);
  for (int32_t i = 0; i < fSWs.Count(); ++i) {
    const std::u16string w = PlainSearchWord(i);
    for (const auto& [open, close] : pairs) {
      // The closing marker is sought after the opening one, so "<w>" counts and ">w<" does not.
      // Trying the first opening marker is enough, since a closing marker behind a later one also
      // stands behind the first. Starting at at + 1 keeps a pair of identical characters from
      // matching a single one.
      const size_t at = w.find(open);
      if (at != std::u16string::npos && w.find(close, at + 1) != std::u16string::npos) {
        fSWContainsTag[static_cast<size_t>(i)] = true;
        break;
      }
    }
  }
}

// ---- work done

void T_WholeLinevueHolder::WorkDoneFromSettings() {
  // These flags mirror the ones written by WorkDoneToSettings. A flag added to only one of the two
  // methods would be lost between the settings and work_done.
  work_done.Plot_computed = fSettings.Get(C::PlotComputed) != 0;
  work_done.Clusters_computed = fSettings.Get(C::ClustersComputed) != 0;
  work_done.Patterns_computed = fSettings.Get(C::PatternsComputed) != 0;
  work_done.Collocates_computed = fSettings.Get(C::CollocatesComputed) != 0;
  work_done.Association_computed = fSettings.Get(C::AssociationComputed) != 0;
  work_done.Timeline_computed = fSettings.Get(C::TimelineComputed) != 0;
}

void T_WholeLinevueHolder::WorkDoneToSettings() {
  fSettings.Set(C::PlotComputed, work_done.Plot_computed);
  fSettings.Set(C::ClustersComputed, work_done.Clusters_computed);
  fSettings.Set(C::PatternsComputed, work_done.Patterns_computed);
  fSettings.Set(C::CollocatesComputed, work_done.Collocates_computed);
  fSettings.Set(C::AssociationComputed, work_done.Association_computed);
  fSettings.Set(C::TimelineComputed, work_done.Timeline_computed);
}

// ---- operations

bool T_WholeLinevueHolder::SetSearchWords(const std::vector<std::u16string>& words) {
  // Only the typed text is filled in; the other fields of each record keep their defaults when
  // SetSearchWordRecs receives them.
  std::vector<TSearchWordRec> recs(words.size());
  for (size_t i = 0; i < words.size(); ++i) recs[i].fTyped = words[i];
  return SetSearchWordRecs(recs);
}

bool T_WholeLinevueHolder::ComputePlot(bool afterOptionsChosen) {
  try {
    // The qualification is needed: an unqualified call would find this method, which hides the
    // free function of the same name. That function throws when there are lines but no search
    // words, and the handler turns this into a failure message and false. Missing texts or a stop
    // give false without a message.
    return corvane::ComputePlot(*this, *fConcPlotList, afterOptionsChosen);
  } catch (const std::exception& e) {
    Failed(e.what());
    return false;
  }
}

std::vector<int32_t> T_WholeLinevueHolder::SwsFoundCounter() const { return fConcordanceList->sws_found_counter; }

void T_WholeLinevueHolder::CopySearchWordHitsToSetColumn() { fConcordanceList->CopySearchWordHitsToSetColumn(); }

void T_WholeLinevueHolder::LoadStopListIfWanted() {
  const bool wanted = GetLemmaMatchStopWanted(current_tool_var, kStopList);
  // Records the wish and not the outcome: the setting stays on even when loading the file fails
  // afterwards.
  fSettings.Set(C::StopListInUse, wanted);
  // The loaded flag is global, so a stop list that has been loaded once is not read again for
  // another document.
  if (!wanted || Global_stopLemmaMatchLoaded[kStopList]) return;
  const int32_t loaded = LoadedOne(current_tool_var, GetLemmaMatchStopFilename(current_tool_var, kStopList),
                                   kStopList, {}, {}, LCID(), true);
  // Only the answer 1 counts as loaded; after any other result the next call tries again.
  Global_stopLemmaMatchLoaded[kStopList] = loaded == 1;
}

// Answers the length of the prepared text in UTF-16 units, with 0 for an empty line.
int32_t T_WholeLinevueHolder::PrepareLineTextForCounting(int32_t row, TLinevueEntryRec& line) {
  if (line.conc_line.empty()) return 0;
  const int32_t lines = fConcordanceList->Count();
  // Progress is reported on every 256th row. The product is formed in 64 bits because row
  // 30,000,000 times 100 is 3,000,000,000, more than an int32_t holds. The check on lines guards
  // the division.
  if ((row & 255) == 0 && lines > 0) ProgressClass().OverallPercent(static_cast<int32_t>(int64_t{row} * 100 / lines));
  MyYieldProcess();
  // Unless counting is case-sensitive, the line is upper-cased so that "The" and "the" fall
  // together. The caller's record is changed in place, so it should pass a copy if it still needs
  // the original text.
  if (fSettings.Get(C::CaseSensitiveCounting) == 0) Capitalise(LCID(), line.conc_line);
  return static_cast<int32_t>(line.conc_line.size());
}

// ---- saved tags

void T_WholeLinevueHolder::RefreshSavedTagsAsStored() {
  // Rebuilt from scratch, so it has to be called after each change to fArrayOfSavedTags; until
  // then the stored form still shows the previous tags.
  fSavedTagsAsStored.Clear();
  for (const TVisibleTagRec& t : fArrayOfSavedTags) fSavedTagsAsStored.Add(t.stored);
}

void T_WholeLinevueHolder::ApplySavedTagSwitches() {
  HasMediaTags = std::any_of(fArrayOfSavedTags.begin(), fArrayOfSavedTags.end(),
                             [](const TVisibleTagRec& t) { return t.stored.isMediaTag; });
  if (!fConcordanceList) return;
  // Both strings are emptied first, so a tag that has lost its switch does not linger. When
  // several tags of one kind carry the switch, the last one in the array wins.
  fConcordanceList->tag_string_only_on.clear();
  fConcordanceList->tag_string_only_off.clear();
  for (const TVisibleTagRec& t : fArrayOfSavedTags) {
    if (!t.stored.isTagForTagStringOnlyDisplay) continue;
    if (t.stored.tag_type == on_tag) fConcordanceList->tag_string_only_on = t.stored.tag;
    else if (t.stored.tag_type == off_tag) fConcordanceList->tag_string_only_off = t.stored.tag;
  }
}

// Answers true when the saved tags were empty and have been taken over from the tag file, and
// false when existing ones were only refreshed. The answer tells TryToUpdateTags which source of
// colours to use.
bool T_WholeLinevueHolder::CopyTagFileTagsToArrayOfSavedTagsDifferent() {
  const std::vector<TStoredTagRec> current =
      TextTagHandler ? TextTagHandler->TagfileTagsAsStoredArray() : std::vector<TStoredTagRec>();
  if (fArrayOfSavedTags.empty()) {
    DataHasColourTags = false;
    for (const TStoredTagRec& t : current) {
      fArrayOfSavedTags.push_back({t, false});
      // One tag with a colour of its own is enough to set the flag for the whole document.
      if (!HasBaseTagColours(t)) DataHasColourTags = true;
    }
    ApplySavedTagSwitches();
    RefreshSavedTagsAsStored();
    return true;
  }
  // Saved tags are matched by their exact text. One that the tag file no longer has stays as it
  // was, and new tags in the file are not added, so the array keeps its order and the tag numbers
  // used by TagDisplayText stay valid.
  for (TVisibleTagRec& saved : fArrayOfSavedTags) {
    const auto same = std::find_if(current.begin(), current.end(),
                                   [&](const TStoredTagRec& t) { return t.tag == saved.stored.tag; });
    if (same == current.end()) continue;
    TStoredTagRec& s = saved.stored;
    // Only how a tag looks and behaves is taken over. Its text and type remain those in force when
    // the lines were made.
    s.foreground_colour = same->foreground_colour;
    s.background_colour = same->background_colour;
    s.description = same->description;
    s.isTagForTagStringOnlyDisplay = same->isTagForTagStringOnlyDisplay;
    s.bools = same->bools;
    s.extras = same->extras;
  }
  RefreshSavedTagsAsStored();
  return false;
}

bool T_WholeLinevueHolder::TryToUpdateTags() {
  if (TextTagHandler == nullptr || TextTagHandler->Count() == 0) return false;
  // After a first fill the saved tags equal the tag file's, so the handler itself can supply the
  // colours. Otherwise the saved array is used, since it may hold tags that the tag file lacks.
  if (CopyTagFileTagsToArrayOfSavedTagsDifferent()) fConcordanceList->ChangeTagColours(*TextTagHandler);
  else fConcordanceList->ChangeTagColours(SavedTagsAsStoredArray());
  return true;
}

// ---- menu commands

void T_WholeLinevueHolder::ToggleConcDisplay(int32_t tag) {
  const auto it = std::find_if(std::begin(kDisplayCommands), std::end(kDisplayCommands),
                               [tag](const TCommandBit& c) { return c.tag == tag; });
  if (it == std::end(kDisplayCommands)) return;
  // The exclusive or flips one bit and leaves the others: command 112 turns the value 1 into 17,
  // and a second call turns it back into 1.
  const uint8_t bits = fSettings.Get(C::DisplayOptions) ^ static_cast<uint8_t>(1u << it->bit);
  fSettings.Set(C::DisplayOptions, bits);
  // The concordance settings record gets the new value as well. The constructor and
  // UpdateSettingsFromTextbuf copy that record over fSettings, so a change made only here would be
  // undone by the next copy.
  SetConcSaveRecDisplayOptions(bits);
  TryToSetAMenuItemChecked(tag, (bits >> it->bit) & 1);
  UpdateHubrix(tag);
}

void T_WholeLinevueHolder::ToggleHidetags(int32_t tag) {
  // The first display command may arrive here too, but its bit lives in the display options, so it
  // is passed on.
  if (tag == kDisplayCommands[0].tag) {
    ToggleConcDisplay(tag);
    return;
  }
  if (tag < kMenuHideTagsFirst || tag > kMenuHideTagsLast) return;
  // Bit positions follow the order of the commands: kMenuHideTagsFirst is bit 0 and the command
  // after it is bit 1, with the mask 2. The range check above keeps the shift from going negative.
  const int32_t bit = tag - kMenuHideTagsFirst;
  const uint8_t bits = fSettings.Get(C::HideOptions) ^ static_cast<uint8_t>(1u << bit);
  fSettings.Set(C::HideOptions, bits);
  TryToSetAMenuItemChecked(tag, (bits >> bit) & 1);
  SetConcSaveRecHideOptions(bits);
  UpdateHubrix(tag);
}

// ---- overrides

void T_WholeLinevueHolder::AddSettingsNotes() {
  TCorvaneholder::AddSettingsNotes();
  AddNoteDetails(fConcordanceList->DetailsOfCurrentSettings(), 1);
  const std::u16string t = u"\t", tt = u"\t\t";
  const int32_t without = fTextFilesWithoutSearchWord->Count();
  if (without > 0) {
    // The inner text is formatted first and becomes the first argument of the outer one, with the
    // number of texts as the second.
    fNotes.Add(t + Format16(R::CVTotalXEquals, {Format16(R::CVXNotFound, {Res16(R::CVSearchWord)}), without}));
    for (const TNotFoundFileName& n : NotFoundFilesForNotesList) fNotes.Add(tt + Format16(R::CVNotFoundIn, {n.name}));
    // The list of names can be shorter than the count. With 12 texts lacking the search word and 5
    // names kept, 5 lines are written and then the "etc." line.
    if (without > static_cast<int32_t>(NotFoundFilesForNotesList.size())) fNotes.Add(tt + Res16(R::CVEtc));
    fNotes.Add(tt + Res16(R::CVSaveTextFileDataCanList));
  }
  // Element 0 of a horizon setting is the left side and element 1 the right.
  const auto horizons = [&](R id, TRecArray<int16_t> f) {
    return Format16(id, {Res16(R::CVL) + U16(std::to_string(fSettings.Get(f, 0))),
                         Res16(R::CVR) + U16(std::to_string(fSettings.Get(f, 1)))});
  };
  fNotes.Add(t + Format16(R::CVNmanyCharactersSavedPerEntry, {fSettings.Get(C::CharactersPerLine)}));
  fNotes.Add(t + Res16(R::CVContextPlain) + u":" + fSettings.Get(C::ContextWords));
  fNotes.Add(t + Res16(R::CVExcluding) + u":" + fSettings.Get(C::ExclusionWords));
  fNotes.Add(t + horizons(R::CVCollocateHorizonsXToY, C::CollocHorizons));
  fNotes.Add(t + horizons(R::CVContextWordHorizonsXToY, C::ContextHorizons));
  fNotes.Add(t + Format16(R::CVXWordClusters, {fSettings.Get(C::ClusterSpanLeft), fSettings.Get(C::ClusterSpanRight)}));
  fNotes.Add(t + Res16(Unicode() ? R::CVUnicode : R::CVSingleByteFormat));
  // With minimal processing the notes end here, leaving out the collocate settings and the counts
  // of the computed lists.
  if (GetFastMinimalProcessing(current_tool_var)) {
    fNotes.Add(t + Res16(R::CVMinimalProcessing));
    return;
  }
  fNotes.Add(t + Format16(R::CVCurrentXSettings, {Res16(R::CVCollocate)}));
  const uint8_t barrier = fSettings.Get(C::BarrierLevel);
  // Level 0 means no limit, 1 to 5 name the break at which collocation stops, and 6 or more means
  // the end of the text.
  fNotes.Add(tt + (barrier == 0   ? Res16(R::CVNoLimits)
                   : barrier >= 6 ? Res16(R::CVStopAtEndOfText)
                                  : Format16(R::CVStopAtXBreak, {barrier})));
  fNotes.Add(tt + Format16(R::CVMinimumLengthLetters, {fSettings.Get(C::CollocMinLength)}));
  fNotes.Add(tt + Format16(R::CVMinimumXIs, {Res16(R::CVFrequency), fSettings.Get(C::CollocMinFrequency)}));
  fNotes.Add(tt + Format16(R::CVMinimumXIs, {Res16(R::CVTexts), fSettings.Get(C::CollocMinTexts)}));
  fNotes.Add(tt + Format16(R::CVFunctionNFound, {Res16(R::CVCollocates), fCollocateList->Count()}));
  if (Using_Stoplist || fSettings.Get(C::StopListInUse) != 0)
    fNotes.Add(t + Format16(R::CVFunctionNFound, {Res16(R::CVStopListItems), fCollocateList->stoplist_types}));
  fNotes.Add(t + Format16(R::CVFunctionNFound, {Res16(R::CVPatterns), fPatternsList->Count()}));
  fNotes.Add(t + Format16(R::CVFunctionNFound, {Res16(R::CVClusters), fClusterList->Count()}));
  fNotes.Add(t + Format16(R::CVFunctionNFound, {Res16(R::CVPlots), fConcPlotList->Count()}));
  fNotes.Add(t + Format16(R::CVFunctionNFound, {Res16(R::CVTimelines), fTimeLineList->Count()}));
}

void T_WholeLinevueHolder::MergeListsWith(TCorvaneholder& Another) { SetUnicode(Another.Unicode()); }

uint64_t T_WholeLinevueHolder::GetModifiedLists() const {
  uint64_t bits = 0;
  const auto mark = [&](const TCVBaseDataClass* list, int32_t type) {
    // The list type is the bit number, so a modified list of type 12 adds 4096. Types outside 0 to
    // 47 are left out, which also keeps the shift within the 64 bits.
    if (list && list->Modified() && type >= 0 && type < 48) bits |= uint64_t{1} << type;
  };
  mark(fConcordanceList.get(), MainFile.ListType());
  mark(fClusterList.get(), kListConcClusters);
  mark(fConcPlotList.get(), kListConcPlot);
  mark(fPatternsList.get(), kListPatterns);
  mark(fCollocateList.get(), kListCollocates);
  mark(fTimeLineList.get(), kListTimeLine);
  return bits;
}

void T_WholeLinevueHolder::CheckMenuItemsAfterLoadFromFile() {
  // The check marks are derived from the document's settings by the same bit positions the toggle
  // methods use, so the menu and the next toggle agree.
  const uint8_t display = fSettings.Get(C::DisplayOptions);
  for (const TCommandBit& c : kDisplayCommands) TryToSetAMenuItemChecked(c.tag, (display >> c.bit) & 1);
  const uint8_t hiding = fSettings.Get(C::HideOptions);
  for (int32_t tag = kMenuHideTagsFirst; tag <= kMenuHideTagsLast; ++tag)
    TryToSetAMenuItemChecked(tag, (hiding >> (tag - kMenuHideTagsFirst)) & 1);
  // These two commands have a settings field each instead of a bit in the display or hide options.
  TryToSetAMenuItemChecked(kMenuCommand87, fSettings.Get(C::Command87Checked) != 0);
  TryToSetAMenuItemChecked(kMenuBlanking, fSettings.Get(C::Blanking) != 0);
  TCorvaneholder::CheckMenuItemsAfterLoadFromFile();
}

void T_WholeLinevueHolder::UpdateSettingsFromTextbuf(int32_t aTag, TCVBaseLemmaMatchCapableList* aList,
                                                     int32_t aListType) {
  TCorvaneholder::UpdateSettingsFromTextbuf(aTag, aList, aListType);
  if (aTag == kSettingsChangedTag) {
    // Replaces the whole record, including the work-done fields. WorkDoneToSettings has to run
    // again before those fields can be relied on to match work_done.
    fSettings = GetConcSaveRec();
    // The collocate list keeps its own span, which must follow the new horizons.
    fCollocateList->SetSpan(CollocateSpanOf(fSettings.Get(C::CollocHorizons, 0), fSettings.Get(C::CollocHorizons, 1)));
    if (fConcordanceList->fHasTagFileData) TryToUpdateTags();
  }
  // Done for every command, not only for a change of settings, so the next plot uses the current
  // choice of row order.
  plot_options.by_text = GetConcSaveRec().Get(C::PlotChoice);
  SetTextSettings_Language(GetTextSettings().Language());
}

void T_WholeLinevueHolder::WriteSettingsToLog(bool AResult, std::string_view aProcedure) {
  AddToLogFile(std::string(Res(R::CVSettings)) + ": " + std::string(aProcedure) +
               " success: " + (AResult ? "true" : "false"));
}

}  // namespace corvane
