// The look-up keys of list words: matching ignores case in the list's locale.
#pragma once

#include <string>
#include <string_view>

namespace corvane {

class TWordKeyMaker {
public:
  // locale: an ICU locale id ("tr_TR"); "" is the root locale.
  explicit TWordKeyMaker(std::string_view locale = {});

  // The word in NFC, upper-cased with ICU's simple one-to-one mapping; Turkish and Azeri map i to
  // dotted capital I. Writes into key so that a caller can reuse one buffer.
  void MakeKey(std::u16string_view word, std::u16string& key) const;
  std::u16string Key(std::u16string_view word) const;

  // The word in NFC.
  static std::u16string Normalised(std::u16string_view word);

private:
  bool fDottedI = false;
};

}  // namespace corvane
