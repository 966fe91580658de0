// Tests of the changes to source texts: user tags, backups, joined blanks and the log.
#include "foundation/source_text_modification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/runtime/globals.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh folder and helpers that work on raw bytes, so that encodings, marks and
// line ends are compared exactly.
class TSourceTextModificationTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/modify-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
  }
  void TearDown() override {
    // The log name outlives the test; cleared, it cannot lead a later test to write into the
    // folder removed here.
    SetModificationLogFilename("");
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = (fDir / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string Utf16(std::u16string_view text, bool bom = true) {
    std::string out = bom ? "\xFF\xFE" : "";
    // Each unit is written low byte first, to match the mark FF FE.
    for (char16_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  }
  fs::path fDir;
};

TEST_F(TSourceTextModificationTest, UserTags) {
  EXPECT_EQ(AsUserTag(u"ab"), u"<ut_ab/>");
  // Brackets that are there are kept and only the missing side is added: "<x" gets "/>" at the
  // end, "x>" gets "<ut_" in front.
  EXPECT_EQ(AsUserTag(u"<x>"), u"<x>");
  EXPECT_EQ(AsUserTag(u"<x"), u"<x/>");
  EXPECT_EQ(AsUserTag(u"x>"), u"<ut_x>");
  EXPECT_EQ(ModificationTimeStamp().size(), 12u);
}

TEST_F(TSourceTextModificationTest, TheOriginalIsCopiedOnceAndNeverOverwritten) {
  const std::string text = Write("a.txt", "first");
  std::set<std::string> done;
  ASSERT_TRUE(BackupOriginalOnce(text, done));
  EXPECT_EQ(Read(text + ".original"), "first");
  Write("a.txt", "second");
  ASSERT_TRUE(BackupOriginalOnce(text, done));  // the same run: no new copy
  std::set<std::string> later;
  ASSERT_TRUE(BackupOriginalOnce(text, later));  // a later run: the old copy stays
  EXPECT_EQ(Read(text + ".original"), "first");
  EXPECT_FALSE(BackupOriginalOnce((fDir / "missing.txt").string(), later));
}

TEST_F(TSourceTextModificationTest, TagsGoInAtTheirPositionInEitherForm) {
  const std::string a = Write("a.txt", "the cat sat");
  std::u16string tag = u"ab";
  // Offset 4 lies just before "cat". The result is the length of the completed tag, 8 for
  // <ut_ab/>, and the tag variable is rewritten to that form.
  EXPECT_EQ(InsertTagIntoFile(a, tag, 4, false, 1252), 8);
  EXPECT_EQ(tag, u"<ut_ab/>");
  EXPECT_EQ(Read(a), "the <ut_ab/>cat sat");
  const std::string w = Write("w.txt", Utf16(u"the cat"));
  std::u16string tag2 = u"x";
  // The offset counts bytes, 2 + 8 = 10, but the result counts characters: <ut_x/> gives 7,
  // although it takes 14 bytes in the file.
  EXPECT_EQ(InsertTagIntoFile(w, tag2, 2 + 2 * 4, true, 0), 7);  // after the mark and "the "
  EXPECT_EQ(Read(w), Utf16(u"the <ut_x/>cat"));
  std::u16string tag3 = u"x";
  // A position past the end returns 0 and leaves the file as it was.
  EXPECT_EQ(InsertTagIntoFile(a, tag3, 999, false, 1252), 0);
  EXPECT_EQ(Read(a), "the <ut_ab/>cat sat");
}

TEST_F(TSourceTextModificationTest, BlanksOutsideTagsInTheSpanAreJoined) {
  const std::string a = Write("a.txt", "in <b x> New York now");
  std::string before;
  // The start counts from 1, so 3 is the blank after "in". The 14 characters end at "Yor"; the
  // blank inside <b x> is kept and the one before "now" lies outside the span.
  ASSERT_TRUE(ReplaceSpacesOutsideTagsA(a, '_', 3, before, 14));
  EXPECT_EQ(before, " <b x> New Yor");
  EXPECT_EQ(Read(a), "in_<b x>_New_York now");
  const std::string w = Write("w.txt", Utf16(u"caf\u00E9 au <i a>lait</i> noir"));
  std::u16string wbefore;
  // In the wide form start and length count characters and leave out the mark: 5 is the blank
  // after the fourth letter.
  ASSERT_TRUE(ReplaceSpacesOutsideTagsW(w, u'+', 5, wbefore, 15));
  EXPECT_EQ(Read(w), Utf16(u"caf\u00E9+au+<i a>lait</i> noir"));
  EXPECT_EQ(wbefore, u" au <i a>lait</");
  // A span outside the text changes nothing.
  EXPECT_FALSE(ReplaceSpacesOutsideTagsA(a, '_', 99, before, 3));
  EXPECT_TRUE(before.empty());
  EXPECT_EQ(Read(a), "in_<b x>_New_York now");
}

TEST_F(TSourceTextModificationTest, EachChangeAddsALogLine) {
  std::u16string tag;
  // Without a log file name the call is refused, and it uses up no tag number: the next tag ends
  // in 1.
  EXPECT_FALSE(LogSourceTextModification(u"N", "/t/a.txt", u"", tag, mst_set, 5, u'_', "202612271200"));
  const std::string log = (fDir / "changes.log").string();
  SetModificationLogFilename(log);
  ASSERT_TRUE(LogSourceTextModification(u"noun", "/t/a.txt", u"MS", tag, mst_set, 5, u'_', "202612271200"));
  EXPECT_EQ(tag, u"<ut_MS1/>");
  ASSERT_TRUE(LogSourceTextModification(u"New York", "/t/b.txt", u"", tag, mst_search_word, 9, u'_', "202612271201"));
  // The number runs on across texts, so this tag gets 2. With no user given, the name part stays
  // empty and leaves two underscores.
  EXPECT_EQ(tag, u"<ut__2/>");
  // A line logged without a user name carries the current user's name in its first column.
  const std::u16string user = U16(Registry_Current_User());
  EXPECT_EQ(Read(log), Utf16(u"MS\t202612271200\t/t/a.txt\t<ut_MS1/>\tSET\t5\t\t\t<ut_noun/>\t\t\r\n" + user +
                             u"\t202612271201\t/t/b.txt\t<ut__2/>\tSEARCHWORD\t9\tNew York\t_\t\t\r\n"));
}

}  // namespace
}  // namespace corvane
