/*
 * Calls the typed getters and setters of the shared settings against an in-memory store and checks
 * three things over and over: values come back unchanged, unset or unusable ones read as defaults,
 * and numbers out of range leave the store alone. Several tests look past the calls into the store
 * itself, comparing its keys or planting a value of the wrong size. Each test gets a new store,
 * bound before its body runs, so what one test sets cannot reach the next.
 */
#include "platform/settings/settingscalls.h"

#include <gtest/gtest.h>
#include <limits>

#include "platform/settings/memorysettingsstore.h"

namespace corvane {
namespace {

// Each test runs bound, as the key-words tool, to an in-memory store of its own.
class SettingsCallsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The test keeps its own handle to the store, so it can inspect keys and raw bytes behind the
    // calls.
    fStore = std::make_shared<TMemorySettingsStore>();
    SetSettingsStoreForTests(fStore);
    SetupShareboxSharing(2);
  }
  void TearDown() override {
    SetSettingsStoreForTests(nullptr);
    UnbindSharedSettings();
  }
  std::shared_ptr<TMemorySettingsStore> fStore;
};

// A record whose every byte differs from the defaults' and from its neighbours'.
template <class R>
R Patterned(uint8_t seed) {
  R r;
  // Seed 1 gives 1, 8, 15 and so on, wrapping at 256. As 7 is odd, a value returns only after 256
  // bytes, so a shifted or shortened copy does not compare equal.
  for (size_t i = 0; i < R::kSize; ++i) r.bytes[i] = static_cast<uint8_t>(seed + 7 * i);
  return r;
}

TEST_F(SettingsCallsTest, WholeRecordsComeBackByteForByte) {
  // The seeds differ from record to record, so two records that were mixed up would not match.
  const auto text = Patterned<TTextsett_rec32>(1);
  const auto kw = Patterned<CV_keywords_settings_type32>(2);
  const auto db = Patterned<TKeyWord_Database_settings>(3);
  const auto conc = Patterned<TConcSettingsRec32>(4);
  const auto plot = Patterned<TGeneralPlotSettings>(5);
  const auto cloud = Patterned<TWordCloudSettingsRec>(6);
  const auto ruler = Patterned<TRulerPlotWordCloudFeatures>(7);
  const auto wl = Patterned<TWordlist_settings_rec>(8);
  const auto index = Patterned<TWordlist_index_settings_rec>(9);
  const auto match = Patterned<TMatchListSettingsRec>(10);
  const auto progress = Patterned<tProgressParams>(11);
  // Everything is written before anything is read: if two records shared a key, the later one
  // would overwrite the earlier and show below.
  SetTextSettings(text);
  SetKeywordsSettings(kw);
  SetKeywordsDatabaseSettings(db);
  SetConcSaveRec(conc);
  SetPlotSettings(plot);
  SetWordCloudSettings(cloud);
  SetRulerPlotWordCloudFeatures(ruler);
  SetWordlistSettings(wl);
  SetWordlistIndexSettings(index);
  SetMatchListSettings(2, match);
  SetProgressParams(progress);
  EXPECT_EQ(GetTextSettings(), text);
  EXPECT_EQ(GetKeywordsSettings(), kw);
  EXPECT_EQ(GetKeywordsDatabaseSettings(), db);
  EXPECT_EQ(GetConcSaveRec(), conc);
  EXPECT_EQ(GetPlotSettings(), plot);
  EXPECT_EQ(GetWordCloudSettings(), cloud);
  EXPECT_EQ(GetRulerPlotWordCloudFeatures(), ruler);
  EXPECT_EQ(GetWordlistSettings(), wl);
  EXPECT_EQ(GetWordlistIndexSettings(), index);
  EXPECT_EQ(GetMatchListSettings(2), match);
  EXPECT_EQ(GetMatchListSettings(0), DefaultMatchListSettings());  // per tool
  EXPECT_EQ(GetProgressParams(), progress);
}

