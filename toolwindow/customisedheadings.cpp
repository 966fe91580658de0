// Saving and reading the customised column layout of a list type.
#include "toolwindow/customisedheadings.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/runtime/identity.h"
#include "platform/runtime/records.h"
#include "platform/runtime/stringforms.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

// Turns a list type's column layout into a checked binary form and back. A fixed header is
// followed by one fixed-size record per heading, each with its name and formula as strings behind
// it. Saving builds the whole form in memory before it goes to the file. Reading checks the
// header, then each heading as it comes, and stops at the first fault with its cause, so callers
// get either a complete layout or none. The writing and reading functions mirror each other and
// must be changed together.
constexpr std::array<uint8_t, 4> kMagic = {'C', 'V', 'H', 'L'};
// The mark takes bytes 0 to 3, the version 4 to 7, the list type 8 to 11, the output case 12 and
// the count 14 to 17, which makes 18. Byte 13 is written as zero and not checked on reading.
constexpr size_t kHeaderSize = 18;
// A heading's record and its two empty strings.
constexpr int64_t kSmallestHeading = static_cast<int64_t>(kHeadingRecordSize) + 4 + 4;
// Larger files are no layout.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// Offsets of the heading record.
enum : size_t {
  // The fields are packed without alignment gaps: the Double at 6 takes 8 bytes, so the next field
  // starts at 14. That is why they go through TRecordView instead of a plain struct. Moving an
  // offset changes the stored form and calls for a new kCustomisedHeadingsVersion.
  kOffColumn = 0,       // Int32 true column
  kOffAlignment = 4,    // Byte
  kOffTypeface = 5,     // Byte, bits 1 bold, 2 italics, 4 underlined, 8 strikeout
  kOffThreshold = 6,    // Double visibility threshold
  kOffDecimals = 14,    // Int32
  kOffCaseApplies = 18,
  kOffComputed = 19,
  kOffNumeric = 20,
  kOffVisible = 21,
  kOffWidth = 22,       // Int32 pixels
  kOffCase = 26,        // Byte 0..3
  kOffNameChanged = 27,
  kOffBackground = 28,  // Int32 0xRRGGBB
  kOffOwnColour = 32,
  kOffSetColumn = 33,
  kOffShare = 34,
  kOffValueKind = 35,
  kOffExtraKind = 36,   // 37..39 zero
};

bool WriteHeading(TStream& s, const TGrid_head32& h) {
  // Zero-filled, so the bytes that no field covers are stored as zero.
  std::array<uint8_t, kHeadingRecordSize> b{};
  TRecordView r(b);
  r.SetInt32(kOffColumn, h.fColumn);
  r.SetByte(kOffAlignment, h.fAlignment);
  r.SetByte(kOffTypeface, h.fTypeface);
  r.SetDouble(kOffThreshold, h.fVisibilityThreshold);
  r.SetInt32(kOffDecimals, h.fDecimals);
  r.SetBool(kOffCaseApplies, h.fCaseApplies);
  r.SetBool(kOffComputed, h.fComputed);
  r.SetBool(kOffNumeric, h.fNumeric);
  r.SetBool(kOffVisible, h.fVisible);
  r.SetInt32(kOffWidth, h.fWidth);
  r.SetByte(kOffCase, h.fCase);
  r.SetBool(kOffNameChanged, h.fNameChanged);
  r.SetInt32(kOffBackground, h.fBackgroundColour);
  r.SetBool(kOffOwnColour, h.fOwnColour);
  r.SetBool(kOffSetColumn, h.fSetColumn);
  r.SetBool(kOffShare, h.fShare);
  r.SetByte(kOffValueKind, h.fValueKind);
  r.SetByte(kOffExtraKind, h.fExtraKind);
  // The name goes before the formula, and ReadHeading relies on that order.
  return s.WriteExact(b.data(), b.size()) && WriteAString(s, h.fName) && WriteAString(s, h.fFormula);
}

