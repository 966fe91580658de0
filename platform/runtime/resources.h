// Resource texts: every message, note, caption and heading text of the system, by identifier.
//
// The identifiers keep the resource names with their leading underscore dropped (a name that
// begins with an underscore and a capital letter is reserved in C++): R::CVSaving is "_CVSaving".
// Identifiers beginning with Dlg or Msg are the dialogs' and the platform's own texts.
//
// Placeholders: {0}, {1}, ... insert the arguments by position. A format may follow a colon:
//   {0:n2}  a number with thousands separators and 2 decimals ({0:n0}: a whole number)
//   {0:f3}  a number with 3 decimals, no separators
//   {0:d}   a whole number (a real one is rounded)
// Without a format, strings go in as they are, whole numbers in decimal, real numbers in their
// shortest form (up to 15 digits) and Booleans as "True" or "False". "{{" and "}}" are literal
// braces. A placeholder without an argument gives nothing; a malformed one stays as written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace corvane {

enum class R : uint16_t {
#define CORVANE_RESOURCE(id, text) id,
#include "platform/runtime/resources_table.inc"
#undef CORVANE_RESOURCE
  kCount
};

inline constexpr int kResourceCount = static_cast<int>(R::kCount);

// The text of a resource; never empty.
std::string_view Res(R id);
// The same as UTF-16.
std::u16string Res16(R id);
// The identifier's name ("CVSaving"), for logs and tests.
std::string_view ResName(R id);

// One argument of FormatText: a string (UTF-8 or UTF-16), a whole or real number, or a Boolean.
class TFormatArg {
public:
  enum TKind : uint8_t { kText, kSigned, kUnsigned, kReal, kBoolean };

  TFormatArg(const char* s) : fKind(kText), fText(s ? s : "") {}
  TFormatArg(std::string_view s) : fKind(kText), fText(s) {}
  TFormatArg(const std::string& s) : fKind(kText), fText(s) {}
  TFormatArg(std::u16string_view s);
  TFormatArg(const std::u16string& s) : TFormatArg(std::u16string_view(s)) {}
  TFormatArg(const char16_t* s) : TFormatArg(std::u16string_view(s ? s : u"")) {}
  TFormatArg(bool b) : fKind(kBoolean), fSigned(b ? 1 : 0) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>, int> = 0>
  TFormatArg(T v) : fKind(kSigned), fSigned(v) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>, int> = 0>
  TFormatArg(T v) : fKind(kUnsigned), fUnsigned(v) {}
  template <class T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
  TFormatArg(T v) : fKind(kReal), fReal(static_cast<double>(v)) {}

  // The argument as text, in the given format ("" for the natural form).
  std::string Formatted(std::string_view format) const;

private:
  TKind fKind;
  std::string fText;
  int64_t fSigned = 0;
  uint64_t fUnsigned = 0;
  double fReal = 0;
};

// The pattern with its placeholders replaced (scheme above).
std::string FormatText(std::string_view pattern, std::initializer_list<TFormatArg> args);

template <class... A>
std::string FormatResource(R id, const A&... args) {
  return FormatText(Res(id), {TFormatArg(args)...});
}

// One more than the highest placeholder index in a pattern (0 when it takes no arguments).
int PlaceholderCount(std::string_view pattern);

// A number with thousands separators and the given decimals ("1,234.50").
std::string NumberWithSeparators(double value, int decimals);

}  // namespace corvane
