// One offscreen Qt application for the whole test binary.
#include <QApplication>
#include <QByteArray>
#include <gtest/gtest.h>

#include <memory>

namespace {

class TQtEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication reads the variable when constructed, so it is set first; a platform already
    // chosen outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    fApp = std::make_unique<QApplication>(fArgc, fArgv);
  }
  void TearDown() override { fApp.reset(); }

private:
  // QApplication keeps references to these, so they must outlive fApp.
  int fArgc = 1;
  char fName[16] = "toolwindow_test";
  char* fArgv[2] = {fName, nullptr};
  std::unique_ptr<QApplication> fApp;
};

[[maybe_unused]] ::testing::Environment* const gQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace
