// The document base: construction, the registry of lists, settings refresh, run bookkeeping and
// the small services of the window, the menu and the controller.
#include "foundation/corvaneholder.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <filesystem>

#include "foundation/batch_procs.h"
#include "foundation/shared_chosen_files.h"
#include "foundation/tag_lists.h"
#include "foundation/text_tag_handler.h"
#include "platform/controller/controllermessages.h"
#include "platform/controller/shellmessages.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/sharedstate.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

// Gives documents their common base: text settings, a registry of lists, notes, run totals and
// links to menu and window. Lists are entered with their type by RegisterABaseList, and later
// loops over the registry convert them to Unicode, renew their headings or clear their
// modification flags. Settings are copied in by SetTextSettings, while code page and LCID take
// effect through a separate step, SetCVBaseListsLCIDToTextSettingsLCID. Several operations here do
// nothing or answer a plain default.
TMenuCheckStatesHook& MenuCheckStatesHook() {
  static TMenuCheckStatesHook hook;
  return hook;
}

// Only the low byte counts: 0x0100 gives false, 0x0101 gives true.
bool TagsReplacedWithDescriptions() { return (GetTagPreferences() & 0xFF) != 0; }

}  // namespace

bool TNoDuplicatesStringList::Add(const std::string& s) {
  if (Contains(s)) return false;
  fItems.push_back(s);
  return true;
}

bool TNoDuplicatesStringList::Contains(const std::string& s) const {
  // A scan from the front, byte for byte and case-sensitive, since the items stay in order of
  // arrival and not sorted. Adding many strings therefore slows down as the list grows.
  return std::find(fItems.begin(), fItems.end(), s) != fItems.end();
}

TCorvaneholder::TCorvaneholder(TGetCentreOfMainFormEvent AOnCentreOfMainForm,
                               TOnMainListEntriesKnown AOnMainEntriesKnown, TOnFileInformation AOnDudFile,
                               const TTextsett_rec32& ATextSettings, bool AUsingStoplist, bool AUsingLemmaList,
                               TTextTagHandler* ATextTagHandler, TTagsToTranslateList* aTextTranslateTagHandler)
    : fOnDudFile(std::move(AOnDudFile)),
      fOnMainListEntriesKnown(std::move(AOnMainEntriesKnown)),
      fOnGetCentreOfMainForm(std::move(AOnCentreOfMainForm)),
      TextTranslateTagHandler(aTextTranslateTagHandler),
      TextTagHandler(ATextTagHandler),
      Using_Stoplist(AUsingStoplist),
      Using_Lemmalist(AUsingLemmaList) {
  Global_Busy_Dont_Show_Data = false;
  ReplaceTagsWithDescriptions = TagsReplacedWithDescriptions();
  plot_settings = GetPlotSettings();
  SetPanicState(kRunOn);
  SetTextSettings(ATextSettings);
  // Has to follow SetTextSettings, because it reads code page and LCID from the settings stored
  // there.
  SetCVBaseListsLCIDToTextSettingsLCID();
}

TCorvaneholder::~TCorvaneholder() {
  // The flag is global, not the document's own; it goes up before the members are destroyed, and
  // the next constructor takes it down.
  Global_Busy_Dont_Show_Data = true;
  if (global_keeping_log) AddToLogFile("Closing Notes & lists");
}

// Keeps, logs and shows the message. The answer is always false, so a caller can fail and report
// in one return statement.
bool TCorvaneholder::Failed(std::string message) {
  fLastError = std::move(message);
  AddToLogFile(fLastError);
  ShowNotice(TMessageKind::kError, fLastError);
  return false;
}

// ---- virtual operations

int32_t TCorvaneholder::GetRelativeEntropyBasis() const {
  return CorvaneExtraStuff.data.Saved_RelativeEntropyBasis();
}

void TCorvaneholder::SetUnicode(bool Value) {
  // Read before the base class changes it. Entries are converted only on the step from 8-bit to
  // Unicode, so setting true twice does not convert them again.
  const bool was = Unicode();
  TCVBaseHolder::SetUnicode(Value);
  if (!Value || was) return;
  for (const TCVBaseListEntry& e : fCVBaseLists)
    if (e.list) e.list->ConvertEntriesToUnicode(CodePage());
}

void TCorvaneholder::MergeListsWith(TCorvaneholder&) {}

