// The users' own plain-text lists (tag files, entity lists): decoding their bytes, cutting the
// text into items, and the base reader of simple lists.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

namespace corvane {

enum class TUserTextEncoding : uint8_t { kUtf16LE, kUtf16BE, kUtf8, k8Bit };

struct TUserText {
  std::u16string text;
  TUserTextEncoding encoding = TUserTextEncoding::k8Bit;
  // 8-bit and UTF-8 files: the offset (after any byte-order mark) of the first zero byte; -1 none.
  int64_t hole_at = -1;

  bool IsUTF16() const { return encoding == TUserTextEncoding::kUtf16LE || encoding == TUserTextEncoding::kUtf16BE; }
};

// The largest user list that is read (64 MiB).
inline constexpr int64_t kMaxUserTextFileSize = int64_t{64} << 20;

// Decodes a user file's bytes with the system's detector (platform/runtime/textencoding.h): a
// byte-order mark decides (FF FE / FE FF UTF-16 little / big-endian, an odd last byte dropped;
// EF BB BF UTF-8); without one, UTF-16 by its zero bytes, valid UTF-8, and anything else 8-bit
// text of the code page (0: Windows-1252).
TUserText DecodeUserTextFile(std::string_view bytes, uint32_t code_page);

// How a user list is cut into items. An item ends at any character of item_ends (a comma only
// where the double quotes seen so far are even, when quoted_commas is set); items are trimmed of
// blanks and control characters; empty items are skipped; an item that begins with ";" is a
// comment, and everything from the ";" up to a character of comment_ends is skipped.
struct TUserItemRules {
  std::u16string_view item_ends;
  std::u16string_view comment_ends;
  bool quoted_commas = false;
};

// The rules of the tag files and of the simple lists, by the text's encoding.
TUserItemRules TagFileItemRules(bool utf16);
TUserItemRules SimpleListItemRules(bool utf16);

// Calls add for each item in order.
void SplitUserTextItems(std::u16string_view text, const TUserItemRules& rules,
                        const std::function<void(std::u16string_view)>& add);

// Trimmed of blanks and control characters (code 32 and below) at both ends.
std::u16string_view TrimmedItem(std::u16string_view s);

// The base of simple user lists: reads a text file and hands each item to AddIfFormatOK.
class TSimpleUserTextFileReader {
public:
  virtual ~TSimpleUserTextFileReader() = default;

  virtual void Clear() {}
  // Takes one item when it is well formed; ill-formed items are skipped without a message.
  virtual void AddIfFormatOK(std::u16string_view s) = 0;

  // Reads a file; fails, naming the file, when it does not exist, cannot be read, is larger than
  // kMaxUserTextFileSize or holds fewer than two bytes.
  virtual TStatus LoadFile(const std::string& filename);
  bool LoadedFromFile(const std::string& filename) { return LoadFile(filename).Ok(); }
  // True when the stream holds more than one byte (whatever its items).
  bool LoadedFromStream(TStream& s);
  // The same over bytes already in memory.
  bool LoadedFromBytes(std::string_view bytes);
};

}  // namespace corvane
