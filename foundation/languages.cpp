// The suite's languages and their text form.
#include "foundation/languages.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/unistr.h>
#include <unicode/uset.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "platform/lemmatiser/listtext.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/textencoding.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

using L = Tfixed_lang_details32;

// The keys of the text form, in the order they are written.
enum TKey { kName, kSortAs, kPreference, kHyphen, kWinCode, kDosCode, kFontName, kCharSet, kSize, kExtra,
            kExtraStart, kExtraEnd, kKeyCount };
constexpr std::u16string_view kKeys[kKeyCount] = {
    u"language name",        u"sort as in",        u"preference",
    u"hyphen breaks word",   u"Windows codepage",  u"Dos codepage",
    u"font name",            u"font character set", u"font size",
    u"extra ANSI symbols within a word", u"allow extra symbols at start of word",
    u"allow extra symbols at end of word"};

constexpr std::u16string_view kPreferenceTexts[] = {u"language not installed in system", u"available language",
                                                    u"alternative language", u"main language"};

std::u16string Upper(std::string_view utf8) { return Capitalised(0x0409, U16(utf8)); }

std::u16string Trimmed(std::u16string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == u' ' || s[a] == u'\t')) ++a;
  while (b > a && (s[b - 1] == u' ' || s[b - 1] == u'\t' || s[b - 1] == u'\r')) --b;
  return std::u16string(s.substr(a, b - a));
}

int CompareIgnoringCase(std::u16string_view a, std::u16string_view b);

bool SameTextIgnoringCase(std::u16string_view a, std::u16string_view b) { return CompareIgnoringCase(a, b) == 0; }

int CompareIgnoringCase(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status);
}

// A whole number, or nothing.
bool Integer(std::u16string_view text, int64_t& out) {
  const std::string s = U8(text);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// The system's English name of a locale id; "" when the system does not know it.
std::u16string SystemLanguageName(uint32_t lcid) {
  const std::string locale = LocaleForLCID(lcid);
  if (locale.empty()) return {};
  icu::UnicodeString name;
  icu::Locale(locale.c_str()).getDisplayName(icu::Locale::getEnglish(), name);
  return std::u16string(reinterpret_cast<const char16_t*>(name.getBuffer()), static_cast<size_t>(name.length()));
}

void SetValue(L& d, int key, std::u16string_view value) {
  int64_t n = 0;
  switch (key) {
    case kName: d.Set(L::LanguageName, value.substr(0, 50)); break;
    case kSortAs:
      if (Integer(value, n)) {
        d.Set(L::LCID, static_cast<int32_t>(n));
        const std::u16string system = SystemLanguageName(static_cast<uint32_t>(n));
        if (!system.empty() && system.size() < 51 && system != d.Get(L::LanguageName)) d.Set(L::LanguageName, system);
      }
      break;
    case kPreference:
      for (uint8_t p = kLangAvailable; p <= kLangMain; ++p)
        if (value == kPreferenceTexts[p]) d.Set(L::Preference, p);
      break;
    case kHyphen: d.Set(L::HyphensSeparateWords, SameTextIgnoringCase(value, U16(Res(R::CVYes)))); break;
    case kExtraStart: d.Set(L::SymbolsAllowedAtStart, SameTextIgnoringCase(value, U16(Res(R::CVYes)))); break;
    case kExtraEnd: d.Set(L::SymbolsAllowedAtEnd, SameTextIgnoringCase(value, U16(Res(R::CVYes)))); break;
    case kWinCode:
      if (Integer(value, n)) d.Set(L::CodePage, static_cast<uint16_t>(n));
      break;
    case kDosCode:
      if (Integer(value, n)) d.Set(L::DosCodePage, static_cast<uint16_t>(n));
      break;
    case kCharSet:
      if (Integer(value, n)) d.Set(L::FontCharSet, static_cast<uint8_t>(n));
      break;
    case kSize:
      if (Integer(value, n)) d.Set(L::FontSize, static_cast<uint8_t>(n));
      break;
    case kFontName: d.Set(L::FontName, value.substr(0, 100)); break;
    case kExtra: d.Set(L::ExtraWordCharacters, value.substr(0, 10)); break;
    default: break;
  }
}

}  // namespace

void TLinguaCorvaneHolder::SavedToText(std::vector<std::u16string>& lines) const {
  const auto yesNo = [](bool b) { return Upper(Res(b ? R::CVYes : R::CVNo)); };
  const auto number = [](int64_t v) { return U16(std::to_string(v)); };
  const uint8_t preference = std::min<uint8_t>(Preference(), kLangMain);
  const std::u16string values[kKeyCount] = {
      Name(),
      number(static_cast<uint32_t>(data.Get(L::LCID))),
      std::u16string(kPreferenceTexts[preference]),
      yesNo(data.Get(L::HyphensSeparateWords)),
      number(data.Get(L::CodePage)),
      number(data.Get(L::DosCodePage)),
      data.Get(L::FontName),
      number(data.Get(L::FontCharSet)),
      number(data.Get(L::FontSize)),
      data.Get(L::ExtraWordCharacters),
      yesNo(data.Get(L::SymbolsAllowedAtStart)),
      yesNo(data.Get(L::SymbolsAllowedAtEnd)),
  };
  lines.push_back(u"[" + Name() + u"]");
  for (int k = 0; k < kKeyCount; ++k) lines.push_back(std::u16string(kKeys[k]) + u"=" + values[k]);
  lines.emplace_back();
}

