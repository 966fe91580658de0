// The file and folder choosers of the dialogs: one injectable object, Qt file dialogs in the
// program, a recorder with prepared answers in tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace corvane {

struct TFileChoiceRequest {
  std::string title;
  std::string initial_folder;  // "" for the dialog's own choice
  // Qt filter text: "Word lists (*.lst);;All files (*)".
  std::string filter;
  std::string default_ext;  // without its dot
  bool multiple = false;
  bool must_exist = true;
};

struct TFolderChoiceRequest {
  std::string title;
  std::string prompt;
  std::string initial_folder;
};

class TFileFolderChooser {
public:
  virtual ~TFileFolderChooser() = default;
  // The files chosen, in the order the dialog gave them; empty when cancelled.
  virtual std::vector<std::string> ChooseFiles(QWidget* parent, const TFileChoiceRequest& request) = 0;
  // The folder chosen; nothing when cancelled.
  virtual std::optional<std::string> ChooseFolder(QWidget* parent, const TFolderChoiceRequest& request) = 0;
};

// Qt's file dialogs.
class TQtFileFolderChooser : public TFileFolderChooser {
public:
  std::vector<std::string> ChooseFiles(QWidget* parent, const TFileChoiceRequest& request) override;
  std::optional<std::string> ChooseFolder(QWidget* parent, const TFolderChoiceRequest& request) override;
};

// The chooser in force; Qt's dialogs until another is installed.
TFileFolderChooser& FileFolderChooser();
// Returns the previous chooser; nullptr restores Qt's dialogs. The caller keeps ownership.
TFileFolderChooser* SetFileFolderChooser(TFileFolderChooser* chooser);

// A folder (folders_only) or a file chosen through the chooser in force; nothing when cancelled.
std::optional<std::string> ChosenFolderOrFile(QWidget* parent, const std::string& title, const std::string& prompt,
                                              const std::string& initial_folder, bool folders_only);

}  // namespace corvane
