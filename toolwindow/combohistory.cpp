// Remembered entries of an input combo.
#include "toolwindow/combohistory.h"

#include <QComboBox>
#include <QCompleter>
#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>

#include "platform/runtime/fileops.h"

namespace corvane {

// Keeps the entries of an editable combo in order of use while the combo itself shows them sorted.
// fRecent is the real history: adding, clearing and loading change it and then call ShowItems,
// which rebuilds the combo from it. Saving writes fRecent in its own order, so the order of use
// survives a reload. The combo must outlive this object, which uses it through a plain pointer.
// setEditable comes first in the constructor because a combo that is not editable has no
// completer.
TComboHistory::TComboHistory(QComboBox* combo) : fCombo(combo) {
  fCombo->setEditable(true);
  fCombo->setInsertPolicy(QComboBox::NoInsert);
  fCombo->setMaxCount(kMaxEntries);
  if (QCompleter* c = fCombo->completer()) c->setCaseSensitivity(Qt::CaseSensitive);
}

void TComboHistory::Add(const QString& text) {
  if (text.isEmpty()) return;
  // Removing the text first moves a repeated entry to the end: a, b, c with a added again becomes
  // b, c, a.
  fRecent.removeAll(text);
  fRecent.append(text);
  while (fRecent.size() > kMaxEntries) fRecent.removeFirst();
  ShowItems();
}

void TComboHistory::Clear() {
  fRecent.clear();
  ShowItems();
}

void TComboHistory::ShowItems() {
  // Refilling the combo and resetting its index both overwrite the edit text, so it is saved here
  // and put back last.
  const QString text = fCombo->currentText();
  QStringList sorted = fRecent;
  sorted.sort(Qt::CaseSensitive);
  fCombo->clear();
  fCombo->addItems(sorted);
  fCombo->setCurrentIndex(-1);
  fCombo->setEditText(text);
}

TStatus TComboHistory::LoadFromFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.exists()) {
    Clear();
    return {};
  }
  const auto fail = [&](const QString& why) {
    return TStatus::Fail("Cannot read the history \"" + path + "\": " + why.toStdString());
  };
  if (f.size() > kMaxFileBytes) return fail(QStringLiteral("it is larger than 1 MB"));
  if (!f.open(QIODevice::ReadOnly)) return fail(f.errorString());
  // Asking for one byte over the limit shows up a file that grew after the size check.
  const QByteArray bytes = f.read(kMaxFileBytes + 1);
  if (bytes.size() > kMaxFileBytes) return fail(QStringLiteral("it is larger than 1 MB"));
  QStringDecoder decode(QStringConverter::Utf8);
  const QString text = decode(bytes);
  // The decoder knows of bad bytes only once the conversion above has run.
  if (decode.hasError()) return fail(QStringLiteral("it is not UTF-8 text"));
  QStringList entries;
  // The newline that ends the file yields an empty last piece, which is skipped like a blank line;
  // a carriage return before a newline is dropped.
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) continue;
    // A repeated line keeps its last place, as in Add.
    entries.removeAll(line);
    entries.append(line);
  }
  while (entries.size() > kMaxEntries) entries.removeFirst();
  fRecent = entries;
  ShowItems();
  return {};
}

TStatus TComboHistory::SaveToFile(const std::string& path) const {
  // The closing newline is left out for an empty history, which gives an empty file.
  const QByteArray bytes = fRecent.join(u'\n').toUtf8() + (fRecent.isEmpty() ? "" : "\n");
  TStatus s = AtomicWriteFile(path, bytes.constData(), static_cast<size_t>(bytes.size()), 0600);
  if (!s) return TStatus::Fail("Cannot save the history \"" + path + "\": " + s.Message());
  return s;
}

}  // namespace corvane
