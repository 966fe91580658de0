// The start wizard "Getting Started...": study word lists and a reference-corpus word list for
// key-word lists (one or a batch), or key-word lists for a key-word database (one, or one per zip).
// It gathers the chosen files, stores the reference corpus and hands the choice to the main window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolwindow/cvwizard.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace corvane {

class TChosenFileNameEdit;

// The message the wizard posts to the key-words window (WMStartComputing).
inline constexpr uint32_t WM_START_COMPUTING = 0x56F;
// Its LParam.
inline constexpr int32_t kStartKeyWords = 1;
inline constexpr int32_t kStartKWDatabase = 2;

// What the wizard hands over, with the message's two numbers:
//   LParam 1: WParam 0 one key-word list, 1 a batch, 2 a batch of several zips;
//   LParam 2: WParam 1 one database of all the files, 2 one database per zip.
struct TWizardStartRequest {
  int32_t WParam = 0;
  int32_t LParam = 0;
  std::vector<std::string> Files;  // TheFilesChosen
  std::string ReferenceCorpus;     // the reference-corpus edit's file ("" for a database)
  int32_t ZipsChosen = 0;
};
using TStartComputingHandler = std::function<void(const TWizardStartRequest& request)>;

class TFormStartWizardK : public TFormCVWizard {
public:
  enum TPage : int32_t { kPageKeyWords = 0, kPageKWDB = 1 };
  // The help topic of the Help button.
  static constexpr int32_t kHelpTopic = 1090;

  // FormCreate.
  explicit TFormStartWizardK(QWidget* parent = nullptr);

  // The number of chosen files that are zip archives.
  int32_t zips_chosen = 0;
  // The chosen files the computation will use: sorted without regard to case, each once.
  const std::vector<std::string>& TheFilesChosen() const { return fTheFilesChosen; }

  // Told, once the wizard has closed (the call is posted), what a button chose.
  TStartComputingHandler OnStartComputing;

  // ---- values (what the user would type or choose)
  void SetReferenceCorpus(const std::string& file);
  std::string ReferenceCorpus() const;
  // Study lists: several files, or one entry (a file, or a folder and a mask with "*" or "?").
  void SetStudyLists(const std::vector<std::string>& files);
  void SetStudyEntry(const std::string& entry);
  std::vector<std::string> StudyLists() const;
  void SetDatabaseLists(const std::vector<std::string>& files);
  void SetDatabaseEntry(const std::string& entry);
  void SetActivePage(TPage page);
  TPage ActivePage() const;

  // ---- parts of the form
  TChosenFileNameEdit* ElFileNameEditRefCorpus() const { return fRefCorpus; }
  TChosenFileNameEdit* ElFileNameEditTexts() const { return fTexts; }
  TChosenFileNameEdit* ElFileNameEditKWDbase() const { return fKWDbase; }
  QPushButton* Make1Button() const { return fMake1; }
  QPushButton* MakeBatchButton() const { return fMakeBatch; }
  QPushButton* ElPopupButtonSwap() const { return fSwap; }
  QPushButton* ButtonKWDatabase() const { return fKWDatabase; }
  QPushButton* ButtonKWMultiKDB() const { return fKWMultiKDB; }
  QPushButton* ButtonHelp() const { return fHelp; }
  QLabel* LabelSettings() const { return fLabelSettings; }
  QTabWidget* PageControl1() const { return fPages; }

  // ---- handlers
  // Enables the buttons for the files and the page, and rebuilds the settings summary.
  void UpdateButtons();
  // Mode 1 (key words): the study files, after storing the reference corpus and the study lists'
  // folder and last file; mode 2 (database): the key-word lists. False, with a message and
  // nothing stored, when the choice cannot be computed (no file, a missing file, a wildcard that
  // finds nothing, the reference corpus among the study lists).
  bool GatherChosenFiles(int32_t mode);
  void ElPopupButtonSwapClick();
  void Make1ButtonClick();
  void MakeBatchButtonClick();
  // Both database buttons; sender tells which.
  void ButtonKWDatabaseClick(const QPushButton* sender);
  void ButtonHelpClick();

protected:
  void FormShow() override;

private:
  // Why a button cannot be used ("" when it can).
  std::string KeyWordsRefusal() const;
  std::string BatchRefusal() const;
  std::string DatabaseRefusal() const;
  std::string MultiDatabaseRefusal() const;
  // The reference corpus's folder, or "".
  std::string ReferenceFolder() const;
  // Tells the main window once the wizard has closed, and closes it.
  void PostAndClose(int32_t wparam, int32_t lparam);
  void Refuse(const std::string& reason);

  std::vector<std::string> fTheFilesChosen;
  TChosenFileNameEdit* fRefCorpus;
  TChosenFileNameEdit* fTexts;
  TChosenFileNameEdit* fKWDbase;
  QPushButton* fMake1;
  QPushButton* fMakeBatch;
  QPushButton* fSwap;
  QPushButton* fKWDatabase;
  QPushButton* fKWMultiKDB;
  QPushButton* fHelp;
  QLabel* fLabelSettings;
  QTabWidget* fPages;
};

}  // namespace corvane