uint64_t TCorvaneholder::GetModifiedLists() const { return 0; }

void TCorvaneholder::MarkListsUnmodified(bool remember, bool value) {
  // Remembering needs both the request and a known filename; the lists' flags are cleared in
  // either case.
  if (remember && !OpenedFilename.empty()) SetLastMainToolFileName(current_tool_var, OpenedFilename, value);
  for (const TCVBaseListEntry& e : fCVBaseLists)
    if (e.list) e.list->ClearModificationFlags();
}

void TCorvaneholder::SetAllGridHeadings() {
  for (const TCVBaseListEntry& e : fCVBaseLists) {
    if (!e.list) continue;
    // Asked before the old headings are cleared, as the fresh copy below does not come from them.
    const bool titleCase = e.list->GridHeadings().OutputCase() == 1;
    e.list->ClearGridHeadings();
    TGridHeaderList h = CopyOfBaseHeadings(e.listType, GetTimeLinePlotBase(), GetTimeLinePlotBaseRounding());
    if (titleCase) {
      // The list shows title case as a whole; the headings then keep their words as they are.
      for (int32_t i = 0; i < h.Count(); ++i) h.Datum(i)->fCase = 3;
    }
    // Headings the user has customised keep their own choice of visible columns.
    if (!h.Customised()) SetDefaultColumnsVisible(h);
    e.list->SetGridHeadings(std::move(h));
  }
}

// Empties the registry without deleting the lists, so registering them again does not enter them
// twice.
void TCorvaneholder::RegisterBaseLists() { fCVBaseLists.clear(); }

void TCorvaneholder::RegisterABaseList(TCVBaseLemmaMatchCapableList* list, int32_t listType) {
  // Null and repeated lists are accepted: the loops skip null, but a list entered twice is visited
  // twice.
  fCVBaseLists.push_back({list, listType});
}

void TCorvaneholder::CheckMenuItemsAfterLoadFromFile() {
  const uint8_t treatment = ftextsettings.Get(TTextsett_rec32::TagTreatment);
  // Works as a radio group: the item whose position equals the treatment is checked and the others
  // are unchecked. A treatment beyond the table leaves none checked.
  for (size_t i = 0; i < kTagTreatmentMenuTags.size(); ++i)
    TryToSetAMenuItemChecked(kTagTreatmentMenuTags[i], i == treatment);
  if (MenuCheckStatesHook()) MenuCheckStatesHook()(0);
}

void TCorvaneholder::ChangeAllToUnicode() {}

void TCorvaneholder::DoCloseAnExcelfile(const std::string& aFilename, int32_t) {
  // A path such as "/tmp/" has no file part, and then no save is tried.
  const bool hasFilePart = !std::filesystem::path(aFilename).filename().empty();
  // An exception while saving is reported like a failed save and goes no further, so the workbook
  // is still closed below.
  try {
    if (hasFilePart && ExcelFileAssigned() && !SaveAnExcelFile(aFilename))
      Corvane_error_dlgs_1::FailedToSave(nullptr, aFilename);
  } catch (...) {
    Corvane_error_dlgs_1::FailedToSave(nullptr, aFilename);
  }
  // A workbook that has nowhere to go is closed too, so the next one starts afresh.
  CloseAnExcelFile();
}

bool TCorvaneholder::DoStartAnExcelFile(TExcel_job_task, TCVBaseLemmaMatchCapableList*) {
  return StartAnExcelFile(1);
}

bool TCorvaneholder::MergeWith(TCorvaneholder& Another, const std::string& AnothersFilename) {
  MergeListsWith(Another);
  // The dated line goes in first and so stands above the notes taken from the other document.
  fNotes.Add(U16(FormatResource(R::CVMergedWith, AnothersFilename + " " + JulianToDateTimeString(JulianNow()))));
  fNotes.AddStrings(Another.fNotes);
  return true;
}

bool TCorvaneholder::AddToZipFile(zip*, const std::string&) { return false; }

void TCorvaneholder::UpdateSearchReplaceFilenames(const std::string&, const std::string&) {}

void TCorvaneholder::UpdateSettingsFromTextbuf(int32_t aTag) {
  ApplyLogSettings(GetLogging(), GetTheLogFilename());
  // Plot and text settings are fetched afresh whatever the tag; the tags are checked again only
  // for kSettingsChangedTag.
  plot_settings = GetPlotSettings();
  SetTextSettings(GetTextSettings());
  if (aTag == kSettingsChangedTag) ReCheckTags();
}