TEST_F(SettingsCallsTest, UnsetRecordsAndWrongSizedValuesAnswerDefaults) {
  EXPECT_EQ(GetTextSettings(), DefaultTextSettings());
  EXPECT_EQ(GetConcSaveRec(), DefaultConcSettings());
  SetTextSettings(Patterned<TTextsett_rec32>(1));
  // The two reads above have stored nothing, so the single key is that of the text settings, and
  // the test need not spell it.
  ASSERT_EQ(fStore->Keys().size(), 1u);
  // Ten bytes are not the size of the record, so the value must be ignored as a whole and not read
  // in part.
  const uint8_t shortValue[10] = {};
  ASSERT_TRUE(fStore->Set(fStore->Keys()[0], shortValue));
  EXPECT_EQ(GetTextSettings(), DefaultTextSettings());
}

TEST_F(SettingsCallsTest, FieldSettersKeepTheRestOfTheRecord) {
  TConcSettingsRec32 c = DefaultConcSettings();
  c.Set(c.SearchWords, u"quick*");
  // -4 is 0xFFFC in 16 bits and 6 goes into the upper half, so the packed horizons checked below
  // come to 0x6FFFC.
  c.Set(c.CollocHorizons, 0, -4);
  c.Set(c.CollocHorizons, 1, 6);
  SetConcSaveRec(c);
  // Three single-field setters follow one another on the same record; each must keep what the
  // record already held, the search words included.
  SetConcSaveRecEntriesWantedPerSw(0x7FFFFFFF);
  SetConcSaveRecSkipPunctuation(true);
  SetConcSaveRecDisplayOptions(0x19);
  const TConcSettingsRec32 got = GetConcSaveRec();
  EXPECT_EQ(got.Get(got.SearchWords), u"quick*");
  EXPECT_EQ(got.Get(got.EntriesWantedPerSw), 0x7FFFFFFF);
  // Looks at the raw byte, because a getter and setter that agree with each other would not reveal
  // a moved field.
  EXPECT_EQ(got.bytes[1769], 1);
  EXPECT_EQ(GetConcSaveRecDisplayOptions(), 0x19);
  EXPECT_TRUE(GetConcSaveRecSkipPunctuation());
  // Words left in the low half (as a 16-bit two's complement), words right in the high half.
  EXPECT_EQ(GetConcSaveRecCollocHorizons(), (6u << 16) | 0xFFFCu);

  ASSERT_TRUE(SetKeywordsSettingsReferenceCorpus("/corpora/Brown réf.lst"));
  SetKeyWordsSettingsMaxWanted(5000);
  const CV_keywords_settings_type32 k = GetKeywordsSettings();
  EXPECT_EQ(k.Get(k.max_wanted), 5000);
  // This field was never set, so it must still hold its default after two other fields were
  // changed.
  EXPECT_FLOAT_EQ(k.Get(k.max_p_value), 0.000001f);
  // The accented letter checks that the path survives the conversion into the record's field and
  // back.
  EXPECT_EQ(GetKeywordsSettingsReferenceCorpus(), "/corpora/Brown réf.lst");
}

TEST_F(SettingsCallsTest, ReferenceCorpusTooLongForItsFieldIsRefused) {
  ASSERT_TRUE(SetKeywordsSettingsReferenceCorpus("/ref.lst"));
  // The slash and 259 letters make exactly 260 characters, the longest text accepted.
  EXPECT_TRUE(SetKeywordsSettingsReferenceCorpus("/" + std::string(259, 'a')));  // 260 characters fit
  EXPECT_FALSE(SetKeywordsSettingsReferenceCorpus("/" + std::string(260, 'a')));
  // A refused path changes nothing: the 260-character one is still there, neither cut nor emptied.
  EXPECT_EQ(GetKeywordsSettingsReferenceCorpus(), "/" + std::string(259, 'a'));
}

