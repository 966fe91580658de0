// The word-list file: the word-list document's part after the results-file frame, its reading
// (all or nothing) and its saving; an index document saves its index's files instead.
#include <algorithm>
#include <exception>
#include <filesystem>

#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "wordlist/index_handler.h"
#include "wordlist/relationships_list.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

constexpr size_t kLanguageMessageChars = 51;

bool WritableType(int32_t type) { return type == kListWordList || type == kListDetailedConsistency; }

std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The base name of an index: the name without its extension.
std::string IndexBaseName(const std::string& name) {
  std::filesystem::path p(name);
  if (p.has_filename() && p.has_extension()) p.replace_extension();
  return p.string();
}

}  // namespace

// What a read may change besides the lists, kept to be put back when the read fails.
struct T_WholeWordlistHolder::TSavedState {
  TCheckSignature check;
  TCVStored_File_rec mainFile;
  TCorvaneHolderExtraStuff extra;
  TTextsett_rec32 textSettings;
  TMyStreamableStringlist notes;
  TWordlist_settings_rec wordlistSettings;
  TFixedRecord<kSpareBlockSize> spare;
  TNoDuplicatesStringList dudSourceFiles;
  bool hasAllDataFields = true;
  uint32_t lcid = 0;
  uint32_t codePage = 0;
  bool unicode = true;
};

T_WholeWordlistHolder::TSavedState T_WholeWordlistHolder::SavedState() const {
  TSavedState s;
  s.check = fCheck;
  s.mainFile = MainFile;
  s.extra = CorvaneExtraStuff.data;
  s.textSettings = ftextsettings;
  s.notes = fNotes;
  s.wordlistSettings = WordlistSettings;
  s.spare = vestigial_spare;
  s.dudSourceFiles = dud_source_Files;
  s.hasAllDataFields = HasAllDataFields;
  s.lcid = LCID();
  s.codePage = CodePage();
  s.unicode = Unicode();
  return s;
}

void T_WholeWordlistHolder::RestoreState(const TSavedState& s) {
  fCheck = s.check;
  MainFile = s.mainFile;
  CorvaneExtraStuff.data = s.extra;
  ftextsettings = s.textSettings;
  fNotes = s.notes;
  WordlistSettings = s.wordlistSettings;
  vestigial_spare = s.spare;
  dud_source_Files = s.dudSourceFiles;
  HasAllDataFields = s.hasAllDataFields;
  SetLCID(s.lcid);
  SetCodePage(s.codePage);
  // The lists put back are in the text form they had: nothing is converted.
  TCVBaseHolder::SetUnicode(s.unicode);
  ApplyCaseRule();
}

bool T_WholeWordlistHolder::ReadWholeFromStream(TStream& Stream) {
  // The file is read into new lists; the old ones come back, with everything else the read
  // changed, when it fails.
  const TSavedState before = SavedState();
  TOwnLists old = TakeLists();
  MakeLists();
  RegisterBaseLists();
  bool ok = false;
  fReadRelationships.reset();
  try {
    ok = ReadBody(Stream);
  } catch (...) {
    ok = false;
  }
  if (ok && fReadRelationships) {
    // A relationships file carries only that list: the document's own lists stay.
    TakeLists();
    PutLists(std::move(old));
    fIndexHandler->fRelationshipsList = std::move(fReadRelationships);
    fIndexHandler->fRelationshipsList->ClearModificationFlags();
    MarkListsUnmodified(false, true);
  } else if (ok) {
    // The index reads and saves the document's statistics list: the one just read.
    if (fIndexHandler != nullptr && fIndexHandler->fStats == old.stats.get()) fIndexHandler->fStats = fStats.get();
    MarkListsUnmodified(false, true);
  } else {
    fReadRelationships.reset();
    TakeLists();  // the lists half read are freed
    PutLists(std::move(old));
    RestoreState(before);
  }
  ProgressClass().ProgressShortMessage(u"");
  if (global_keeping_log) WriteSettingsToLog(ok, "ReadWholeFromStream");
  Global_Busy_Dont_Show_Data = false;
  return ok;
}

bool T_WholeWordlistHolder::ReadBody(TStream& Stream) {
  if (!TCorvaneholder::ReadWholeFromStream(Stream)) return false;
  const int32_t type = MainFile.ListType();
  // The relationships of an index (type 28) need an index handler; other types are not kept in
  // word-list files.
  if (type == kListRelationships) return fIndexHandler != nullptr && ReadRelationships(Stream);
  if (!WritableType(type)) return false;
  return ReadListsOfType(Stream, type);
}

bool T_WholeWordlistHolder::ReadRelationships(TStream& Stream) {
  TWordlist_settings_rec settings;
  if (!settings.ReadFrom(Stream)) return false;
  if (!fNotes.ReadFromStream(Stream) || !ReadTextSettings(Stream)) return false;
  WordlistSettings = settings;
  ApplyCaseRule();
  SetCVBaseListsLCIDToTextSettingsLCID();
  const TRelationshipsList& current = fIndexHandler->RelationshipsList();
  auto list = std::make_unique<TRelationshipsList>(nullptr, current.Signature(), current.fSettings,
                                                   current.fSourceIndexFilename, fIndexHandler);
  if (!list->ReadFromStream(Stream)) return false;
  fReadRelationships = std::move(list);
  SetUnicode(true);  // the index handler's words are UTF-16
  return true;
}

