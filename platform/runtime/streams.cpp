// Byte streams over memory and files.
#include "platform/runtime/streams.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/fileops.h"

namespace corvane {

namespace {

// Moves values and blocks of bytes between the program and memory or files. Numbers are put
// together byte by byte, lowest first, so the stored form does not depend on the machine. The
// memory stream grows as it is written, and the file reader reads at a position it keeps itself.
// The atomic stream collects small writes in a buffer over a temporary file, which takes the
// target's name only in Commit; closing it in any other way drops the file.
template <class T>
bool ReadLE(TStream& s, T& v) {
  unsigned char b[sizeof(T)];
  if (!s.ReadExact(b, sizeof(T))) return false;
  std::make_unsigned_t<T> u = 0;
  for (size_t i = 0; i < sizeof(T); ++i) u |= static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i);
  v = static_cast<T>(u);
  return true;
}

template <class T>
bool WriteLE(TStream& s, T v) {
  // 0x1234 as a 16-bit value is stored as 34 12.
  unsigned char b[sizeof(T)];
  auto u = static_cast<std::make_unsigned_t<T>>(v);
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
  return s.WriteExact(b, sizeof(T));
}

}  // namespace

bool TStream::ReadBool(bool& v) {
  uint8_t b;
  if (!ReadUInt8(b)) return false;
  // Any nonzero byte counts as true.
  v = b != 0;
  return true;
}
bool TStream::ReadInt16(int16_t& v) { return ReadLE(*this, v); }
bool TStream::ReadUInt16(uint16_t& v) { return ReadLE(*this, v); }
bool TStream::ReadInt32(int32_t& v) { return ReadLE(*this, v); }
bool TStream::ReadUInt32(uint32_t& v) { return ReadLE(*this, v); }
bool TStream::ReadInt64(int64_t& v) { return ReadLE(*this, v); }
bool TStream::ReadSingle(float& v) {
  uint32_t u;
  if (!ReadLE(*this, u)) return false;
  // Real numbers travel as their bit patterns, so a value written and read back is not rounded.
  v = std::bit_cast<float>(u);
  return true;
}
bool TStream::ReadDouble(double& v) {
  uint64_t u;
  if (!ReadLE(*this, u)) return false;
  v = std::bit_cast<double>(u);
  return true;
}
bool TStream::WriteInt16(int16_t v) { return WriteLE(*this, v); }
bool TStream::WriteUInt16(uint16_t v) { return WriteLE(*this, v); }
bool TStream::WriteInt32(int32_t v) { return WriteLE(*this, v); }
bool TStream::WriteUInt32(uint32_t v) { return WriteLE(*this, v); }
bool TStream::WriteInt64(int64_t v) { return WriteLE(*this, v); }
bool TStream::WriteSingle(float v) { return WriteLE(*this, std::bit_cast<uint32_t>(v)); }
bool TStream::WriteDouble(double v) { return WriteLE(*this, std::bit_cast<uint64_t>(v)); }

// The caller sizes the vector first; its size is the number of values read. On a short read the
// vector keeps its old values.
bool TStream::ReadInt32s(std::vector<int32_t>& values) {
  std::vector<uint8_t> bytes(values.size() * 4);
  if (!ReadExact(bytes.data(), bytes.size())) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    uint32_t v = 0;
    for (size_t b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
    values[i] = static_cast<int32_t>(v);
  }
  return true;
}

