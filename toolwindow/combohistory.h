// The remembered entries of an input combo: the most recent ones, shown sorted, completed with
// case, and kept in a file when the dialog has a settings name.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "platform/runtime/result.h"

class QComboBox;

namespace corvane {

class TComboHistory {
public:
  static constexpr int kMaxEntries = 512;
  // A history file larger than this is refused unread.
  static constexpr qint64 kMaxFileBytes = 1 << 20;

  // The combo becomes editable, completes with case and inserts nothing itself.
  explicit TComboHistory(QComboBox* combo);

  // A non-empty text joins the history (again at the most recent place); the oldest entry goes
  // when there are more than kMaxEntries. The combo's items follow, sorted; its text is kept.
  void Add(const QString& text);
  // Every entry, most recent last.
  const QStringList& Recent() const { return fRecent; }
  void Clear();

  // One entry per line in UTF-8, most recent last; a missing file is an empty history. A file
  // that cannot be read, is too large or is not UTF-8 leaves the history as it was.
  TStatus LoadFromFile(const std::string& path);
  // Written atomically.
  TStatus SaveToFile(const std::string& path) const;

private:
  void ShowItems();

  QComboBox* fCombo;
  QStringList fRecent;
};

}  // namespace corvane
