// Tests of the language list and the suite's language file.
#include "foundation/languages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using L = Tfixed_lang_details32;

// Gives each test a new folder of its own, so files of the same name in different tests can't
// meet.
class TLanguagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the folder's real name over the X's, so the pattern has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/languages-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    fDir = pattern;
  }
  void TearDown() override {
    // With an error code remove_all doesn't report a failure by throwing, so a clean-up problem
    // can't end the test run.
    std::error_code ec;
    fs::remove_all(fDir, ec);
  }
  std::string Write(const std::string& name, const std::string& utf8) {
    const std::string path = (fDir / name).string();
    // The unnamed stream is closed at the end of this statement, so the file is complete when the
    // path is returned. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << utf8;
    return path;
  }
  // Builds a record with just the fields that the tests vary. With the default LCID of 0 no sort
  // locale is set.
  static L Language(std::u16string_view name, uint8_t preference, int32_t lcid = 0) {
    L d;
    d.Set(L::LanguageName, name);
    d.Set(L::Preference, preference);
    d.Set(L::LCID, lcid);
    return d;
  }
  fs::path fDir;
};

TEST_F(TLanguagesTest, ReadingSortsByPreferenceThenNameAndTheFirstMainIsCurrent) {
  // The sections stand out of order on purpose: both main languages must come before "dutch", and
  // Basque before Zulu. Spaces around "=" are accepted, "yes" sets a flag, and an unknown key
  // doesn't make the load fail.
  const std::string path = Write("languages.txt",
                                 "preference=main language\n"  // before any section: ignored
                                 "[Zulu]\nlanguage name=Zulu\npreference=main language\n\n"
                                 "[dutch]\nlanguage name=dutch\npreference=available language\n"
                                 "Windows codepage=1252\nfont size=x\nhyphen breaks word = yes\n\n"
                                 "[Basque]\nlanguage name=Basque\npreference=main language\n"
                                 "font size=12\nfont name=Tahoma\nunknown key=1\n"
                                 "allow extra symbols at end of word=No\n");
  TLinguaCorvane list;
  ASSERT_TRUE(list.LoadedFromFile(path));
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.NamesOfAllLanguages(), u"Basque\tZulu\tdutch");
  EXPECT_EQ(list.CurrentLangNum, 0);
  const L& dutch = list.Item(2).data;
  EXPECT_EQ(dutch.Get(L::CodePage), 1252);
  EXPECT_EQ(dutch.Get(L::FontSize), 0);  // not a number: left as it was
  EXPECT_TRUE(dutch.Get(L::HyphensSeparateWords));
  EXPECT_EQ(list.Item(0).data.Get(L::FontSize), 12);
  EXPECT_EQ(list.Item(0).data.Get(L::FontName), u"Tahoma");
  EXPECT_FALSE(list.Item(0).data.Get(L::SymbolsAllowedAtEnd));
  // A failed load doesn't keep the earlier languages: the list that held three is empty
  // afterwards.
  EXPECT_FALSE(list.LoadedFromFile((fDir / "missing.txt").string()));
  EXPECT_EQ(list.Count(), 0);
}

// 1033 is 0x0409, English (United States). The name the system gives for it replaces "Anglais"
// from the file, so the stored name counts only where the locale gives none.
TEST_F(TLanguagesTest, ASortLocaleTheSystemKnowsGivesItsName) {
  const std::string path = Write("l.txt", "[x]\nlanguage name=Anglais\nsort as in=1033\n");
  TLinguaCorvane list;
  ASSERT_TRUE(list.LoadedFromFile(path));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0).TheLCID(), 1033u);
  EXPECT_EQ(list.Item(0).Name(), u"English (United States)");
}

TEST(LanguageHasCombiningCharacters, ByTheLanguagesOwnLetters) {
  const struct {
    uint32_t lcid;
    bool combining;
  } cases[] = {{0x0409, false},  // English
               {0x040C, false},  // French: its accented letters are precomposed
               {0x0439, true},   // Hindi: vowel signs
               {0x041E, true},   // Thai
               {0, false},       {0x7FFFFFFF, false}};
  // Neither 0 nor an unknown identifier may fail or count as combining; both give false.
  for (const auto& c : cases) EXPECT_EQ(LanguageHasCombiningCharacters(c.lcid), c.combining) << std::hex << c.lcid;
}

TEST_F(TLanguagesTest, WrittenFormReadsBackTheSameLanguages) {
  TLinguaCorvane list;
  // The name is the one the system gives for 1033. With another name the load would replace it,
  // and the comparison of the whole record below would fail.
  L english = Language(u"English (United States)", kLangMain, 1033);
  english.Set(L::HyphensSeparateWords, true);
  english.Set(L::CodePage, 1252);
  english.Set(L::DosCodePage, 850);
  english.Set(L::FontName, u"Noto Sans");
  english.Set(L::FontSize, 10);
  english.Set(L::ExtraWordCharacters, u"'-");
  english.Set(L::SymbolsAllowedAtStart, true);
  list.AddALanguage(english);
  // This one has no LCID, so its name must come back from the file itself, including the non-ASCII
  // letter. As an alternative it also sorts after the main language, which keeps the positions the
  // same after reading.
  list.AddALanguage(Language(u"Gàidhlig", kLangAlternative));
  const std::string path = (fDir / "out.txt").string();
  ASSERT_TRUE(list.SavedToFile(path));
  TLinguaCorvane back;
  ASSERT_TRUE(back.LoadedFromFile(path));
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Item(0).data.bytes, english.bytes);
  EXPECT_EQ(back.Item(1).Name(), u"Gàidhlig");
  EXPECT_EQ(back.Item(1).Preference(), kLangAlternative);
  // The folder "no" doesn't exist, and saving reports this by returning false.
  EXPECT_FALSE(list.SavedToFile((fDir / "no" / "x.txt").string()));
}

TEST_F(TLanguagesTest, PreferencesAndRemoval) {
  TLinguaCorvane list;
  list.AddALanguage(Language(u"English", kLangMain));
  list.AddALanguage(Language(u"French", kLangAvailable));
  list.AddALanguage(Language(u"German", kLangAvailable));
  // Names are found whatever their case. Making French the main language lowers English from main
  // to alternative, so two mains don't remain, and the entries keep their positions.
  list.SetLangPreference(u"french", kLangMain);
  EXPECT_EQ(list.Item(0).Preference(), kLangAlternative);
  EXPECT_EQ(list.Item(1).Preference(), kLangMain);
  list.SetLangPreference(u"Klingon", kLangMain);  // unknown: nothing
  EXPECT_EQ(list.Item(1).Preference(), kLangMain);
  EXPECT_FALSE(list.RemoveALanguage(u"Klingon"));
  // Removing the only main language makes the first remaining one the main one.
  EXPECT_TRUE(list.RemoveALanguage(u"FRENCH"));
  EXPECT_EQ(list.CurrentLangNum, 0);
  EXPECT_EQ(list.Item(0).Preference(), kLangMain);
  // German moves from 2 to 1 when French is removed, so positions found before a removal can't be
  // used after it.
  EXPECT_EQ(list.IndexOfLanguageName(u"german"), 1);
  EXPECT_FALSE(SystemLCIDs().empty());
}

}  // namespace
}  // namespace corvane
