// File routines: existence and status, conversion of 8-bit text files to UTF-16, the program
// folder in stored names, the user's consent to overwrite, and opening files in other programs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"

namespace corvane {

// An existing file (links followed) that is not a folder.
bool DriveAndFileExist(const std::string& path);
bool DriveAndFolderExist(const std::string& path);
// The size in bytes, -1 when the file cannot be found.
int64_t FileSize(const std::string& path);

// A file's status as lists store it.
inline constexpr uint8_t kFileNotChecked = 0;
inline constexpr uint8_t kFilePresent = 1;
inline constexpr uint8_t kFileMissing = 2;
// A network path begins with two delimiters ("//" or "\\").
bool IsNetworkPath(std::string_view path);
// Network files are left unchecked (status 0) unless check_network_files is set.
uint8_t GetFileStatusOfAFile(const std::string& path, bool check_network_files);

// Rewrites an 8-bit text file (of the code page, or UTF-8 when it has the UTF-8 signature) as
// UTF-16LE with a byte-order mark, atomically and keeping its mode. A file that is already
// UTF-16 is left as it is. On failure the file is as it was.
TStatus ConvertATextFileAnsiToUTF16(const std::string& path, uint32_t code_page);

// What a file holds, as bits: 1 8-bit text, 2 UTF-8 (a signature, or valid UTF-8 beyond ASCII),
// 4 UTF-16LE, 64 UTF-16BE (by byte-order mark), 8 a word-processor or PDF document (by its
// signature), 16 other binary data (zero bytes), 32 a zip archive. 0 for an empty buffer.
// Thorough looks at every byte, otherwise at the first 64 KB.
inline constexpr uint32_t kContentsAnsi = 1, kContentsUtf8 = 2, kContentsUtf16 = 4, kContentsDocument = 8,
                          kContentsBinary = 16, kContentsZip = 32, kContentsUtf16BE = 64;
uint32_t FileBufferType(const void* bytes, size_t count, bool thorough);
// 0 when the file cannot be read.
uint32_t FileContentsType(const std::string& path, bool thorough);
int FileContentsComparison(uint32_t a, uint32_t b);  // -1, 0 or 1 as unsigned numbers

// Insert into a file at a position, atomically: InsertIntoFileA puts bytes at a byte offset,
// InsertIntoFileW UTF-16LE units at a unit offset (counting a byte-order mark as one unit).
// A position past the end fails and leaves the file as it was.
TStatus InsertIntoFileA(const std::string& path, std::string_view bytes, int64_t byte_position);
TStatus InsertIntoFileW(const std::string& path, std::u16string_view text, int64_t unit_position);

// Removes the folder only when it is empty; answers whether it is gone.
bool RemovedEmptyFolder(const std::string& path);

// The program's folder in stored file names: mode 1 puts kAppFolderMarker in place of the
// program's folder at the start of a name, mode 0 puts the folder back.
inline constexpr std::string_view kAppFolderMarker = "{CorvaneAppFolder}";
std::string ConvertedAppFolderInFilename(std::string_view name, int mode);
std::string GetAppFolder();  // the folder of the running program, without a trailing delimiter
void SetAppFolder(std::string folder);  // for tests; "" restores the real one

// The path itself when no file has that name, else the first free "stem (n).ext", n from 2.
std::string ForcedToBeNewFile(const std::string& path);
// A whole number with thousands separators.
std::string IntToDecStr(int64_t n);
// True when the folder's file system has bytes_needed free, or cannot tell, or the user agrees
// to go on (default no).
bool ProceedIfLittleDiskSpace(const std::string& folder, int64_t bytes_needed, void* owner = nullptr);

// True when the file does not exist or the user agrees to overwrite it (default no).
bool OKToOverwrite(const std::string& path, void* owner = nullptr);
// Likewise, and on agreement the old file is first copied, atomically, to BackupNameOf(path);
// when that copy fails the user is told and the answer is false.
bool OKToOverwriteWithBackup(const std::string& path, void* owner = nullptr);
std::string BackupNameOf(const std::string& path);  // "<path>.bak"

// Opening in other programs, through xdg-open with the path as its one argument (no shell).
// The program is started and not waited for; fails when it cannot be started.
TStatus TryToEdit(const std::string& path, const std::string& folder = {});
TStatus TryToShow(const std::string& path);
TStatus TryToVisit(const std::string& address);
// The starter in force: given the argument vector; tests swap in a recorder. nullptr restores.
using TProgramStarter = std::function<TStatus(const std::vector<std::string>& argv)>;
void SetProgramStarter(TProgramStarter starter);

}  // namespace corvane
