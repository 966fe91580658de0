// The batch chooser "Batch": lists the entries of a batch archive and opens one at a time through
// a callback, so that the user can look at the individual lists of a batch.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/corvaneholder.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/streams.h"

class QListWidget;
class QStatusBar;

namespace corvane {

// Told the entry's number (its line, from 0), its 57-byte header and the stream positioned after
// the header; answers whether it was read.
using TOpenBatchFileEvent =
    std::function<T2_BooleanRec(int32_t number, const TCheckSignature& header, TStream& stream)>;

class TFormBatchChoose : public QDialog {
public:
  // An entry larger than this is not opened.
  static constexpr int64_t kMaxEntryBytes = int64_t{1} << 30;

  explicit TFormBatchChoose(QWidget* parent = nullptr);

  // Lists the archive's entries (one line each, in archive order), captions the window with the
  // number of files and shows it; true when there is at least one line. An archive that cannot be
  // read gives the message "Cannot read the file ..." and false, and the window is not shown.
  bool OpenAZipAndChoose(const std::string& AFileName);

  TOpenBatchFileEvent OnOpenBatchFile;
  // The entry being opened, and the one opened last with success (-1 until one is).
  int32_t SelectedFileNum() const { return fSelected_file_num; }
  int32_t OpenFileNum() const { return fopen_file_num; }
  const std::string& ZipFilename() const { return fZipFilename; }
  bool OperatingWithZips() const { return fOperatingWithZips; }

  QListWidget* ListBox1() const { return fList; }
  QStatusBar* StatusBar1() const { return fStatusBar; }

  // ---- handlers
  // The selected line's entry read into the stream: true only when it holds at least the
  // 57-byte header and that header is this tool's.
  bool LoadSelectedEntry();
  // The selected entry handed to OnOpenBatchFile (nothing while an opening runs).
  T2_BooleanRec OpenSelectedEntry();
  void ListBox1Click();
  T2_BooleanRec ListBox1DblClick();
  // 4 and - on the number pad and - on the keyboard step backwards, 6 and + on the number pad and
  // +/= on the keyboard forwards; answers whether the key was a step key.
  bool ListBox1KeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Opens the selected entry; when that succeeds, the next (direction > 0) or previous line,
  // round the ends, is selected and opened too.
  void StepAndOpen(int32_t direction);
  // "<line> <entry's file name>" in the status bar.
  void ShowSelectedInStatusBar();

private:
  QListWidget* fList;
  QStatusBar* fStatusBar;
  std::vector<int32_t> fEntries;        // each line's archive entry (from 1)
  std::vector<std::string> fComments;   // each line's entry comment (the result's file name)
  TMemoryStream fStream;
  TCheckSignature fcheck;
  std::string fZipFilename;
  int32_t fopen_file_num = -1;
  int32_t fSelected_file_num = -1;
  bool fBatchChooseBusy = false;
  bool fOperatingWithZips = false;
};

}  // namespace corvane
