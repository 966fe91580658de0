// The settings store of one folder, shared by every process bound to it.
//
// The store is one file, "settings.dat", written whole into a temporary file beside it and renamed
// over it, so a reader always meets a complete file and a failed save leaves the old one. Each
// change runs under an exclusive lock on "settings.lock" and starts from the file as it is then,
// so two processes never lose each other's changes. A damaged or foreign store file reads as an
// empty store with one message, and stays as it is until a setting is changed (a copy is then kept
// as "settings.dat.damaged").
#pragma once

#include <ctime>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <sys/types.h>

#include "platform/settings/settingsstore.h"

namespace corvane {

class TFileSettingsStore : public TSettingsStore {
public:
  static constexpr const char* kStoreName = "settings.dat";
  static constexpr const char* kLockName = "settings.lock";
  static constexpr const char* kDamagedSuffix = ".damaged";
  static constexpr int64_t kMaxStoreBytes = 64 << 20;

  // The folder is created (mode 0700) at the first change; reading a missing folder gives defaults.
  explicit TFileSettingsStore(std::string folder);
  ~TFileSettingsStore() override;
  TFileSettingsStore(const TFileSettingsStore&) = delete;
  TFileSettingsStore& operator=(const TFileSettingsStore&) = delete;

  std::optional<TSettingsBytes> Get(std::string_view key) override;
  TStatus Update(std::string_view key, const TChange& change) override;
  TStatus Clear() override;
  std::vector<std::string> Keys() override;

  const std::string& Folder() const { return fFolder; }
  const std::string& StorePath() const { return fPath; }

  // The store file's bytes for these entries, and the entries of such bytes (a failure names the
  // cause: not a store, damaged, a newer format).
  using TEntries = std::map<std::string, TSettingsBytes, std::less<>>;
  static TSettingsBytes Serialize(const TEntries& entries);
  static TResult<TEntries> Parse(std::span<const uint8_t> bytes);

private:
  void Refresh();
  void Load();
  void Forget();
  void Hold(int fd, const struct stat& st);
  TStatus EnsureFolder();
  TStatus Write(TEntries entries);
  TStatus Locked(const std::function<TStatus()>& step);

  std::string fFolder, fPath, fLockPath;
  std::mutex fMutex;
  // The file version the entries come from, held open so that its inode cannot be reused: while
  // the path still names it (same device, inode, size and times), the entries are current.
  int fFd = -1;
  dev_t fDev = 0;
  ino_t fIno = 0;
  off_t fSize = 0;
  timespec fMtime{}, fCtime{};
  TEntries fEntries;
  bool fDamaged = false;
  int fLastStatError = 0;  // the last error met reaching the file, reported once
};

}  // namespace corvane
