// The file dialogs of the framework behind one small interface, so that dialogs which browse for
// a file can be driven without a user: the program uses Qt's file dialog, tests their own chooser.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace corvane {

// The common file dialogs use their older, non-native form while this is false (the tool-window
// framework clears it when it starts).
extern bool UseLatestCommonDialogs;

struct TFileChooseRequest {
  QString title;
  std::string initialFolder;
  std::string fileName;        // the name the dialog starts at
  QString filter;              // "Text files (*.txt)|*.txt|All files (*.*)|*.*|"
  int32_t filterIndex = 1;     // 1-based
  std::string defaultExt;      // without the dot; added to a name that has no extension
  int32_t viewOption = 0;      // 0 the system's view, 1 a list, 2 details
  bool pathMustExist = true;
};

struct TFileChoice {
  std::string fileName;
  int32_t filterIndex = 1;
};

class TFileChooser {
public:
  virtual ~TFileChooser() = default;
  // The file chosen to save to, or nullopt when the user cancelled.
  virtual std::optional<TFileChoice> ChooseSaveFile(QWidget* parent, const TFileChooseRequest& request) = 0;
};

// The chooser in force: Qt's file dialog unless a test installed another. Returns the previous;
// nullptr restores Qt's.
TFileChooser& FileChooser();
TFileChooser* SetFileChooser(TFileChooser* chooser);

// A filter of "description|patterns|" pairs as Qt's file dialog writes it ("Text files (*.txt);;
// ..."); the patterns of each pair go in brackets when the description lacks them.
QString QtFilterOf(const QString& filter);
// The description of a pair, 1-based; "" past the end.
QString FilterDescription(const QString& filter, int32_t index);

}  // namespace corvane
