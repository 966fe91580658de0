// The change-language dialog: the current language and the favourite ones to choose from; the
// choice goes to the controller, which changes the suite's language and answers "done".
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "toolwindow/smalldialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace corvane {

class TFormLangChange : public TSmallDialog {
public:
  static constexpr int32_t kHelpContext = 5390;

  // Sends a command with a value to the controller; false when it could not be sent. The default
  // is PostToShellWithParam.
  using TCommandPoster = std::function<bool(uint16_t code, int64_t value)>;
  static TCommandPoster SetCommandPoster(TCommandPoster poster);

  explicit TFormLangChange(QWidget* parent = nullptr);

  QLineEdit* EditExisting = nullptr;
  QComboBox* ComboAlternatives = nullptr;
  QPushButton* BtnChange = nullptr;
  QPushButton* BtnHelp = nullptr;

  // The tab-separated names become the choices (empty names skipped); the one equal to the text
  // settings' language name is chosen, else none.
  void SetAlternatives(std::u16string_view names);
  // The choices are the languages of a language file, in the file's order of preference. False,
  // with the reason shown and the choices as they were, when the file cannot be read.
  bool SetAlternativesFromLanguageFile(const std::string& filename);
  void SetCurrentLangTo(const QString& nome);

  QStringList Alternatives() const;
  // The chosen entry's index, -1 when none; "Change" is enabled only with a choice.
  int32_t ChosenIndex() const;
  void SetChosenIndex(int32_t index);

  // Sends the change-language command with the chosen index and closes with OK, sending the main
  // form to the back. When it cannot be sent the reason is shown and the dialog closes without
  // OK, so that nobody waits for a change that will not come.
  void BtnChangeClick();

private:
  void ChoiceChanged();
};

// The program's change-language dialog, created on first use (FreeSmallDialogs ends it).
TFormLangChange& FormLangChange();

}  // namespace corvane
