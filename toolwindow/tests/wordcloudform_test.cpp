/*
 * Drives the word cloud window and its options dialog through their own controls and handlers,
 * with a word list of six rows or a short text list as the source. A test loads the settings,
 * computes the cloud and then clicks, moves the mouse or changes a control, and reads the
 * placements, the label, the stored settings or the files written. The settings must be loaded
 * first, since the controls are ignored until then. File name and printer dialogs are replaced by
 * functions, and messages go to a recording sink that also supplies queued answers.
 */
#include "toolwindow/wordcloudform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QSpinBox>
#include <QDoubleSpinBox>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/cvbaseholder.h"
#include "foundation/gridheaderlist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/tests/qttestenvironment.h"
#include "toolwindow/wordcloudoptionsform.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

struct TRow {
  const char16_t* word;
  int32_t freq;
};
// A word list in alphabetical order, as the grid shows it.
const TRow kRows[] = {{u"apple", 3}, {u"bread", 40}, {u"cheese", 12}, {u"dates", 1}, {u"eggs", 25}, {u"figs", 7}};

class WordCloudForm : public testing::TMenuTest {
protected:
  // The sink is in place before the list and the window are built, so whatever they report is
  // recorded in fMessages.
  void SetUp() override {
    TMenuTest::SetUp();
    fSink = std::make_unique<TScopedMessageSink>(&fMessages);
    fList = std::make_unique<TCVWordList>(&fHolder, kListWordList, CurrentSignature(kToolWordList));
    for (const TRow& r : kRows) fList->AddWord(r.word, r.freq, 1);
    fList->SetGridHeadings(CopyOfBaseHeadings(kListWordList));
    fForm = std::make_unique<TFormWordCloud>(nullptr, QSize(900, 700));
  }
  // The window goes before the list because it keeps a plain pointer to the list it shows. The
  // sink is taken out while fMessages, a member, still exists.
  void TearDown() override {
    fForm.reset();
    fList.reset();
    fSink.reset();
    TMenuTest::TearDown();
  }

  // Null when the word was not placed. A new computation replaces the placements, so look the word
  // up again after a refresh or a changed setting.
  const TPlacedCloudWord* Placed(std::u16string_view word) const {
    for (const auto& p : fForm->Cloud().Placements())
      if (p.item.word == word) return &p;
    return nullptr;
  }
  // The words are copied in placement order, so comparing the result checks the order as well as
  // which words are there.
  std::vector<std::u16string> PlacedWords() const {
    std::vector<std::u16string> w;
    for (const auto& p : fForm->Cloud().Placements()) w.push_back(p.item.word);
    return w;
  }

  TRecordingMessageSink fMessages;
  std::unique_ptr<TScopedMessageSink> fSink;
  TCVBaseHolder fHolder;
  std::unique_ptr<TCVWordList> fList;
  std::unique_ptr<TFormWordCloud> fForm;
};

TEST_F(WordCloudForm, AListsCloudTakesItsWordsSizedByTheirFrequency) {
  // The arguments are the smallest and largest frequency, whether the items must be sorted,
  // whether the case may change, and the case code, where 3 leaves words as they are. 1 and 40 are
  // the ends of kRows.
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"Word list cloud from test.lst");
  EXPECT_EQ(fForm->windowTitle().toStdU16String(), u"Word list cloud from test.lst");
  EXPECT_EQ(fForm->Cloud().ItemsRead(), 6);
  // Every word in the list's order, numbered by its row.
  ASSERT_EQ(PlacedWords(), (std::vector<std::u16string>{u"apple", u"bread", u"cheese", u"dates", u"eggs", u"figs"}));
  for (size_t i = 0; i < fForm->Cloud().Placements().size(); ++i)
    EXPECT_EQ(fForm->Cloud().Placements()[i].item.number, static_cast<int32_t>(i + 1));
  // The word at the top of the range, 40, gets the largest size and the one at the bottom, 1, the
  // minimum; 7, 12 and 25 must lie between in that order.
  EXPECT_EQ(Placed(u"bread")->font_size, fForm->Cloud().MaxFontSize());
  EXPECT_EQ(Placed(u"dates")->font_size, 9);
  EXPECT_LT(Placed(u"figs")->font_size, Placed(u"cheese")->font_size);
  EXPECT_LT(Placed(u"cheese")->font_size, Placed(u"eggs")->font_size);
  EXPECT_EQ(fForm->Picture().size(), QSize(900, 700));
}

