// The start wizard.
#include "toolwindow/startwizardk.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/perusedir.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/chosenfilenameedit.h"
#include "toolwindow/helpcontext.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Builds the wizard's two pages, checks the names in its file edits and turns an accepted choice
// into a TWizardStartRequest. The refusal functions answer an empty text for a usable choice;
// UpdateButtons turns their answers into enabled buttons, and the click handlers ask again, since
// files can vanish in between. GatherChosenFiles then fills fTheFilesChosen and zips_chosen, which
// PostAndClose copies into the request, so it has to succeed before PostAndClose is called. The
// request is queued before the dialog closes and reaches OnStartComputing from the event loop.
constexpr int32_t kHelpWizard = 2210;
constexpr int32_t kHelpBatch = 2730;
constexpr int32_t kHelpDatabase = 2270;

// The length is passed on because a string_view need not end in a null character.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A bare name such as a.lst has no parent path and gives ""; pointAt in the constructor ignores
// that value.
std::string FolderOf(const std::string& file) { return fs::path(file).parent_path().string(); }

// Two names of one file (links and "." or ".." steps resolved as far as the file system allows).
bool SameFile(const std::string& a, const std::string& b) {
  // The error codes keep weakly_canonical from throwing. It resolves the part of a path that
  // exists and normalises the rest, so a missing file can still be compared.
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(a, ea);
  const fs::path cb = fs::weakly_canonical(b, eb);
  // When either name fails to resolve, both are compared as plain text, so a resolved path is
  // never set against an unresolved one. Here a/../b.lst still equals b.lst, but links are not
  // seen through.
  if (ea || eb) return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
  return ca == cb;
}

// Looks at the last part of the path only. The walk below tests just what lies under the chosen
// folder, so that folder may itself have a name starting with a dot.
bool Hidden(const fs::path& p) {
  const std::string name = p.filename().string();
  return !name.empty() && name[0] == '.';
}

// The files under the entry's folder (sub-folders included, hidden files and folders left out)
// whose names match the entry's name part, in name order.
std::vector<std::string> ExpandWildcardEntry(const std::string& entry) {
  std::vector<std::string> files;
  const fs::path p(entry);
  const std::string mask = p.filename().string();
  const fs::path folder = p.parent_path();
  std::error_code ec;
  if (mask.empty() || folder.empty() || !fs::is_directory(folder, ec)) return files;
  // Links to folders are not followed, so a link loop cannot trap the walk.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  // The increment that takes an error code does not throw; an error ends the walk and keeps the
  // files found so far.
  for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    // Kept apart from ec, so that one entry whose type cannot be read is passed over without
    // ending the walk.
    std::error_code ignored;
    if (Hidden(e.path())) {
      // Must come before the loop's increment, which would otherwise step into the hidden folder;
      // continue alone skips only the folder's own entry.
      if (e.is_directory(ignored)) it.disable_recursion_pending();
      continue;
    }
    if (!e.is_regular_file(ignored)) continue;
    if (TPeruseDir::MatchesMasks(e.path().filename().string(), mask)) files.push_back(e.path().string());
  }
  // The file system hands out entries in no fixed order; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