TEST_F(SettingsCallsTest, MenuCheckMarksCoverTags0To224Only) {
  SetMenuItemChecked(0, true);
  SetMenuItemChecked(224, true);
  // Taken after both valid tags are set, so a key added for 225 or -1 would make the lists differ.
  const auto keysBefore = fStore->Keys();
  SetMenuItemChecked(225, true);
  SetMenuItemChecked(-1, true);
  EXPECT_EQ(fStore->Keys(), keysBefore);
  EXPECT_TRUE(GetMenuItemChecked(0));
  EXPECT_TRUE(GetMenuItemChecked(224));
  // A tag inside the range that was never set reads as unchecked.
  EXPECT_FALSE(GetMenuItemChecked(1));
  EXPECT_FALSE(GetMenuItemChecked(225));
  EXPECT_FALSE(GetMenuItemChecked(-1));
  SetMenuItemChecked(224, false);
  EXPECT_FALSE(GetMenuItemChecked(224));
  // Clearing the last tag must not touch the first one.
  EXPECT_TRUE(GetMenuItemChecked(0));
}

TEST_F(SettingsCallsTest, WindowsRegisterAndUnregisterOnlyTheirOwn) {
  EXPECT_EQ(GetShellWnd(), 0u);
  // The handle needs 48 bits, so a cut to 32 bits on the way would show.
  SetNewWnd(kControllerTool, 0xFFFFFFFFFFFFull);
  SetNewWnd(2, 0x100);
  SetActiveMainToolWindow(2, 0x100);
  EXPECT_EQ(GetShellWnd(), 0xFFFFFFFFFFFFull);
  EXPECT_EQ(GetToolWnd(2), 0x100u);
  UnSetWnd(2, 0x200);  // another instance's window: nothing changes
  EXPECT_EQ(GetToolWnd(2), 0x100u);
  // The matching window clears the registered and the active entry together, and leaves the
  // controller's alone.
  UnSetWnd(2, 0x100);
  EXPECT_EQ(GetToolWnd(2), 0u);
  EXPECT_EQ(GetActiveMainToolWindow(2), 0u);
  EXPECT_EQ(GetShellWnd(), 0xFFFFFFFFFFFFull);
  SetNewWnd(256, 5);  // not a tool number
  EXPECT_EQ(GetToolWnd(256), 0u);
}

TEST_F(SettingsCallsTest, PerToolValuesStayWithTheirTool) {
  SetFastMinimalProcessing(0, true);
  SetLemmaMatchStopWanted(2, kStopList, true);
  SetLemmaMatchStopFilename(2, kStopList, "/lists/stop é.txt");
  SetDefaultFolder(0, "/texts");
  SetLastOpenedFolder(2, "/kws");
  SetLastMainToolFileName(0, "/texts/news.lst");
  // The third argument is false here and left out for tool 0, where it reads back as true.
  SetLastMainToolFileName(2, "/kws/news.kws", false);
  SetChosenTextFiles(2, "/tmp/chosen.dat", 12);
  EXPECT_TRUE(GetFastMinimalProcessing(0));
  EXPECT_FALSE(GetFastMinimalProcessing(2));
  EXPECT_TRUE(GetLemmaMatchStopWanted(2, kStopList));
  EXPECT_FALSE(GetLemmaMatchStopWanted(2, kLemmaList));
  EXPECT_FALSE(GetLemmaMatchStopWanted(0, kStopList));
  EXPECT_EQ(GetLemmaMatchStopFilename(2, kStopList), "/lists/stop é.txt");
  // A list file that was never set reads as an empty name, even though the same tool has one for
  // another kind of list.
  EXPECT_EQ(GetLemmaMatchStopFilename(2, kMatchList), "");
  EXPECT_EQ(GetDefaultFolder(0), "/texts");
  EXPECT_EQ(GetLastOpenedFolder(2), "/kws");
  EXPECT_EQ(GetLastOpenedFolder(0), "");
  EXPECT_EQ(GetLastMainToolFileName(0), "/texts/news.lst");
  EXPECT_TRUE(GetLastMainToolFileValue(0));
  EXPECT_EQ(GetLastMainToolFileName(2), "/kws/news.kws");
  EXPECT_FALSE(GetLastMainToolFileValue(2));
  const TChosenTextFiles chosen = GetChosenTextFiles(2);
  EXPECT_EQ(chosen.filename, "/tmp/chosen.dat");
  EXPECT_EQ(chosen.count, 12);
  // For a tool without chosen texts the count is 0.
  EXPECT_EQ(GetChosenTextFiles(0).count, 0);

  // The calls below each have a bad tool or list number, and none of them may add a key.
  const auto keysBefore = fStore->Keys();
  SetFastMinimalProcessing(-1, true);
  SetLemmaMatchStopWanted(2, 4, true);
  SetLemmaMatchStopFilename(2, -1, "/x");
  EXPECT_EQ(fStore->Keys(), keysBefore);
  EXPECT_FALSE(GetLemmaMatchStopWanted(2, 4));
}

