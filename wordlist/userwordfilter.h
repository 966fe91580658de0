// The user's word filter: a shared library named in the settings whose function
// "WordlistChangeWord" may change or reject each word before it becomes a row of a word list.
// The C interface is described in docs/user-filter.md.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/result.h"

namespace corvane {

extern "C" {
// The filter's export. word: length UTF-16 code units, followed by a 0; locale: the texts' locale
// id; changed: room for capacity code units. Answers 0 to keep the word, n (1..capacity) when the
// word becomes the first n units of changed, and a negative number to reject the word.
typedef int32_t (*TWordlistChangeWordProc)(const uint16_t* word, int32_t length, uint32_t locale, uint16_t* changed,
                                           int32_t capacity);
}

class TUserWordFilter {
public:
  static constexpr const char* kExportName = "WordlistChangeWord";

  enum class TVerdict { kKept, kChanged, kRejected };

  TUserWordFilter() = default;
  ~TUserWordFilter();
  TUserWordFilter(const TUserWordFilter&) = delete;
  TUserWordFilter& operator=(const TUserWordFilter&) = delete;

  // Loads the library at the absolute path and looks up its export; fails, loading nothing, when
  // the path is not absolute, the file is missing or not a library, or it lacks the export.
  TStatus Load(const std::string& path);
  // The filter the tool's settings ask for (GetUseUserFilter, GetUserDLLFileName): nullptr when
  // they ask for none, or, with message set, when it cannot be loaded.
  static std::unique_ptr<TUserWordFilter> FromSettings(int32_t tool, std::string& message);

  bool Loaded() const { return fProc != nullptr; }
  const std::string& Path() const { return fPath; }
  // What the filter makes of word; changed holds the new word for kChanged. A filter that throws
  // or answers more units than there was room for rejects the word.
  TVerdict ChangeWord(std::u16string_view word, uint32_t locale, std::u16string& changed) const;

private:
  void* fHandle = nullptr;
  TWordlistChangeWordProc fProc = nullptr;
  std::string fPath;
};

}  // namespace corvane
