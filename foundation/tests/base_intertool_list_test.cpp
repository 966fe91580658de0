/*
 * Exercises saving and reading in TBaseInterToolList through a small derived list that supplies
 * the title, the item layout and the temp file name. Two switches in that list make a chosen part
 * of a save fail. The tests check the exact bytes and permissions of a saved file, that a failed
 * save leaves the earlier file as it was, and that a damaged file leaves the reading list
 * unchanged.
 */
#include "foundation/base_intertool_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/tests/tag_test_support.h"
#include "platform/runtime/stringforms.h"

namespace corvane {
namespace {

struct TWordItem : TInterToolListObj {
  using TInterToolListObj::TInterToolListObj;
  int32_t number = 0;
  std::u16string word;
};

// A request list: the preliminaries are a title; each item a number and a word.
class TWordRequestList : public TBaseInterToolList {
public:
  TWordRequestList() : TBaseInterToolList(2, 1) {}

  std::u16string title = u"request";
  bool fail_preliminaries = false;
  size_t fail_item = SIZE_MAX;

  void AddWord(int32_t n, std::u16string w) {
    auto item = std::make_unique<TWordItem>(this);
    item->number = n;
    item->word = std::move(w);
    Add(std::move(item));
  }
  const TWordItem& Word(size_t i) const { return static_cast<const TWordItem&>(Item(i)); }

  bool ReadPreliminaries(TStream& s) override { return ReadAString(s, title); }
  bool ReadAnItem(TStream& s, size_t index) override {
    auto& item = static_cast<TWordItem&>(Item(index));
    return s.ReadInt32(item.number) && ReadAString(s, item.word);
  }
  bool SavedPreliminaries(TStream& s) override { return !fail_preliminaries && WriteAString(s, title); }
  bool SavedAnItem(TStream& s, size_t index) override {
    const TWordItem& item = Word(index);
    // The index is compared first, so the chosen item fails before its own bytes are written, when
    // the items before it have already gone to the stream. SIZE_MAX matches no item.
    return index != fail_item && s.WriteInt32(item.number) && WriteAString(s, item.word);
  }
  TResult<std::string> TempFilename() const override { return TempFolderFile("words.request"); }

protected:
  std::unique_ptr<TInterToolListObj> NewBlankItem() override { return std::make_unique<TWordItem>(this); }
  // An empty word still takes four bytes for the number and four for the string's length, so no
  // item is shorter than 8.
  size_t MinItemSize() const override { return 8; }
};

using InterToolLists = TTagTestEnvironment;

TEST_F(InterToolLists, RoundTripThroughThePrivateTempFolder) {
  TWordRequestList out;
  out.title = u"key words";
  out.AddWord(3, u"caf\u00E9");
  out.AddWord(-1, u"");
  ASSERT_TRUE(out.SavedToTempfile());
  struct stat st {};
  ASSERT_EQ(::stat(TempFile("words.request").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Preliminaries, the count, then the items.
  const std::string bytes = TScratchFolder::Read(TempFile("words.request"));
  // A string is a four-byte length and two bytes a character: the title's nine characters make 18,
  // the first word's four make 8, the empty word none.
  ASSERT_EQ(bytes.size(), 4u + 18u + 4u + (4u + 4u + 8u) + (4u + 4u));
  EXPECT_EQ(bytes.substr(22, 4), std::string("\2\0\0\0", 4));

  TWordRequestList in;
  ASSERT_TRUE(in.ReadFromTempfile());
  EXPECT_EQ(in.title, u"key words");
  ASSERT_EQ(in.Count(), 2u);
  EXPECT_EQ(in.Word(0).number, 3);
  EXPECT_EQ(in.Word(0).word, u"caf\u00E9");
  EXPECT_EQ(in.Word(1).number, -1);
  EXPECT_EQ(in.CreateTool(), 2);
  EXPECT_EQ(in.UseTool(), 1);
}

TEST_F(InterToolLists, AFailedPartWritesNothing) {
  TWordRequestList first;
  first.AddWord(1, u"old");
  ASSERT_TRUE(first.SavedToTempfile());
  const std::string before = TScratchFolder::Read(TempFile("words.request"));
  TWordRequestList later;
  later.AddWord(1, u"a");
  later.AddWord(2, u"b");
  later.fail_item = 1;
  EXPECT_FALSE(later.SavedToTempfile());
  later.fail_item = SIZE_MAX;
  later.fail_preliminaries = true;
  EXPECT_FALSE(later.SavedToTempfile());
  EXPECT_EQ(TScratchFolder::Read(TempFile("words.request")), before);
}

TEST_F(InterToolLists, DamagedFilesAreRefusedAndTheListKeepsItsItems) {
  TWordRequestList out;
  out.AddWord(7, u"seven");
  ASSERT_TRUE(out.SaveToFile(fScratch / "good"));
  const std::string good = TScratchFolder::Read(fScratch / "good");
  std::vector<std::string> bad;
  // Each proper prefix is tried, from the empty file to one byte short of the whole.
  for (size_t cut = 0; cut < good.size(); ++cut) bad.push_back(good.substr(0, cut));
  std::string negative = good;
  // The count follows the title "request", 4 + 7 * 2 = 18 bytes in. All bits set make it -1; the
  // next case makes it 4096 in a file that holds one item.
  negative.replace(18, 4, std::string("\xFF\xFF\xFF\xFF", 4));
  bad.push_back(negative);
  std::string inflated = good;
  inflated.replace(18, 4, std::string("\x00\x10\x00\x00", 4));
  bad.push_back(inflated);
  for (const std::string& b : bad) {
    SCOPED_TRACE(b.size());
    TScratchFolder::Write(fScratch / "bad", b);
    TWordRequestList in;
    in.AddWord(1, u"kept");
    EXPECT_FALSE(in.ReadFromFile(fScratch / "bad"));
    ASSERT_EQ(in.Count(), 1u);
    EXPECT_EQ(in.Word(0).word, u"kept");
  }
  TWordRequestList none;
  EXPECT_FALSE(none.ReadFromTempfile());
}

}  // namespace
}  // namespace corvane
