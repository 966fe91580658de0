/*
 * Drives the tool window's small dialogs without a user and checks what they show, return and
 * store. WhenShown puts a function in place of the modal loop; it runs inside Execute or
 * ShowModal, plays the user's part, and the dialog's result at its end is what the modal run
 * yields. It must be set before the modal call, and it stays in force until it is replaced or
 * TearDown clears it. Settings, messages, help contexts and history files go to the fixture's
 * memory store, sink, list and temporary folder, so each test reads back there what a dialog did.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

#include <string>
#include <vector>

#include "platform/controller/controllermessages.h"
#include "platform/runtime/resources.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/clipboardformat.h"
#include "toolwindow/generalinputdlg.h"
#include "toolwindow/languagechange.h"
#include "toolwindow/lemmashower.h"
#include "toolwindow/searchreplacefilenames.h"
#include "toolwindow/setcolumnedit.h"
#include "toolwindow/smalldialogsettings.h"
#include "toolwindow/tests/smalldialogs_test_support.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The resource text is copied into a std::string first, so that fromUtf8 gets a terminated buffer;
// the temporary lives until the conversion is done.
QString ResQ(R id) { return QString::fromUtf8(std::string(Res(id)).c_str()); }

// ---- the input box

class GeneralInputDlgTest : public testing::TSmallDialogTest {};

// One dialog serves all the entries, so each answer must come from the latest value alone, with
// nothing left over from the entry before.
TEST_F(GeneralInputDlgTest, ValueAsIntegerIsTheWholeNumberOrMinusOne) {
  struct TCase {
    const char* entry;
    int32_t expected;
  };
  // Blanks around the number and a leading plus are accepted, but the whole entry has to be a
  // number: "12a" gives -1, not 12. 2147483647 is the largest int32_t, so 2147483648, one more,
  // gives -1 instead of wrapping round.
  const TCase cases[] = {{"", -1},     {"abc", -1},        {"12", 12},         {" 7 ", 7},
                         {"-5", -5},   {"3.5", -1},        {"12a", -1},        {"2147483647", 2147483647},
                         {"2147483648", -1}, {"+8", 8},    {"0", 0}};
  TGeneralInputDlg dlg;
  for (const TCase& c : cases) {
    dlg.SetValue(QString::fromUtf8(c.entry));
    EXPECT_EQ(dlg.ValueAsInteger(), c.expected) << "\"" << c.entry << "\"";
  }
}

// The function given to WhenShown runs inside Execute, so it sees the prompt, value and help
// context as a user would, and can change the value before OK is clicked.
TEST_F(GeneralInputDlgTest, ExecuteShowsThePromptAndValueAndAnswersTheButton) {
  TGeneralInputDlg& dlg = GeneralInputDlg();
  EXPECT_EQ(&dlg, &GeneralInputDlg()) << "one dialog for the program";
  EXPECT_EQ(dlg.windowTitle(), "Input");
  QString seenPrompt, seenValue;
  int32_t seenContext = 0;
  WhenShown([&](QDialog&) {
    seenPrompt = dlg.Prompt();
    seenValue = dlg.Value();
    seenContext = dlg.HelpContext();
    dlg.SetValue(QStringLiteral("250"));
    dlg.BtnOK->click();
  });
  // The whole-number overload shows 100 as the text "100". The function then puts 250 in its
  // place, and that is what ValueAsInteger reads after the dialog has closed.
  ASSERT_TRUE(dlg.Execute(QStringLiteral("How many?"), 100, 6130));
  EXPECT_EQ(seenPrompt, "How many?");
  EXPECT_EQ(seenValue, "100");
  EXPECT_EQ(seenContext, 6130);
  EXPECT_EQ(dlg.ValueAsInteger(), 250);
  // OK is neither of the two alternative buttons, so the number stays 0.
  EXPECT_EQ(dlg.BotaoPressed, 0);
  // The history takes the value as it stood at OK: 250 goes in, the offered 100 does not.
  EXPECT_EQ(dlg.History().Recent(), QStringList{"250"});

  // A rejected run must leave the history as it was, so the offered "x" is not in it afterwards.
  WhenShown([&](QDialog& d) { d.reject(); });
  EXPECT_FALSE(dlg.Execute(QStringLiteral("Name?"), QStringLiteral("x"), 0)) << "a dialog closed otherwise is no OK";
  EXPECT_EQ(dlg.History().Recent(), QStringList{"250"});
}

TEST_F(GeneralInputDlgTest, AlternativesShowTheTopicAndTwoButtonsInPlaceOfTheEntry) {
  for (const bool alternatives : {false, true}) {
    TGeneralInputDlg dlg;
    // The flag has to be set before Execute, which brings the controls into line with it for the
    // run.
    dlg.offering_alternatives = alternatives;
    bool entryShown = false, okShown = false, topicShown = false, oneShown = false, twoShown = false;
    WhenShown([&](QDialog&) {
      // isHidden reads the widget's own hidden flag. isVisible would also depend on the dialog
      // being on screen, and here the modal runner does not show it.
      entryShown = !dlg.ComboInput->isHidden();
      okShown = !dlg.BtnOK->isHidden();
      topicShown = !dlg.LabelTopic->isHidden();
      oneShown = !dlg.BtnOne->isHidden();
      twoShown = !dlg.BtnTwo->isHidden();
    });
    // Nothing is clicked in this run, so the answer of Execute is of no interest and is dropped.
    dlg.Execute(QStringLiteral("p"), QString(), 0);
    EXPECT_EQ(entryShown, !alternatives);
    EXPECT_EQ(okShown, !alternatives);
    EXPECT_EQ(topicShown, alternatives);
    EXPECT_EQ(oneShown, alternatives);
    EXPECT_EQ(twoShown, alternatives);
  }
}

// The same dialog is asked three times in a row, which shows that the topic stays from run to run
// while the button number does not.
TEST_F(GeneralInputDlgTest, GetAlternativeAnswersTheButtonPressed) {
  TGeneralInputDlg dlg;
  dlg.offering_alternatives = true;
  dlg.SetTopic(QStringLiteral("Which list?"));
  for (const int32_t button : {1, 2}) {
    WhenShown([&](QDialog&) { (button == 1 ? dlg.BtnOne : dlg.BtnTwo)->click(); });
    EXPECT_TRUE(dlg.GetAlternative(QStringLiteral("Choose"), 0));
    EXPECT_EQ(dlg.BotaoPressed, button);
    EXPECT_EQ(dlg.Topic(), "Which list?");
  }
  // The run before ended with button 2. A caller that looked at BotaoPressed after this rejected
  // run would take the old 2 for an answer if it were not set back to 0.
  WhenShown([](QDialog& d) { d.reject(); });
  EXPECT_FALSE(dlg.GetAlternative(QStringLiteral("Choose"), 0));
  EXPECT_EQ(dlg.BotaoPressed, 0) << "reset before the dialog shows";
}

TEST_F(GeneralInputDlgTest, HelpShowsTheDialogsOwnContext) {
  TGeneralInputDlg dlg;
  // Help is clicked inside the run. The context given to Execute, 6130, comes out at the help
  // handler that SetUp installed, which adds it to fHelpShown.
  WhenShown([&](QDialog&) { dlg.BtnHelp->click(); });
  dlg.Execute(QStringLiteral("p"), 0, 6130);
  EXPECT_EQ(fHelpShown, std::vector<int32_t>{6130});
}

TEST_F(GeneralInputDlgTest, HistoryIsSortedUniqueAndKeepsTheLatest512) {
  TGeneralInputDlg dlg;
  // This one function stays in force for all 602 runs below, and each OK puts that run's value
  // into the history.
  WhenShown([&](QDialog&) { dlg.BtnOK->click(); });
  // The number is padded to three digits, so 7 becomes "e007" and the order of the texts is also
  // the order of the numbers.
  for (int i = 0; i < 600; ++i) dlg.Execute(QStringLiteral("p"), QStringLiteral("e%1").arg(i, 3, 10, QChar(u'0')), 0);
  // e000 to e087 have gone; e050 comes back as the latest, pushing out e088; e599 is not kept twice.
  dlg.Execute(QStringLiteral("p"), QStringLiteral("e050"), 0);
  // e599 is in the list already, so it moves from its place to the end and nothing is pushed out:
  // the size stays 512.
  dlg.Execute(QStringLiteral("p"), QStringLiteral("e599"), 0);
  const QStringList& recent = dlg.History().Recent();
  ASSERT_EQ(recent.size(), 512);
  EXPECT_EQ(recent.front(), "e089");
  // e089 to e598 are 510 entries and take the places 0 to 509, so e050 stands at 510 and the
  // repeated e599 at 511.
  EXPECT_EQ(recent[510], "e050");
  EXPECT_EQ(recent.back(), "e599");
  ASSERT_EQ(dlg.ComboInput->count(), 512);
  // The drop-down list is sorted by text while Recent() runs from the oldest to the latest, so
  // e050 comes first here although it is nearly the last one used.
  EXPECT_EQ(dlg.ComboInput->itemText(0), "e050");
  EXPECT_EQ(dlg.ComboInput->itemText(1), "e089");
  EXPECT_EQ(dlg.ComboInput->itemText(511), "e599");
}

// ---- the change-language dialog

class FormLangChangeTest : public testing::TSmallDialogTest {
protected:
  // The base SetUp must run first, since it installs the memory store into which the current
  // language is then written.
  void SetUp() override {
    TSmallDialogTest::SetUp();
    TTextsett_rec32 t = GetTextSettings();
    t.Set(TTextsett_rec32::LanguageName, u"English");
    SetTextSettings(t);
    // The poster stands in for the controller: it records each command and answers with
    // fControllerRuns, so a test can play a controller that is not there.
    TFormLangChange::SetCommandPoster([this](uint16_t code, int64_t value) {
      fPosted.push_back({code, value});
      return fControllerRuns;
    });
    SetSendMainFormToBack([this] { ++fSentToBack; });
  }
  // Both hooks are held outside the fixture and capture this, so they are cleared before the
  // fixture object goes; a later call would otherwise reach a dead object.
  void TearDown() override {
    TFormLangChange::SetCommandPoster({});
    SetSendMainFormToBack({});
    TSmallDialogTest::TearDown();
  }

  // The code and value of each command, in the order posted, including those answered with false.
  std::vector<std::pair<uint16_t, int64_t>> fPosted;
  // What the poster answers; a test sets it to false before the dialog tries to send.
  bool fControllerRuns = true;
  int fSentToBack = 0;
};

TEST_F(FormLangChangeTest, ListsTheLanguagesOfTheLanguageFileAndChoosesTheCurrentOne) {
  // The file lists Spanish, German, English, which is neither the order by name nor main language
  // first, so the expected order can only come from sorting.
  const fs::path file = fDir / "languages.txt";
  WriteFile(file,
            "[Spanish]\nlanguage name=Spanish\npreference=alternative language\n\n"
            "[German]\nlanguage name=German\npreference=main language\n\n"
            "[English]\nlanguage name=English\npreference=alternative language\n\n");
  TFormLangChange dlg;
  ASSERT_TRUE(dlg.SetAlternativesFromLanguageFile(file.string()));
  // The main language first, then the others by name.
  EXPECT_EQ(dlg.Alternatives(), (QStringList{"German", "English", "Spanish"}));
  EXPECT_EQ(dlg.ChosenIndex(), 1) << "the text settings' language";
  EXPECT_TRUE(dlg.BtnChange->isEnabled());
}

TEST_F(FormLangChangeTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
  TFormLangChange dlg;
  // A list is in place before the failed read, so that "changes nothing" can be told from "was
  // empty anyway".
  dlg.SetAlternatives(u"French\tEnglish");
  EXPECT_FALSE(dlg.SetAlternativesFromLanguageFile((fDir / "missing.txt").string()));
  EXPECT_EQ(dlg.Alternatives(), (QStringList{"French", "English"}));
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("missing.txt"), std::string::npos);
}

TEST_F(FormLangChangeTest, ALanguageListWithoutTheCurrentLanguageChoosesNothing) {
  TFormLangChange dlg;
  // Empty pieces between and after the tabs are dropped, so the four pieces give two languages.
  // The current language, English, is not among them, which leaves the index at -1 and the button
  // disabled.
  dlg.SetAlternatives(u"French\t\tGerman\t");
  EXPECT_EQ(dlg.Alternatives(), (QStringList{"French", "German"}));
  EXPECT_EQ(dlg.ChosenIndex(), -1);
  EXPECT_FALSE(dlg.BtnChange->isEnabled());
  // A click on a disabled button does nothing, so the handler is called directly to show that it
  // checks the index itself.
  dlg.BtnChangeClick();
  EXPECT_TRUE(fPosted.empty()) << "no index -1 goes to the controller";
}

TEST_F(FormLangChangeTest, ChangeSendsTheChosenIndexToTheController) {
  TFormLangChange& dlg = FormLangChange();
  EXPECT_EQ(dlg.windowTitle(), "Change language");
  dlg.SetCurrentLangTo(QStringLiteral("English"));
  EXPECT_EQ(dlg.EditExisting->text(), "English");
  EXPECT_TRUE(dlg.EditExisting->isReadOnly());
  dlg.SetAlternatives(u"English\tFrench\tGerman");
  WhenShown([&](QDialog&) {
    dlg.SetChosenIndex(2);
    dlg.BtnChange->click();
  });
  EXPECT_TRUE(dlg.ShowModal());
  ASSERT_EQ(fPosted.size(), 1u);
  EXPECT_EQ(fPosted[0].first, kCodeChangeLanguage);
  // The value sent is the zero-based place in the list: 2 is German.
  EXPECT_EQ(fPosted[0].second, 2);
  // The main form is sent to the back once, for the one change that the controller took.
  EXPECT_EQ(fSentToBack, 1);
  // The second run only asks for help, so it replaces the function that clicked Change.
  WhenShown([&](QDialog&) { dlg.BtnHelp->click(); });
  dlg.ShowModal();
  EXPECT_EQ(fHelpShown, std::vector<int32_t>{5390});
}

TEST_F(FormLangChangeTest, ChangeWithoutAControllerIsReportedAndNotAccepted) {
  fControllerRuns = false;
  TFormLangChange dlg;
  dlg.SetAlternatives(u"English\tFrench");
  WhenShown([&](QDialog&) {
    dlg.SetChosenIndex(1);
    dlg.BtnChange->click();
  });
  EXPECT_FALSE(dlg.ShowModal()) << "nobody may wait for a change that will not come";
  // The command was tried once and recorded before the poster answered false. The dialog then
  // stays unaccepted, leaves the main form where it is and names the language in one message.
  EXPECT_EQ(fPosted.size(), 1u);
  EXPECT_EQ(fSentToBack, 0);
  ASSERT_EQ(fSink.Count(), 1u);
  EXPECT_NE(fSink.LastText().find("French"), std::string::npos);
}

// ---- the two-column viewer

class FormLemmaShowerTest : public testing::TSmallDialogTest {
protected:
  // "went" and "gone" share the number 12 so that the sort tests can see what happens to equal
  // numbers.
  static TStringsWithObjects Forms() {
    return {{u"went", 12}, {u"Go", 40}, {u"goes", 7}, {u"gone", 12}, {u"going", 25}};
  }
  // Reads the texts in the model's present row order, which is how a sort shows.
  static std::vector<std::u16string> Texts(const TLemmaShowerModel& m) {
    std::vector<std::u16string> t;
    for (const TStringAndObject& r : m.Rows()) t.push_back(r.fText);
    return t;
  }
};

TEST_F(FormLemmaShowerTest, ShowsTheTextsAndTheirNumbers) {
  TFormLemmaShower& form = FormLemmaShower();
  EXPECT_EQ(form.windowTitle(), "Lemma forms");
  EXPECT_FALSE(form.isModal());
  form.SetTheHeaders({{QStringLiteral("form"), 80}, {QStringLiteral("freq."), 20}});
  form.CopyStringData(Forms());
  // The reference stays good when new data come in: the form refills the same model, as the last
  // check relies on.
  const TLemmaShowerModel& m = form.Model();
  ASSERT_EQ(m.rowCount(), 5);
  EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "form");
  EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "freq.");
  EXPECT_EQ(m.data(m.index(1, 0)).toString(), "Go");
  EXPECT_EQ(m.data(m.index(1, 1)).toString(), "40");
  // The alignment is tested as a bit, so a vertical flag set along with it does no harm.
  EXPECT_TRUE(m.data(m.index(1, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
  EXPECT_EQ(form.Grid->model()->rowCount(), 5);
  form.CopyStringData({{u"be", 3}});
  EXPECT_EQ(m.rowCount(), 1) << "new data replace the shown ones";
}

// Sorting by number must be stable in both directions. In descending order "went" still comes
// before "gone", so the result is not simply the ascending list turned round, which would put
// "gone" first.
TEST_F(FormLemmaShowerTest, SortsEitherColumnBothWays) {
  struct TCase {
    int column;
    Qt::SortOrder order;
    std::vector<std::u16string> expected;
  };
  const TCase cases[] = {
      {0, Qt::AscendingOrder, {u"Go", u"goes", u"going", u"gone", u"went"}},
      {0, Qt::DescendingOrder, {u"went", u"gone", u"going", u"goes", u"Go"}},
      // Equal numbers keep their order.
      {1, Qt::AscendingOrder, {u"goes", u"went", u"gone", u"going", u"Go"}},
      {1, Qt::DescendingOrder, {u"Go", u"going", u"went", u"gone", u"goes"}},
  };
  for (const TCase& c : cases) {
    // A new form for each case: sorting a list already sorted by the case before would let that
    // order decide between equal numbers.
    TFormLemmaShower form;
    form.CopyStringData(Forms());
    form.Model().sort(c.column, c.order);
    EXPECT_EQ(Texts(form.Model()), c.expected) << c.column << "/" << c.order;
  }
}

TEST_F(FormLemmaShowerTest, CopyAndPrintTakeTheWholeText) {
  TFormLemmaShower form;
  form.SetTheHeaders({{QStringLiteral("form"), 80}, {QStringLiteral("freq."), 20}});
  form.CopyStringData({{u"went", 12}, {u"gone", 3}});
  // Tabs part the columns and line breaks the rows, the headers make the first line, and no line
  // break follows the last row.
  const QString whole = QStringLiteral("form\tfreq.\nwent\t12\ngone\t3");
  form.ActionCopy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), whole);
  QString printedCaption, printedText;
  bool printedPlain = false;
  // The hook is static and captures locals by reference, so it is cleared below, before they go
  // out of scope.
  TFormLemmaShower::SetPrintPreviewText([&](const QString& caption, const QString& text, bool plain, bool) {
    printedCaption = caption;
    printedText = text;
    printedPlain = plain;
  });
  // The title is changed before printing because the caption is taken from the window title at
  // that moment.
  form.setWindowTitle(QStringLiteral("Forms of GO"));
  form.ActionPrint->trigger();
  TFormLemmaShower::SetPrintPreviewText({});
  EXPECT_EQ(printedCaption, "Forms of GO");
  EXPECT_EQ(printedText, whole);
  EXPECT_TRUE(printedPlain);
}

// ---- the file-name search and replace

class FormSearchAndReplaceFilenameTest : public testing::TSmallDialogTest {};

// With the choice disabled, the label names path and filename together, whichever button is
// clicked; with it enabled, the label follows the button.
TEST_F(FormSearchAndReplaceFilenameTest, TheSearchLabelFollowsTheChoice) {
  struct TCase {
    bool enabled;
    int32_t within;
    R label;
  };
  const TCase cases[] = {{true, TFormSearchAndReplaceFilename::kWithinPath, R::CVPathToTheFile},
                         {true, TFormSearchAndReplaceFilename::kWithinFilename, R::CVFilename},
                         {false, TFormSearchAndReplaceFilename::kWithinPath, R::CVPathAndFilename},
                         {false, TFormSearchAndReplaceFilename::kWithinFilename, R::CVPathAndFilename}};
  for (const TCase& c : cases) {
    TFormSearchAndReplaceFilename dlg;
    EXPECT_EQ(dlg.Within(), TFormSearchAndReplaceFilename::kWithinPath) << "the path at start";
    dlg.SetWithinEnabled(c.enabled);
    (c.within == TFormSearchAndReplaceFilename::kWithinFilename ? dlg.RadioFilename : dlg.RadioPath)->click();
    EXPECT_EQ(dlg.LabelSearch->text(), ResQ(c.label)) << c.enabled << "/" << c.within;
  }
}

// The dialog does no replacing here. It keeps the texts and the choice after closing, and the
// caller reads them once ShowModal has answered true.
TEST_F(FormSearchAndReplaceFilenameTest, TheCallerReadsBothTextsAndTheChoice) {
  TFormSearchAndReplaceFilename& dlg = FormSearchAndReplaceFilename();
  EXPECT_EQ(dlg.windowTitle(), "Search and Replace -- filenames");
  WhenShown([&](QDialog&) {
    dlg.EditSearch->setText(QStringLiteral("/old/texts"));
    dlg.EditReplacement->setText(QStringLiteral("/new/texts"));
    dlg.RadioFilename->click();
    dlg.BtnOK->click();
  });
  ASSERT_TRUE(dlg.ShowModal());
  EXPECT_EQ(dlg.SearchText(), "/old/texts");
  EXPECT_EQ(dlg.ReplacementText(), "/new/texts");
  EXPECT_EQ(dlg.Within(), TFormSearchAndReplaceFilename::kWithinFilename);
  WhenShown([&](QDialog&) { dlg.BtnCancel->click(); });
  EXPECT_FALSE(dlg.ShowModal());
}

// ---- the set-column entry

class FormSetColumnEditTest : public testing::TSmallDialogTest {};

TEST_F(FormSetColumnEditTest, OnlyAColourFromTheColourListColoursTheEntry) {
  TFormSetColumnEdit dlg;
  EXPECT_EQ(dlg.windowTitle(), ResQ(R::CVEnterSetData));
  // Taken before a colour is dropped, so that the refused drops and the final clearing can be
  // compared with it.
  const QColor base = dlg.Colour();
  QLineEdit other;
  // The source decides, not the colour: the same red is refused from another widget and from no
  // widget at all, and neither try sets ColourChanged.
  EXPECT_FALSE(dlg.ColourDropped(&other, Qt::red));
  EXPECT_FALSE(dlg.ColourDropped(nullptr, Qt::red));
  EXPECT_FALSE(dlg.ColourChanged);
  EXPECT_EQ(dlg.Colour(), base);

  EXPECT_TRUE(dlg.ColourDropped(dlg.ColourList, dlg.ColourList->ColourAt(9)));
  EXPECT_TRUE(dlg.ColourChanged);
  EXPECT_EQ(dlg.Colour(), QColor(Qt::red));
  // Base is the palette role for an entry's background, so the colour is checked where the user
  // sees it as well as in Colour().
  EXPECT_EQ(dlg.ComboCategory->palette().color(QPalette::Base), QColor(Qt::red));

  // Clearing takes back the colour along with the flag; the entry does not stay red.
  dlg.ClearColourChanged();
  EXPECT_FALSE(dlg.ColourChanged);
  EXPECT_EQ(dlg.Colour(), base);
}

TEST_F(FormSetColumnEditTest, ADragFromOutsideIsRefused) {
  TFormSetColumnEdit dlg;
  QMimeData data;
  data.setColorData(QColor(Qt::blue));
  // An event built by hand has no drag source, just as one that comes from another program.
  QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // sendEvent delivers at once and returns when the handlers are done, so the event can be asked
  // for its answer straight away.
  QCoreApplication::sendEvent(dlg.ComboCategory->lineEdit(), &enter);
  EXPECT_FALSE(enter.isAccepted()) << "a drag without the colour list as its source";
  // Qt would not normally deliver a drop after a refused enter. It is sent all the same, to show
  // that the drop is refused in its own right.
  QDropEvent drop(QPointF(1, 1), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(dlg.ComboCategory->lineEdit(), &drop);
  EXPECT_FALSE(dlg.ColourChanged);
}

TEST_F(FormSetColumnEditTest, EnterOrExecuteInTheEntryClosesWithOK) {
  struct TCase {
    int key;
    bool closes;
  };
  const TCase cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Execute, true}, {Qt::Key_A, false}};
  for (const TCase& c : cases) {
    // A new dialog for each key, so that an Accepted left from the key before cannot pass for this
    // one's.
    TFormSetColumnEdit dlg;
    bool accepted = false;
    WhenShown([&](QDialog&) {
      dlg.SetText(QStringLiteral("noun"));
      QKeyEvent key(QEvent::KeyPress, c.key, Qt::NoModifier);
      // The key goes to the line edit inside the combo box, which has the focus when a user types
      // there.
      QCoreApplication::sendEvent(dlg.ComboCategory->lineEdit(), &key);
      accepted = dlg.result() == QDialog::Accepted;
    });
    dlg.ShowModal();
    EXPECT_EQ(accepted, c.closes) << c.key;
  }
}

// The first dialog is gone before the second is made, so the second can know the three entries
// only from the file.
TEST_F(FormSetColumnEditTest, TheEntryHistoryIsKeptInTheUsersFolder) {
  {
    TFormSetColumnEdit dlg;
    EXPECT_EQ(dlg.TheIniName(), (fDir / "set_history.txt").string());
    WhenShown([&](QDialog&) { dlg.BtnOK->click(); });
    for (const char* text : {"verb", "noun", "adjective"}) {
      dlg.SetText(QString::fromUtf8(text));
      EXPECT_TRUE(dlg.ShowModal());
    }
    EXPECT_EQ(dlg.Text(), "adjective");
  }
  TFormSetColumnEdit again;
  // The history comes back in the order of use, oldest first, while the drop-down list has
  // "adjective" at its head.
  EXPECT_EQ(again.History().Recent(), (QStringList{"verb", "noun", "adjective"}));
  ASSERT_EQ(again.ComboCategory->count(), 3);
  EXPECT_EQ(again.ComboCategory->itemText(0), "adjective");
  WhenShown([&](QDialog&) { again.BtnHelp->click(); });
  again.ShowModal();
  EXPECT_EQ(fHelpShown, std::vector<int32_t>{1950});
}

TEST_F(FormSetColumnEditTest, AHistoryFileThatIsNotTextIsLeftAlone) {
  // The length is given because the bytes contain a zero, at which a plain C string would end: 3
  // for "ok" and its line break, 3 odd bytes and 7 letters make 13. The byte 0xFF cannot occur in
  // UTF-8, and the whole file is passed over, the readable "ok" included.
  WriteFile(fDir / "set_history.txt", std::string("ok\n\xff\xfe\x00garbage", 13));
  TFormSetColumnEdit dlg;
  EXPECT_TRUE(dlg.History().Recent().isEmpty());
  EXPECT_EQ(Slurp(fDir / "set_history.txt").size(), 13u) << "the file is not rewritten on opening";
}

// ---- the clipboard-format chooser

class FormChooseClipboardFormatTest : public testing::TSmallDialogTest {};

TEST_F(FormChooseClipboardFormatTest, TakesAndStoresTheFourChoicesAndTheCount) {
  struct TCase {
    bool editable, picture, heading, number;
  };
  const TCase cases[] = {{true, false, true, false}, {false, true, false, true}, {true, true, true, true},
                         {false, false, false, false}};
  for (const TCase& c : cases) {
    TClipboardSettingsRec r;
    r.Set(r.EditableText, c.editable);
    r.Set(r.PictureOfSelection, c.picture);
    r.Set(r.HeadingRow, c.heading);
    r.Set(r.NumberColumn, c.number);
    r.View().SetByte(10, 0x5A);  // a spare byte, carried as it comes
    // The settings must be stored before the dialog is made, since it fills its controls on
    // construction.
    SetClipboardSettings(r);
    SetConcCharactersForTextOnly(300);
    TFormChooseClipboardFormat dlg;
    EXPECT_EQ(dlg.CheckEditableText->isChecked(), c.editable);
    EXPECT_EQ(dlg.CheckPicture->isChecked(), c.picture);
    EXPECT_EQ(dlg.CheckHeadingRow->isChecked(), c.heading);
    EXPECT_EQ(dlg.CheckNumberColumn->isChecked(), c.number);
    EXPECT_EQ(dlg.SpinCharacters->value(), 300);
    // The count matters only for editable text, so its spin box is enabled just when that box is
    // ticked.
    EXPECT_EQ(dlg.SpinCharacters->isEnabled(), c.editable);

    // Every choice turned over, the count changed.
    for (QCheckBox* b : {dlg.CheckEditableText, dlg.CheckPicture, dlg.CheckHeadingRow, dlg.CheckNumberColumn}) b->click();
    // Setting the value from code works on a disabled spin box too. Where the click above has just
    // unticked editable text, the 450 is stored all the same.
    dlg.SpinCharacters->setValue(450);
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    const TClipboardSettingsRec stored = GetClipboardSettings();
    // The first four bytes hold the four choices as 0 or 1. Each box was turned over, so a choice
    // that began as true must now be stored as 0.
    EXPECT_EQ(stored.View().Byte(0), c.editable ? 0 : 1);
    EXPECT_EQ(stored.View().Byte(1), c.picture ? 0 : 1);
    EXPECT_EQ(stored.View().Byte(2), c.heading ? 0 : 1);
    EXPECT_EQ(stored.View().Byte(3), c.number ? 0 : 1);
    // OK has to change the stored record in place; building a new one from the four boxes would
    // lose this byte.
    EXPECT_EQ(stored.View().Byte(10), 0x5A);
    EXPECT_EQ(GetConcCharactersForTextOnly(), 450);
  }
}

TEST_F(FormChooseClipboardFormatTest, UntickingEditableTextDisablesTheCharacterCount) {
  TFormChooseClipboardFormat& dlg = FormChooseClipboardFormat();
  EXPECT_EQ(dlg.windowTitle(), "Choose Clipboard Format");
  EXPECT_EQ(dlg.SpinCharacters->minimum(), 20);
  EXPECT_EQ(dlg.SpinCharacters->maximum(), 100000);
  EXPECT_EQ(dlg.SpinCharacters->singleStep(), 10);
  // Puts the box into a known state first, as the dialog starts from whatever the settings hold.
  dlg.CheckEditableText->setChecked(true);
  EXPECT_TRUE(dlg.SpinCharacters->isEnabled());
  dlg.CheckEditableText->click();
  EXPECT_FALSE(dlg.SpinCharacters->isEnabled());
  dlg.CheckEditableText->click();
  EXPECT_TRUE(dlg.SpinCharacters->isEnabled());
}

// A stored 0 lies below the spin box's minimum of 20, so the box shows 20. If OK simply stored
// what is shown, opening the dialog and confirming it would cut whole lines to 20 characters.
TEST_F(FormChooseClipboardFormatTest, OKKeepsWholeLinesWhenTheCountIsUntouched) {
  SetConcCharactersForTextOnly(0);  // whole concordance lines
  {
    TFormChooseClipboardFormat dlg;
    EXPECT_EQ(dlg.SpinCharacters->value(), 20) << "the nearest count the edit can show";
    dlg.BtnOKClick();
    EXPECT_EQ(GetConcCharactersForTextOnly(), 0);
  }
  TFormChooseClipboardFormat dlg;
  // A real change, from the shown 20 to 120, does replace the stored 0.
  dlg.SpinCharacters->setValue(120);
  dlg.BtnOKClick();
  EXPECT_EQ(GetConcCharactersForTextOnly(), 120);
}

}  // namespace
}  // namespace corvane