TEST_F(SettingsCallsTest, ListSettingsBytesSayWhatIsSwitchedOn) {
  // The settings are several bytes packed into one number, so shift and mask pick out a single
  // switch. By default the list is inactive while its subtract byte is already 1.
  EXPECT_EQ((GetStopListSettings(2) >> kStopListActiveShift) & 0xFF, 0);
  // The new bit is combined with the current value; writing it alone would clear the subtract byte
  // checked below.
  SetStopListSettings(2, GetStopListSettings(2) | (1 << kStopListActiveShift));
  EXPECT_EQ((GetStopListSettings(2) >> kStopListActiveShift) & 0xFF, 1);
  EXPECT_EQ((GetStopListSettings(2) >> kStopListSubtractShift) & 0xFF, 1);
  SetLemmaListSettings(0, 1);
  EXPECT_EQ(GetLemmaListSettings(0) & 0xFF, 1);
  // Switching the lemma list on for tool 0 leaves tool 2 at its default.
  EXPECT_EQ(GetLemmaListSettings(2), 0);
}

TEST_F(SettingsCallsTest, TextsAndNumbersRoundTrip) {
  // The last character takes two UTF-16 units, so a conversion that handles units one at a time
  // would spoil it.
  const std::u16string header = u"</HEADER>\U0001F600";  // a character outside the BMP
  SetEndOfTextHeader(header);
  SetWordListClusterTag(u"<mwu>");
  SetTheLogFilename("/var/log/cv log.txt");
  SetLogging(true);
  // The negative first number shows that its sign does not spill into the second, which shares the
  // same stored value.
  SetTemp2Longint(-3, 2000000000);
  SetDisplayWordsPerMillion(4);
  SetIgnoreTagsSpan(250);
  EXPECT_EQ(GetEndOfTextHeader(), header);
  EXPECT_EQ(GetWordListClusterTag(), u"<mwu>");
  EXPECT_EQ(GetTheLogFilename(), "/var/log/cv log.txt");
  EXPECT_TRUE(GetLogging());
  EXPECT_EQ(GetTemp2Longint(), std::make_pair(-3, 2000000000));
  EXPECT_EQ(GetDisplayWordsPerMillion(), 4);
  EXPECT_EQ(GetIgnoreTagsSpan(), 250);
  // The version text itself may vary, so only its length is checked.
  EXPECT_LE(GetVersionInfo().size(), 50u);
}

TEST_F(SettingsCallsTest, HeaderCutCountIncrements) {
  // Counting starts from an unset value, which must read as 0 before the first increment.
  EXPECT_EQ(GetTimesEndOfTextHeaderCut(), 0);
  IncTimesEndOfTextHeaderCut();
  IncTimesEndOfTextHeaderCut();
  EXPECT_EQ(GetTimesEndOfTextHeaderCut(), 2);
  SetTimesEndOfTextHeaderCut(0);
  EXPECT_EQ(GetTimesEndOfTextHeaderCut(), 0);
}

