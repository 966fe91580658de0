// The hourglass while a piece of work runs: set on construction, restored on destruction.
#pragma once

#include <QApplication>

namespace corvane {

class TBusyCursor {
public:
  TBusyCursor() {
    if (qApp != nullptr) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~TBusyCursor() {
    if (qApp != nullptr) QApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace corvane
