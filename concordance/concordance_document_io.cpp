// The concordance file: the concordance document's part after the results-file frame, its
// reading (all or nothing) and its writing, and the saved-tags block.
#include <algorithm>
#include <climits>
#include <exception>
#include <utility>

#include "concordance/concordance_document.h"
#include "foundation/progress_class.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

using C = TConcSettingsRec32;

// The longest language name shown in the progress message. The cut is made on a local string; the
// name in the text settings stays whole.
constexpr size_t kLanguageMessageChars = 51;
// The fewest bytes of a saved tag after its raw part: two empty strings and sem_colorir.
constexpr int64_t kSavedTagTailBytes = 4 + 4 + 1;

// Any byte other than 1 or 2, including 0, means that it is not known whether the texts are still
// in place.
TtriBool TextsInPlace(uint8_t stillInPlace) {
  return stillInPlace == 2 ? tri_true : stillInPlace == 1 ? tri_false : tri_unknown;
}

}  // namespace

// The lists a read replaces.
struct T_WholeLinevueHolder::TOwnLists {
  // TakeLists fills these by position in a braced return, so the order here and there must stay
  // the same.
  std::unique_ptr<TLinevueFilenamelist> sources;
  std::unique_ptr<TUnusedFileList> unused;
  std::unique_ptr<TCollocateList> collocates;
  std::unique_ptr<TConcPlotList> plots;
  std::unique_ptr<TPatternsList> patterns;
  std::unique_ptr<TConcordanceClusterList> clusters;
  std::unique_ptr<TConcordanceList> lines;
  std::unique_ptr<TTimelineList> timeline;
  std::vector<TNotFoundFileName> notFound;
};

// What a read may change besides the lists, kept to be put back when the read fails.
struct T_WholeLinevueHolder::TSavedState {
  // A member added here needs its line in both SavedState and RestoreState, or a failed read would
  // leave the file's value in the document.
  TCheckSignature check;
  TCVStored_File_rec mainFile;
  TCorvaneHolderExtraStuff extra;
  TTextsett_rec32 textSettings;
  TMyStreamableStringlist notes;
  TConcSettingsRec32 settings;
  TConcordanceWorkDoneRec workDone;
  TSearchWordItems searchWords;
  TarrayOfSavedTags savedTags;
  TGeneralPlotSettings plotSettings;
  TSpanEnds exclusionWindow;
  TNoDuplicatesStringList dudSourceFiles;
  TtriBool textsInPlace = tri_unknown;
  int32_t tagFileTagsVersion = 0;
  bool cv4 = false;
  bool hasAllDataFields = true;
  bool hasMediaTags = false;
  bool dataHasColourTags = false;
  bool tagFlagsStored = true;
  std::vector<bool> swContainsTag;
  uint8_t searchWordsStoredByte = 0;
  uint32_t lcid = 0;
  uint32_t codePage = 0;
  bool unicode = true;
};

// Drops the registrations before the ownership moves, so that none is left pointing at a list the
// document no longer holds. Afterwards the list members are null, and MakeLists or PutLists must
// run before they are used.
T_WholeLinevueHolder::TOwnLists T_WholeLinevueHolder::TakeLists() {
  fCVBaseLists.clear();
  fCVBaseFilenames = nullptr;
  return {std::move(fTextFilesWithSearchWord), std::move(fTextFilesWithoutSearchWord), std::move(fCollocateList),
          std::move(fConcPlotList),            std::move(fPatternsList),                std::move(fClusterList),
          std::move(fConcordanceList),         std::move(fTimeLineList),                std::move(NotFoundFilesForNotesList)};
}

