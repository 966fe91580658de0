// The shared message dialogs: each a text from the resource table, sent through the sink.
#include "platform/runtime/errordialogs.h"

#include "platform/runtime/fileutils.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"

namespace corvane {

namespace {

// Every notice here ends in this call, which fills one message and hands it to the sink. The owner
// is passed along untouched, and no answer comes back.
void Notice(void* owner, TMessageKind kind, std::string text, int help_context = 0, std::string caption = {}) {
  TMessage m;
  m.kind = kind;
  m.caption = std::move(caption);
  m.text = std::move(text);
  m.help_context = help_context;
  m.owner = owner;
  ShowNotice(m);
}

// These three wrappers fix the message kind and leave the caption empty.
void Info(void* owner, std::string text, int help_context = 0) {
  Notice(owner, TMessageKind::kInformation, std::move(text), help_context);
}
void Warn(void* owner, std::string text, int help_context = 0) {
  Notice(owner, TMessageKind::kWarning, std::move(text), help_context);
}
void Error(void* owner, std::string text, int help_context = 0) {
  Notice(owner, TMessageKind::kError, std::move(text), help_context);
}

// The counterpart of Notice for questions. It returns the raw answer code, so callers offering
// more than two choices can tell them apart. The default should be one of the buttons offered,
// since it can come back without anyone having been asked.
int Ask(void* owner, std::string text, TAnswerButtons buttons, int default_answer, int help_context = 0) {
  TMessage m;
  m.kind = TMessageKind::kQuestion;
  m.caption = std::string(Res(R::MsgConfirm));
  m.text = std::move(text);
  m.help_context = help_context;
  m.owner = owner;
  return AskQuestion(m, buttons, default_answer);
}

// Reduces the answer to yes or not yes: everything but the two yes codes gives false. It suits
// yes/no questions; an OK or Cancel answer would lose its meaning here.
bool AskBool(void* owner, std::string text, bool default_yes, int help_context = 0) {
  const int a = Ask(owner, std::move(text), TAnswerButtons::kYesNo, default_yes ? kAnswerYes : kAnswerNo, help_context);
  return a == kAnswerYes || a == kAnswerYesToAll;
}

// A phrase that goes into "OK to ...?" loses its own question mark.
std::string_view WithoutQuestionMark(std::string_view s) {
  while (!s.empty() && (s.back() == '?' || s.back() == ' ')) s.remove_suffix(1);
  // Question marks and spaces are cut in any mix, so "delete it ? " becomes "delete it", and a
  // text of nothing else becomes empty. The result is still a view of the caller's text and must
  // be used while that text lives.
  return s;
}

}  // namespace

namespace Corvane_error_dlgs_1 {

// The default is no, so a run with messages turned off doesn't get consent by silence.
bool AreYouSureYouWantTo(void* owner, std::string_view what, int help_context) {
  return AskBool(owner, FormatResource(R::DlgAreYouSureYouWantTo, WithoutQuestionMark(what)), false, help_context);
}

// Returns an answer code, not a truth value, so compare it with kAnswerYes.
int DoYouWantToOpenBatchFileToSeeIndividualLists(void* owner, std::string_view filename) {
  return Ask(owner, FormatResource(R::DlgDoYouWantToOpenBatchFileToSeeIndividualLists, filename), TAnswerButtons::kYesNo,
             kAnswerNo);
}

// Cancel has to stay distinct from no, which is why the code is returned whole. With messages off
// the caller gets no, not cancel.
int DoYouWantToSave(void* owner, std::string_view main_filename, std::string_view list_kinds) {
  return Ask(owner, FormatResource(R::DlgDoYouWantToSave, main_filename, list_kinds), TAnswerButtons::kYesNoCancel,
             kAnswerNo);
}

bool NoTextsChosenSoUseThese(void* owner, std::string_view main_filename, int64_t texts) {
  // One of the few questions that default to yes: an unattended run is told to use the texts
  // offered.
  return AskBool(owner, FormatResource(R::DlgNoTextsChosenSoUseThese, main_filename, texts), true);
}

bool OKtoDelete(void* owner, std::string_view what, int help_context) {
  return AskBool(owner, FormatResource(R::DlgOKtoDelete, WithoutQuestionMark(what)), false, help_context);
}

// The file name goes in unchanged, without the question-mark trimming that is used for phrases.
bool OKtoReplaceWithNewVersion(void* owner, std::string_view filename) {
  return AskBool(owner, FormatResource(R::DlgOKtoReplaceWithNewVersion, filename), false);
}

// With four buttons, a caller that tests for kAnswerYes alone would take "yes to all" as a
// refusal. Remembering an "all" answer for later files is left to the caller.
int OKtoSaveXInUnicode(void* owner, std::string_view filename) {
  return Ask(owner, FormatResource(R::DlgOKtoSaveXInUnicode, filename), TAnswerButtons::kYesNoAll, kAnswerNo);
}

// matched and rows have the same type, so swapping them would compile and merely show wrong
// figures.
int RefCorpusAndKWMismatch(void* owner, std::string_view filename, int64_t matched, int64_t rows) {
  return Ask(owner, FormatResource(R::DlgRefCorpusAndKWMismatch, filename, matched, rows), TAnswerButtons::kYesNo,
             kAnswerNo);
}

bool AssumeTextFileXIsInUnicodeQ(void* owner, std::string_view filename) {
  return AskBool(owner, FormatResource(R::DlgAssumeTextFileXIsInUnicodeQ, filename), false);
}

bool OpenFileInBrowserOrNotepad(void* owner, std::string_view filename) {
  return AskBool(owner, FormatResource(R::DlgOpenFileInBrowserOrNotepad, filename), false);
}

// Goes through Ask because the positive answer here is kAnswerOK, which AskBool doesn't count as a
// yes.
int SearchFailedToFindAnyMoreX(void* owner, std::string_view word) {
  return Ask(owner, FormatResource(R::DlgSearchFailedToFindAnyMoreX, word), TAnswerButtons::kOKCancel, kAnswerOK);
}

// Texts without arguments come straight from the table. They are copied into a string because the
// wrappers take ownership of what they show.
void CantComputeKWSIfDifferentLanguages(void* owner) { Warn(owner, std::string(Res(R::DlgCantComputeKWSIfDifferentLanguages))); }
void CantMergeWithSameFile(void* owner, std::string_view filename) {
  Warn(owner, FormatResource(R::DlgCantMergeWithSameFile, filename));
}
void CollocateAssociationNotComputed(void* owner) { Info(owner, std::string(Res(R::DlgCollocateAssociationNotComputed))); }
void DataPartlyObscured(void* owner) { Info(owner, std::string(Res(R::DlgDataPartlyObscured))); }
// Failures with a file are sent as errors, while empty results and reached limits further down are
// information; the kind is the part to choose with care when adding a notice.
void FailedToFind(void* owner, std::string_view filename) { Error(owner, FormatResource(R::DlgFailedToFind, filename)); }
void FailedToRead(void* owner, std::string_view filename) { Error(owner, FormatResource(R::DlgFailedToRead, filename)); }
void FailedToSave(void* owner, std::string_view filename) { Error(owner, FormatResource(R::DlgFailedToSave, filename)); }
void IsntACurrentCorvaneFile(void* owner, std::string_view filename) {
  Error(owner, FormatResource(R::DlgIsntACurrentCorvaneFile, filename));
}
void IsntCorvaneFile(void* owner, std::string_view filename) { Error(owner, FormatResource(R::DlgIsntCorvaneFile, filename)); }
void LimitOfConcordanceEntriesReached(void* owner, int64_t limit) {
  Info(owner, FormatResource(R::DlgLimitOfConcordanceEntriesReached, limit));
}
// Takes both figures, the number obtained first, whereas the other two limit notices show just the
// limit.
void LimitOfKeywordEntriesReached(void* owner, int64_t obtained, int64_t max_wanted) {
  Info(owner, FormatResource(R::DlgLimitOfKeywordEntriesReached, obtained, max_wanted));
}
void LimitOfKeywordLinksReached(void* owner, int64_t limit) {
  Info(owner, FormatResource(R::DlgLimitOfKeywordLinksReached, limit));
}
void MenuShortcutAlreadyInUse(void* owner, std::string_view shortcut, std::string_view name,
                              std::string_view clashing_caption) {
  // An empty caption selects a separate text with two arguments, so the message has no gap where
  // the clashing item would be named.
  Warn(owner, clashing_caption.empty() ? FormatResource(R::DlgMenuShortcutAlreadyInUseNoCaption, shortcut, name)
                                       : FormatResource(R::DlgMenuShortcutAlreadyInUse, shortcut, name, clashing_caption));
}
void NoKeyWordLinksFound(void* owner) { Info(owner, std::string(Res(R::DlgNoKeyWordLinksFound))); }
void NoKeyWordsFound(void* owner) { Info(owner, std::string(Res(R::DlgNoKeyWordsFound))); }
void NoPrinterInstalled(void* owner) { Warn(owner, std::string(Res(R::DlgNoPrinterInstalled))); }
void NoReferenceCorpus(void* owner, std::string_view filename) {
  // A question mark stands in for a missing name, which lets one text serve both cases.
  Warn(owner, FormatResource(R::DlgNoReferenceCorpus, filename.empty() ? std::string_view("?") : filename));
}
void NotImplemented(void* owner) { Info(owner, std::string(Res(R::DlgNotImplemented))); }
void ProvideAFilenameOrCancel(void* owner) { Info(owner, std::string(Res(R::DlgProvideAFilenameOrCancel))); }
void WrongToolForFile(void* owner, std::string_view filename, std::string_view tool_name) {
  // Without a tool name a different text is used, one that takes the file name alone.
  Error(owner, tool_name.empty() ? FormatResource(R::DlgWrongToolForFile, filename)
                                 : FormatResource(R::DlgWrongToolForFileOfTool, filename, tool_name));
}
void StoppedWhenProcessingX(void* owner, std::string_view what) {
  Error(owner, FormatResource(R::DlgStoppedWhenProcessingX, what));
}
void NoLemmaList(void* owner) { Warn(owner, std::string(Res(R::DlgNoLemmaList))); }
// Tells the user and returns at once; the question about a failed search, which waits for OK or
// Cancel, is SearchFailedToFindAnyMoreX.
void SearchFailedToFindTryAsterisk(void* owner, std::string_view word) {
  Info(owner, FormatResource(R::DlgSearchFailedToFindTryAsterisk, word));
}
void PleaseMakeAChoiceForXAction(void* owner, std::string_view action) {
  Info(owner, FormatResource(R::DlgPleaseMakeAChoiceForXAction, action));
}

}  // namespace Corvane_error_dlgs_1

namespace Corvane_error_dlgs_2 {

// Yes means stop here, so the default of no tells an unattended run not to cancel over some absent
// texts.
bool CancelAsSomeSourceTextsNotFound(void* owner, int64_t existing, int64_t total) {
  return AskBool(owner, FormatResource(R::DlgCancelAsSomeSourceTextsNotFound, existing, total), false);
}
// The caller's text is shown as it stands, without the resource table or trimming, and the answer
// code is returned rather than a bool.
int ConfirmOK(void* owner, std::string_view text, int help_context) {
  return Ask(owner, std::string(text), TAnswerButtons::kYesNo, kAnswerNo, help_context);
}
bool CopyResultsToExcelToo(void* owner, int help_context) {
  return AskBool(owner, std::string(Res(R::DlgCopyResultsToExcelToo)), false, help_context);
}
bool EscapePressedWantToQuit(void* owner) { return AskBool(owner, std::string(Res(R::DlgEscapePressedWantToQuit)), false); }
// Defaults to yes, the reverse of the escape question above: with messages off, quitting is
// declined but finishing first is accepted.
bool FinishThisProcessFirst(void* owner) { return AskBool(owner, std::string(Res(R::DlgFinishThisProcessFirst)), true); }
// Trimming lets callers pass a phrase with or without its own question mark: "sort the list?" goes
// in as "sort the list".
bool OKToDoX(void* owner, std::string_view what, int help_context) {
  return AskBool(owner, FormatResource(R::DlgOKToDoX, WithoutQuestionMark(what)), false, help_context);
}
// Defaults to yes, so an unattended run accepts the folder it was given.
bool OKToUseTempDirAsTempDrive(void* owner, std::string_view folder) {
  return AskBool(owner, FormatResource(R::DlgOKToUseTempDirAsTempDrive, folder), true);
}
bool TreatTagsAsPrefixInQ(void* owner, std::string_view list_type_name) {
  return AskBool(owner, FormatResource(R::DlgTreatTagsAsPrefixInQ, list_type_name), false);
}

// The percentage is shown as passed in; it isn't worked out from the two counts, so the caller
// must keep the three in agreement.
void AnyWordsNotPresentInXPercentOfTextFilesIgnored(void* owner, int64_t min_texts, int64_t texts, double percent) {
  Info(owner, FormatResource(R::DlgAnyWordsNotPresentInXPercentOfTextFilesIgnored, min_texts, texts, percent));
}
// A warning with no choice, for when no text was found; if some were found,
// CancelAsSomeSourceTextsNotFound asks instead.
void CancellingAsNoneOfTheSourceTextsFound(void* owner, int64_t total) {
  Warn(owner, FormatResource(R::DlgCancellingAsNoneOfTheSourceTextsFound, total));
}
void CannotWriteToXFolder(void* owner, std::string_view folder) {
  Error(owner, FormatResource(R::DlgCannotWriteToXFolder, folder));
}
void KeyWordsFoundLessThanNPercentMatches(void* owner, double percent) {
  Warn(owner, FormatResource(R::DlgKeyWordsFoundLessThanNPercentMatches, percent));
}
void KeyWordsNotFullLemmaProcessing(void* owner) { Info(owner, std::string(Res(R::DlgKeyWordsNotFullLemmaProcessing))); }
void KeyWordsPlotIsOneTextFileOnly(void* owner) { Info(owner, std::string(Res(R::DlgKeyWordsPlotIsOneTextFileOnly))); }
void NoKWDBEntries(void* owner) { Warn(owner, std::string(Res(R::DlgNoKWDBEntries))); }
void NotAValidCVFile(void* owner, std::string_view filename) { Error(owner, FormatResource(R::DlgNotAValidCVFile, filename)); }
void NotApplicableExplanation(void* owner) { Info(owner, std::string(Res(R::DlgNotApplicableExplanation))); }
// Passes a help context on, which most notices here leave at 0.
void NotEnoughX(void* owner, std::string_view what, int help_context) {
  Warn(owner, FormatResource(R::DlgNotEnoughX, what), help_context);
}
void ReportedAFact(void* owner, std::string_view text, int help_context) { Info(owner, std::string(text), help_context); }
// Calls Notice directly because it supplies its own caption, which the Warn wrapper has no way to
// pass.
void WarnAboutAndRecommend(void* owner, std::string_view caption, std::string_view text, int help_context) {
  Notice(owner, TMessageKind::kWarning, std::string(text), help_context, std::string(caption));
}

}  // namespace Corvane_error_dlgs_2

namespace Corvane_error_dlgs_3 {

// Builds its message here instead of using Ask, so the confirm caption is not set.
bool SavedOKOpenNow(void* owner, std::string_view filename) {
  TMessage m;
  m.kind = TMessageKind::kQuestion;
  m.text = FormatResource(R::DlgSavedOKOpenNow, filename);
  m.owner = owner;
  // Anything but a plain yes returns before the file is touched, and that includes the default
  // answer when messages are off.
  if (AskQuestion(m, TAnswerButtons::kYesNo, kAnswerNo) != kAnswerYes) return false;
  TryToShow(std::string(filename));
  // True means that the user said yes. It doesn't show that the file opened, as no result of
  // TryToShow is looked at.
  return true;
}

}  // namespace Corvane_error_dlgs_3

}  // namespace corvane
