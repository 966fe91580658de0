// The details window: the source texts that hold a set of words, each with the words' frequencies
// in it, and the text of a chosen line opened in the source-text viewer with the words marked.
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/result.h"

class QListWidget;
class QMenu;
class QProgressBar;
class QAction;
class QLabel;
class QPushButton;

namespace corvane {

class TFormOneTextFileShower;
class TTextTagHandler;
class TTagsToTranslateList;

class TFormExtraDetails : public QWidget {
public:
  explicit TFormExtraDetails(QWidget* parent = nullptr);
  ~TFormExtraDetails() override;

  // The full names of the texts to examine.
  std::vector<std::string>& ListOfPotentialFilenames() { return fListOfPotentialFilenames; }
  // The words to find and highlight.
  std::vector<std::u16string> HighLightWords;

  // The popup menu on or off; with clearPrevious the texts and words go too. The list is emptied.
  void ClearForNewSearch(bool showPopupMenu, bool clearPrevious);
  // The first aMax words (at least one when there are any) join the highlight words.
  void AddHighlightWords(const std::vector<std::u16string>& words, int32_t aMax);
  void SetTagHandlerAndTagTranslate(TTextTagHandler* tags, TTagsToTranslateList* translate);
  // The list of every potential text that holds one of the words: its name, then "  word: n" per
  // word found. Answers whether at least one text was read. Missing or unreadable texts are left
  // out; the stop state ends the run between texts.
  bool ComputeWordFrequencies(const std::vector<std::u16string>& words, TTextTagHandler* tags,
                              TTagsToTranslateList* translate);
  // Opens the text of the selected line in the viewer: a file line with every highlight word
  // listed, a word line with its own word highlighted.
  void OpenSelectedFile();
  bool AddHighlightKWSToOneTextFileShower();

  // The list's lines saved (UTF-16) to path, atomically.
  TStatus SaveListOfFiles(const std::string& path) const;
  // The stop panel asks the run to stop after the current text.
  void AdvOfficeStatusBar1PanelClick(int panel);
  static constexpr int kPanelStop = 8;

  // The list's lines.
  std::vector<std::u16string> Lines() const;
  QListWidget* StyledListboxFiles = nullptr;
  QMenu* AdvPopupMenu1 = nullptr;
  QAction* Frequencies1 = nullptr;
  QAction* Openselectedfile1 = nullptr;
  QAction* Savethelist1 = nullptr;
  QProgressBar* Progress = nullptr;
  QPushButton* StopButton = nullptr;  // shown while a run goes on
  QLabel* Messages = nullptr;
  TFormOneTextFileShower* FormOneTextFileShower() const { return fShower; }
  const std::string& OpenFilename() const { return fopen_filename; }

private:
  bool OpenOneText(const std::string& name);
  void HighlightSelectedWord();

  std::vector<std::string> fListOfPotentialFilenames;
  TTextTagHandler* fTags = nullptr;            // not owned
  TTagsToTranslateList* fTranslate = nullptr;  // not owned
  std::string fopen_filename;
  bool EDBusy = false;
  TFormOneTextFileShower* fShower = nullptr;  // created on first use
};

}  // namespace corvane