// The way back from TakeLists. fCVBaseFilenames owns nothing and is pointed again at the source
// list; registering comes last, when all the lists are in place.
void T_WholeLinevueHolder::PutLists(TOwnLists&& lists) {
  fTextFilesWithSearchWord = std::move(lists.sources);
  fCVBaseFilenames = fTextFilesWithSearchWord.get();
  fTextFilesWithoutSearchWord = std::move(lists.unused);
  fCollocateList = std::move(lists.collocates);
  fConcPlotList = std::move(lists.plots);
  fPatternsList = std::move(lists.patterns);
  fClusterList = std::move(lists.clusters);
  fConcordanceList = std::move(lists.lines);
  fTimeLineList = std::move(lists.timeline);
  NotFoundFilesForNotesList = std::move(lists.notFound);
  ReRegisterLists();
}

// Copies rather than moves, because the document keeps its present values while the read goes on.
T_WholeLinevueHolder::TSavedState T_WholeLinevueHolder::SavedState() const {
  TSavedState s;
  s.check = fCheck;
  s.mainFile = MainFile;
  s.extra = CorvaneExtraStuff.data;
  s.textSettings = ftextsettings;
  s.notes = fNotes;
  s.settings = fSettings;
  s.workDone = work_done;
  s.searchWords = fSWs;
  s.savedTags = fArrayOfSavedTags;
  s.plotSettings = plot_settings;
  s.exclusionWindow = fExclusionWindow;
  s.dudSourceFiles = dud_source_Files;
  s.textsInPlace = fAtLeastOneTextFileInPlace;
  s.tagFileTagsVersion = fTagFileTagsVersion;
  s.cv4 = fCV4data;
  s.hasAllDataFields = HasAllDataFields;
  s.hasMediaTags = HasMediaTags;
  s.dataHasColourTags = DataHasColourTags;
  s.tagFlagsStored = fSearchWordTagFlagsStored;
  s.swContainsTag = fSWContainsTag;
  s.searchWordsStoredByte = fSearchWordsStoredByte;
  s.lcid = LCID();
  s.codePage = CodePage();
  s.unicode = Unicode();
  return s;
}

void T_WholeLinevueHolder::RestoreState(const TSavedState& s) {
  fCheck = s.check;
  MainFile = s.mainFile;
  CorvaneExtraStuff.data = s.extra;
  ftextsettings = s.textSettings;
  fNotes = s.notes;
  fSettings = s.settings;
  work_done = s.workDone;
  fSWs = s.searchWords;
  fArrayOfSavedTags = s.savedTags;
  plot_settings = s.plotSettings;
  fExclusionWindow = s.exclusionWindow;
  dud_source_Files = s.dudSourceFiles;
  fAtLeastOneTextFileInPlace = s.textsInPlace;
  fTagFileTagsVersion = s.tagFileTagsVersion;
  fCV4data = s.cv4;
  HasAllDataFields = s.hasAllDataFields;
  HasMediaTags = s.hasMediaTags;
  DataHasColourTags = s.dataHasColourTags;
  fSearchWordTagFlagsStored = s.tagFlagsStored;
  fSWContainsTag = s.swContainsTag;
  fSearchWordsStoredByte = s.searchWordsStoredByte;
  SetLCID(s.lcid);
  SetCodePage(s.codePage);
  // The lists put back are in the text form they had: nothing is converted.
  TCVBaseHolder::SetUnicode(s.unicode);
  // Needs the saved tags put back above; ReadSavedTags makes the same call after changing them.
  RefreshSavedTagsAsStored();
}

// ---- reading

bool T_WholeLinevueHolder::ReadWholeFromStream(TStream& Stream) {
  // The file is read into new lists, which are registered only once read, so that switching the
  // text form while reading converts nothing. The old lists come back, with everything else the
  // read changed, when it fails.
  const TSavedState before = SavedState();
  TOwnLists old = TakeLists();
  // ReadBody uses the lists without testing for null, so new ones must exist before it starts.
  MakeLists();
  bool ok = false;
  try {
    ok = ReadBody(Stream);
  } catch (...) {
    // An exception, such as one for lack of memory, counts as a failed read, so that the old state
    // is put back below.
    ok = false;
  }
  if (ok) {
    RegisterBaseLists();
    // The file's settings become the shared settings only once the whole file has been read.
    SetConcSaveRec(fSettings);
    MarkListsUnmodified(true, true);
  } else {
    TakeLists();  // the lists half read are freed
    PutLists(std::move(old));
    // Comes after PutLists, because its last steps set the language and text form of a document
    // that must hold its old lists again.
    RestoreState(before);
  }
  ProgressClass().ProgressShortMessage(u"");
  if (global_keeping_log) WriteSettingsToLog(ok, "ReadWholeFromStream");
  Global_Busy_Dont_Show_Data = false;
  return ok;
}