bool T_WholeWordlistHolder::ReadListsOfType(TStream& Stream, int32_t type) {
  TWordlist_settings_rec settings;
  if (!settings.ReadFrom(Stream)) return false;
  WordlistSettings = settings;
  ApplyCaseRule();
  if (!fNotes.ReadFromStream(Stream) || !ReadTextSettings(Stream)) return false;
  SetCVBaseListsLCIDToTextSettingsLCID();
  std::u16string language = ftextsettings.Get(TTextsett_rec32::LanguageName);
  if (language.size() > kLanguageMessageChars) language.resize(kLanguageMessageChars);
  ProgressClass().ProgressShortMessage(language);

  if (type == kListDetailedConsistency) {
    if (!fDetailedConsistencyList->ReadFromStream(Stream)) return false;
    fDetailedConsistencyList->AddTextColumnHeadings();
  } else {
    if (!fWLWords->ReadFromStream(Stream)) return false;
    if (fWLWords->GetSomeDataFieldsMissing()) HasAllDataFields = false;
  }
  // The document's text form is that of its main list.
  const bool listUnicode = Unicode();
  if (!fStats->ReadFromStream(Stream)) return false;
  fWLWords->fNTextsChecked = fWLWords->fNTextsChecked || fWLWords->BasedOnOneTextFile();
  fStats->SetSortToFNameSort();
  fStats->DoASort(1, 0, fStats->Count() - 1);

  // Only a word list's file carries a key-word list; a detailed-consistency file ends here.
  if (type == kListWordList && fWLWords->GetVersionNumber() >= 1) {
    if (!fKeywordsList->ReadFromStream(Stream) || !KWSettingsRead(Stream, fKeywordsList->KWSettings) ||
        !ReadColours(Stream, CorvaneHolderVersionNumber()))
      return false;
  }
  SetUnicode(listUnicode);
  return true;
}

bool T_WholeWordlistHolder::SaveToStream(TStream& Stream) {
  const int32_t type = MainFile.ListType();
  const bool relationships = type == kListRelationships && fIndexHandler != nullptr;
  if ((!WritableType(type) && !relationships) || !fStats) return false;
  if (type == kListWordList && (!fWLWords || !fKeywordsList)) return false;
  if (type == kListDetailedConsistency && !fDetailedConsistencyList) return false;
  try {
    SetCorvaneHolderMainListCount(MainListCount());
    // Word-list files are the word-list tool's, whichever tool writes them.
    fCheck.SetSignature(CurrentSignature(kToolWordList));
    if (!TCorvaneholder::SaveToStream(Stream)) return false;
    if (!WordlistSettings.WriteTo(Stream) || !fNotes.SaveToStream(Stream) || !SavedTextSettings(Stream)) return false;
    if (relationships) return fIndexHandler->RelationshipsList().SaveToStream(Stream);
    if (type == kListDetailedConsistency)
      return fDetailedConsistencyList->SaveToStream(Stream) && fStats->SaveToStream(Stream);
    fWLWords->RaiseVersionNumber(kLeastWordListVersion);
    return fWLWords->SaveToStream(Stream) && fStats->SaveToStream(Stream) && fKeywordsList->SaveToStream(Stream) &&
           KWSettingsSaved(Stream, fKeywordsList->KWSettings) && SavedColours(Stream);
  } catch (...) {
    return false;
  }
}

T2_BooleanRec T_WholeWordlistHolder::ReadWholeFromFile(const std::string& fname, int32_t as_tool) {
  const TCheckSignature check = fCheck;
  const T2_BooleanRec r = TCorvaneholder::ReadWholeFromFile(fname, as_tool);
  if (!r.read_ok) fCheck = check;
  return r;
}

bool T_WholeWordlistHolder::SaveToFile(const std::string& fname, int32_t cheight, int32_t cwidth, int32_t pixels) {
  const int32_t type = MainFile.ListType();
  if (WritableType(type)) return TCorvaneholder::SaveToFile(fname, cheight, cwidth, pixels);
  if (type == kListIndex && fIndexHandler != nullptr) return SavedIndex(fname);
  if (type == kListRelationships && fIndexHandler != nullptr) {
    SaveAParentFilenameInExtraStuff(fIndexHandler->TypesFileName);
    if (!TCorvaneholder::SaveToFile(fname, cheight, cwidth, pixels)) return false;
    fIndexHandler->RelationshipsList().ClearModificationFlags();
    return true;
  }
  // Nothing that could be read back would be written.
  const bool indexed = type == kListIndex || type == kListRelationships;
  return Failed(FormatResource(R::DlgFailedToSave, fname) + " " + list_type_as_string(type) +
                (indexed ? " is saved with its index, and no index is open."
                         : " is not kept in a word-list file."));
}

}  // namespace corvane

namespace corvane {

bool T_WholeWordlistHolder::SavedIndex(const std::string& fname) {
  TIndexHandler& index = *fIndexHandler;
  const std::string base = IndexBaseName(fname);
  // A read-only index keeps its tokens and types where they are: under another name they would
  // be missing.
  if (index.fIndexMode == kIndexReadOnly && Lowered(base) != Lowered(index.fFilename))
    return Failed(FormatResource(R::DlgFailedToSave, fname) + " The index " + index.fFilename +
                  " was opened to be read and is saved only under its own name.");
  const std::string before = index.fFilename;
  index.SetFileNameOfIndex(base);
  // The index's words in order, then the lemmas of its word list.
  index.SetupSortedWords();
  if (fIndexWords) fIndexWords->CopyLemmasToIndex(index);
  TGridHeaderList headings = fIndexWords ? fIndexWords->GridHeadings() : TGridHeaderList(kListIndex);
  if (!index.Save(fNotes, headings)) {
    const std::string why = index.LastError();
    index.SetFileNameOfIndex(before);
    return Failed(FormatResource(R::DlgFailedToSave, fname) + (why.empty() ? std::string() : " " + why));
  }
  index.SetupSortedWords();
  if (fIndexWords) fIndexWords->ClearModificationFlags();
  OpenedFilename = index.TypesFileName;
  return true;
}

}  // namespace corvane
