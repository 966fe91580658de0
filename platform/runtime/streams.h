// Byte streams: the seekable, little-endian streams that every list, entry and document reads and writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

class TStream {
public:
  virtual ~TStream() = default;
  // Both answer the number of bytes moved, fewer at the end of the stream or on failure.
  virtual size_t Read(void* buf, size_t n) = 0;
  virtual size_t Write(const void* buf, size_t n) = 0;
  virtual int64_t Position() const = 0;
  virtual bool Seek(int64_t pos) = 0;  // absolute; false outside 0..Size()
  virtual int64_t Size() const = 0;

  int64_t Remaining() const { return Size() - Position(); }
  bool ReadExact(void* buf, size_t n) { return Read(buf, n) == n; }
  bool WriteExact(const void* buf, size_t n) { return Write(buf, n) == n; }
  bool Skip(int64_t n) { return n >= 0 && n <= Remaining() && Seek(Position() + n); }

  bool ReadUInt8(uint8_t& v) { return ReadExact(&v, 1); }
  bool ReadBool(bool& v);
  bool ReadInt16(int16_t& v);
  bool ReadUInt16(uint16_t& v);
  bool ReadInt32(int32_t& v);
  bool ReadUInt32(uint32_t& v);
  bool ReadInt64(int64_t& v);
  bool ReadSingle(float& v);
  bool ReadDouble(double& v);

  bool WriteUInt8(uint8_t v) { return WriteExact(&v, 1); }
  bool WriteBool(bool v) { return WriteUInt8(v ? 1 : 0); }
  bool WriteInt16(int16_t v);
  bool WriteUInt16(uint16_t v);
  bool WriteInt32(int32_t v);
  bool WriteUInt32(uint32_t v);
  bool WriteInt64(int64_t v);
  bool WriteSingle(float v);
  bool WriteDouble(double v);

  // As many little-endian Int32s as values holds, in one read or write.
  bool ReadInt32s(std::vector<int32_t>& values);
  bool WriteInt32s(const std::vector<int32_t>& values);

  // A count read from the stream is usable only when count * item_size bytes remain.
  bool CountFits(int64_t count, int64_t item_size) const;
};

// Growable in-memory stream; writing past the end extends it, writing inside overwrites (back-patching).
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : fData(std::move(bytes)) {}

  size_t Read(void* buf, size_t n) override;
  size_t Write(const void* buf, size_t n) override;
  int64_t Position() const override { return fPos; }
  bool Seek(int64_t pos) override;
  int64_t Size() const override { return static_cast<int64_t>(fData.size()); }

  const std::vector<uint8_t>& Data() const { return fData; }
  std::vector<uint8_t>& Data() { return fData; }
  void Clear() { fData.clear(); fPos = 0; }

  // Whole-file load, and an atomic save (temporary file in the same folder, then rename).
  TStatus LoadFromFile(const std::string& path);
  TStatus SaveToFile(const std::string& path) const;

private:
  std::vector<uint8_t> fData;
  int64_t fPos = 0;
};

// Read-only stream over an open file; the file is shared with other readers.
class TFileReadStream : public TStream {
public:
  TFileReadStream() = default;
  ~TFileReadStream() override;
  TFileReadStream(const TFileReadStream&) = delete;
  TFileReadStream& operator=(const TFileReadStream&) = delete;

  TStatus Open(const std::string& path);
  bool IsOpen() const { return fFd >= 0; }
  void Close();

  size_t Read(void* buf, size_t n) override;
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Position() const override { return fPos; }
  bool Seek(int64_t pos) override;
  int64_t Size() const override { return fSize; }

private:
  int fFd = -1;
  int64_t fPos = 0;
  int64_t fSize = 0;
};

// Writes a new file through a temporary one beside it; Commit() renames it over the target.
// Without Commit() (a failed save) the temporary file is removed and the old file stays as it was.
class TAtomicFileStream : public TStream {
public:
  TAtomicFileStream() = default;
  ~TAtomicFileStream() override;
  TAtomicFileStream(const TAtomicFileStream&) = delete;
  TAtomicFileStream& operator=(const TAtomicFileStream&) = delete;

  TStatus Open(const std::string& path, unsigned mode = 0644);
  TStatus Commit();
  void Abandon();

  size_t Read(void* buf, size_t n) override;
  size_t Write(const void* buf, size_t n) override;
  int64_t Position() const override { return fPos; }
  bool Seek(int64_t pos) override;
  int64_t Size() const override { return fSize; }
  bool Failed() const { return fFailed; }

private:
  // Writes go through a buffer, flushed when full, before a seek or read and at Commit, so that
  // field-by-field writers do not cost a system call per field.
  static constexpr size_t kBufferSize = 1 << 16;
  bool Flush();

  std::string fPath, fTempPath;
  int fFd = -1;
  int64_t fPos = 0;
  int64_t fSize = 0;
  bool fFailed = false;
  std::vector<uint8_t> fBuffer;  // pending bytes for the file from fBufferStart on
  int64_t fBufferStart = 0;
};

}  // namespace corvane