TEST_F(WordCloudForm, AListWhoseDataNeedSortingIsGatheredAndPlacedLargestFirst) {
  fForm->LoadSettings(1, 40, true, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"sorted");
  // Sorting puts the frequencies in the order 40, 25, 12, 7, 3, 1. The list itself stays
  // alphabetical.
  EXPECT_EQ(PlacedWords(), (std::vector<std::u16string>{u"bread", u"eggs", u"cheese", u"figs", u"apple", u"dates"}));
  EXPECT_EQ(fForm->Cloud().LayoutMinFreq(), 1);
  EXPECT_EQ(fForm->Cloud().LayoutMaxFreq(), 40);
  // Refresh starts the list from its first row and sorts again.
  fForm->AdvGlowButtonRefreshClick();
  EXPECT_EQ(PlacedWords(), (std::vector<std::u16string>{u"bread", u"eggs", u"cheese", u"figs", u"apple", u"dates"}));
}

TEST_F(WordCloudForm, TheWordUnderTheMouseIsDescribedByItsOwnRow) {
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"c");
  for (const TRow& r : kRows) {
    const TPlacedCloudWord* p = Placed(r.word);
    ASSERT_NE(p, nullptr);
    // The pixel leads to a word, the word's item number to a row of the list, and that row to the
    // text in the label.
    fForm->Image1MouseMove(p->covered.center().x(), p->covered.center().y());
    const QStringList lines = fForm->Label1->text().split(u'\n');
    EXPECT_TRUE(lines.contains(QString::fromStdU16String(r.word))) << fForm->Label1->text().toStdString();
    // Comparing whole lines keeps a frequency such as 3 from matching a digit inside another
    // number.
    EXPECT_TRUE(lines.contains(QString::number(r.freq))) << fForm->Label1->text().toStdString();
  }
  fForm->Image1MouseMove(1, 1);
  // Leaving a word must empty the label; otherwise it would still describe the last row.
  EXPECT_TRUE(fForm->Label1->text().isEmpty());
}

TEST_F(WordCloudForm, ATextListFeedsTheCloudAndDescribesItsLines) {
  auto text = std::make_unique<TMyCloudTXTList>();
  text->Add(u"alpha", 9);
  text->Add(u"beta", 3);
  text->Add(u"gamma", 5);
  // Ownership of the text list passes to the window, so the test keeps no pointer to it.
  fForm->SetTextList(std::move(text));
  // No range is given, so it comes from the items themselves.
  fForm->LoadSettings(0, 0, true, false, 3);
  fForm->ComputeTheCloud(u"text cloud");
  EXPECT_TRUE(fForm->TxtBased());
  ASSERT_EQ(PlacedWords(), (std::vector<std::u16string>{u"alpha", u"gamma", u"beta"}));
  const TPlacedCloudWord* beta = Placed(u"beta");
  fForm->Image1MouseMove(beta->covered.center().x(), beta->covered.center().y());
  // Sorting places beta third, but it keeps number 2 from its line. The description goes by that
  // number; going by placement would show gamma.
  EXPECT_EQ(fForm->Label1->text().toStdString(), "beta (3)");
}

TEST_F(WordCloudForm, AListsCloudAfterATextCloudRefreshesTheList) {
  auto text = std::make_unique<TMyCloudTXTList>();
  text->Add(u"alpha", 9);
  fForm->SetTextList(std::move(text));
  fForm->LoadSettings(0, 0, true, false, 3);
  fForm->ComputeTheCloud(u"text cloud");
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"list cloud");
  // Computing from a list must also switch the source. If the window still counted as text based,
  // the refresh would bring back the one word alpha instead of six.
  EXPECT_FALSE(fForm->TxtBased());
  fForm->AdvGlowButtonRefreshClick();
  EXPECT_EQ(PlacedWords().size(), 6u);
  EXPECT_NE(Placed(u"bread"), nullptr);
}