// Reads one heading; answers the cause of a failure, or "".
std::string ReadHeading(TStream& s, TGrid_head32& h) {
  std::array<uint8_t, kHeadingRecordSize> b{};
  if (!s.ReadExact(b.data(), b.size())) return "cut short";
  TRecordView r(b);
  h.fColumn = r.Int32(kOffColumn);
  h.fAlignment = r.Byte(kOffAlignment);
  h.fTypeface = r.Byte(kOffTypeface);
  h.fVisibilityThreshold = r.Double(kOffThreshold);
  h.fDecimals = r.Int32(kOffDecimals);
  h.fCaseApplies = r.Bool(kOffCaseApplies);
  h.fComputed = r.Bool(kOffComputed);
  h.fNumeric = r.Bool(kOffNumeric);
  h.fVisible = r.Bool(kOffVisible);
  h.fWidth = r.Int32(kOffWidth);
  h.fCase = r.Byte(kOffCase);
  h.fNameChanged = r.Bool(kOffNameChanged);
  h.fBackgroundColour = r.Int32(kOffBackground);
  h.fOwnColour = r.Bool(kOffOwnColour);
  h.fSetColumn = r.Bool(kOffSetColumn);
  h.fShare = r.Bool(kOffShare);
  h.fValueKind = r.Byte(kOffValueKind);
  h.fExtraKind = r.Byte(kOffExtraKind);
  // The column number is limited by the same constant as the number of headings, so it runs from 0
  // to one below that constant.
  if (h.fColumn < 0 || h.fColumn >= kMaxCustomisedHeadings) return "holds the column " + std::to_string(h.fColumn);
  // These are unsigned bytes, so an upper limit is enough. The four typeface bits add up to 1 + 2
  // + 4 + 8 = 15; a value of 16 or more has a bit with no meaning here.
  if (h.fAlignment > 5 || h.fTypeface > 15 || h.fCase > 3 || h.fExtraKind > kExtraRelativeEntropy)
    return "holds a value out of range";
  // Negative widths down to -100000 are accepted. The threshold needs isfinite because a stored
  // Double can be infinite or not a number.
  if (h.fDecimals < 0 || h.fDecimals > 15 || h.fWidth < -100000 || h.fWidth > 100000 ||
      !std::isfinite(h.fVisibilityThreshold))
    return "holds a size out of range";
  // The strings are read after the checks, so a damaged record is refused before its string
  // lengths are used.
  if (!ReadAString(s, h.fName) || !ReadAString(s, h.fFormula)) return "cut short";
  return {};
}

TResult<TGridHeaderList> ReadFailure(const std::string& cause) {
  // Each message ends with a full stop, which ReadCustomised counts on when it adds the path.
  return TResult<TGridHeaderList>::Fail("The column layout " + cause + ".");
}

}  // namespace

std::string CustomisedHeadingsFilename(int32_t listType) {
  std::string folder = GetUserReadWriteFolder();
  // The slash is added only to a folder that lacks one. An empty folder stays empty, giving a
  // relative name instead of one in the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + list_type_as_string(listType) + " customised.dat";
}

bool WriteCustomisedHeadings(TStream& s, const TGridHeaderList& headings) {
  // The reader refuses a count of 0 or one above the limit, so such a list is not written in the
  // first place.
  if (headings.Empty() || headings.Count() > kMaxCustomisedHeadings) return false;
  std::array<uint8_t, kHeaderSize> b{};
  TRecordView r(b);
  for (size_t i = 0; i < kMagic.size(); ++i) r.SetByte(i, kMagic[i]);
  r.SetInt32(4, kCustomisedHeadingsVersion);
  r.SetInt32(8, headings.ListType());
  r.SetByte(12, headings.OutputCase());
  r.SetInt32(14, headings.Count());
  if (!s.WriteExact(b.data(), b.size())) return false;
  for (int32_t i = 0; i < headings.Count(); ++i)
    if (!WriteHeading(s, *headings.Datum(i))) return false;
  return true;
}

