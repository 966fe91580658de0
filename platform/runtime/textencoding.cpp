// Encoding detection and decoding to UTF-16 through ICU converters.
#include "platform/runtime/textencoding.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <limits>

namespace corvane {
namespace {

// Gives a converter the caller must close, or null on any failure. ICU warnings count as success,
// so they don't turn a usable converter away.
UConverter* OpenNamed(const char* name) {
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name, &err);
  if (U_SUCCESS(err) && c) return c;
  if (c) ucnv_close(c);
  return nullptr;
}

// Lists the names to try with ICU, best first; callers take the first that opens. 28592, for
// instance, gives iso-8859-2, then windows-28592 and ibm-28592. The list is never empty, and
// nothing here tells whether ICU knows a name.
std::vector<std::string> CodePageNames(uint32_t code_page) {
  if (code_page == 0) code_page = 1252;
  std::vector<std::string> names;
  if (code_page == 65001) names = {"UTF-8"};
  else if (code_page == 1200) names = {"UTF-16LE"};
  else if (code_page == 1201) names = {"UTF-16BE"};
  else if (code_page >= 28591 && code_page <= 28606) names = {"iso-8859-" + std::to_string(code_page - 28590)};
  names.push_back("windows-" + std::to_string(code_page));
  names.push_back("ibm-" + std::to_string(code_page));
  return names;
}

}  // namespace

// encoding and mark_size are written only when a mark is found, so the caller's defaults survive a
// false answer.
bool ByteOrderMarkOf(const void* bytes, size_t count, TTextEncoding& encoding, size_t& mark_size) {
  const auto* b = static_cast<const uint8_t*>(bytes);
  // Two bytes must be there before b[1] is read; the UTF-8 mark checks for its third byte itself.
  if (!b || count < 2) return false;
  if (b[0] == 0xFF && b[1] == 0xFE) {
    encoding = TTextEncoding::kUtf16LE;
    mark_size = 2;
    return true;
  }
  if (b[0] == 0xFE && b[1] == 0xFF) {
    encoding = TTextEncoding::kUtf16BE;
    mark_size = 2;
    return true;
  }
  if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    encoding = TTextEncoding::kUtf8;
    mark_size = 3;
    return true;
  }
  return false;
}

// Walks the bytes one sequence at a time: the lead byte gives the length, the rest are gathered
// into the code point, and the range is checked at the end. Null counts as valid, like an empty
// text. When the answer is false, non_ascii may already be set from earlier sequences.
bool IsValidUTF8(const void* bytes, size_t count, bool prefix, bool* non_ascii) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (non_ascii) *non_ascii = false;
  if (!p) return true;
  size_t i = 0;
  while (i < count) {
    const uint8_t c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    // C0 and C1 could only begin overlong forms, so they are left out here and two-byte sequences
    // need no range check later. Lone continuation bytes and leads from F5 up fall to the last
    // branch.
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The bytes that are there are checked first, so a wrong continuation byte is refused even in
    // a sequence that the end also cuts.
    const size_t have = std::min(len, count - i);
    for (size_t k = 1; k < have; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (have < len) {
      // Cut by the end: the second byte alone already rules out overlongs and surrogates.
      if (!prefix) return false;
      // ED A0 can only grow into a surrogate and is refused, while E2 82 may still become E2 82
      // AC. With the lead alone there is nothing to judge yet.
      if (have >= 2) {
        const uint32_t second = p[i + 1];
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) || (c == 0xF0 && second < 0x90) ||
            (c == 0xF4 && second >= 0x90))
          return false;
      }
      // Leaves non_ascii as the whole sequences before it set it: C3 A9 E2 82 answers true there,
      // "caf" and E2 82 false.
      return true;
    }
    // E0 80 AF adds up to 0x2F, which is below 0x800 and so overlong; F4 90 80 80 adds up to
    // 0x110000, just past the end.
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    if (non_ascii) *non_ascii = true;
    i += len;
  }
  return true;
}

bool LooksLikeUnmarkedUTF16(const void* bytes, size_t count, bool prefix, TTextEncoding& encoding) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (!p || count < 2) return false;
  if (count % 2 != 0 && !prefix) return false;
  // Whole division leaves an odd last byte out of the count, so five bytes make two pairs.
  const size_t pairs = count / 2;
  size_t even = 0, odd = 0;
  for (size_t i = 0; i < pairs; ++i) {
    // Counts zeros by their place in the pair. Latin text has a zero high byte, which comes second
    // in little-endian order and first in big-endian.
    even += p[2 * i] == 0;
    odd += p[2 * i + 1] == 0;
  }
  // Whole-number forms of 3 in 10 and 1 in 20. Fifteen little-endian units with 14 zero high bytes
  // pass, as 140 is at least 45 and 0 is below 15. With 20 pairs or fewer, a single zero on the
  // other side is enough to fail: in ten units, 1 * 20 is not below 10.
  if (odd * 10 >= pairs * 3 && even * 20 < pairs) {
    encoding = TTextEncoding::kUtf16LE;
    return true;
  }
  if (even * 10 >= pairs * 3 && odd * 20 < pairs) {
    encoding = TTextEncoding::kUtf16BE;
    return true;
  }
  return false;
}

