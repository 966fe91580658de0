/*
 * Pins the binary layout of the settings records, so that a change to a field's width, position or
 * encoding fails a test. Sizes and offsets are compared with literal byte numbers first; the later
 * tests then write through Set or a helper and look at the raw bytes as well as at what Get
 * returns, since a setter and a getter that are wrong in the same way would still agree with each
 * other. Each test builds its own records and shares no state with the others. The last test
 * checks values rather than layout: the ones the Default functions fill in.
 */
#include "platform/settings/settingsrecords.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace corvane {
namespace {

// The records are compared by sizeof, so padding, or a data member added beside the bytes, fails
// here even when no field has moved.
TEST(SettingsRecords, SizesAreExact) {
  struct TCase { const char* name; size_t size, expected; };
  const TCase cases[] = {
      {"language details", sizeof(Tfixed_lang_details32), 1040},
      {"text settings", sizeof(TTextsett_rec32), 3028},
      {"key-words settings", sizeof(CV_keywords_settings_type32), 2664},
      {"concordance settings", sizeof(TConcSettingsRec32), 2580},
      {"key-word database settings", sizeof(TKeyWord_Database_settings), 68},
      {"plot settings", sizeof(TGeneralPlotSettings), 60},
      {"word-cloud settings", sizeof(TWordCloudSettingsRec), 60},
      {"word-list index settings", sizeof(TWordlist_index_settings_rec), 3352},
      {"word-list settings", sizeof(TWordlist_settings_rec), 24},
      {"match-list settings", sizeof(TMatchListSettingsRec), 108},
      {"progress parameters", sizeof(tProgressParams), 832},
      {"text-selection record", sizeof(TSelectTextFile_RecW), 496},
  };
  // EXPECT_EQ lets the loop run on after a mismatch, and the streamed name tells which row failed.
  for (const TCase& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
}

// Several rows lock together. Six opening and six closing ignore-tag characters of 2 bytes fill
// 1048 to 1072, where the first marker starts; eight markers of 204 bytes then end at 1072 + 1632
// = 2704, where MaxTexts starts. Resizing one field therefore shifts the rows after it.
TEST(SettingsRecords, OffsetsThatLaterCodeReliesOn) {
  using T = TTextsett_rec32;
  using K = CV_keywords_settings_type32;
  using C = TConcSettingsRec32;
  using D = TKeyWord_Database_settings;
  using P = tProgressParams;
  using X = TWordlist_index_settings_rec;
  struct TCase { const char* name; size_t at, expected; };
  const TCase cases[] = {
      {"text LCID", T::LCID.at, 4},
      {"text code page", T::CodePage.at, 46},
      {"text extra characters", T::ExtraWordCharacters.at, 50},
      {"text font size", T::FontSize.at, 331},
      {"text font name", T::FontName.at, 332},
      {"text language name", T::LanguageName.at, 936},
      {"text tag treatment", T::TagTreatment.at, 1040},
      {"text precomposed", T::RequirePrecomposed.at, 1042},
      {"text tags to ignore", T::TagsToIgnore.at, 1046},
      {"text ignore-tag characters", T::IgnoreTagChars.at, 1048},
      {"text first marker", T::TextMarkerAt(T::kSentenceStart), 1072},
      {"text last marker", T::TextMarkerAt(T::kSectionEnd), 1072 + 7 * 204},
      {"text max texts", T::MaxTexts.at, 2704},
      {"text tag display", T::TagDisplay.at, 2708},
      {"kw max p value", K::max_p_value.at, 1040},
      {"kw min frequency", K::min_frequency.at, 1044},
      {"kw max wanted", K::max_wanted.at, 1048},
      {"kw running words", K::running_words.at, 1052},
      {"kw study word lists", K::study_wordlists.at, 1084},
      {"kw texts not tokens", K::texts_not_tokens.at, 1531},
      {"kw exclude negatives", K::exclude_negatives.at, 1579},
      {"kw settings version", K::settings_version.at, 1592},
      {"kw min texts percent", K::min_texts_percent.at, 1600},
      {"kw min BIC", K::min_BIC.at, 1608},
      {"kw source name", K::source_name.at, 1620},
      {"kw reference corpus", K::reference_corpus.at, 2142},
      {"conc entries per search word", C::EntriesWantedPerSw.at, 648},
      {"conc collocation horizons", C::CollocHorizons.at, 1704},
      {"conc skip punctuation", C::SkipPunctuation.at, 1769},
      {"conc colouring", C::ColouringOptions.at, 1792},
      {"db min associate strength", D::min_associate_strength.at, 20},
      {"db max associates", D::max_associates.at, 36},
      {"progress this task", P::ThisPercent.at, 4},
      {"progress overall", P::OverallPercent.at, 8},
      {"progress running words", P::RunningWords.at, 24},
      {"progress short message", P::ShortMessage.at, 28},
      {"progress long message", P::LongMessage.at, 430},
      {"index recompute tokens", X::RecomputeTokens.at, 3037},
      {"index cluster min frequency", X::ClusterMinFrequency.at, 3276},
      {"match typed words", TMatchListSettingsRec::TypedWords.at, 2},
      {"match switched on", TMatchListSettingsRec::Active.at, 104},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.at, c.expected) << c.name;
  // The two long text fields of the key-words settings end where the next begins.
  EXPECT_EQ(K::source_name.at + 2 * K::source_name.chars, K::reference_corpus.at);
  // 1620 + 2 * 261 = 2142 and 2142 + 2 * 261 = 2664, the size of the record; the 261 units are 260
  // characters and a terminator.
  EXPECT_EQ(K::reference_corpus.at + 2 * K::reference_corpus.chars, K::kSize);
  EXPECT_EQ(P::LongMessage.at + 2 * P::LongMessage.chars, P::kSize);
}

// Looks at single bytes, because a round trip through Set and Get would pass with either byte
// order. 500 is 0x01F4, so F4 comes first and 01 second; -2 is stored in two's complement and
// starts FE FF.
TEST(SettingsRecords, FieldsAreLittleEndianAtTheirOffsets) {
  CV_keywords_settings_type32 k;
  k.Set(k.max_wanted, 500);
  k.Set(k.max_p_value, 0.05f);
  k.Set(k.min_frequency, -2);
  k.Set(k.n_texts, 1, 0x01020304);
  EXPECT_EQ(k.bytes[1048], 0xF4);
  EXPECT_EQ(k.bytes[1049], 0x01);
  EXPECT_EQ(k.bytes[1050], 0x00);
  // The expected bytes are shifted out of the float's bit pattern, which makes the comparison
  // independent of the byte order of the machine running the test.
  const uint32_t bits = std::bit_cast<uint32_t>(0.05f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(k.bytes[1040 + i], static_cast<uint8_t>(bits >> (8 * i)));
  EXPECT_EQ(k.bytes[1044], 0xFE);
  EXPECT_EQ(k.bytes[1045], 0xFF);
  EXPECT_EQ(k.bytes[0x600], 0x04);  // second of the two n_texts
  EXPECT_EQ(k.bytes[0x603], 0x01);
  EXPECT_EQ(k.Get(k.max_wanted), 500);
  EXPECT_EQ(k.Get(k.min_frequency), -2);
  // The first element still reads 0 after the second was set: a new record starts zeroed, and the
  // index moves the write by one whole element.
  EXPECT_EQ(k.Get(k.n_texts, 0), 0);
}

// Over-long text is cut, not refused: of 300 characters 260 are kept. The neighbouring field is
// filled first, so a write running past the end of source_name would damage text that is checked
// afterwards.
TEST(SettingsRecords, TextFieldsKeepToTheirWidth) {
  CV_keywords_settings_type32 k;
  k.Set(k.reference_corpus, u"ref.lst");
  k.Set(k.source_name, std::u16string(300, u'x'));
  EXPECT_EQ(k.Get(k.source_name), std::u16string(260, u'x'));
  EXPECT_EQ(k.Get(k.reference_corpus), u"ref.lst");  // the neighbour is untouched
  // 0x654 is 1620, so the terminator takes bytes 2140 and 2141, the last two before
  // reference_corpus at 2142.
  EXPECT_EQ(k.bytes[0x654 + 2 * 260], 0);  // the terminator
  EXPECT_EQ(k.bytes[0x654 + 2 * 260 + 1], 0);
  // Fits counts characters without the terminator and lets a caller find out beforehand whether
  // Set would cut the text.
  EXPECT_TRUE(k.Fits(k.source_name, std::u16string(260, u'x')));
  EXPECT_FALSE(k.Fits(k.source_name, std::u16string(261, u'x')));
}

// Pair and marker numbers count from 0. Closing character 1 lies at 1048 + 2 * (6 + 1) = 1062, and
// the paragraph-start marker, number 2, at 1072 + 2 * 204 = 1480.
TEST(SettingsRecords, TextSettingsHelpersWriteThePositionsGiven) {
  TTextsett_rec32 t;
  t.SetIgnoreTagPair(1, u'[', u']');
  t.SetTextMarker(TTextsett_rec32::kParagraphStart, u"<p>", true);
  EXPECT_EQ(t.bytes[1048 + 2], '[');        // second opening character
  EXPECT_EQ(t.bytes[1048 + 2 * 7], ']');    // second closing character, after the six openings
  const size_t marker = 1072 + 2 * 204;
  EXPECT_EQ(t.bytes[marker], '<');
  EXPECT_EQ(t.bytes[marker + 4], '>');
  // The automatic flag is a byte inside the marker's own 204, behind its text, so each marker
  // carries its own flag.
  EXPECT_EQ(t.bytes[marker + 201], 1);
  EXPECT_EQ(t.TextMarker(TTextsett_rec32::kParagraphStart), u"<p>");
  EXPECT_TRUE(t.TextMarkerAuto(TTextsett_rec32::kParagraphStart));
  EXPECT_FALSE(t.TextMarkerAuto(TTextsett_rec32::kSentenceStart));
  EXPECT_EQ(t.IgnoreTagOpening(1), u'[');
  EXPECT_EQ(t.IgnoreTagClosing(1), u']');
}

TEST(SettingsRecords, LanguagePartIsSharedByTextAndKeywordsSettings) {
  TTextsett_rec32 t;
  t.Set(t.LCID, 1046);
  t.Set(t.LanguageName, u"Portugu\u00EAs");
  // This value sits at byte 1040, the first one after the shared part; a copy one byte too long
  // would carry the 2 into max_p_value, which the last check would catch.
  t.Set(t.TagTreatment, 2);  // just past the language part: not copied
  CV_keywords_settings_type32 k;
  k.SetLanguage(t.Language());
  EXPECT_EQ(k.Get(k.LCID), 1046);
  EXPECT_EQ(k.Get(k.LanguageName), u"Portugu\u00EAs");
  EXPECT_EQ(std::memcmp(k.bytes.data(), t.bytes.data(), 1040), 0);
  EXPECT_EQ(k.bytes[1040], 0);  // max_p_value stays zero
}

// Both parts are set before either is read back, so an overlap between them would make one of the
// two whole-record comparisons fail.
TEST(SettingsRecords, IndexSettingsCarryTextAndClusterSettings) {
  TWordlist_index_settings_rec x;
  TTextsett_rec32 t;
  t.Set(t.LCID, 1031);
  x.SetTextSettings(t);
  TWordClusterSettingsRec c;
  c.Set(c.MinFrequency, 7);
  x.SetClusterSettings(c);
  // The text settings start at byte 4 and LCID lies 4 bytes into them, hence byte 8; the low byte
  // of 1031 is 7.
  EXPECT_EQ(x.bytes[4 + 4], 1031 & 0xFF);
  EXPECT_EQ(x.Get(x.ClusterMinFrequency), 7);  // 3244 + 32
  EXPECT_EQ(x.TextSettings(), t);
  EXPECT_EQ(x.ClusterSettings(), c);
}

// Some checks are bounds instead of exact values: settings_version may grow beyond 7, and the
// spans and word lengths may change as long as each minimum stays at or below its maximum.
TEST(SettingsRecords, DefaultsAreTheOnesAKeyWordsUserExpects) {
  const TTextsett_rec32 t = DefaultTextSettings();
  EXPECT_EQ(t.Get(t.LCID), 2057);
  EXPECT_EQ(t.Get(t.CodePage), 1252);
  EXPECT_EQ(t.Get(t.LanguageName), u"English");
  EXPECT_EQ(t.Get(t.MaxTexts), std::numeric_limits<int32_t>::max());
  const CV_keywords_settings_type32 k = DefaultKeywordsSettings();
  EXPECT_FLOAT_EQ(k.Get(k.max_p_value), 0.000001f);
  EXPECT_EQ(k.Get(k.min_frequency), 3);
  EXPECT_EQ(k.Get(k.max_wanted), 500);
  EXPECT_EQ(k.Get(k.LCID), 2057);
  EXPECT_FALSE(k.Get(k.exclude_negatives));
  EXPECT_GE(k.Get(k.settings_version), 7);
  EXPECT_LE(k.Get(k.min_link_span), k.Get(k.max_link_span));
  const TWordlist_settings_rec w = DefaultWordlistSettings();
  EXPECT_LE(w.Get(w.MinWordLength), w.Get(w.MaxWordLength));
  EXPECT_EQ(DefaultWordCloudSettings().Get(TWordCloudSettingsRec::MinFontSize), 9);
  EXPECT_GT(DefaultRulerPlotWordCloudFeatures().Get(TRulerPlotWordCloudFeatures::Divisions), 0);
}

}  // namespace
}  // namespace corvane
