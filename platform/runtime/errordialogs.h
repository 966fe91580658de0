// The shared message dialogs, by the names the tools call them. Each formats its text from the
// resource table and goes through the message sink (messages.h); all are skipped while
// Global_run_without_error_messages is set, and questions then take their default answer
// (the answer given after "default" in each comment).
#pragma once

#include <cstdint>
#include <string_view>

namespace corvane {

namespace Corvane_error_dlgs_1 {

// Questions.
bool AreYouSureYouWantTo(void* owner, std::string_view what, int help_context = 0);  // default no
int DoYouWantToOpenBatchFileToSeeIndividualLists(void* owner, std::string_view filename);  // yes/no, default no
// The changed list kinds as text; answers yes, no or cancel, default no.
int DoYouWantToSave(void* owner, std::string_view main_filename, std::string_view list_kinds);
bool NoTextsChosenSoUseThese(void* owner, std::string_view main_filename, int64_t texts);  // default yes
bool OKtoDelete(void* owner, std::string_view what, int help_context = 0);  // default no
bool OKtoReplaceWithNewVersion(void* owner, std::string_view filename);  // default no
// Offers yes, no, no to all and yes to all; default no.
int OKtoSaveXInUnicode(void* owner, std::string_view filename);
// Yes asks to stop; default no.
int RefCorpusAndKWMismatch(void* owner, std::string_view filename, int64_t matched, int64_t rows);
bool AssumeTextFileXIsInUnicodeQ(void* owner, std::string_view filename);  // default no
bool OpenFileInBrowserOrNotepad(void* owner, std::string_view filename);  // default no
// OK or cancel; default OK.
int SearchFailedToFindAnyMoreX(void* owner, std::string_view word);

// Notices.
void CantComputeKWSIfDifferentLanguages(void* owner);
void CantMergeWithSameFile(void* owner, std::string_view filename);
void CollocateAssociationNotComputed(void* owner);
void DataPartlyObscured(void* owner);
void FailedToFind(void* owner, std::string_view filename);
void FailedToRead(void* owner, std::string_view filename);
void FailedToSave(void* owner, std::string_view filename);
void IsntACurrentCorvaneFile(void* owner, std::string_view filename);
void IsntCorvaneFile(void* owner, std::string_view filename);
void LimitOfConcordanceEntriesReached(void* owner, int64_t limit);
void LimitOfKeywordEntriesReached(void* owner, int64_t obtained, int64_t max_wanted);
void LimitOfKeywordLinksReached(void* owner, int64_t limit);
// The clashing item's caption may be empty.
void MenuShortcutAlreadyInUse(void* owner, std::string_view shortcut, std::string_view name,
                              std::string_view clashing_caption);
void NoKeyWordLinksFound(void* owner);
void NoKeyWordsFound(void* owner);
void NoPrinterInstalled(void* owner);
void NoReferenceCorpus(void* owner, std::string_view filename = {});
void NotImplemented(void* owner);
void ProvideAFilenameOrCancel(void* owner);
// The tool's name may be empty.
void WrongToolForFile(void* owner, std::string_view filename, std::string_view tool_name = {});
void StoppedWhenProcessingX(void* owner, std::string_view what);
void NoLemmaList(void* owner);
void SearchFailedToFindTryAsterisk(void* owner, std::string_view word);
void PleaseMakeAChoiceForXAction(void* owner, std::string_view action);

}  // namespace Corvane_error_dlgs_1

namespace Corvane_error_dlgs_2 {

// Questions.
bool CancelAsSomeSourceTextsNotFound(void* owner, int64_t existing, int64_t total);  // true: cancel; default no
int ConfirmOK(void* owner, std::string_view text, int help_context = 0);  // yes/no, default no
bool CopyResultsToExcelToo(void* owner, int help_context = 0);  // default no
bool EscapePressedWantToQuit(void* owner);  // default no
bool FinishThisProcessFirst(void* owner);  // default yes
bool OKToDoX(void* owner, std::string_view what, int help_context = 0);  // default no
bool OKToUseTempDirAsTempDrive(void* owner, std::string_view folder);  // default yes
bool TreatTagsAsPrefixInQ(void* owner, std::string_view list_type_name);  // default no

// Notices.
void AnyWordsNotPresentInXPercentOfTextFilesIgnored(void* owner, int64_t min_texts, int64_t texts, double percent);
void CancellingAsNoneOfTheSourceTextsFound(void* owner, int64_t total);
void CannotWriteToXFolder(void* owner, std::string_view folder);
void KeyWordsFoundLessThanNPercentMatches(void* owner, double percent);
void KeyWordsNotFullLemmaProcessing(void* owner);
void KeyWordsPlotIsOneTextFileOnly(void* owner);
void NoKWDBEntries(void* owner);
void NotAValidCVFile(void* owner, std::string_view filename);
void NotApplicableExplanation(void* owner);
void NotEnoughX(void* owner, std::string_view what, int help_context = 0);
void ReportedAFact(void* owner, std::string_view text, int help_context = 0);
void WarnAboutAndRecommend(void* owner, std::string_view caption, std::string_view text, int help_context = 0);

}  // namespace Corvane_error_dlgs_2

namespace Corvane_error_dlgs_3 {

// Offers to open the saved file; on yes it is shown (TryToShow). Default no.
bool SavedOKOpenNow(void* owner, std::string_view filename);

}  // namespace Corvane_error_dlgs_3

}  // namespace corvane
