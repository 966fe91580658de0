// The dead keys of the edits: a dead character followed by a base character gives one composed
// character. The default list composes the five common accents; the user's own list
// ("customised deadkeys.dat") adds to it and overrides it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/runtime/result.h"

namespace corvane {

class TDeadCharList {
public:
  static constexpr int64_t kMaxFileBytes = 1 << 20;

  // The composed character of a dead and a base character, or nullopt when they make none.
  std::optional<char32_t> Compose(char32_t dead, char32_t base) const;
  bool IsDeadChar(char32_t c) const;

  // The file form: a text (UTF-8, or UTF-16 with a byte-order mark), one entry per line of three
  // characters separated by blanks or tabs (dead, base, composed), each written as itself or as
  // U+XXXX (so blanks and "#" can be entries); empty lines and lines that begin with "#" are
  // skipped. A file that cannot be read, is larger than 1 MB or holds a line of
  // another form is refused, naming the line, and the list stays as it was.
  TStatus LoadFromFile(const std::string& path);
  // The user's entries in the file form, written atomically.
  TStatus SaveToFile(const std::string& path) const;

  void Add(char32_t dead, char32_t base, char32_t composed);
  // Back to the default list.
  void Clear() { fCustom.clear(); }
  size_t CustomCount() const { return fCustom.size(); }

private:
  std::map<std::pair<char32_t, char32_t>, char32_t> fCustom;
};

// The edits' one list.
TDeadCharList& GlobalDeadCharList();

}  // namespace corvane
