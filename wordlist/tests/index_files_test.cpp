// Tests of the stored records and file forms of an index.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/runtime/identity.h"
#include "platform/runtime/streams.h"
#include "wordlist/index_records.h"
#include "wordlist/index_streams.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The low byte comes first whatever the machine's own byte order: 65 gives the bytes 65, 0, 0, 0.
std::vector<uint8_t> Le32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
}

// Gives each test a folder named from the process id and the test's name, so that tests run side
// by side don't overwrite each other's files.
class IndexFiles : public ::testing::Test {
protected:
  void SetUp() override {
    fWas = current_tool_var;
    // The validity of a header depends on the current tool, so the tool is set before a test body
    // runs and the former one comes back in TearDown.
    SetCurrentTool(kToolWordList);
    fDir = fs::temp_directory_path() / ("indexfiles_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(fDir);
    fs::create_directories(fDir);
  }
  void TearDown() override {
    fs::remove_all(fDir);
    SetCurrentTool(fWas);
  }
  // The stream is a temporary that closes at the end of its statement, so the bytes are in the
  // file before its path is returned. A file of the same name is replaced.
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(fDir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
    return (fDir / name).string();
  }
  // Builds the 61 header bytes by hand: four 32-bit numbers at 0 to 15, the length of the list
  // signature at 16, its text from 17, zeros up to 57, then the entry count. Records or tables
  // therefore start at byte 61, the base of the offsets used in the tests below.
  static std::vector<uint8_t> HeaderBytes(int32_t version, int32_t entries) {
    std::vector<uint8_t> b;
    for (uint32_t v : {static_cast<uint32_t>(CurrentSignature(kToolWordList)), 0u, static_cast<uint32_t>(version), 0xFFFFFFFFu})
      for (uint8_t x : Le32(v)) b.push_back(x);
    const std::string_view text = list_signature32(kListIndex);
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    b.resize(57, 0);
    for (uint8_t x : Le32(static_cast<uint32_t>(entries))) b.push_back(x);
    return b;
  }

  int32_t fWas = 0;
  fs::path fDir;
};

TEST_F(IndexFiles, HeaderHoldsItsFieldsAtTheirOffsets) {
  const TIndexFileHeader h = TIndexFileHeader::Made(1234);
  EXPECT_EQ(std::vector<uint8_t>(h.bytes.begin(), h.bytes.end()), HeaderBytes(1, 1234));
  EXPECT_TRUE(h.IsValid());
  // Another tool's index, or a file of another list type, is not valid.
  SetCurrentTool(kToolConcordancer);
  // The bytes of h are unchanged here. Validity is judged against the tool that is current at the
  // time of the call.
  EXPECT_FALSE(h.IsValid());
  SetCurrentTool(kToolWordList);
  TIndexFileHeader other = h;
  other.View().SetShortString(TIndexFileHeader::kListSignatureAt, TIndexFileHeader::kListSignatureSize,
                              list_signature32(kListWordList));
  EXPECT_FALSE(other.IsValid());
}

TEST_F(IndexFiles, TokenAndTypeRecordsAreLittleEndianFields) {
  TTokensFileRec t;
  t.word_type_number = 0x12345678u | kTokenEndsText;
  t.next_known_token = -1;
  t.file_number = 3;
  t.file_byte_position = 0x01020304;
  uint8_t bytes[16];
  t.WriteTo(bytes);
  // The fourth byte is 0x92 because the text-end bit adds 0x80 to 0x12. TypeNumber later strips
  // the whole upper part, so 0x92345678 gives 0x02345678.
  const uint8_t want[16] = {0x78, 0x56, 0x34, 0x92, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 4, 3, 2, 1};
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 16), std::vector<uint8_t>(want, want + 16));
  EXPECT_EQ(TTokensFileRec::ReadFrom(bytes), t);
  EXPECT_EQ(t.TypeNumber(), 0x02345678u);

  TIndexTypeRec r;
  r.first_token_place = 1;
  r.last_token_place = 9;
  r.word_type_num = 5 | kTokenPunctuationFollows;  // marker bits are never stored
  r.last_running_word_count = 12;
  r.n_texts = 2;
  r.freq = 4;
  r.spare[0] = 0xAB;
  // Six 32-bit fields take 24 bytes and the spare bytes fill the rest up to 36. The word itself is
  // not part of this fixed portion.
  uint8_t fixed[36];
  r.WriteFixedTo(fixed);
  const uint8_t wantFixed[24] = {1, 0, 0, 0, 9, 0, 0, 0, 5, 0, 0, 0, 12, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(fixed, fixed + 24), std::vector<uint8_t>(wantFixed, wantFixed + 24));
  EXPECT_EQ(fixed[24], 0xAB);
  const TIndexTypeRec back = TIndexTypeRec::ReadFixedFrom(fixed, 36);
  EXPECT_EQ(back.word_type_num, 5u);
  EXPECT_EQ(back.spare[0], 0xAB);
  // A version-0 record is the first 24 bytes, without the spare ones.
  const TIndexTypeRec old = TIndexTypeRec::ReadFixedFrom(fixed, 24);
  EXPECT_EQ(old.freq, 4);
  EXPECT_EQ(old.spare[0], 0);
}