// Sorted without regard to case (ties in byte order); a name given twice is kept once.
void SortAndUnique(std::vector<std::string>& files) {
  // Normalised before sorting, so that a/./x.lst and a/x.lst become the same text and count as one
  // name.
  for (std::string& f : files) f = fs::path(f).lexically_normal().string();
  // The byte-order tie-break is needed because unique drops only neighbours that are equal.
  // Without it A.lst, a.lst, A.lst would all tie and could stay in that order, keeping A.lst
  // twice. Names that differ only in case are both kept.
  std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
    const int c = Q(a).compare(Q(b), Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  files.erase(std::unique(files.begin(), files.end()), files.end());
}

// Every file of a list exists, else the refusal naming the first missing one.
std::string MissingFileRefusal(const std::vector<std::string>& files, std::string_view what) {
  // An empty list also gives "", so the callers test for an empty list first.
  for (const std::string& f : files)
    if (!DriveAndFileExist(f)) return FormatText("The {0} {1} cannot be found.", {what, f});
  return {};
}

// Checks only the folder of a mask, not whether anything matches: UpdateButtons comes here at
// every change, and walking the sub-folders is left to GatherChosenFiles.
std::string MissingFolderRefusal(const std::string& entry) {
  const std::string folder = FolderOf(entry);
  if (DriveAndFolderExist(folder)) return {};
  return FormatText("The folder of {0} cannot be found.", {entry});
}

bool AnyZip(const std::vector<std::string>& files) {
  return std::any_of(files.begin(), files.end(), [](const std::string& f) { return IsAZipFile(f); });
}

// The only entry, when it holds a wildcard.
bool WildcardEntry(const TChosenFileNameEdit& edit) { return edit.HasWildcards() && edit.FileNames().size() == 1; }

std::string WordListFilter() {
  // Qt's file dialogs separate the filters with ;; and take the patterns from the brackets. The
  // extension is joined straight to the star, so its leading dot is needed here, whereas
  // DefaultExt is given it without one.
  return "Word lists (*" + DefaultExtFromListType(kListWordList) + ");;Zip archives (*.zip);;All files (*)";
}

std::string KeyWordBatchFilter() {
  const std::string kws = "*" + DefaultExtFromListType(kListKeyWords);
  return "Key-word lists and batch archives (" + kws + " *.zip);;Key-word lists (" + kws +
         ");;Zip archives (*.zip);;All files (*)";
}

std::string WithoutDot(std::string ext) {
  // Takes off one leading dot: .lst becomes lst, while lst and "" stay as they are.
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  return ext;
}

QLabel* WrappedLabel(const char* text, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// The edits, buttons, settings label and tabs are created without a parent; the layouts they are
// added to give them one, and that parent then owns and deletes them.
TFormStartWizardK::TFormStartWizardK(QWidget* parent)
    : TFormCVWizard(parent),
      fRefCorpus(new TChosenFileNameEdit(TChosenFileNameEdit::kOneFile)),
      fTexts(new TChosenFileNameEdit(TChosenFileNameEdit::kSeveralFiles)),
      fKWDbase(new TChosenFileNameEdit(TChosenFileNameEdit::kSeveralFiles)),
      fMake1(new QPushButton(QStringLiteral("Make a keyword list now"))),
      fMakeBatch(new QPushButton(QStringLiteral("Make a batch now"))),
      fSwap(new QPushButton(QStringLiteral("Swap"))),
      fKWDatabase(new QPushButton(QStringLiteral("Make a database now"))),
      fKWMultiKDB(new QPushButton(QStringLiteral("Make multiple databases now"))),
      fHelp(new QPushButton(QStringLiteral("Help"))),
      fLabelSettings(new QLabel),
      fPages(new QTabWidget) {
  setWindowTitle(QStringLiteral("Getting Started..."));
  setWindowFlag(Qt::Tool, true);
  SetHelpContext(this, kHelpWizard);
  fLabelSettings->setWordWrap(true);

  // "Key words"
  auto* pageKWs = new QWidget;
  SetHelpContext(pageKWs, kHelpWizard);
  auto* groupLists = new QGroupBox(QStringLiteral("Wordlists"), pageKWs);
  auto* listsLayout = new QVBoxLayout(groupLists);
  listsLayout->addWidget(
      WrappedLabel("To make a keyword list, you need to choose one or more wordlists ...", groupLists));
  listsLayout->addWidget(fTexts);
  listsLayout->addWidget(WrappedLabel("... and a reference corpus wordlist.", groupLists));
  auto* refRow = new QHBoxLayout;
  refRow->addWidget(fRefCorpus, 1);
  refRow->addWidget(fSwap);
  // Adding the row to the group's layout is what gives the reference edit and the Swap button
  // their parent.
  listsLayout->addLayout(refRow);
  auto* groupMake = new QGroupBox(QStringLiteral("Keywords..."), pageKWs);
  auto* makeLayout = new QVBoxLayout(groupMake);
  makeLayout->addWidget(WrappedLabel("You can make one keyword list...", groupMake));
  makeLayout->addWidget(fMake1);
  QLabel* batchText = WrappedLabel("... or a batch of keyword lists, one per wordlist...", groupMake);
  SetHelpContext(batchText, kHelpBatch);
  makeLayout->addWidget(batchText);
  makeLayout->addWidget(fMakeBatch);
  SetHelpContext(fMakeBatch, kHelpBatch);
  auto* kwsLayout = new QVBoxLayout(pageKWs);
  kwsLayout->addWidget(groupLists);
  kwsLayout->addWidget(groupMake);
  // Tabs are numbered in the order they are added, and SetActivePage and ActivePage use the TPage
  // values as those numbers, so this page must stay first and the database page second.
  fPages->addTab(pageKWs, QStringLiteral("Key words"));

  // "KW Database"
  auto* pageDB = new QWidget;
  SetHelpContext(pageDB, kHelpDatabase);
  auto* groupFiles = new QGroupBox(QStringLiteral("KW Files"), pageDB);
  auto* filesLayout = new QVBoxLayout(groupFiles);
  filesLayout->addWidget(WrappedLabel(
      "To make a keyword database, you need to choose lots of key word lists, preferably from a batch file ...",
      groupFiles));
  filesLayout->addWidget(fKWDbase);
  auto* groupDB = new QGroupBox(QStringLiteral("Database..."), pageDB);
  auto* dbLayout = new QVBoxLayout(groupDB);
  dbLayout->addWidget(fKWDatabase);
  dbLayout->addWidget(fKWMultiKDB);
  auto* dbPageLayout = new QVBoxLayout(pageDB);
  dbPageLayout->addWidget(groupFiles);
  dbPageLayout->addWidget(groupDB);
  fPages->addTab(pageDB, QStringLiteral("KW Database"));

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(fLabelSettings, 1);
  bottom->addWidget(fHelp);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(fPages);
  layout->addLayout(bottom);

  // The file edits: study lists and reference corpus from tool 0's folder, with its filter and
  // extension; key-word lists with the batch filter of this tool.
  const std::string wordListExt = WithoutDot(DefaultExtFromListType(kListWordList));
  for (TChosenFileNameEdit* edit : {fTexts, fRefCorpus}) {
    edit->InitialFolder = GetDefaultFolder(kToolWordList);
    edit->Filter = WordListFilter();
    edit->DefaultExt = wordListExt;
  }
  fRefCorpus->Title = "Reference Corpus";
  fTexts->Title = "Choose wordlists";
  fKWDbase->Title = "Choose key word lists";
  fKWDbase->InitialFolder = GetDefaultFolder(kToolKeyWords);
  fKWDbase->Filter = KeyWordBatchFilter();
  fKWDbase->DefaultExt = WithoutDot(DefaultExtFromListType(kListKWDatabase));

  // Opening one edit's dialog points the other at a folder the user has just used.
  // An empty edit leaves the other's folder as it was.
  const auto pointAt = [](TChosenFileNameEdit* edit, const std::string& folder) {
    if (!folder.empty()) edit->InitialFolder = folder;
  };
  // pointAt is local to the constructor and the handlers outlive it, so each handler holds its own
  // copy.
  fRefCorpus->OnDialogExecute = [this, pointAt] { pointAt(fTexts, ReferenceFolder()); };
  fTexts->OnDialogExecute = [this, pointAt] { pointAt(fRefCorpus, FolderOf(fTexts->FileName())); };
  fKWDbase->OnDialogExecute = [this, pointAt] { pointAt(fTexts, ReferenceFolder()); };
  for (TChosenFileNameEdit* edit : {fRefCorpus, fTexts, fKWDbase}) edit->OnChange = [this] { UpdateButtons(); };

  // Connected after the pages are in place, because adding the first tab already emits
  // currentChanged.
  QObject::connect(fPages, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
  QObject::connect(fSwap, &QPushButton::clicked, this, [this] { ElPopupButtonSwapClick(); });
  QObject::connect(fMake1, &QPushButton::clicked, this, [this] { Make1ButtonClick(); });
  QObject::connect(fMakeBatch, &QPushButton::clicked, this, [this] { MakeBatchButtonClick(); });
  QObject::connect(fKWDatabase, &QPushButton::clicked, this, [this] { ButtonKWDatabaseClick(fKWDatabase); });
  QObject::connect(fKWMultiKDB, &QPushButton::clicked, this, [this] { ButtonKWDatabaseClick(fKWMultiKDB); });
  QObject::connect(fHelp, &QPushButton::clicked, this, [this] { ButtonHelpClick(); });
  UpdateButtons();
}

void TFormStartWizardK::SetReferenceCorpus(const std::string& file) { fRefCorpus->SetFileNames({file}); }
std::string TFormStartWizardK::ReferenceCorpus() const { return fRefCorpus->FileName(); }
void TFormStartWizardK::SetStudyLists(const std::vector<std::string>& files) { fTexts->SetFileNames(files); }
// Passes on the text as typed, such as a folder and a mask, where SetStudyLists takes a list of
// names.
void TFormStartWizardK::SetStudyEntry(const std::string& entry) { fTexts->SetText(entry); }
std::vector<std::string> TFormStartWizardK::StudyLists() const { return fTexts->FileNames(); }
void TFormStartWizardK::SetDatabaseLists(const std::vector<std::string>& files) { fKWDbase->SetFileNames(files); }
void TFormStartWizardK::SetDatabaseEntry(const std::string& entry) { fKWDbase->SetText(entry); }
void TFormStartWizardK::SetActivePage(TPage page) { fPages->setCurrentIndex(page); }
TFormStartWizardK::TPage TFormStartWizardK::ActivePage() const {
  // Any index but the database page's counts as the key-words page, including the -1 of a tab
  // widget without a current tab.
  return fPages->currentIndex() == kPageKWDB ? kPageKWDB : kPageKeyWords;
}

std::string TFormStartWizardK::ReferenceFolder() const { return FolderOf(fRefCorpus->FileName()); }

// The checks run in an order that later ones rely on: the list of references is known to hold one
// name before front is taken, and the study files are known to exist before they are compared with
// the reference corpus.
std::string TFormStartWizardK::KeyWordsRefusal() const {
  const std::vector<std::string> refs = fRefCorpus->FileNames();
  if (refs.empty()) return "Choose the reference corpus word list.";
  if (refs.size() > 1) return "Choose only one reference corpus word list.";
  const std::string& ref = refs.front();
  if (!DriveAndFileExist(ref)) return FormatText("The reference corpus {0} cannot be found.", {ref});
  const std::vector<std::string> studies = fTexts->FileNames();
  if (studies.empty()) return "Choose one or more study word lists.";
  // The files behind a mask are not known yet, so the test for the reference corpus among them is
  // skipped here; GatherChosenFiles takes it out of the matches instead.
  if (WildcardEntry(*fTexts)) return MissingFolderRefusal(studies.front());
  if (std::string missing = MissingFileRefusal(studies, "study word list"); !missing.empty()) return missing;
  for (const std::string& s : studies)
    if (SameFile(s, ref))
      return FormatText("The reference corpus {0} is also among the study word lists: choose it as the reference "
                        "corpus only.",
                        {ref});
  return {};
}

std::string TFormStartWizardK::BatchRefusal() const {
  if (std::string refusal = KeyWordsRefusal(); !refusal.empty()) return refusal;
  const std::vector<std::string> studies = fTexts->FileNames();
  if (studies.size() > 1 || WildcardEntry(*fTexts) || AnyZip(studies)) return {};
  return "A batch needs several study word lists, a zip archive of them, or a folder and a mask such as *.lst.";
}

std::string TFormStartWizardK::DatabaseRefusal() const {
  const std::vector<std::string> files = fKWDbase->FileNames();
  if (files.empty()) return "Choose the key-word lists of the database.";
  // A mask is accepted once its folder exists, however few files it may turn out to match.
  if (WildcardEntry(*fKWDbase)) return MissingFolderRefusal(files.front());
  if (std::string missing = MissingFileRefusal(files, "key-word list"); !missing.empty()) return missing;
  if (files.size() > 1 || AnyZip(files)) return {};
  return "A key-word database needs several key-word lists, a zip archive of them, or a folder and a mask such as "
         "*.kws.";
}

std::string TFormStartWizardK::MultiDatabaseRefusal() const {
  if (std::string refusal = DatabaseRefusal(); !refusal.empty()) return refusal;
  // Adds one rule to DatabaseRefusal: names chosen one by one do not do, so a.zip with b.zip is
  // refused here although it is enough for a single database.
  if (WildcardEntry(*fKWDbase)) return {};
  return "One database per zip archive needs a folder and a mask, such as *.zip, in place of the key-word lists.";
}

void TFormStartWizardK::UpdateButtons() {
  const bool make1 = KeyWordsRefusal().empty();
  fMake1->setEnabled(make1);
  // The reference edit takes one file, so a swap is offered only when the study side holds exactly
  // one name and no mask; make1 already means that it is not empty.
  fSwap->setEnabled(make1 && !fTexts->HasWildcards() && fTexts->FileNames().size() < 2);
  fMakeBatch->setEnabled(make1 && ActivePage() == kPageKeyWords && BatchRefusal().empty());
  // The page is tested first, so the database files are not looked up on disk while the other page
  // is showing.
  const bool database = ActivePage() == kPageKWDB && DatabaseRefusal().empty();
  fKWDatabase->setEnabled(database);
  fKWMultiKDB->setEnabled(database && MultiDatabaseRefusal().empty());

  QStringList lines;
  const size_t texts = fTexts->FileNames().size();
  // Reads the state set just above, so the summary has to be built after the setEnabled calls.
  if (fKWMultiKDB->isEnabled())
    lines << Q(FormatResource(R::CVProcessingNmanyFiles, fKWDbase->FileNames().size()));
  else if (texts > 0)
    lines << Q(FormatResource(R::CVProcessingNmanyFiles, texts));
  else
    lines << QString();
  const TTextsett_rec32 text = GetTextSettings();
  lines << Q(U8(text.Get(TTextsett_rec32::LanguageName)));
  const CV_keywords_settings_type32 kw = GetKeywordsSettings();
  lines << Q(FormatResource(R::CVMinimumFloatIs, Res(R::CVBIC_Score), kw.Get(CV_keywords_settings_type32::min_BIC)));
  if (kw.Get(CV_keywords_settings_type32::texts_not_tokens))
    lines << Q(FormatResource(R::CVProcedureEquals, Res(R::CVTextDispersion)));
  fLabelSettings->setText(lines.join(QLatin1Char('\n')));
}

bool TFormStartWizardK::GatherChosenFiles(int32_t mode) {
  // Cleared before any check, so a refused choice leaves an empty list and no zips, not those of
  // an earlier call.
  fTheFilesChosen.clear();
  zips_chosen = 0;
  std::vector<std::string> files;
  if (mode == 1) {
    if (std::string refusal = KeyWordsRefusal(); !refusal.empty()) {
      Refuse(refusal);
      return false;
    }
    const std::string ref = fRefCorpus->FileName();
    const bool wildcard = WildcardEntry(*fTexts);
    if (wildcard) {
      const std::string entry = fTexts->FileName();
      files = ExpandWildcardEntry(entry);
      // A mask may reach the reference corpus too; it is no study list.
      std::erase_if(files, [&](const std::string& f) { return SameFile(f, ref); });
      // Tested after the removal: a mask whose only match is the reference corpus is refused as
      // finding nothing.
      if (files.empty()) {
        Refuse(FormatText("No study word list matches {0}.", {entry}));
        return false;
      }
    } else {
      files = fTexts->FileNames();
    }
    // Settings are written only from here on, when no refusal can follow, so a refused choice
    // leaves them unchanged.
    SetKeywordsSettingsReferenceCorpus(ref);
    // Done before the list is sorted, so the user's order counts: b/x.lst followed by a/y.lst
    // stores folder b and last file a/y.lst. A mask leaves the stored folder and file as they
    // were.
    if (!wildcard) {
      SetDefaultFolder(kToolWordList, FolderOf(files.front()));
      SetLastMainToolFileName(kToolWordList, files.back());
    }
    fTexts->InitialFolder = GetDefaultFolder(kToolWordList);
  } else if (mode == 2) {
    // Database files are gathered without storing anything in the settings.
    if (std::string refusal = DatabaseRefusal(); !refusal.empty()) {
      Refuse(refusal);
      return false;
    }
    if (WildcardEntry(*fKWDbase)) {
      const std::string entry = fKWDbase->FileName();
      files = ExpandWildcardEntry(entry);
      if (files.empty()) {
        Refuse(FormatText("No key-word list matches {0}.", {entry}));
        return false;
      }
    } else {
      files = fKWDbase->FileNames();
    }
  } else {
    // An unknown mode fails without a message, leaving the list empty.
    return false;
  }
  SortAndUnique(files);
  // Counted once the list is final: a zip named twice is one zip.
  zips_chosen = static_cast<int32_t>(std::count_if(files.begin(), files.end(), [](const std::string& f) {
    return IsAZipFile(f);
  }));
  fTheFilesChosen = std::move(files);
  return true;
}

void TFormStartWizardK::ElPopupButtonSwapClick() {
  fRefCorpus->SwapWith(*fTexts);
  UpdateButtons();
}

void TFormStartWizardK::Make1ButtonClick() {
  if (!GatherChosenFiles(1)) return;
  // Several study files still make one request with WParam 0; their number is not looked at here.
  PostAndClose(0, kStartKeyWords);
}

void TFormStartWizardK::MakeBatchButtonClick() {
  // Asked separately because GatherChosenFiles checks only KeyWordsRefusal, which a single plain
  // list passes.
  if (std::string refusal = BatchRefusal(); !refusal.empty()) {
    Refuse(refusal);
    return;
  }
  if (!GatherChosenFiles(1)) return;
  // zips_chosen is the count GatherChosenFiles has just made: a.zip with b.lst counts 1 and posts
  // 1, a.zip with b.zip counts 2 and posts 2.
  PostAndClose(zips_chosen >= 2 ? 2 : 1, kStartKeyWords);
}

void TFormStartWizardK::ButtonKWDatabaseClick(const QPushButton* sender) {
  // Any sender other than the multiple-database button, null included, asks for a single database.
  const bool multiple = sender == fKWMultiKDB;
  if (multiple) {
    if (std::string refusal = MultiDatabaseRefusal(); !refusal.empty()) {
      Refuse(refusal);
      return;
    }
  }
  if (!GatherChosenFiles(2)) return;
  PostAndClose(multiple ? 2 : 1, kStartKWDatabase);
}

void TFormStartWizardK::ButtonHelpClick() {
  // The handler may be unset, and calling an empty std::function throws.
  if (OnHelp) OnHelp(kHelpTopic);
}

void TFormStartWizardK::PostAndClose(int32_t wparam, int32_t lparam) {
  TWizardStartRequest request;
  request.WParam = wparam;
  request.LParam = lparam;
  // The files are copied, so the waiting request does not change if the wizard gathers another
  // choice before it is delivered.
  request.Files = fTheFilesChosen;
  if (lparam == kStartKeyWords) request.ReferenceCorpus = fRefCorpus->FileName();
  request.ZipsChosen = zips_chosen;
  // Handled once the wizard has closed, as a posted message is.
  QMetaObject::invokeMethod(
      this,
      [this, request] {
        // Runs from the event loop, with the wizard as its context object: Qt drops the call if
        // the wizard is destroyed first, so the wizard must outlive its closing until then. The
        // handler is looked up at that moment, not when the request is posted.
        if (OnStartComputing) OnStartComputing(request);
      },
      Qt::QueuedConnection);
  done(QDialog::Accepted);
}

void TFormStartWizardK::Refuse(const std::string& reason) {
  ShowNotice(TMessageKind::kWarning, reason, this, kHelpWizard);
  // The refusal may come from a file that vanished after the buttons were last set, so they are
  // worked out again.
  UpdateButtons();
}

// Each showing starts on the key-words page with the stored names, replacing what the study and
// reference edits held; the database edit keeps its entry.
void TFormStartWizardK::FormShow() {
  fLabelSettings->clear();
  fPages->setCurrentIndex(kPageKeyWords);
  // GatherChosenFiles stores only the last of the named study lists, so after a choice of several
  // just that one comes back.
  fTexts->SetFileNames({GetLastMainToolFileName(kToolWordList)});
  fRefCorpus->SetFileNames({GetKeywordsSettingsReferenceCorpus()});
  UpdateButtons();
  // The base class's part runs last, when the edits and buttons are already filled in.
  TFormCVWizard::FormShow();
}

}  // namespace corvane