void TCorvaneholder::UpdateSettingsFromTextbuf(int32_t aTag, TCVBaseLemmaMatchCapableList* aList, int32_t) {
  UpdateSettingsFromTextbuf(aTag);
  if (aTag == kSettingsChangedTag && aList && !aList->GridHeadings().Customised())
    SetDefaultColumnsVisible(aList->GridHeadings());
}

void TCorvaneholder::WriteSettingsToLog(bool, std::string_view) {}

// ---- extra record and text settings

void TCorvaneholder::SetCorvaneHolderVersionNumber(int32_t v) {
  // The version can only rise: if 5 is held and 3 is given, 5 stays.
  CorvaneExtraStuff.data.SetCorvaneHolderVersion(std::max(CorvaneExtraStuff.data.CorvaneHolderVersion(), v));
}

void TCorvaneholder::SaveAParentFilenameInExtraStuff(const std::string& aFname) {
  CorvaneExtraStuff.data.parent_filename = U16(aFname);
}

std::string TCorvaneholder::ExtraStuffParentFilename() const { return U8(CorvaneExtraStuff.data.parent_filename); }

void TCorvaneholder::SetTextSettings(const TTextsett_rec32& settings) {
  ftextsettings = settings;
  // A limit of 0 or less means no limit, so later code can compare with MaxTexts without a special
  // case.
  if (ftextsettings.Get(TTextsett_rec32::MaxTexts) <= 0) ftextsettings.Set(TTextsett_rec32::MaxTexts, INT32_MAX);
}

void TCorvaneholder::SetTextSettings_Language(const Tfixed_lang_details32& language) {
  ftextsettings.SetLanguage(language);
  // Hands code page and LCID on again, since they are read from the settings just changed.
  SetCVBaseListsLCIDToTextSettingsLCID();
}

void TCorvaneholder::SetTextSettingsTagDisplay(uint8_t how) { ftextsettings.Set(TTextsett_rec32::TagDisplay, how); }

void TCorvaneholder::SetCVBaseListsLCIDToTextSettingsLCID() {
  SetCodePage(ftextsettings.Get(TTextsett_rec32::CodePage));
  SetLCID(static_cast<uint32_t>(ftextsettings.Get(TTextsett_rec32::LCID)));
}

int32_t TCorvaneholder::Capitalised(char16_t* p) const {
  if (!p) return 0;
  // Counts UTF-16 units up to the terminating zero, so a surrogate pair counts as 2. The text is
  // changed in place, and the length answered is the one measured beforehand.
  size_t n = 0;
  while (p[n]) ++n;
  Capitalise(static_cast<uint32_t>(ftextsettings.Get(TTextsett_rec32::LCID)), p, n);
  return static_cast<int32_t>(n);
}

int32_t TCorvaneholder::Capitalised(char* p) const {
  if (!p) return 0;
  // Counts bytes, not characters; this form goes by the code page where the 16-bit one goes by the
  // LCID.
  const size_t n = std::strlen(p);
  Capitalise8Bit(ftextsettings.Get(TTextsett_rec32::CodePage), p, n);
  return static_cast<int32_t>(n);
}

// ---- run bookkeeping

void TCorvaneholder::CheckAllFnamesForZippedEntries(const std::vector<std::string>& fnames) {
  // The total must already count each archive as one file: one with 5 members adds 4, and an empty
  // one takes 1 away.
  for (const std::string& name : fnames)
    if (IsAZipFile(name)) fTotalFilesToProcess += ZipMemberCount(name) - 1;
}

void TCorvaneholder::CheckAllFnamesForZippedEntries(const TSharedChosenFilesClass& fnames) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(fnames.FileCount()));
  for (int i = 0; i < fnames.FileCount(); ++i) names.push_back(fnames.FullFilename(i));
  CheckAllFnamesForZippedEntries(names);
}

