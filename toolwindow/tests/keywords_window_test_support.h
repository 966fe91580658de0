// Tests of the key-words window: the window made on first use over a data module of its own, a
// reference word list and a study word list, and documents of their key words saved and opened.
#pragma once

#include <QCoreApplication>
#include <QTabWidget>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "keywords/tests/kwdoc_test_support.h"
#include "platform/cmdline/parameterhandling.h"
#include "toolwindow/filechooser.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane::keywords_window_tests {

inline void ProcessEvents() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The bytes of a file (none when it cannot be read).
inline std::vector<uint8_t> Slurp(const std::string& p) {
  std::ifstream f(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Answers every save with the name the test gives (none: cancelled), and keeps the filter asked for.
class TTestSaveChooser : public TFileChooser {
public:
  std::optional<TFileChoice> ChooseSaveFile(QWidget*, const TFileChooseRequest& request) override {
    ++fAsked;
    fFilter = request.filter.toStdString();
    if (fName.empty()) return std::nullopt;
    return TFileChoice{fName, 1};
  }
  std::string fName;
  std::string fFilter;
  int fAsked = 0;
};

class TKeyWordsWindowTest : public TKwDocTest {
protected:
  void SetUp() override {
    TKwDocTest::SetUp();
    SetTestKeywordsSettings();
    SetProgramParameters(std::vector<std::string>{});
    fReference = (fDir / "reference.lst").string();
    MakeWordList(fReference, {{u"ship", 100}, {u"sea", 40}, {u"the", 60000}}, 1000000);
    fStudy = (fDir / "study.lst").string();
    MakeWordList(fStudy, {{u"sea", 30}, {u"ship", 50}, {u"the", 600}}, 10000);
    CurrentFile().Clear();
  }
  void TearDown() override {
    CloseWindow();
    SetProgramParameters(std::vector<std::string>{});
    CurrentFile().Clear();
    TKwDocTest::TearDown();
  }
  // The window and its data module go (a fixture's TearDown closes it before undoing its own set-up).
  void CloseWindow() {
    fForm.reset();
    fModule.reset();
  }

  TFormKeyWords& Form() {
    if (!fForm) {
      fModule = std::make_unique<TDataModuleCorvane>();
      fForm = std::make_unique<TFormKeyWords>(*fModule);
      ProcessEvents();
    }
    return *fForm;
  }

  // A .kws document of the study list's (or another's) key words against the reference, saved
  // here; words, when given, gets its key words.
  std::string MakeKwsDocument(const std::string& name, const std::string& study = {},
                              std::vector<std::u16string>* words = nullptr) {
    auto doc = NewDocument();
    EXPECT_TRUE(doc->ComputeKWs({study.empty() ? fStudy : study}, fReference, "", 0, 0, kListKeyWords, false).OK);
    const std::string path = (fDir / name).string();
    EXPECT_TRUE(doc->SaveToFile(path, 400, 600, 96)) << doc->LastError();
    if (words) *words = doc->KWs().KWSAsStringList();
    return path;
  }

  // The document opened in the window as the open dialog would open it.
  bool Open(const std::string& path) {
    Form();
    CurrentFile().FileName = path;
    if (!ValidateFileForTool(CurrentFile(), kToolKeyWords)) return false;
    return (Form().OpenDataFile() & 0xFF) != 0;
  }

  void ShowPage(int32_t page) {
    Form().AdvOfficePager1()->setCurrentIndex(page);
    ProcessEvents();
  }

  std::unique_ptr<TDataModuleCorvane> fModule;
  std::unique_ptr<TFormKeyWords> fForm;
  std::string fReference, fStudy;
};

}  // namespace corvane::keywords_window_tests
