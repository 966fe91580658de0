// corvane-keywords: the key-words tool's window. Starts the controller when the suite has none,
// creates the menu data module, the key-words window and the start wizard, and runs the event
// loop; a file named on the command line is opened at the first idle moment.
//
// --quit-after-start (for tests) runs headless: no controller is started, messages go to
// standard error, and once the start-up has run the program prints the open document's name and
// its key words and ends.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "keywords/wholekeywordsholder.h"
#include "platform/cmdline/parameterhandling.h"
#include "platform/controller/ownwindow.h"
#include "platform/controller/programstart.h"
#include "platform/controller/shellmessages.h"
#include "platform/controller/toolservices.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "toolwindow/batchprocesssetup.h"
#include "toolwindow/keywords_mainapr2012.h"
#include "toolwindow/multi_tool_base.h"
#include "toolwindow/startwizardk.h"
#include "toolwindow/tooldatamodule.h"

namespace corvane {
namespace {

constexpr const char* kQuitAfterStart = "--quit-after-start";

// Message dialogs as Qt boxes.
class TQtMessageSink : public TMessageSink {
public:
  void Notice(const TMessage& message) override {
    const QString caption = QString::fromStdString(message.caption.empty() ? Tool_Name(current_tool_var) : message.caption);
    const QString text = QString::fromStdString(message.text);
    switch (message.kind) {
      case TMessageKind::kError: QMessageBox::critical(nullptr, caption, text); break;
      case TMessageKind::kWarning: QMessageBox::warning(nullptr, caption, text); break;
      default: QMessageBox::information(nullptr, caption, text); break;
    }
  }
  int Question(const TMessage& message, TAnswerButtons buttons, int default_answer) override {
    QMessageBox::StandardButtons offered = QMessageBox::Yes | QMessageBox::No;
    if (buttons == TAnswerButtons::kYesNoCancel) offered |= QMessageBox::Cancel;
    if (buttons == TAnswerButtons::kYesNoAll) offered |= QMessageBox::YesToAll | QMessageBox::NoToAll;
    if (buttons == TAnswerButtons::kOKCancel) offered = QMessageBox::Ok | QMessageBox::Cancel;
    const QString caption = QString::fromStdString(message.caption.empty() ? Tool_Name(current_tool_var) : message.caption);
    switch (QMessageBox::question(nullptr, caption, QString::fromStdString(message.text), offered)) {
      case QMessageBox::Yes: return kAnswerYes;
      case QMessageBox::No: return kAnswerNo;
      case QMessageBox::Ok: return kAnswerOK;
      case QMessageBox::Cancel: return kAnswerCancel;
      case QMessageBox::YesToAll: return kAnswerYesToAll;
      case QMessageBox::NoToAll: return kAnswerNoToAll;
      default: return default_answer;
    }
  }
};

void PrintDocument(const TFormKeyWords& form) {
  const T_WholeKeywordsHolder* doc = form.KeyWordsData();
  if (!doc) {
    std::printf("no document\n");
    return;
  }
  std::printf("document\t%s\n", doc->OpenedFilename.c_str());
  for (const std::u16string& word : doc->KWs().KWSAsStringList()) std::printf("%s\n", U8(word).c_str());
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  using namespace corvane;
  bool quitAfterStart = false;
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == kQuitAfterStart)
      quitAfterStart = true;
    else
      params.emplace_back(argv[i]);
  }
  SetProgramParameters(params);

  InitialiseToolServices(kToolKeyWords);
  SetCurrentTool(kToolKeyWords);
  if (!quitAfterStart) StartControllerWhenMissing();

  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(Tool_Name(kToolKeyWords)));
  QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
  TQtMessageSink qtSink;
  THeadlessMessageSink headlessSink;
  TScopedMessageSink sink(quitAfterStart ? static_cast<TMessageSink*>(&headlessSink) : &qtSink);

  const bool ownWindow = OpenOwnWindow().Ok();
  if (ownWindow) RegisterMainToolWindow();

  int result = 0;
  {
    TDataModuleCorvane dataModule;
    TFormKeyWords form(dataModule);
    TFormStartWizardK wizard(&form);
    wizard.OnStartComputing = [&form](const TWizardStartRequest& request) { form.WMStartComputing(request); };
    form.ShowStartWizard = [&wizard] { wizard.exec(); };
    TFormBatchProcessSetup batchSetup(&form);
    form.RunBatchSetupDialog = [&batchSetup] { return RunBatchSetupDialog(batchSetup); };
    // Shown, the window waits for the controller it started.
    form.WaitForControllerOnShow = !quitAfterStart;

    std::unique_ptr<QSocketNotifier> notifier;
    if (ownWindow && OwnWindowFd() >= 0) {
      notifier = std::make_unique<QSocketNotifier>(OwnWindowFd(), QSocketNotifier::Read);
      QObject::connect(notifier.get(), &QSocketNotifier::activated, &form,
                       [&form] { PollOwnWindow(form.ControllerCallbacks()); });
    }
    SetTerminateApplication([] { QCoreApplication::quit(); });

    if (quitAfterStart) {
      // After the start-up's idle steps have run.
      QTimer::singleShot(0, &form, [&form] {
        QTimer::singleShot(0, &form, [&form] {
          PrintDocument(form);
          std::fflush(stdout);
          QCoreApplication::quit();
        });
      });
    } else {
      form.show();
    }
    result = QApplication::exec();
    SetTerminateApplication({});
  }
  FinaliseToolServices();
  return result;
}