// Reads the parts in the order SaveToStream writes them; no part can be skipped or moved without
// losing the place in the stream. It returns false at the first failure and cleans up nothing,
// since ReadWholeFromStream puts the old document back.
bool T_WholeLinevueHolder::ReadBody(TStream& Stream) {
  if (!TCorvaneholder::ReadWholeFromStream(Stream)) return false;
  // The list type is tested after the base class has read the frame, before the rest is taken as a
  // concordance.
  if (MainFile.ListType() != kListConcordance) return false;
  fCV4data = false;
  // Every holder version stores the settings in the one layout known here.
  TConcSettingsRec32 settings;
  if (!settings.ReadFrom(Stream)) return false;
  // A stored zero means that the file gives no value, and the one in the shared settings is taken.
  if (settings.Get(C::TakenFromCurrentWhenZero) == 0)
    settings.Set(C::TakenFromCurrentWhenZero, GetConcSaveRec().Get(C::TakenFromCurrentWhenZero));
  fSettings = settings;
  // The flags set here decide which of the computed lists ReadComputedLists expects in the stream.
  WorkDoneFromSettings();
  // The collocates read below count their positions from the file's span.
  ComputeLeftAndRightSpan();

  if (!fTextFilesWithSearchWord->ReadFromStream(Stream)) return false;
  fAtLeastOneTextFileInPlace = TextsInPlace(fTextFilesWithSearchWord->fTextFilesStillInPlace);
  MyYieldProcess();
  if (!fNotes.ReadFromStream(Stream)) return false;
  MyYieldProcess();
  if (!ReadTextSettings(Stream)) return false;
  MyYieldProcess();
  if (!ReadSavedTags(Stream)) return false;
  MyYieldProcess();

  // Zero means that the file has no search word block, and the words are then made from the typed
  // text in the settings.
  fSearchWordsStoredByte = fSettings.Get(C::SearchWordsStored);
  SetCVBaseListsLCIDToTextSettingsLCID();
  std::u16string language = ftextsettings.Get(TTextsett_rec32::LanguageName);
  if (language.size() > kLanguageMessageChars) language.resize(kLanguageMessageChars);
  ProgressClass().ProgressShortMessage(language);

  TSearchWordItems words(LCID());
  // Set before the words are read or added, as the typed text is split under this setting.
  words.SetHyphensSeparateWords(ftextsettings.Get(TTextsett_rec32::HyphensSeparateWords));
  if (fSearchWordsStoredByte != 0) {
    if (!words.ReadFromStream(Stream)) return false;
    fSearchWordTagFlagsStored = fSettings.Get(C::SearchWordTagFlagsStored) != 0;
  } else {
    // Older files keep only the typed text.
    words.AddedSearchWords(fSettings.Get(C::SearchWords));
    fSearchWordTagFlagsStored = false;
  }
  fSWs = std::move(words);
  fSWContainsTag.clear();
  // Files without stored tag flags get the table built from the search words, so fSWs must already
  // hold the new ones.
  if (!fSearchWordTagFlagsStored) BuildSearchWordTagTable();

  if (!fConcordanceList->ReadFromStream(Stream)) return false;
  // The document's text form is that of its lines.
  const bool linesUnicode = Unicode();
  fCV4data = fConcordanceList->HoldsCV4Data();
  if (fCV4data) {
    // The oldest files end with their lines.
    HasAllDataFields = false;
    // The settings may have marked lists as computed, but none follow in such a file.
    work_done = TConcordanceWorkDoneRec();
  } else {
    HasAllDataFields = !fConcordanceList->GetSomeDataFieldsMissing();
    // Lists of an earlier version have no unused files after them. Reading some anyway would take
    // bytes that belong to the next list.
    if (fConcordanceList->GetVersionNumber() >= kUnusedFilesFromListVersion &&
        !fTextFilesWithoutSearchWord->ReadFromStream(Stream, Unicode()))
      return false;
    if (!ReadComputedLists(Stream)) return false;
  }
  TCVBaseHolder::SetUnicode(linesUnicode);
  return true;
}