bool TStream::WriteInt32s(const std::vector<int32_t>& values) {
  std::vector<uint8_t> bytes(values.size() * 4);
  for (size_t i = 0; i < values.size(); ++i) {
    const auto v = static_cast<uint32_t>(values[i]);
    for (size_t b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
  }
  return WriteExact(bytes.data(), bytes.size());
}

// Tells whether the rest of the stream can hold that many items, so a stored count can be tested
// before memory is set aside for it. Dividing avoids the overflow that count * item_size could
// cause: with 10 bytes left and items of 4, up to 2 fit.
bool TStream::CountFits(int64_t count, int64_t item_size) const {
  if (count < 0 || item_size < 0) return false;
  if (count == 0 || item_size == 0) return true;
  const int64_t left = Size() - Position();
  return left >= 0 && count <= left / item_size;
}

// ---- memory

size_t TMemoryStream::Read(void* buf, size_t n) {
  const int64_t left = Size() - fPos;
  const size_t k = left <= 0 ? 0 : std::min<size_t>(n, static_cast<size_t>(left));
  if (k) std::memcpy(buf, fData.data() + fPos, k);
  fPos += static_cast<int64_t>(k);
  return k;
}

size_t TMemoryStream::Write(const void* buf, size_t n) {
  // Overwrites in place and grows only past the end: 5 bytes written at position 2 of a 4-byte
  // stream make it 7 long.
  const size_t end = static_cast<size_t>(fPos) + n;
  if (end > fData.size()) fData.resize(end);
  if (n) std::memcpy(fData.data() + fPos, buf, n);
  fPos = static_cast<int64_t>(end);
  return n;
}

bool TMemoryStream::Seek(int64_t pos) {
  // The end itself is allowed, for appending; a place beyond it is refused, so a write cannot
  // leave a gap.
  if (pos < 0 || pos > Size()) return false;
  fPos = pos;
  return true;
}

TStatus TMemoryStream::LoadFromFile(const std::string& path) {
  TFileReadStream f;
  if (TStatus st = f.Open(path); !st) return st;
  // Read into a separate buffer first, so a failed load leaves the old contents and position
  // alone.
  std::vector<uint8_t> bytes(static_cast<size_t>(f.Size()));
  if (!f.ReadExact(bytes.data(), bytes.size())) return TStatus::Fail("Cannot read " + path + ": the file ended early");
  fData = std::move(bytes);
  fPos = 0;
  return {};
}

TStatus TMemoryStream::SaveToFile(const std::string& path) const {
  return AtomicWriteFile(path, fData.data(), fData.size());
}

// ---- file reading

TFileReadStream::~TFileReadStream() { Close(); }

TStatus TFileReadStream::Open(const std::string& path) {
  // The stream can be opened again while in use; if that fails, it stays closed.
  Close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return TStatus::Fail("Cannot open " + path + ": " + ErrnoText(errno));
  struct stat st {};
  // Asks about the descriptor rather than the path, so the answer concerns the very file that was
  // opened.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return TStatus::Fail("Cannot open " + path + ": not a regular file");
  }
  fFd = fd;
  // The size is taken once, here, and Seek goes by it.
  fSize = st.st_size;
  fPos = 0;
  return {};
}

void TFileReadStream::Close() {
  if (fFd >= 0) ::close(fFd);
  fFd = -1;
  fPos = fSize = 0;
}

size_t TFileReadStream::Read(void* buf, size_t n) {
  if (fFd < 0) return 0;
  size_t done = 0;
  auto* p = static_cast<unsigned char*>(buf);
  // Short reads are continued and interrupted ones repeated, so a count below n means the end of
  // the file or an error.
  while (done < n) {
    ssize_t r = FileOps().PRead(fFd, p + done, n - done, fPos);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
    fPos += r;
  }
  return done;
}

bool TFileReadStream::Seek(int64_t pos) {
  if (pos < 0 || pos > fSize) return false;
  fPos = pos;
  return true;
}

// ---- atomic file writing

TAtomicFileStream::~TAtomicFileStream() { Abandon(); }

TStatus TAtomicFileStream::Open(const std::string& path, unsigned mode) {
  Abandon();
  fPath = path;
  fTempPath = TempNameBeside(path);
  // O_EXCL makes the open fail if the temporary name exists, so another file is never overwritten.
  fFd = FileOps().Open(fTempPath, O_RDWR | O_CREAT | O_EXCL, mode);
  if (fFd < 0) return TStatus::Fail("Cannot create " + path + ": " + ErrnoText(errno));
  fPos = fSize = fBufferStart = 0;
  fBuffer.clear();
  fFailed = false;
  return {};
}

size_t TAtomicFileStream::Read(void* buf, size_t n) {
  // Bytes still in the buffer are not in the file yet; they must be written out before reading can
  // see them.
  if (fFd < 0 || !Flush()) return 0;
  const int64_t left = fSize - fPos;
  const size_t want = left <= 0 ? 0 : std::min<size_t>(n, static_cast<size_t>(left));
  size_t done = 0;
  auto* p = static_cast<unsigned char*>(buf);
  while (done < want) {
    ssize_t r = FileOps().PRead(fFd, p + done, want - done, fPos);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<size_t>(r);
    fPos += r;
  }
  return done;
}

