// What the concordance document's tests share: a settings store, scratch and temp folders and a
// message sink of their own, texts written into the scratch folder, and independent counts of
// words and hits in those texts.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "concordance/concordance_document.h"
#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

// Letters and digits make words (the texts of these tests hold nothing else that does).
inline bool IsWordUnit(char16_t c) { return c < 0x80 && std::isalnum(c); }

// The running words of a text.
inline int32_t WordsIn(std::u16string_view text) {
  int32_t n = 0;
  for (size_t k = 0; k < text.size(); ++k)
    if (IsWordUnit(text[k]) && (k == 0 || !IsWordUnit(text[k - 1]))) ++n;
  return n;
}

// The 1-based number of the word that starts at i.
inline int32_t WordNumberAt(std::u16string_view text, size_t i) { return WordsIn(text.substr(0, i + 1)); }

inline char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Where word occurs in text as a whole word, ignoring case (ASCII texts only).
inline std::vector<size_t> WholeWordHits(std::u16string_view text, std::u16string_view word) {
  std::vector<size_t> r;
  for (size_t p = 0; p + word.size() <= text.size(); ++p) {
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k) same = UpperAscii(text[p + k]) == UpperAscii(word[k]);
    if (same && (p == 0 || !IsWordUnit(text[p - 1])) &&
        (p + word.size() == text.size() || !IsWordUnit(text[p + word.size()])))
      r.push_back(p);
  }
  return r;
}

// Collocates two words either side, of any frequency, number of texts and length.
inline void SetEveryCollocateSettings() {
  TConcSettingsRec32 c = GetConcSaveRec();
  c.Set(TConcSettingsRec32::CollocHorizons, 0, 2);
  c.Set(TConcSettingsRec32::CollocHorizons, 1, 2);
  c.Set(TConcSettingsRec32::CollocMinFrequency, 1);
  c.Set(TConcSettingsRec32::CollocMinTexts, 1);
  c.Set(TConcSettingsRec32::CollocMinLength, 1);
  SetConcSaveRec(c);
}

class ConcordanceDocumentEnvironment : public TTagTestEnvironment {
protected:
  void SetUp() override {
    TTagTestEnvironment::SetUp();
    SetCurrentTool(kToolKeyWords);
    SetPanicState(kRunOn);
    TConcSettingsRec32 c = DefaultConcSettings();
    c.Set(TConcSettingsRec32::CharactersPerLine, 60);
    SetConcSaveRec(c);
  }
  void TearDown() override {
    SetPanicState(kRunOn);
    TTagTestEnvironment::TearDown();
  }

  // Writes an ASCII text into the scratch folder; answers it as a chosen text.
  TChosenFileDetailsFullRec WriteText(const std::string& name, std::u16string_view text, double date = 0) {
    std::string bytes;
    for (const char16_t c : text) bytes += static_cast<char>(c);
    TScratchFolder::Write(fScratch / name, bytes);
    TChosenFileDetailsFullRec rec;
    rec.folder = fScratch.Path();
    rec.short_name = name;
    rec.size = static_cast<int64_t>(bytes.size());
    rec.textual_date = date;
    return rec;
  }
};

}  // namespace corvane