TEST_F(SettingsCallsTest, DefaultColumnsShowUntilHidden) {
  // Columns are visible without anything being stored, so hiding is what has to be remembered.
  EXPECT_TRUE(GetDefaultColumnVisible(1, 5));
  SetDefaultColumnVisible(1, 5, false);
  EXPECT_FALSE(GetDefaultColumnVisible(1, 5));
  // The neighbouring column and the same column of another list type must stay visible, which
  // shows that both numbers take part in the lookup.
  EXPECT_TRUE(GetDefaultColumnVisible(1, 4));
  EXPECT_TRUE(GetDefaultColumnVisible(2, 5));
  SetDefaultColumnVisible(1, 5, true);
  EXPECT_TRUE(GetDefaultColumnVisible(1, 5));
  // Numbers out of range answer visible, like an unset column; kColumnsPerListType is the first
  // column past the end.
  EXPECT_TRUE(GetDefaultColumnVisible(-1, 0));
  EXPECT_TRUE(GetDefaultColumnVisible(0, kColumnsPerListType));
}

TEST_F(SettingsCallsTest, TextSelectionsAreNumbered1To28) {
  TSelectTextFile_RecW r;
  r.Set(r.SearchText, u"<genre=news>");
  r.Set(r.Length, 12);
  SetTextSelectWithinContext(1, r);
  SetTextSelectAtAllString(28, r);
  // 29 is one past the last selection, so this call must be dropped; the read of 29 below gives an
  // empty record.
  SetTextSelectAtAllString(29, r);
  EXPECT_EQ(GetTextSelectWithinContext(1), r);
  EXPECT_EQ(GetTextSelectAtAllString(28), r);
  // Selection 1 was set for the other kind of search only, so here it must still be empty.
  EXPECT_EQ(GetTextSelectAtAllString(1), TSelectTextFile_RecW{});
  EXPECT_EQ(GetTextSelectAtAllString(29), TSelectTextFile_RecW{});
  EXPECT_EQ(GetTextSelectWithinContext(0), TSelectTextFile_RecW{});
}

TEST_F(SettingsCallsTest, PercentageColoursGrowFromWhite) {
  EXPECT_EQ(GetAPercentageColour(0), 0xFFFFFF);
  // Percentages below 0 count as 0 and those above 100 as 100, so -5 stays white and 250 looks
  // like 100.
  EXPECT_EQ(GetAPercentageColour(-5), 0xFFFFFF);
  EXPECT_EQ(GetAPercentageColour(100), GetAPercentageColour(250));
  EXPECT_NE(GetAPercentageColour(100), 0xFFFFFF);
  SetWordHandling4Colour(1, 10, 2, 0x123456);
  EXPECT_EQ(GetWordHandling4Colour(1, 10, 2), 0x123456);
  // Nothing was set for these two, so it is the default colours that must differ.
  EXPECT_NE(GetWordHandling4Colour(0, 10, 2), GetWordHandling4Colour(0, 10, 0));
}

TEST_F(SettingsCallsTest, ConcordanceRunSwitchesStartOffAndKeepTheirOwnValues) {
  EXPECT_FALSE(GetRemoveDuplicatesAutomatically());
  EXPECT_FALSE(GetPostProcessSaveFilenames());
  EXPECT_FALSE(GetCarryoutProcedureTagBoolean(58));
  SetRemoveDuplicatesAutomatically(true);
  SetCarryoutProcedureTagBoolean(58, true);
  // One switch on and its neighbours still off shows that they do not share a stored value.
  EXPECT_TRUE(GetRemoveDuplicatesAutomatically());
  EXPECT_FALSE(GetPostProcessSaveFilenames());
  EXPECT_TRUE(GetCarryoutProcedureTagBoolean(58));
  EXPECT_FALSE(GetCarryoutProcedureTagBoolean(57));
  SetPostProcessSaveFilenames(true);
  // Switching off must be stored as well, not just switching on.
  SetCarryoutProcedureTagBoolean(58, false);
  EXPECT_TRUE(GetPostProcessSaveFilenames());
  EXPECT_FALSE(GetCarryoutProcedureTagBoolean(58));
}

