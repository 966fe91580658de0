/*
 * Checks that a customised column layout can be saved per list type and read back unchanged, and
 * that damaged or foreign files are refused. One sample layout feeds nearly all the tests: it is
 * written to a file or to bytes, read back, and compared field by field, or altered first and
 * expected to fail. The byte offsets and sizes used here follow the stored form, so a change to
 * that form has to be made in these tests as well. The fixture points the user folder at a
 * directory of its own, which does not exist until a save creates it.
 */
#include "toolwindow/customisedheadings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/runtime/fileops.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/toolcalls.h"
#include "toolwindow/tests/qttestenvironment.h"

namespace corvane {
namespace {

// Between them the five headings set the stored fields to telling values, so a field that is
// skipped or swapped with another is likely to show. A new field needs a value here and a line in
// ExpectSameHeadings.
TGridHeaderList SampleHeadings() {
  TGridHeaderList h(kListKeyWords);
  h.SetOutputCase(1);
  TGrid_head32 a;
  a.fName = u"N";
  a.fColumn = 0;
  a.fAlignment = 2;
  a.fNumeric = true;
  a.fWidth = 40;
  h.Add(a);
  TGrid_head32 b;
  // A letter outside ASCII checks that names survive as UTF-16.
  b.fName = u"Key w\u00F6rd";
  b.fColumn = 1;
  b.fAlignment = 1;
  b.fTypeface = 1 | 8;
  b.fCaseApplies = true;
  b.fCase = 0;
  // A negative width must come back negative, which fails if the field is read as unsigned or cut
  // short.
  b.fWidth = -150;
  b.fNameChanged = true;
  b.fBackgroundColour = 0xFFFF00;
  b.fOwnColour = true;
  h.Add(b);
  TGrid_head32 c;
  c.fName = u"Keyness";
  c.fColumn = 8;
  c.fAlignment = 3;
  c.fNumeric = true;
  c.fDecimals = 3;
  // 0.001 has no exact binary form and is compared for equality later, so storing it with less
  // precision than the field has would fail.
  c.fVisibilityThreshold = 0.001;
  c.fVisible = false;
  c.fShare = true;
  c.fValueKind = 1;
  h.Add(c);
  TGrid_head32 d;
  d.fName = u"freq * 2";
  d.fColumn = 13;
  d.fComputed = true;
  d.fExtraKind = kExtraParsed;
  d.fFormula = u"col(\"Freq.\") * 2";
  d.fSetColumn = false;
  h.Add(d);
  TGrid_head32 e;
  e.fName = u"Set 2";
  e.fColumn = 14;
  e.fComputed = true;
  e.fSetColumn = true;
  e.fAlignment = 5;
  h.Add(e);
  return h;
}

void ExpectSameHeadings(const TGridHeaderList& a, const TGridHeaderList& b) {
  // Stops this helper when the counts differ, because the loop would otherwise ask b for headings
  // it does not have. It does not end the calling test.
  ASSERT_EQ(a.Count(), b.Count());
  EXPECT_EQ(a.ListType(), b.ListType());
  EXPECT_EQ(a.OutputCase(), b.OutputCase());
  for (int32_t i = 0; i < a.Count(); ++i) {
    const TGrid_head32& x = *a.Datum(i);
    const TGrid_head32& y = *b.Datum(i);
    // Adds the heading's name to each failure below, which would otherwise not tell which heading
    // differs.
    SCOPED_TRACE(U8(x.fName));
    EXPECT_EQ(x.fName, y.fName);
    EXPECT_EQ(x.fColumn, y.fColumn);
    EXPECT_EQ(x.fAlignment, y.fAlignment);
    EXPECT_EQ(x.fTypeface, y.fTypeface);
    EXPECT_EQ(x.fVisibilityThreshold, y.fVisibilityThreshold);
    EXPECT_EQ(x.fDecimals, y.fDecimals);
    EXPECT_EQ(x.fCaseApplies, y.fCaseApplies);
    EXPECT_EQ(x.fComputed, y.fComputed);
    EXPECT_EQ(x.fNumeric, y.fNumeric);
    EXPECT_EQ(x.fVisible, y.fVisible);
    EXPECT_EQ(x.fWidth, y.fWidth);
    EXPECT_EQ(x.fCase, y.fCase);
    EXPECT_EQ(x.fNameChanged, y.fNameChanged);
    EXPECT_EQ(x.fBackgroundColour, y.fBackgroundColour);
    EXPECT_EQ(x.fOwnColour, y.fOwnColour);
    EXPECT_EQ(x.fSetColumn, y.fSetColumn);
    EXPECT_EQ(x.fShare, y.fShare);
    EXPECT_EQ(x.fValueKind, y.fValueKind);
    EXPECT_EQ(x.fExtraKind, y.fExtraKind);
    EXPECT_EQ(x.fFormula, y.fFormula);
  }
}

// The stored form in memory, for tests that cut or patch it without going through a file.
std::vector<uint8_t> Bytes(const TGridHeaderList& h) {
  TMemoryStream s;
  EXPECT_TRUE(WriteCustomisedHeadings(s, h));
  return s.Data();
}

class TCustomisedHeadingsTest : public testing::TMenuTest {
protected:
  void SetUp() override {
    TMenuTest::SetUp();
    // The process number and the test's name keep runs side by side from sharing a folder.
    fFolder = std::filesystem::temp_directory_path() /
              ("corvane-layout-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run may have left and does not create the folder, so the first save
    // has to do that.
    std::filesystem::remove_all(fFolder);
    SetUserReadWriteFolder(fFolder.string());
  }
  void TearDown() override {
    std::filesystem::remove_all(fFolder);
    TMenuTest::TearDown();
  }
  std::filesystem::path fFolder;
};

TEST_F(TCustomisedHeadingsTest, FileIsNamedAfterTheListTypeInTheUserFolder) {
  EXPECT_EQ(CustomisedHeadingsFilename(kListKeyWords), (fFolder / "Key-word list customised.dat").string());
}

TEST_F(TCustomisedHeadingsTest, SavedLayoutReadsBackWithEveryField) {
  const TGridHeaderList h = SampleHeadings();
  const std::string path = CustomisedHeadingsFilename(kListKeyWords);
  ASSERT_TRUE(SaveAsCustomised(h, path).Ok()) << "the missing folder is made";
  const TResult<TGridHeaderList> back = ReadCustomised(path, kListKeyWords);
  ASSERT_TRUE(back.Ok()) << back.Message();
  ExpectSameHeadings(h, back.Value());
  EXPECT_TRUE(back->Customised());
  // The header, then per heading its record and two counted strings.
  size_t expected = 18;
  // Each string is a four-byte count and two bytes per UTF-16 unit. The first heading, N with no
  // formula, takes 40 + 4 + 2 + 4 = 50 bytes.
  for (int32_t i = 0; i < h.Count(); ++i) expected += 40 + 4 + 2 * h.Datum(i)->fName.size() + 4 + 2 * h.Datum(i)->fFormula.size();
  EXPECT_EQ(std::filesystem::file_size(path), expected);
}

TEST_F(TCustomisedHeadingsTest, EveryShortenedLayoutIsRefused) {
  const std::vector<uint8_t> whole = Bytes(SampleHeadings());
  // Runs through every length below the full one, including no bytes at all; the full length is
  // read at the end to show that the sample itself is sound.
  for (size_t n = 0; n < whole.size(); ++n) {
    TMemoryStream s(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    const TResult<TGridHeaderList> r = ReadCustomisedHeadings(s, kListKeyWords);
    EXPECT_FALSE(r.Ok()) << n << " bytes";
    EXPECT_FALSE(r.Message().empty());
  }
  TMemoryStream all(whole);
  EXPECT_TRUE(ReadCustomisedHeadings(all, kListKeyWords).Ok());
}

TEST_F(TCustomisedHeadingsTest, ForeignAndDamagedLayoutsAreRefused) {
  const std::vector<uint8_t> whole = Bytes(SampleHeadings());
  // Overwrites bytes without changing the length, so the damage is in a value and not in the size.
  // A patch past the end is reported with ADD_FAILURE because ASSERT macros cannot be used in a
  // function that returns a value.
  const auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = whole;
    if (at + bytes.size() > b.size()) {
      ADD_FAILURE() << "a patch past the end at " << at;
      return b;
    }
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // The second heading's record begins after the header and the first heading (record, "N", "").
  const size_t second = 18 + 40 + 4 + 2 + 4;
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t listType;
  };
  // The second heading starts at byte 68, so its letter case is at 94 and the count of its name at
  // 108. Writing 0 over its column number repeats the first heading's column. In the header, the
  // form is at 4, the output case at 12 and the heading count at 14, low byte first.
  const TCase cases[] = {
      {"another magic", patched(0, {'X'}), kListKeyWords},
      {"a later form", patched(4, {2}), kListKeyWords},
      {"another list type's layout", whole, kListWordList},
      {"a count past the bytes", patched(14, {0xFF, 0xFF, 0xFF, 0x7F}), kListKeyWords},
      {"a negative count", patched(14, {0xFF, 0xFF, 0xFF, 0xFF}), kListKeyWords},
      {"no headings", patched(14, {0, 0, 0, 0}), kListKeyWords},
      {"an output case of 9", patched(12, {9}), kListKeyWords},
      {"a letter case of 7", patched(second + 26, {7}), kListKeyWords},
      {"a column listed twice", patched(second, {0, 0, 0, 0}), kListKeyWords},
      {"a name longer than the file", patched(second + 40, {0xFF, 0xFF, 0, 0}), kListKeyWords},
  };
  for (const TCase& c : cases) {
    TMemoryStream s(c.bytes);
    EXPECT_FALSE(ReadCustomisedHeadings(s, c.listType).Ok()) << c.what;
  }
  // Everything up to the extra byte is valid, so the reader has to check that the stream ends
  // after the last heading.
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  TMemoryStream s(longer);
  EXPECT_FALSE(ReadCustomisedHeadings(s, kListKeyWords).Ok()) << "a byte after the last heading";
}

// Stops a save at its last step, when the new file is written but has not yet taken the old one's
// place.
class TFailingRename : public TFileOps {
public:
  int Rename(const std::string&, const std::string&) override {
    errno = EIO;
    return -1;
  }
};

TEST_F(TCustomisedHeadingsTest, FailedSaveLeavesTheOldLayout) {
  const std::string path = CustomisedHeadingsFilename(kListKeyWords);
  const TGridHeaderList old = SampleHeadings();
  ASSERT_TRUE(SaveAsCustomised(old, path).Ok());
  // Works on a copy, since the unchanged layout is compared with the file at the end.
  TGridHeaderList changed = old;
  changed.Datum(1)->fName = u"other";
  TFailingRename failing;
  TFileOps* previous = SetFileOps(&failing);
  // The status is kept and examined only after the real file operations are back, as the
  // replacement is a local object.
  const TStatus st = SaveAsCustomised(changed, path);
  SetFileOps(previous);
  EXPECT_FALSE(st.Ok());
  const TResult<TGridHeaderList> back = ReadCustomised(path, kListKeyWords);
  ASSERT_TRUE(back.Ok());
  ExpectSameHeadings(old, back.Value());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fFolder), {}), 1) << "no temporary file left";
}

TEST_F(TCustomisedHeadingsTest, MissingFileAndEmptyLayoutFail) {
  EXPECT_FALSE(ReadCustomised((fFolder / "none.dat").string(), kListKeyWords).Ok());
  // A layout without headings is refused on saving, just as the reader refuses a count of 0, and
  // no file may be left behind.
  EXPECT_FALSE(SaveAsCustomised(TGridHeaderList(kListKeyWords), CustomisedHeadingsFilename(kListKeyWords)).Ok());
  EXPECT_FALSE(std::filesystem::exists(CustomisedHeadingsFilename(kListKeyWords)));
}

}  // namespace
}  // namespace corvane