std::u16string TLinguaCorvane::NamesOfAllLanguages() const {
  std::u16string out;
  for (size_t i = 0; i < fItems.size(); ++i) {
    if (i > 0) out += u'\t';
    out += fItems[i]->Name();
  }
  return out;
}

int32_t TLinguaCorvane::AddALanguage(const Tfixed_lang_details32& alang) {
  fItems.push_back(std::make_unique<TLinguaCorvaneHolder>(alang));
  return Count() - 1;
}

int32_t TLinguaCorvane::IndexOfLanguageName(std::u16string_view aname) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (SameTextIgnoringCase(fItems[static_cast<size_t>(i)]->Name(), aname)) return i;
  return -1;
}

bool TLinguaCorvane::RemoveALanguage(std::u16string_view aname) {
  const int32_t i = IndexOfLanguageName(aname);
  if (i < 0) return false;
  fItems.erase(fItems.begin() + i);
  SetCurrentNumToPreferred();
  if (CurrentLangNum < 0 && !fItems.empty()) {
    fItems.front()->data.Set(L::Preference, static_cast<uint8_t>(kLangMain));
    CurrentLangNum = 0;
  }
  return true;
}

void TLinguaCorvane::SetLangPreference(std::u16string_view aname, uint8_t apreference) {
  const int32_t i = IndexOfLanguageName(aname);
  if (i < 0) return;
  if (apreference == kLangMain)
    for (auto& item : fItems)
      if (item->Preference() == kLangMain) item->data.Set(L::Preference, static_cast<uint8_t>(kLangAlternative));
  fItems[static_cast<size_t>(i)]->data.Set(L::Preference, apreference);
}

void TLinguaCorvane::SetCurrentNumToPreferred() {
  CurrentLangNum = -1;
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->Preference() == kLangMain) {
      CurrentLangNum = i;
      return;
    }
}

void TLinguaCorvane::Clear() {
  fItems.clear();
  CurrentLangNum = -1;
}

bool TLinguaCorvane::LoadedFromFile(const std::string& filename) {
  Clear();
  std::ifstream in(filename, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) return false;
  const TResult<TDecodedText> decoded = DecodeTextBytes(bytes.data(), bytes.size(), 1252);
  if (!decoded) return false;
  const std::u16string& text = decoded.Value().text;
  TLinguaCorvaneHolder* current = nullptr;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = Trimmed(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
    if (end < text.size() && text[end] == u'\r' && start < text.size() && text[start] == u'\n') ++start;
    if (line.empty()) {
      if (end >= text.size()) break;
      continue;
    }
    if (line.front() == u'[' && line.back() == u']') {
      fItems.push_back(std::make_unique<TLinguaCorvaneHolder>());
      current = fItems.back().get();
      continue;
    }
    if (current == nullptr) continue;  // before the first section
    for (int k = 0; k < kKeyCount; ++k) {
      if (!line.starts_with(kKeys[k])) continue;
      const std::u16string rest = Trimmed(std::u16string_view(line).substr(kKeys[k].size()));
      if (rest.empty() || rest.front() != u'=') continue;
      SetValue(current->data, k, Trimmed(std::u16string_view(rest).substr(1)));
      break;
    }
    if (end >= text.size()) break;
  }
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    if (a->Preference() != b->Preference()) return a->Preference() > b->Preference();
    return CompareIgnoringCase(a->Name(), b->Name()) < 0;
  });
  SetCurrentNumToPreferred();
  return true;
}

bool TLinguaCorvane::SavedToFile(const std::string& filename) const {
  std::vector<std::u16string> lines;
  for (const auto& item : fItems) item->SavedToText(lines);
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  return AtomicWriteUTF16Text(filename, text).Ok();
}

TLinguaCorvane& GlobalLanguages() {
  static TLinguaCorvane languages;
  return languages;
}

const std::vector<uint32_t>& SystemLCIDs() {
  static const std::vector<uint32_t> ids = [] {
    std::vector<uint32_t> out;
    for (int32_t i = 0, n = uloc_countAvailable(); i < n; ++i) {
      const uint32_t lcid = uloc_getLCID(uloc_getAvailable(i));
      if (lcid != 0 && std::find(out.begin(), out.end(), lcid) == out.end()) out.push_back(lcid);
    }
    return out;
  }();
  return ids;
}

bool LanguageHasCombiningCharacters(uint32_t lcid) {
  if (lcid == 0) return false;
  static std::mutex mutex;
  static std::map<uint32_t, bool> known;
  std::lock_guard lock(mutex);
  if (auto it = known.find(lcid); it != known.end()) return it->second;
  bool has = false;
  char locale[ULOC_FULLNAME_CAPACITY] = "";
  UErrorCode err = U_ZERO_ERROR;
  uloc_getLocaleForLCID(lcid, locale, sizeof locale, &err);
  if (U_SUCCESS(err) && locale[0] != 0) {
    ULocaleData* data = ulocdata_open(locale, &err);
    USet* letters = U_SUCCESS(err) ? ulocdata_getExemplarSet(data, nullptr, 0, ULOCDATA_ES_STANDARD, &err) : nullptr;
    UErrorCode patternErr = U_ZERO_ERROR;
    USet* marks = uset_openPattern(u"[:M:]", -1, &patternErr);
    if (U_SUCCESS(err) && U_SUCCESS(patternErr) && letters != nullptr && marks != nullptr)
      has = !uset_containsNone(letters, marks);
    if (marks != nullptr) uset_close(marks);
    if (letters != nullptr) uset_close(letters);
    if (data != nullptr) ulocdata_close(data);
  }
  known[lcid] = has;
  return has;
}

}  // namespace corvane