// Writes the buffer at fBufferStart, going on after partial writes. A failure is kept in fFailed
// until the next Open, so later writes and Commit fail too, and the buffer is emptied either way.
// Callers that move the position must flush first.
bool TAtomicFileStream::Flush() {
  size_t done = 0;
  while (done < fBuffer.size() && !fFailed) {
    ssize_t w = FileOps().PWrite(fFd, fBuffer.data() + done, fBuffer.size() - done, fBufferStart + static_cast<int64_t>(done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      fFailed = true;
      break;
    }
    done += static_cast<size_t>(w);
  }
  fBuffer.clear();
  fBufferStart = fPos;
  return !fFailed;
}

size_t TAtomicFileStream::Write(const void* buf, size_t n) {
  if (fFd < 0 || fFailed) return 0;
  // The buffer holds one unbroken run of bytes. If it starts at 100 and holds 20, only a write at
  // 120 can be appended; any other position, or too little room, sends it to the file first.
  if (fPos != fBufferStart + static_cast<int64_t>(fBuffer.size()) || fBuffer.size() + n > kBufferSize) {
    if (!Flush()) return 0;
  }
  const auto* p = static_cast<const unsigned char*>(buf);
  // The buffer is empty by now, as a block this large would have forced out anything in it, so the
  // order of bytes is kept.
  if (n >= kBufferSize) {
    // A large block goes straight to the file.
    size_t done = 0;
    while (done < n) {
      ssize_t w = FileOps().PWrite(fFd, p + done, n - done, fPos);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        fFailed = true;
        break;
      }
      done += static_cast<size_t>(w);
      fPos += w;
    }
    fBufferStart = fPos;
    fSize = std::max(fSize, fPos);
    return done;
  }
  if (fBuffer.empty()) fBufferStart = fPos;
  fBuffer.insert(fBuffer.end(), p, p + n);
  fPos += static_cast<int64_t>(n);
  // Overwriting earlier bytes does not shorten the file.
  fSize = std::max(fSize, fPos);
  return n;
}

bool TAtomicFileStream::Seek(int64_t pos) {
  if (fFd < 0 || pos < 0 || pos > fSize) return false;
  if (!Flush()) return false;
  fPos = fBufferStart = pos;
  return true;
}

// The order matters: all bytes are flushed and synced before the rename, so the target's name is
// not given to a file whose data has yet to reach the disk. Until the rename succeeds, the target
// keeps its old contents.
TStatus TAtomicFileStream::Commit() {
  if (fFd < 0) return TStatus::Fail("Cannot save " + fPath + ": the file is not open");
  TFileOps& ops = FileOps();
  if (!Flush()) {
    // Taken before Abandon, whose close and unlink may change errno. A write that returns 0 sets
    // no error, hence the fallback to a full disk.
    int err = errno ? errno : ENOSPC;
    Abandon();
    return TStatus::Fail("Cannot save " + fPath + ": " + ErrnoText(err));
  }
  if (ops.Fsync(fFd) != 0 || ops.Close(fFd) != 0) {
    int err = errno;
    fFd = -1;
    ops.Unlink(fTempPath);
    return TStatus::Fail("Cannot save " + fPath + ": " + ErrnoText(err));
  }
  // From here on Abandon, and so the destructor, has nothing to close or delete.
  fFd = -1;
  if (ops.Rename(fTempPath, fPath) != 0) {
    int err = errno;
    ops.Unlink(fTempPath);
    return TStatus::Fail("Cannot save " + fPath + ": " + ErrnoText(err));
  }
  return {};
}

// An open descriptor marks a temporary file not yet committed. Without one this only empties the
// buffer, so it can be called repeatedly and after Commit.
void TAtomicFileStream::Abandon() {
  fBuffer.clear();
  if (fFd >= 0) {
    FileOps().Close(fFd);
    FileOps().Unlink(fTempPath);
  }
  fFd = -1;
}

}  // namespace corvane