TEST_F(IndexFiles, CountsBeyondTheFileAreRefusedBeforeAnythingIsRead) {
  struct TCase {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> tokensCut = HeaderBytes(1, 2);
  // Two records of 16 bytes are complete here, so only the 3352 bytes of settings behind them fall
  // short.
  tokensCut.resize(tokensCut.size() + 16 * 2 + 3351, 0);  // one byte short of the settings
  std::vector<uint8_t> tokensHuge = HeaderBytes(1, 0x7FFFFFFF);
  // The settings' bytes are present, so the count alone must cause the refusal. At 16 bytes a
  // record it asks for about 34 GB, a product that no longer fits in 32 bits.
  tokensHuge.resize(tokensHuge.size() + 3352, 0);
  std::vector<uint8_t> tokensNegative = HeaderBytes(1, -1);
  tokensNegative.resize(tokensNegative.size() + 3352, 0);
  std::vector<uint8_t> oldWidth = HeaderBytes(1, 0);
  oldWidth[12] = 0;  // a save-width mark that is not negative: an older layout
  oldWidth[13] = oldWidth[14] = oldWidth[15] = 0;
  oldWidth.resize(oldWidth.size() + 3352, 0);
  std::vector<uint8_t> shortHeader = HeaderBytes(1, 0);
  // Forty bytes end before the entry count at 57, so there is no count to read.
  shortHeader.resize(40);
  const TCase tokenCases[] = {{"settings cut", tokensCut},
                              {"huge count", tokensHuge},
                              {"negative count", tokensNegative},
                              {"older layout", oldWidth},
                              {"short header", shortHeader}};
  for (const TCase& c : tokenCases) {
    SCOPED_TRACE(c.name);
    TTokenFileStream s;
    EXPECT_FALSE(s.Open(Put("x.tokens", c.bytes)).Ok());
    // A refused file must also leave the stream closed, not half open.
    EXPECT_FALSE(s.IsOpen());
  }
  // The table of offsets alone would need four bytes for each type, about 1 GB, and only 100 bytes
  // follow the header.
  std::vector<uint8_t> typesHuge = HeaderBytes(1, 0x0FFFFFF0);
  typesHuge.resize(typesHuge.size() + 100, 0);
  std::vector<uint8_t> typesVersion = HeaderBytes(7, 0);
  const TCase typeCases[] = {{"huge count", typesHuge}, {"unknown version", typesVersion}};
  for (const TCase& c : typeCases) {
    SCOPED_TRACE(c.name);
    TTypeFileStream s;
    EXPECT_FALSE(s.Open(Put("x.types", c.bytes)).Ok());
  }
}

TEST_F(IndexFiles, TypeRecordsOutOfPlaceOrCutShortFailTheRead) {
  // One type, its record where the table says, the word "AB".
  std::vector<uint8_t> good = HeaderBytes(1, 1);
  // The table has one entry, so the first record starts right behind it: 61 + 4 = 65.
  for (uint8_t x : Le32(65)) good.push_back(x);
  TIndexTypeRec r;
  r.first_token_place = r.last_token_place = 0;
  r.freq = r.n_texts = 1;
  uint8_t fixed[36];
  r.WriteFixedTo(fixed);
  good.insert(good.end(), fixed, fixed + 36);
  // The word's length counts UTF-16 units, not bytes: 2 here, followed by four bytes.
  for (uint8_t x : Le32(2)) good.push_back(x);
  for (const uint8_t x : {uint8_t{'A'}, uint8_t{0}, uint8_t{'B'}, uint8_t{0}}) good.push_back(x);
  // Returns the failure of opening or of reading, whichever comes first. Words are gathered in the
  // callback, so the list shows which types were handed over before a failure.
  const auto readAll = [&](const std::vector<uint8_t>& bytes, std::vector<std::u16string>& words) {
    TTypeFileStream s;
    if (TStatus st = s.Open(Put("t.types", bytes)); !st) return st;
    int64_t end = 0;
    return s.ReadAllTypes([&](TIndexTypeRec& t) { words.push_back(t.w); return TStatus{}; }, end);
  };
  std::vector<std::u16string> words;
  ASSERT_TRUE(readAll(good, words).Ok());
  EXPECT_EQ(words, std::vector<std::u16string>{u"AB"});

  std::vector<uint8_t> outside = good;
  // The whole file is 61 + 4 + 36 + 4 + 4 = 109 bytes long, and 0xF0 makes the offset 240.
  outside[61] = 0xF0;  // the offset points past the end
  std::vector<uint8_t> wordCut = good;
  // The count becomes 64 units, or 128 bytes, where four bytes are left.
  wordCut[61 + 4 + 36] = 0x40;  // the word's count is larger than what remains
  std::vector<uint8_t> otherNumber = good;
  // The type number is the third 32-bit field, 8 bytes into the record.
  otherNumber[61 + 4 + 8] = 3;  // the record at type 0's place is of type 3
  for (const auto& bytes : {outside, wordCut, otherNumber}) {
    words.clear();
    EXPECT_FALSE(readAll(bytes, words).Ok());
    // A faulty record must be found before the callback sees it.
    EXPECT_TRUE(words.empty());
  }
}

TEST_F(IndexFiles, MarkupRoundTripsAndACutFileIsRefused) {
  const TIndexSectionStarts starts = {{1, 0, u"<doc>"}, {1, 400, u"<sec n=2>"}, {2, 17, u"<doc>"}};
  TMemoryStream m;
  ASSERT_TRUE(WriteIndexMarkup(m, starts));
  const std::string path = Put("i.markup", m.Data());
  TIndexSectionStarts back;
  ASSERT_TRUE(ReadIndexMarkup(path, back).Ok());
  EXPECT_EQ(back, starts);
  std::vector<uint8_t> cut = m.Data();
  cut.resize(cut.size() - 3);
  // The list starts with an entry of its own to show that a failed read leaves the caller's list
  // alone.
  TIndexSectionStarts untouched = {{9, 9, u"x"}};
  EXPECT_FALSE(ReadIndexMarkup(Put("cut.markup", cut), untouched).Ok());
  EXPECT_EQ(untouched.size(), 1u);
}

}  // namespace
}  // namespace corvane
