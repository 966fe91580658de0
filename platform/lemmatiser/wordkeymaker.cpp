// Upper-cased NFC keys through ICU.
#include "platform/lemmatiser/wordkeymaker.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

namespace corvane {
namespace {

// The lookup runs once, on first use, and its outcome is kept, even a failure. ICU owns the
// instance, so it must not be deleted. On null the callers go on without normalising.
const icu::Normalizer2* Nfc() {
  static const icu::Normalizer2* const nfc = [] {
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(err);
    return U_SUCCESS(err) ? n : nullptr;
  }();
  return nfc;
}

// ASCII text is in NFC by definition, so callers can skip ICU for it. An empty word counts as
// ASCII.
bool IsAscii(std::u16string_view word) {
  for (char16_t c : word)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

TWordKeyMaker::TWordKeyMaker(std::string_view locale) {
  char language[ULOC_LANG_CAPACITY] = {};
  UErrorCode err = U_ZERO_ERROR;
  // ICU wants a zero-terminated id, which a string_view doesn't promise.
  std::string id(locale);
  uloc_getLanguage(id.c_str(), language, sizeof language, &err);
  std::string_view lang = U_SUCCESS(err) ? language : "";
  fDottedI = lang == "tr" || lang == "az";
}

std::u16string TWordKeyMaker::Normalised(std::u16string_view word) {
  const icu::Normalizer2* nfc = Nfc();
  if (IsAscii(word) || nfc == nullptr) return std::u16string(word);
  // This aliases the caller's characters without copying them; false says that no terminating zero
  // need follow.
  icu::UnicodeString src(false, word.data(), static_cast<int32_t>(word.size()));
  UErrorCode err = U_ZERO_ERROR;
  if (nfc->isNormalized(src, err) || U_FAILURE(err)) return std::u16string(word);
  err = U_ZERO_ERROR;
  icu::UnicodeString out = nfc->normalize(src, err);
  if (U_FAILURE(err)) return std::u16string(word);
  return std::u16string(out.getBuffer(), static_cast<size_t>(out.length()));
}

// The key is cleared before the word is read, so word must not be a view into key.
void TWordKeyMaker::MakeKey(std::u16string_view word, std::u16string& key) const {
  key.clear();
  if (IsAscii(word)) {
    for (char16_t c : word) {
      if (c == u'i' && fDottedI) key.push_back(u'\u0130');
      else key.push_back(c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c);
    }
    return;
  }
  // Most words are in NFC already; only the others are copied.
  icu::UnicodeString normal;
  // s and n move to the normalised copy only if normalising succeeds. That copy is declared
  // outside the block because s still points into it during the loop below.
  const char16_t* s = word.data();
  int32_t n = static_cast<int32_t>(word.size());
  if (const icu::Normalizer2* nfc = Nfc()) {
    icu::UnicodeString src(false, s, n);
    UErrorCode err = U_ZERO_ERROR;
    if (!nfc->isNormalized(src, err) && U_SUCCESS(err)) {
      normal = nfc->normalize(src, err);
      if (U_SUCCESS(err)) {
        s = normal.getBuffer();
        n = normal.length();
      }
    }
  }
  for (int32_t i = 0; i < n;) {
    UChar32 c;
    // Advances i by two units for a surrogate pair; a lone surrogate comes through as itself and
    // is written back unchanged.
    U16_NEXT(s, i, n, c);
    // The dotted capital is chosen here because u_toupper knows no locale and would give plain I.
    UChar32 u = (c == U'i' && fDottedI) ? 0x130 : u_toupper(c);
    if (U_IS_BMP(u)) {
      key.push_back(static_cast<char16_t>(u));
    } else {
      key.push_back(U16_LEAD(u));
      key.push_back(U16_TRAIL(u));
    }
  }
}

std::u16string TWordKeyMaker::Key(std::u16string_view word) const {
  std::u16string key;
  MakeKey(word, key);
  return key;
}

}  // namespace corvane
