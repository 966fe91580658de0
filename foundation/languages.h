// The suite's languages: a list of language-details records with a preference each, read from
// and written to the suite's language file (a plain text of sections and key=value lines).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/settingsrecords.h"

namespace corvane {

// How much a language is wanted.
enum Tlang_preference : uint8_t {
  kLangNotInstalled = 0,
  kLangAvailable = 1,
  kLangAlternative = 2,
  kLangMain = 3,
};

// Whether the language of a locale ID writes with combining characters (its standard letters
// include combining marks), so that its texts are folded to precomposed characters when read.
// False for 0 and for IDs no locale is known for.
bool LanguageHasCombiningCharacters(uint32_t lcid);

class TLinguaCorvaneHolder {
public:
  TLinguaCorvaneHolder() = default;  // all zero
  explicit TLinguaCorvaneHolder(const Tfixed_lang_details32& e) : data(e) {}

  Tfixed_lang_details32 data;

  uint32_t TheLCID() const { return static_cast<uint32_t>(data.Get(Tfixed_lang_details32::LCID)); }
  std::u16string Name() const { return data.Get(Tfixed_lang_details32::LanguageName); }
  uint8_t Preference() const { return data.Get(Tfixed_lang_details32::Preference); }
  // The language's section of the text form: "[name]", a line per key, an empty line.
  void SavedToText(std::vector<std::u16string>& lines) const;
};

class TLinguaCorvane {
public:
  int32_t CurrentLangNum = -1;  // the main language's index; −1 when none

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TLinguaCorvaneHolder& Item(int32_t i) const { return *fItems[static_cast<size_t>(i)]; }
  // Every language name, joined by tabs.
  std::u16string NamesOfAllLanguages() const;

  // Appends a copy; answers its index.
  int32_t AddALanguage(const Tfixed_lang_details32& alang);
  // False when no language has that name.
  bool RemoveALanguage(std::u16string_view aname);
  // Ignoring case; −1 when absent.
  int32_t IndexOfLanguageName(std::u16string_view aname) const;
  // Setting the main language makes the old main one an alternative.
  void SetLangPreference(std::u16string_view aname, uint8_t apreference);
  // CurrentLangNum := the first language of preference 3 (−1 when none).
  void SetCurrentNumToPreferred();
  // Reads the text form (any encoding); the list is sorted by preference, then by name. False,
  // the list left empty, when the file cannot be read.
  bool LoadedFromFile(const std::string& filename);
  // Writes the text form as UTF-16 with a byte-order mark, atomically.
  bool SavedToFile(const std::string& filename) const;
  void Clear();

private:
  std::vector<std::unique_ptr<TLinguaCorvaneHolder>> fItems;
};

// The program's language list (empty until something fills it) and the locale ids the system
// knows, in the system's order.
TLinguaCorvane& GlobalLanguages();
const std::vector<uint32_t>& SystemLCIDs();

}  // namespace corvane
