// The user's word filter library.
#include "wordlist/userwordfilter.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/settings/toolcalls.h"

namespace corvane {

namespace fs = std::filesystem;

TUserWordFilter::~TUserWordFilter() {
  if (fHandle != nullptr) dlclose(fHandle);
}

// The new library is opened and its export found before the old one is let go, so a failed call
// leaves fHandle, fProc and fPath as they were.
TStatus TUserWordFilter::Load(const std::string& path) {
  const std::string what = "Cannot use the word filter library \"" + path + "\": ";
  if (path.empty()) return TStatus::Fail("No word filter library is named in the settings.");
  if (!fs::path(path).is_absolute()) return TStatus::Fail(what + "its name must be an absolute path.");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return TStatus::Fail(what + "there is no such file.");
  // Clears any error left by an earlier call, so that the text read below belongs to this dlopen.
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return TStatus::Fail(what + (why ? why : "it is not a shared library") + ".");
  }
  void* sym = dlsym(handle, kExportName);
  if (sym == nullptr) {
    dlclose(handle);
    return TStatus::Fail(what + "it has no function \"" + kExportName + "\".");
  }
  // Loading the same path twice is fine: dlopen counts its opens, so this close only drops the
  // count.
  if (fHandle != nullptr) dlclose(fHandle);
  fHandle = handle;
  fProc = reinterpret_cast<TWordlistChangeWordProc>(sym);
  fPath = path;
  return {};
}

std::unique_ptr<TUserWordFilter> TUserWordFilter::FromSettings(int32_t tool, std::string& message) {
  message.clear();
  if (!GetUseUserFilter(tool)) return nullptr;
  auto filter = std::make_unique<TUserWordFilter>();
  if (TStatus s = filter->Load(GetUserDLLFileName(tool)); !s) {
    message = s.Message() + " The word list is made without it.";
    return nullptr;
  }
  return filter;
}

TUserWordFilter::TVerdict TUserWordFilter::ChangeWord(std::u16string_view word, uint32_t locale,
                                                      std::u16string& changed) const {
  if (fProc == nullptr) return TVerdict::kKept;
  const std::u16string in(word);  // zero-terminated for the library
  // At least 256 units, or four times the word: 5 units give 256, 100 units give 400.
  const int32_t capacity = static_cast<int32_t>(std::max<size_t>(256, 4 * word.size()));
  // One zeroed unit beyond the capacity told to the library keeps a terminator behind a full
  // answer.
  std::vector<uint16_t> out(static_cast<size_t>(capacity) + 1, 0);
  int32_t n = 0;
  try {
    n = fProc(reinterpret_cast<const uint16_t*>(in.c_str()), static_cast<int32_t>(in.size()), locale, out.data(),
              capacity);
  } catch (...) {
    return TVerdict::kRejected;
  }
  // An answer that fills the buffer exactly is accepted; one unit more rejects the word.
  if (n < 0 || n > capacity) return TVerdict::kRejected;
  if (n == 0) return TVerdict::kKept;
  changed.assign(out.begin(), out.begin() + n);
  // A library that writes the same word back counts as having kept it, though changed has been
  // filled by then.
  return changed == word ? TVerdict::kKept : TVerdict::kChanged;
}

}  // namespace corvane