void TCorvaneholder::UpdateAllFileHandledInfo(const TFileHandledRec& thisfile, bool first_file) {
  if (first_file) {
    // The first file of a run becomes the yardstick. Later files are compared with it and not with
    // each other, and once mixed_text_formats is true, it stays so until the next first file.
    AllFileHandledInfo = thisfile;
    mixed_text_formats = false;
    return;
  }
  for (size_t at : {TFileHandledRec::kHTMLAt, TFileHandledRec::kZippedAt, TFileHandledRec::kUTF16At,
                    TFileHandledRec::kConvertedAt, TFileHandledRec::kUTF8At})
    if (thisfile.View().Byte(at) != AllFileHandledInfo.View().Byte(at)) mixed_text_formats = true;
}

void TCorvaneholder::StartProcessUsingTextTagHandler() {
  if (TextTagHandler) TextTagHandler->ClearBeforeMulti_fileProcessing();
}

void TCorvaneholder::ReCheckTags() {
  ApplyLogSettings(GetLogging(), GetTheLogFilename());
  // Refreshed even without a tag handler; reloading the tag settings needs both the handler and
  // the translation list.
  ReplaceTagsWithDescriptions = TagsReplacedWithDescriptions();
  if (TextTagHandler && TextTranslateTagHandler) TextTagHandler->ReloadChangedTagSettings(*TextTranslateTagHandler);
}

bool TCorvaneholder::ToolParsesSourceText() {
  const int32_t t = current_tool_var;
  return t == 0 || t == 1 || t == 3 || t == 4;
}

// ---- window, menu, controller

TIntegerAndBooleanRec TCorvaneholder::TryToGetClientHeightOrWidth(int32_t aScreenMax, bool is_height,
                                                                  int32_t currentPixelsPerInch) const {
  const int32_t height = fCheck.ClientHeight();
  const int32_t width = fCheck.ClientWidth();
  // Both stored sizes must be above 0, even though only one of them is asked for.
  if (height <= 0 || width <= 0) return {};
  int64_t value = is_height ? height : width;
  const int32_t minusStored = fCheck.MinusPixelsPerInch();
  // The stored pixels per inch are kept negated, and a value of 0 or more means no scaling. Adding
  // half the divisor rounds to nearest: 603 stored at -96 and shown at 120 gives (72360 + 48) / 96
  // = 754.
  if (minusStored < 0 && currentPixelsPerInch > 0) {
    const int64_t stored = -static_cast<int64_t>(minusStored);
    value = (value * currentPixelsPerInch + stored / 2) / stored;
  }
  // At most three quarters of the screen. Dividing first keeps the product within range: 1080
  // gives 270 * 3 = 810.
  value = std::min<int64_t>(value, static_cast<int64_t>(aScreenMax / 4) * 3);
  return {static_cast<int32_t>(value), true};
}

void TCorvaneholder::TryToSetAMenuItemChecked(int32_t n, bool Value) {
  // Tags outside the range are ignored, so callers need not check them.
  if (n >= 0 && n <= kLastMenuCheckTag) SetMenuItemChecked(n, Value);
}

void TCorvaneholder::UpdateHubrix(int32_t) { SetSettingsAlteredByTool(current_tool_var, true); }

void TCorvaneholder::HandleScriptProgress(int32_t n, int32_t out_of) {
  // Stored before posting, because the message carries only its code; in the reverse order the
  // receiver could read the previous numbers.
  SetTemp2Longint(n, out_of);
  PostToOwnWindow(kCodeScriptProgress);
}

bool TCorvaneholder::SetProgressShowProc(TShowProgressNOutOfandMessageProc proc) {
  ShowProgressNOutOfandMessageProc = std::move(proc);
  return true;
}

void TCorvaneholder::SetDefaultColumnsVisible(TGridHeaderList& headings) {
  // Columns 0 and 1 are left as they are, and so are those after 20. With five headings the loop
  // covers 2 to 4, and with none, last is -1 and it does not run.
  const int32_t last = std::min(20, headings.Count() - 1);
  for (int32_t i = 2; i <= last; ++i) headings.SetVisible(i, GetDefaultColumnVisible(headings.ListType(), i));
}

void TCorvaneholder::DudTextFile(const TChosenFileDetailsFullRec& D) {
  Corvane_error_dlgs_1::FailedToRead(nullptr, D.FullFilename());
}

// Replaces the earlier hook for all documents, as there is one hook for the whole program.
void SetMenuCheckStatesHook(TMenuCheckStatesHook hook) { MenuCheckStatesHook() = std::move(hook); }

}  // namespace corvane