TEST_F(WordCloudForm, SaveWritesThePictureToTheChosenFile) {
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"c");
  const fs::path dir = fs::temp_directory_path() / ("cv-cloudform-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "cloud.png").string();
  // Stands in for the file dialog. It refers to path, which must still exist when the save button
  // is clicked.
  fForm->SetSaveNameChooser([&] { return path; });
  fForm->AdvGlowButtonSAveClick();
  QImageReader reader(QString::fromStdString(path));
  EXPECT_EQ(reader.size(), QSize(900, 700));
  EXPECT_EQ(fMessages.Count(), 0u);
  // A cancelled dialog writes nothing; a save that fails says why.
  fForm->SetSaveNameChooser([] { return std::string(); });
  fForm->AdvGlowButtonSAveClick();
  const std::string bad = (dir / "no" / "such" / "c.png").string();
  fForm->SetSaveNameChooser([&] { return bad; });
  fForm->AdvGlowButtonSAveClick();
  // One message after three saves: the good one and the cancelled one say nothing, and the failed
  // one names its file.
  ASSERT_EQ(fMessages.Count(), 1u);
  EXPECT_NE(fMessages.LastText().find(bad), std::string::npos);
  fs::remove_all(dir);
}

TEST_F(WordCloudForm, CopyAndPrintGiveTheWholePicture) {
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"c");
  fForm->AdvGlowButtonCopyClick();
  EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(900, 700));

  const fs::path pdf = fs::temp_directory_path() / ("cv-cloud-" + std::to_string(::getpid()) + ".pdf");
  // The function hands a new printer over to the window. Output to a PDF file lets the test print
  // without a device.
  fForm->SetPrinterChooser([&] {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(pdf.string()));
    return printer;
  });
  fForm->AdvGlowButtonPrintClick();
  std::ifstream in(pdf, std::ios::binary);
  // Filled with zero bytes first, so a missing or shorter file fails the comparison below instead
  // of leaving the string undefined.
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  EXPECT_EQ(fMessages.Count(), 0u);
  fs::remove(pdf);
}

TEST_F(WordCloudForm, TheControlsChangeTheCloudAndTheStoredSettingsOnceLoaded) {
  // Before the settings are loaded a change is ignored.
  fForm->AdvSpinEditMinFontSize->setValue(20);
  // 9 is the value already stored; the 20 typed before loading did not reach the store.
  EXPECT_EQ(GetWordCloudSettings().Get(TWordCloudSettingsRec::MinFontSize), 9);
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"c");
  fForm->AdvSpinEditMinFontSize->setValue(14);
  EXPECT_EQ(GetWordCloudSettings().Get(TWordCloudSettingsRec::MinFontSize), 14);
  // The change redraws the cloud at once. "dates" has the smallest frequency, so its size follows
  // the minimum from 9 to 14.
  EXPECT_EQ(Placed(u"dates")->font_size, 14);
  fForm->AdvSpinEditHorz->setValue(0.5);
  EXPECT_FLOAT_EQ(GetWordCloudSettings().Get(TWordCloudSettingsRec::HorizontalSpacing), 0.5f);
  EXPECT_FLOAT_EQ(fForm->Cloud().HorizontalSpacing(), 0.5f);
  fForm->AdvSpinEditVert->setValue(0.3);
  EXPECT_FLOAT_EQ(GetWordCloudSettings().Get(TWordCloudSettingsRec::VerticalSpacing), 0.3f);
  // The other fields of the stored record stay as they were.
  EXPECT_EQ(GetWordCloudSettings().Get(TWordCloudSettingsRec::MinFontSize), 14);
  EXPECT_EQ(PlacedWords().size(), 6u);
}