// The order matters. Zero bytes are valid UTF-8, so UTF-16 text of plain Latin letters would pass
// as ASCII if the UTF-8 check came before the zero count. The code page comes last because it has
// no test of its own. mark_size stays 0 unless a mark was found.
TEncodingGuess DetectTextEncoding(const void* bytes, size_t count, bool prefix) {
  TEncodingGuess g;
  if (ByteOrderMarkOf(bytes, count, g.encoding, g.mark_size)) return g;
  if (LooksLikeUnmarkedUTF16(bytes, count, prefix, g.encoding)) return g;
  bool non_ascii = false;
  if (IsValidUTF8(bytes, count, prefix, &non_ascii)) {
    g.encoding = TTextEncoding::kUtf8;
    g.ascii_only = !non_ascii;
    return g;
  }
  g.encoding = TTextEncoding::kCodePage;
  return g;
}

// Opens each candidate only to see whether ICU has it and closes it again, so the caller gets a
// name and no converter to look after.
std::string CodePageConverterName(uint32_t code_page) {
  for (const std::string& n : CodePageNames(code_page)) {
    if (UConverter* c = OpenNamed(n.c_str())) {
      ucnv_close(c);
      return n;
    }
  }
  return {};
}

// ---- TTextDecoder

TTextDecoder::TTextDecoder() = default;

TTextDecoder::~TTextDecoder() {
  // Copying is deleted in the class, so no second decoder can close the same converter.
  if (fConverter) ucnv_close(fConverter);
}

TStatus TTextDecoder::Open(TTextEncoding encoding, uint32_t code_page) {
  // The old converter goes first and the pointer is cleared, so a failed Open leaves the decoder
  // closed even if it was open before.
  if (fConverter) ucnv_close(fConverter);
  fConverter = nullptr;
  fEncoding = encoding;
  switch (encoding) {
    case TTextEncoding::kUtf8: fConverter = OpenNamed("UTF-8"); break;
    case TTextEncoding::kUtf16LE: fConverter = OpenNamed("UTF-16LE"); break;
    case TTextEncoding::kUtf16BE: fConverter = OpenNamed("UTF-16BE"); break;
    case TTextEncoding::kCodePage:
      for (const std::string& n : CodePageNames(code_page)) {
        // This break leaves only the loop over the names, keeping the first converter that opened;
        // the one after the loop leaves the switch.
        if ((fConverter = OpenNamed(n.c_str())) != nullptr) break;
      }
      break;
  }
  if (!fConverter) {
    return TStatus::Fail("The code page " + std::to_string(code_page == 0 ? 1252 : code_page) +
                         " is not known, so the text cannot be decoded.");
  }
  return {};
}

