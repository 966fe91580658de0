// The narrow door through which every file write passes, so that a test can make it fail halfway.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/runtime/result.h"

namespace corvane {

class TFileOps {
public:
  virtual ~TFileOps() = default;
  virtual int Open(const std::string& path, int flags, unsigned mode);
  virtual ssize_t Write(int fd, const void* buf, size_t n);
  virtual ssize_t PWrite(int fd, const void* buf, size_t n, off_t at);
  virtual ssize_t PRead(int fd, void* buf, size_t n, off_t at);
  virtual int Fsync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Unlink(const std::string& path);
};

// The file operations in force; tests swap in a failing one and put the old one back.
TFileOps& FileOps();
TFileOps* SetFileOps(TFileOps* ops);  // returns the previous; nullptr restores the real ones

// Writes the bytes to a temporary file in the same folder, syncs it and renames it over path.
TStatus AtomicWriteFile(const std::string& path, const void* data, size_t n, unsigned mode = 0644);
// The text as UTF-16 little-endian with a byte-order mark, and the same written atomically.
std::string Utf16LEWithBOM(std::u16string_view text);
TStatus AtomicWriteUTF16Text(const std::string& path, std::u16string_view text, unsigned mode = 0644);

// A fresh name beside path for a temporary file: "<path>.tmp-<pid>-<counter>".
std::string TempNameBeside(const std::string& path);

// The error text of errno, for messages.
std::string ErrnoText(int err);

}  // namespace corvane
