// Typed search words: parsed from what the user types, kept with their options and hits, and
// matched as whole words (free at an end marked "*") inside a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

// Option bits of one search word.
enum TSearchWordOption : uint8_t {
  kSearchWordCaseSensitive = 0x01,  // without it, both sides are compared upper-cased
};

// One search word.
struct TSearchWordRec {
  std::u16string fTyped;  // as typed, trimmed, its "*" included
  std::u16string fBody;   // without the "*" ends; upper-cased unless case-sensitive
  uint8_t fOptions = 0;
  bool fAnyStart = false;  // began with "*": may start inside a word
  bool fAnyEnd = false;    // ended with "*": may end inside a word
  int32_t fHits = 0;
};

class TBaseSearchItems {
public:
  // Typed texts hold several words separated by these.
  static constexpr std::u16string_view kSeparators = u"/,";
  // Stream layout version of SaveToStream.
  static constexpr int32_t kStreamVersion = 1;

  explicit TBaseSearchItems(uint32_t lcid = 0) : fLCID(lcid) {}
  virtual ~TBaseSearchItems() = default;

  // Adds the words of a typed text: the parts between "/" or ",", blanks trimmed; an empty part or
  // one of nothing but "*" is left out. Answers the number added.
  int32_t AddedSearchWords(std::u16string_view typed, uint8_t options = 0);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  // nullptr outside 0..Count()-1.
  TSearchWordRec* GetPtr(int32_t i);
  const TSearchWordRec* GetPtr(int32_t i) const;
  // A copy of item i; an empty record outside the items.
  TSearchWordRec GetSWR(int32_t i) const;
  void Clear() { fItems.clear(); }
  void ClearHits();

  uint32_t LCID() const { return fLCID; }
  void SetLCID(uint32_t lcid);
  // When set, a hyphen ends a word; otherwise it belongs to the word.
  bool HyphensSeparateWords() const { return fHyphensSeparate; }
  void SetHyphensSeparateWords(bool on) { fHyphensSeparate = on; }

  // Int32 version, Int32 count, then per word its typed text (counted string) and option byte.
  bool SaveToStream(TStream& s) const;
  // Replaces the items; false, leaving them as they were, on a short, foreign or damaged stream.
  bool ReadFromStream(TStream& s);

protected:
  TSearchWordRec Parsed(std::u16string_view typed, uint8_t options) const;

  std::vector<TSearchWordRec> fItems;
  uint32_t fLCID = 0;
  bool fHyphensSeparate = false;
};

// A text made ready for matching many search words: mark-up tags blanked, and an upper-cased copy.
struct TSearchBuffer {
  std::u16string fPlain;
  std::u16string fUpper;
};

class TSearchWordItems : public TBaseSearchItems {
public:
  using TBaseSearchItems::TBaseSearchItems;

  // The text with every "<...>" tag replaced by blanks (so tags neither match nor join words),
  // and its upper-cased copy.
  TSearchBuffer Prepared(std::u16string_view text) const;

  // Whether search word i occurs in the buffer as a whole word: at a word boundary on each side,
  // except on a side marked "*".
  bool Matches(int32_t i, const TSearchBuffer& buffer) const;
  // The first search word, in order, found in the text (its hits grow by one); -1 when none.
  int32_t FirstMatch(std::u16string_view text);

  // Whether the character at pos (a code point, surrogate pairs taken whole) is part of a word:
  // letters, digits, marks, apostrophes, and the hyphen unless hyphens separate words.
  bool IsWordCharAt(std::u16string_view text, size_t pos) const;
  bool IsWordCharBefore(std::u16string_view text, size_t pos) const;
};

}  // namespace corvane