// Works in out as a buffer with room to spare and trims it at the end. Leading ASCII of UTF-8 is
// widened directly, ICU converts the rest, then the bytes of a cut sequence are taken off the
// count and gaps in the offsets are filled.
size_t TTextDecoder::Decode(const void* bytes, size_t count, bool prefix, std::vector<char16_t>& out,
                            std::vector<int32_t>* offsets) {
  out.clear();
  if (offsets) offsets->clear();
  // out and offsets are already empty here, so a caller never sees units left from the call
  // before.
  if (!fConverter || !bytes || count == 0) return 0;
  // Offsets are Int32: a chunk is far below 2 GB, and larger input is decoded in slices here.
  count = std::min<size_t>(count, static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2));
  ucnv_resetToUnicode(fConverter);
  // UTF-8 and the code pages give at most one unit per byte, UTF-16 one per two; room to spare
  // is added for the rare converter that gives more, and the loop below grows it if need be.
  size_t room = (fEncoding == TTextEncoding::kUtf16LE || fEncoding == TTextEncoding::kUtf16BE ? count / 2 : count) + 4;
  // Fifteen bytes of UTF-8 get room for 19 units, twenty bytes of UTF-16 room for 14.
  out.resize(room);
  if (offsets) offsets->resize(room);
  const char* src = static_cast<const char*>(bytes);
  const char* const src_begin = src;
  const char* const src_end = src + count;
  size_t produced = 0;
  if (fEncoding == TTextEncoding::kUtf8) {
    // The leading ASCII run is widened here, one unit per byte; the converter takes the rest.
    const auto* const b = reinterpret_cast<const unsigned char*>(src);
    char16_t* const units = out.data();
    size_t n = 0;
    while (n < count && b[n] < 0x80) ++n;
    // Fits without a check, since n is at most count and room is larger. For "café" the run is 3
    // units, and ICU starts at the é.
    for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(b[i]);
    if (offsets) {
      int32_t* const at = offsets->data();
      for (size_t i = 0; i < n; ++i) at[i] = static_cast<int32_t>(i);
    }
    produced = n;
    src += n;
  }
  // Text that was ASCII to the end has src at src_end and something produced, so the converter is
  // not called at all.
  while (src != src_end || produced == 0) {
    UErrorCode err = U_ZERO_ERROR;
    // Taken anew on each pass, because growing out below may move its storage.
    UChar* dst = reinterpret_cast<UChar*>(out.data()) + produced;
    UChar* const dst_begin = dst;
    const char* const call_src = src;
    int32_t* off = offsets ? offsets->data() + produced : nullptr;
    // The flush argument is the reverse of prefix: with it set, a cut sequence at the end becomes
    // U+FFFD; without it, ICU holds the bytes back as pending.
    ucnv_toUnicode(fConverter, &dst, reinterpret_cast<UChar*>(out.data()) + room, &src, src_end, off, !prefix, &err);
    const size_t got = static_cast<size_t>(dst - dst_begin);
    // ICU counts offsets from where this call began, not from the start of the bytes. If the call
    // starts after "caf", the é comes back as 0 and is moved to 3. Negative offsets mean unknown
    // and are left for the pass at the end.
    if (offsets && call_src != src_begin) {
      const auto base = static_cast<int32_t>(call_src - src_begin);
      for (size_t i = 0; i < got; ++i)
        if (off[i] >= 0) off[i] += base;
    }
    produced += got;
    // A full buffer is not a failure: src and produced already stand where ICU stopped, so the
    // loop grows the room, say from 19 to 54, and goes on from there.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      room = room * 2 + 16;
      out.resize(room);
      if (offsets) offsets->resize(room);
      continue;
    }
    break;
  }
  size_t consumed = count;
  if (prefix) {
    UErrorCode err = U_ZERO_ERROR;
    // ICU has read the cut sequence too, so its bytes are taken off again: of "ab" and F0 9F, four
    // bytes were read, two are pending and 2 is answered. The min keeps the subtraction from
    // wrapping below zero.
    const int32_t pending = ucnv_toUCountPending(fConverter, &err);
    if (U_SUCCESS(err) && pending > 0) consumed -= std::min(count, static_cast<size_t>(pending));
  }
  out.resize(produced);
  if (offsets) {
    offsets->resize(produced);
    // A unit whose offset ICU could not tell belongs to the character before it.
    for (size_t i = 0; i < produced; ++i)
      if ((*offsets)[i] < 0) (*offsets)[i] = i > 0 ? (*offsets)[i - 1] : 0;
  }
  // Drops the pending bytes of a cut sequence. The caller passes them again at the head of the
  // next chunk, and they would count twice if ICU kept them.
  ucnv_resetToUnicode(fConverter);
  return consumed;
}

// ---- whole texts

TResult<std::u16string> DecodeTextAs(const void* bytes, size_t count, TTextEncoding encoding, uint32_t code_page) {
  TTextDecoder d;
  if (TStatus ok = d.Open(encoding, code_page); !ok) return TResult<std::u16string>::Fail(ok.Message());
  // Clears the lowest bit, so 5 becomes 4. The last slice is decoded with prefix off, and a lone
  // byte there would otherwise come out as a replacement character.
  if (encoding == TTextEncoding::kUtf16LE || encoding == TTextEncoding::kUtf16BE) count &= ~size_t{1};
  std::u16string text;
  const auto* p = static_cast<const uint8_t*>(bytes);
  std::vector<char16_t> units;
  // Slices of at most 256 MB, each cut where a whole character ends.
  constexpr size_t kSlice = size_t{256} << 20;
  size_t at = 0;
  while (at < count) {
    // A slice is well below the limit of about 1 GB that Decode sets itself, so Decode takes it
    // whole.
    const size_t n = std::min(kSlice, count - at);
    const bool last = at + n == count;
    // Only the last slice is flushed. In the others a cut character is left over, and the next
    // slice begins at its first byte because at moves on by used, not by n.
    size_t used = d.Decode(p + at, n, !last, units);
    // A 0 here would leave at where it is and the loop would never end.
    if (used == 0) used = n;  // nothing whole in a slice: cannot happen with a slice this size
    text.append(units.begin(), units.end());
    at += used;
  }
  return text;
}

TResult<TDecodedText> DecodeTextBytes(const void* bytes, size_t count, uint32_t code_page) {
  TDecodedText d;
  // Detection sees the whole text, so prefix is off and a sequence cut at the end rules UTF-8 out.
  d.guess = DetectTextEncoding(bytes, count, false);
  const auto* p = static_cast<const uint8_t*>(bytes);
  // The mark is stepped over here because DecodeTextAs treats its input as text from the first
  // byte on. Text that is only a mark leaves a count of 0 and gives an empty string.
  TResult<std::u16string> t = DecodeTextAs(p + d.guess.mark_size, count - d.guess.mark_size, d.guess.encoding, code_page);
  if (!t) return TResult<TDecodedText>::Fail(t.Message());
  d.text = std::move(t.Value());
  return d;
}

}  // namespace corvane