// Each flag in work_done tells whether its list is in the stream. The association has no list of
// its own here.
bool T_WholeLinevueHolder::ReadComputedLists(TStream& Stream) {
  // Collocates whose old layout this document cannot know end the reading there: what follows
  // them is not read, and the document holds the lines without those lists.
  const auto unreadable = [&] {
    // Gives true, so the read succeeds with less in it. The clusters stay, having been read before
    // the collocates.
    HasAllDataFields = false;
    work_done.Collocates_computed = work_done.Association_computed = false;
    work_done.Plot_computed = work_done.Patterns_computed = work_done.Timeline_computed = false;
    fCollocateList->Clear();
    fConcPlotList->Clear();
    fPatternsList->Clear();
    fTimeLineList->Clear();
    return true;
  };
  if (work_done.Clusters_computed) {
    if (!fClusterList->ReadFromStream(Stream)) return false;
    // Cluster lists before this version get their lengths worked out after reading.
    if (fClusterList->GetVersionNumber() < kClusterLengthsFromListVersion) fClusterList->SetClusterLengths();
  }
  // An unknown layout is told apart from an ordinary read failure, which makes the whole document
  // fail.
  if (work_done.Collocates_computed && !fCollocateList->ReadFromStream(Stream))
    return fCollocateList->LayoutUnknown() ? unreadable() : false;
  if (work_done.Plot_computed && !fConcPlotList->ReadFromStream(Stream)) return false;
  if (work_done.Patterns_computed && !fPatternsList->ReadFromStream(Stream)) return false;
  return !work_done.Timeline_computed || fTimeLineList->ReadFromStream(Stream);
}

// ---- writing

TConcordanceWorkDoneRec T_WholeLinevueHolder::WrittenWorkDone() const {
  // Relationships belong to collocate rows, so an association marked without collocates is written
  // as not computed.
  TConcordanceWorkDoneRec w = work_done;
  w.Association_computed = w.Association_computed && w.Collocates_computed;
  return w;
}

// Writes the document in the order ReadBody expects. It also changes the document: the work done
// flags, the list versions and the stored marks are brought up to what is written.
bool T_WholeLinevueHolder::SaveToStream(TStream& Stream) {
  // Reading takes only concordances; nothing else is written that could not be read back.
  if (MainFile.ListType() != kListConcordance) return false;
  try {
    SetCorvaneHolderMainListCount(fConcordanceList->Count());
    if (!TCorvaneholder::SaveToStream(Stream)) return false;
    // The same flags go into the settings and decide below which lists are written. If the two
    // differed, a reader would look for a list that is not there, or take one list for another.
    const TConcordanceWorkDoneRec written = WrittenWorkDone();
    work_done = written;
    fCollocateList->RaiseVersionNumber(kLeastCollocateListVersion);
    // The marks and the flags must be in the settings before WriteTo, because the settings go out
    // ahead of the parts they describe.
    fSearchWordsStoredByte = kSearchWordsStoredMark;
    fSettings.Set(C::SearchWordsStored, kSearchWordsStoredMark);
    fSettings.Set(C::SearchWordTagFlagsStored, kTagFlagsStoredMark);
    WorkDoneToSettings();
    // The chain stops at the first part that fails. The unused files are written here whatever has
    // been computed.
    if (!fSettings.WriteTo(Stream) || !fTextFilesWithSearchWord->SaveToStream(Stream) || !fNotes.SaveToStream(Stream) ||
        !SavedTextSettings(Stream) || !SaveSavedTags(Stream) || !fSWs.SaveToStream(Stream) ||
        !fConcordanceList->SaveToStream(Stream) || !fTextFilesWithoutSearchWord->SaveToStream(Stream, Unicode()))
      return false;
    if (written.Clusters_computed && !fClusterList->SaveToStream(Stream)) return false;
    if (written.Collocates_computed && !fCollocateList->SaveToStream(Stream)) return false;
    if (written.Plot_computed && !fConcPlotList->SaveToStream(Stream)) return false;
    if (written.Patterns_computed) {
      fPatternsList->RaiseVersionNumber(kLeastPatternsListVersion);
      if (!fPatternsList->SaveToStream(Stream)) return false;
    }
    return !written.Timeline_computed || fTimeLineList->SaveToStream(Stream);
  } catch (...) {
    return false;
  }
}