TEST_F(WordCloudForm, DamagedStoredSettingsAreShownWithinTheirRanges) {
  // This is a copy; the damage reaches the store when it is set back below, before the window
  // loads it.
  TWordCloudSettingsRec damaged = GetWordCloudSettings();
  damaged.Set(TWordCloudSettingsRec::MinFontSize, 900);
  damaged.Set(TWordCloudSettingsRec::HorizontalSpacing, std::nanf(""));
  SetWordCloudSettings(damaged);
  fForm->LoadSettings(1, 40, false, true, 0);
  // The controls show the same limits that the cloud applies: 900 becomes 70, and NaN becomes 0.9.
  EXPECT_EQ(fForm->AdvSpinEditMinFontSize->value(), 70);
  EXPECT_DOUBLE_EQ(fForm->AdvSpinEditHorz->value(), 0.9);
  fForm->ComputeTheCloud(fList.get(), u"c");
  // The case may change: the words are shown in capitals.
  EXPECT_EQ(fForm->Cloud().Placements().front().shown, u"APPLE");
}

TEST_F(WordCloudForm, AForgottenListIsNoLongerRefreshed) {
  fForm->LoadSettings(1, 40, false, false, 3);
  fForm->ComputeTheCloud(fList.get(), u"c");
  // Must come before the list is destroyed. The window cannot tell that its pointer has gone
  // stale, and the refresh would read freed memory.
  fForm->ForgetList(fList.get());
  fList.reset();
  fForm->AdvGlowButtonRefreshClick();
  EXPECT_EQ(fForm->ShownList(), nullptr);
}

TEST_F(WordCloudForm, TheOptionsSetTheChosenHeadingsTrueColumnWhenConfirmed) {
  // Like the fixture's own list, it refers to fHolder, which outlives it.
  TCVWordList plot(&fHolder, kListKWPlot, CurrentSignature(kToolKeyWords));
  TGridHeaderList headings(kListKWPlot);
  // Hits is the fourth heading but shows column 2, and Dispersion the third but column 3, so a
  // heading's position cannot stand for its column.
  for (const auto& [name, column] : {std::pair{u"N", 0}, {u"Word", 1}, {u"Dispersion", 3}, {u"Hits", 2}}) {
    TGrid_head32 h;
    h.fName = name;
    h.fColumn = column;
    headings.Add(h);
  }
  plot.SetGridHeadings(headings);
  TFormWordCloudOptions options;
  options.list = &plot;
  std::vector<int32_t> set;
  // Stands in for the code that changes the list; it records the column so the test can see
  // whether and how often it was called.
  options.SetCloudColumnSetter([&](TCVBaseLemmaMatchCapableList& l, int32_t column) {
    EXPECT_EQ(&l, &plot);
    set.push_back(column);
  });
  options.FormShow();
  EXPECT_EQ(options.windowTitle().toStdString(), "Choose the number column for the data");
  // Four headings give three rows, so a row number is not a heading's position either.
  ASSERT_EQ(options.StyledListbox1->count(), 3);
  EXPECT_EQ(options.StyledListbox1->item(2)->text().toStdString(), "  Hits");
  options.StyledListbox1->setCurrentRow(2);
  fMessages.QueueAnswer(kAnswerNo);
  // The answer No ends the click without setting a column. The single 2 in set, after the Yes,
  // shows that the first click added nothing.
  EXPECT_FALSE(options.AdvGlowButtonOKClick());
  fMessages.QueueAnswer(kAnswerYes);
  EXPECT_TRUE(options.AdvGlowButtonOKClick());
  EXPECT_EQ(set, std::vector<int32_t>{2});
  EXPECT_NE(fMessages.LastText().find("Hits"), std::string::npos);

  // A list without a cloud column takes none.
  options.list = fList.get();
  options.FormShow();
  options.StyledListbox1->setCurrentRow(0);
  fMessages.QueueAnswer(kAnswerYes);
  EXPECT_FALSE(options.AdvGlowButtonOKClick());
  // Even with a Yes waiting, a plain word list is refused and the setter is not called again.
  EXPECT_EQ(set.size(), 1u);
  // A pattern list chooses its word column.
  TCVWordList patterns(&fHolder, kListPatterns, CurrentSignature(kToolConcordancer));
  options.list = &patterns;
  // The title and rows are made when the form is shown, so it must be shown again after the list
  // is changed.
  options.FormShow();
  EXPECT_EQ(options.windowTitle().toStdString(), "Choose the word column for the data");
}

}  // namespace
}  // namespace corvane