TResult<TGridHeaderList> ReadCustomisedHeadings(TStream& s, int32_t listType) {
  std::array<uint8_t, kHeaderSize> b{};
  if (!s.ReadExact(b.data(), b.size())) return ReadFailure("is cut short in its header");
  TRecordView r(b);
  // Tested before the other header fields, so a foreign file is refused as such and not by a
  // chance value in its version or type.
  for (size_t i = 0; i < kMagic.size(); ++i)
    if (r.Byte(i) != kMagic[i]) return ReadFailure("is no column layout of this system");
  if (r.Int32(4) != kCustomisedHeadingsVersion) return ReadFailure("has the unknown form " + std::to_string(r.Int32(4)));
  // The list type is stored inside the form, so a layout renamed or copied to another list's file
  // name is still refused.
  if (r.Int32(8) != listType)
    return ReadFailure("belongs to " + list_type_as_string(r.Int32(8)) + ", not to " + list_type_as_string(listType));
  const uint8_t outputCase = r.Byte(12);
  if (outputCase > 3) return ReadFailure("holds the output case " + std::to_string(outputCase));
  const int32_t count = r.Int32(14);
  // The bytes left must hold at least the smallest form of that many headings, which stops a
  // damaged count before the loop starts.
  if (count <= 0 || count > kMaxCustomisedHeadings || !s.CountFits(count, kSmallestHeading))
    return ReadFailure("counts " + std::to_string(count) + " headings, more than its bytes hold");
  TGridHeaderList headings(listType);
  headings.SetOutputCase(outputCase);
  // This mark is not part of the stored form; a layout counts as customised because it was read
  // from one.
  headings.SetCustomised(true);
  std::set<int32_t> columns;
  for (int32_t i = 0; i < count; ++i) {
    TGrid_head32 h;
    if (std::string cause = ReadHeading(s, h); !cause.empty())
      return ReadFailure("heading " + std::to_string(i + 1) + " " + cause);
    // insert answers false for a number already in the set: with the columns 3, 7, 3 the third
    // heading is refused.
    if (!columns.insert(h.fColumn).second)
      return ReadFailure("lists the column " + std::to_string(h.fColumn) + " twice");
    headings.Add(std::move(h));
  }
  if (s.Remaining() != 0) return ReadFailure("has bytes after its last heading");
  return headings;
}

TStatus SaveAsCustomised(const TGridHeaderList& headings, const std::string& path) {
  TMemoryStream s;
  // Writing to memory first means that a refused layout creates no folder and leaves an existing
  // file as it was.
  if (!WriteCustomisedHeadings(s, headings)) return TStatus::Fail("Cannot save the column layout " + path + ": it holds no headings.");
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // An error here is not reported by itself; if the folder cannot be made, the save below gives
  // the answer. A path without a folder part skips this step.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  return s.SaveToFile(path);
}

TResult<TGridHeaderList> ReadCustomised(const std::string& path, int32_t listType) {
  std::error_code ec;
  // The size is asked for before loading, so an oversized file is never read into memory. A
  // missing file is a failure here, not an empty layout; exactly 16 MiB still passes.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return TResult<TGridHeaderList>::Fail("Cannot read the column layout " + path + ": " + ec.message() + ".");
  if (size > kMaxFileBytes) return TResult<TGridHeaderList>::Fail("The column layout " + path + " is too large to be one.");
  TMemoryStream s;
  if (TStatus st = s.LoadFromFile(path); !st) return st;
  TResult<TGridHeaderList> r = ReadCustomisedHeadings(s, listType);
  // Takes off the closing full stop and puts the path before a new one: "... in its header."
  // becomes "... in its header (path).". This works because ReadCustomisedHeadings makes all its
  // failures through ReadFailure.
  if (!r) return TResult<TGridHeaderList>::Fail(r.Message().substr(0, r.Message().size() - 1) + " (" + path + ").");
  return r;
}

}  // namespace corvane