// ---- saved tags

bool T_WholeLinevueHolder::SaveSavedTags(TStream& s) {
  // Raises an older version but never lowers a newer one. The tags are written with kRawSize, and
  // a version of 0 or less would make ReadSavedTags take them as kOldRawSize.
  fTagFileTagsVersion = std::max(kSavedTagsVersion, fTagFileTagsVersion);
  // The count is stored in 32 bits, so the size is tested before the cast.
  if (fArrayOfSavedTags.size() > static_cast<size_t>(INT32_MAX)) return false;
  if (!s.WriteInt32(kSavedTagsMarker) || !s.WriteInt32(static_cast<int32_t>(fArrayOfSavedTags.size())) ||
      !s.WriteInt32(fTagFileTagsVersion))
    return false;
  for (const TVisibleTagRec& t : fArrayOfSavedTags)
    if (!t.stored.SaveToStream(s, TStoredTagRec::kRawSize) || !s.WriteBool(t.sem_colorir)) return false;
  return true;
}

// Takes both forms of the block. The members are changed only after the last tag has been read, so
// a failure leaves the earlier tags as they were.
bool T_WholeLinevueHolder::ReadSavedTags(TStream& s) {
  try {
    int32_t n = 0, version = 0;
    if (!s.ReadInt32(n)) return false;
    // A block without the marker starts with its count: a first number of 3 means three tags,
    // version 0 and the old raw size. After the marker come the count and then the version.
    if (n == kSavedTagsMarker && (!s.ReadInt32(n) || !s.ReadInt32(version))) return false;
    const size_t raw = version <= 0 ? TStoredTagRec::kOldRawSize : TStoredTagRec::kRawSize;
    // Tests the count against the stream before the loop, reckoning at least raw + 9 bytes a tag,
    // so a damaged count is refused early.
    if (n < 0 || !s.CountFits(n, static_cast<int64_t>(raw) + kSavedTagTailBytes)) return false;
    TarrayOfSavedTags tags;
    bool colours = false;
    for (int32_t i = 0; i < n; ++i) {
      TVisibleTagRec t;
      uint8_t plain = 0;
      if (!t.stored.ReadFromStream(s, raw) || !s.ReadUInt8(plain)) return false;
      t.sem_colorir = plain != 0;
      TStoredTagRec& r = t.stored;
      // Text in the colour of its background could not be seen, so such a pair becomes the default
      // pair and does not count as coloured.
      if (r.foreground_colour == r.background_colour) {
        r.foreground_colour = kDefaultTagTextColour;
        r.background_colour = kDefaultTagBackgroundColour;
      }
      if (r.foreground_colour != kDefaultTagTextColour || r.background_colour != kDefaultTagBackgroundColour)
        colours = true;
      // A tag without text is left out, but only after its bytes have been read, which keeps the
      // next tag in step.
      if (!r.tag.empty()) tags.push_back(std::move(t));
    }
    fArrayOfSavedTags = std::move(tags);
    fTagFileTagsVersion = version;
    DataHasColourTags = colours;
    // Both calls work on the tags just stored, so they follow the assignments above.
    ApplySavedTagSwitches();
    RefreshSavedTagsAsStored();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace corvane