TEST_F(SettingsCallsTest, SpanlinkMutualChecksPassEverythingUntilSetAndComeBackInOrder) {
  const int32_t most = std::numeric_limits<int32_t>::max();
  // The defaults pair the largest 32-bit number with 0, so no real count goes over a limit that
  // was not set.
  EXPECT_EQ(GetSpanlinkMutualChecks(), (TSpanlinkMutualChecks{most, 0, most, 0, most, 0}));
  const TSpanlinkMutualChecks limits{12, 2, 500, -3, 40, 1};
  // Six different numbers, one of them negative, so two fields in the wrong order cannot go
  // unnoticed.
  SetSpanlinkMutualChecks(limits);
  EXPECT_EQ(GetSpanlinkMutualChecks(), limits);
  // A stored value of another size reads as the defaults.
  fStore->Set("spanlink-mutual-checks", TSettingsBytes(23, 1));
  // The planted value has 23 bytes, one less than six 32-bit numbers take, so the settings of a
  // moment ago give way to the defaults.
  EXPECT_EQ(GetSpanlinkMutualChecks(), (TSpanlinkMutualChecks{most, 0, most, 0, most, 0}));
}

TEST_F(SettingsCallsTest, CollocateScriptSettingsPassEveryCountedWordUntilSet) {
  const int32_t most = std::numeric_limits<int32_t>::max();
  // The lower limits start at 1 and the upper ones at the largest number, so a word counted at
  // least once passes.
  EXPECT_EQ(GetCollocateScriptSettings(), (TCollocateScriptSettings{1, most, 1, most, 1, most}));
  const TCollocateScriptSettings limits{5, 900, 2, 40, 3, 70};
  SetCollocateScriptSettings(limits);
  EXPECT_EQ(GetCollocateScriptSettings(), limits);
  // Again one byte short of six 32-bit numbers, which must not be read as five good numbers and a
  // broken one.
  fStore->Set("collocate-script-settings", TSettingsBytes(23, 1));
  EXPECT_EQ(GetCollocateScriptSettings(), TCollocateScriptSettings());
}

TEST_F(SettingsCallsTest, PlacementAndLastUsedFilesStartEmptyAndKeepTheirOwnValues) {
  EXPECT_EQ(GetToolsOpen(2), 0);
  EXPECT_EQ(GetDefaultMonitor(1), 0);
  EXPECT_EQ(GetLastUsedFile(2), "");
  SetToolsOpen(2, 3);
  SetDefaultMonitor(1, 1);
  SetLastUsedFile(2, "/d/second.kws");
  EXPECT_EQ(GetToolsOpen(2), 3);
  // Tool 0 still reads 0, so the count belongs to one tool.
  EXPECT_EQ(GetToolsOpen(0), 0);
  EXPECT_EQ(GetDefaultMonitor(1), 1);
  EXPECT_EQ(GetDefaultMonitor(0), 0);
  EXPECT_EQ(GetLastUsedFile(2), "/d/second.kws");
  EXPECT_EQ(GetLastUsedFile(23), "");
  // Out of range: the default, nothing stored.
  SetToolsOpen(2, -4);
  // The earlier 3 does not show through either: after a negative count the answer is 0.
  EXPECT_EQ(GetToolsOpen(2), 0);
  // 16 and -1 lie on either side of the accepted numbers; the set is dropped and both read as 0.
  SetDefaultMonitor(16, 1);
  EXPECT_EQ(GetDefaultMonitor(16), 0);
  EXPECT_EQ(GetDefaultMonitor(-1), 0);
  // 256 is not a tool number, so the name is not kept.
  SetLastUsedFile(256, "/d/x");
  EXPECT_EQ(GetLastUsedFile(256), "");
}

}  // namespace
}  // namespace corvane
