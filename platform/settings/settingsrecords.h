// The fixed-size records that the shared settings pass whole, at their exact sizes, with every
// field whose position the system relies on. Bytes not named here are carried as they come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/recordfields.h"

namespace corvane {

// The language details that begin the text settings and the key-words settings (1,040 bytes).
struct TLanguageFields {
  static constexpr size_t kLanguageSize = 1040;
  static constexpr TRecField<bool> SymbolsAllowedAtEnd{0};
  static constexpr TRecField<bool> SymbolsAllowedAtStart{1};
  static constexpr TRecField<bool> SavedFlag{2};  // set to 1 whenever the record is written into a file
  static constexpr TRecField<int32_t> LCID{4};
  // 0 not installed, 1 available, 2 alternative, 3 main (the suite's language file).
  static constexpr TRecField<uint8_t> Preference{8};
  static constexpr TRecField<bool> HyphensSeparateWords{45};
  static constexpr TRecField<uint16_t> CodePage{46};     // Windows code page
  static constexpr TRecField<uint16_t> DosCodePage{48};  // next in record order
  static constexpr TRecWide ExtraWordCharacters{50, 11};  // ten characters treated as letters
  static constexpr size_t kFontBlock = 330;
  static constexpr size_t kFontBlockSize = 204;
  static constexpr TRecField<uint8_t> FontCharSet{330};
  static constexpr TRecField<uint8_t> FontSize{331};
  static constexpr TRecWide FontName{332, 101};
  static constexpr TRecWide LanguageName{936, 51};
};

struct Tfixed_lang_details32 : TSettingsRecord<1040>, TLanguageFields {};

// Text settings (3,028 bytes).
struct TTextsett_rec32 : TSettingsRecord<3028>, TLanguageFields {
  static constexpr TRecField<uint8_t> TagTreatment{1040};  // 0 to 3
  static constexpr TRecField<bool> RequirePrecomposed{1042};
  static constexpr TRecField<bool> TagsToIgnore{1046};
  static constexpr TRecField<bool> NumbersIncluded{1047};
  // Six ignore-tag pairs: the six opening characters, then the six closing ones.
  static constexpr size_t kIgnoreTagPairs = 6;
  static constexpr TRecArray<char16_t> IgnoreTagChars{1048, 12};
  // Eight text-unit markers of 204 bytes: 100 UTF-16 characters of marker text, byte 201 = marked
  // automatically.
  enum TTextMarker : size_t {
    kSentenceStart, kSentenceEnd, kParagraphStart, kParagraphEnd,
    kHeadingStart, kHeadingEnd, kSectionStart, kSectionEnd, kTextMarkerCount
  };
  static constexpr size_t kTextMarkers = 1072;
  static constexpr size_t kTextMarkerSize = 204;
  static constexpr size_t kTextMarkerChars = 100;
  static constexpr size_t kTextMarkerAuto = 201;
  // Most texts a word may occur in; 0 or less means no limit and is stored as 2147483647.
  static constexpr TRecField<int32_t> MaxTexts{2704};
  static constexpr TRecField<uint8_t> TagDisplay{2708};

  char16_t IgnoreTagOpening(size_t pair) const { return Get(IgnoreTagChars, pair); }
  char16_t IgnoreTagClosing(size_t pair) const { return Get(IgnoreTagChars, kIgnoreTagPairs + pair); }
  void SetIgnoreTagPair(size_t pair, char16_t opening, char16_t closing) {
    Set(IgnoreTagChars, pair, opening);
    Set(IgnoreTagChars, kIgnoreTagPairs + pair, closing);
  }
  static constexpr size_t TextMarkerAt(size_t m) { return kTextMarkers + m * kTextMarkerSize; }
  std::u16string TextMarker(size_t m) const { return View().WideString(TextMarkerAt(m), kTextMarkerChars); }
  bool TextMarkerAuto(size_t m) const { return View().Bool(TextMarkerAt(m) + kTextMarkerAuto); }
  void SetTextMarker(size_t m, std::u16string_view text, bool automatic) {
    View().SetWideString(TextMarkerAt(m), kTextMarkerChars, text);
    View().SetBool(TextMarkerAt(m) + kTextMarkerAuto, automatic);
  }
  Tfixed_lang_details32 Language() const;
  void SetLanguage(const Tfixed_lang_details32& lang);
};

// Key-words settings (2,664 bytes), stored raw in documents and word-list files.
struct CV_keywords_settings_type32 : TSettingsRecord<2664>, TLanguageFields {
  static constexpr size_t language = 0x000;  // the 1,040-byte language part
  static constexpr TRecField<float> max_p_value{0x410};
  static constexpr TRecField<int16_t> min_frequency{0x414};
  static constexpr TRecField<int32_t> max_wanted{0x418};  // stored negated in files
  static constexpr TRecArray<int32_t> running_words{0x41C, 2};  // study, reference
  static constexpr TRecField<int32_t> min_cluster_freq{0x424};
  static constexpr TRecField<int32_t> min_links{0x428};
  static constexpr TRecField<int32_t> max_link_positions{0x42C};
  static constexpr TRecField<int32_t> min_link_freq{0x430};
  static constexpr TRecField<int32_t> min_link_span{0x434};
  static constexpr TRecField<int32_t> max_link_span{0x438};
  static constexpr size_t kLinkSettings = 0x424;  // the 24 bytes min_cluster_freq .. max_link_span
  static constexpr size_t kLinkSettingsSize = 24;
  static constexpr TRecWide study_wordlists{0x43C, 223};
  static constexpr TRecField<bool> plot_shows_BIC{0x5FA};
  static constexpr TRecField<bool> texts_not_tokens{0x5FB};
  static constexpr TRecArray<int32_t> n_texts{0x5FC, 2};  // study, reference
  static constexpr TRecField<bool> exclude_negatives{0x62B};
  static constexpr TRecField<uint8_t> handle_amount{0x62C};
  static constexpr TRecField<bool> plots_computed{0x62D};
  static constexpr TRecField<bool> links_computed{0x62E};
  static constexpr TRecField<bool> several_texts{0x634};
  static constexpr TRecField<bool> full_lemma_processing{0x635};
  static constexpr TRecField<bool> joined_forms_skipped{0x636};
  static constexpr TRecField<int32_t> settings_version{0x638};
  static constexpr TRecField<int32_t> matched_percent{0x63C};
  static constexpr TRecField<float> min_texts_percent{0x640};
  static constexpr TRecField<float> min_log_ratio{0x644};
  static constexpr TRecField<float> min_BIC{0x648};
  static constexpr TRecWide source_name{0x654, 261};
  static constexpr TRecWide reference_corpus{0x85E, 261};

  Tfixed_lang_details32 Language() const;
  void SetLanguage(const Tfixed_lang_details32& lang);
  // Zeroes every byte that no field above names (the language part is kept whole), so that a
  // record written into a file carries only what its fields hold.
  void ZeroUnnamedBytes();
};

// Concordance settings (2,580 bytes), stored raw in concordance files.
struct TConcSettingsRec32 : TSettingsRecord<2580> {
  static constexpr TRecWide SearchWords{0, 81};
  static constexpr TRecWide ExclusionWords{162, 81};
  static constexpr TRecWide ContextWords{486, 81};
  static constexpr TRecField<int32_t> EntriesWantedPerSw{648};
  static constexpr TRecField<int32_t> MergedLines{652};
  static constexpr TRecField<int32_t> WordsSearchedTotal{656};
  static constexpr TRecField<int32_t> WordsSearchedSinceReset{660};
  static constexpr TRecField<int32_t> ContextExactGap{668};  // 0 none
  // Two Int16 each: words left, words right.
  static constexpr TRecArray<int16_t> CollocHorizons{1704, 2};
  static constexpr TRecField<uint32_t> CollocHorizonsAsOne{1704};
  static constexpr TRecArray<int16_t> ContextHorizons{1708, 2};
  static constexpr TRecField<int16_t> ClusterSpanLeft{1714};
  static constexpr TRecField<int16_t> ClusterSpanRight{1716};
  static constexpr TRecField<uint8_t> PlotComputed{1723};
  static constexpr TRecField<uint8_t> ClustersComputed{1724};
  static constexpr TRecField<uint8_t> PatternsComputed{1725};
  static constexpr TRecField<uint8_t> CollocatesComputed{1726};
  static constexpr TRecField<uint8_t> AssociationComputed{1729};
  static constexpr TRecField<uint8_t> StopListInUse{1731};
  static constexpr TRecField<uint8_t> Blanking{1733};  // check state of menu command 181
  static constexpr TRecField<uint8_t> ExclusionWanted{1735};
  static constexpr TRecField<uint8_t> ContextWanted{1736};
  static constexpr TRecField<uint8_t> BarrierLevel{1737};  // 0 none, 6 the end of the text
  static constexpr TRecField<uint8_t> CollocMinLength{1738};
  static constexpr TRecField<uint8_t> Command87Checked{1739};
  static constexpr TRecField<uint16_t> CharactersPerLine{1740};
  static constexpr TRecField<uint16_t> CollocMinFrequency{1742};
  static constexpr TRecField<uint8_t> DisplayOptions{1744};  // bits 0 to 4
  static constexpr TRecArray<uint8_t> SortStages{1745, 3};
  static constexpr TRecField<uint8_t> WindowBreak{1757};  // break kind that stops context windows
  static constexpr TRecField<int16_t> ClusterLengthFrom{1758};
  static constexpr TRecField<int16_t> ClusterLengthTo{1760};
  static constexpr TRecField<uint8_t> RelationshipStatistic{1762};  // 0 to 10
  static constexpr TRecField<uint8_t> SearchWordsStored{1763};  // 3 when written
  static constexpr TRecField<uint8_t> CollocMinTexts{1765};
  static constexpr TRecField<uint8_t> HideOptions{1766};  // bits 0 to 4
  static constexpr TRecField<uint8_t> ShowFullFilenames{1768};
  static constexpr TRecField<uint8_t> SkipPunctuation{1769};
  static constexpr TRecField<int32_t> TakenFromCurrentWhenZero{1772};
  static constexpr TRecField<uint8_t> CaseSensitiveCounting{1778};
  static constexpr TRecField<uint8_t> TimelineComputed{1779};
  static constexpr TRecField<uint8_t> PlotChoice{1782};  // copied into the plot options
  static constexpr TRecField<uint8_t> SearchWordTagFlagsStored{1783};  // 1 when written
  static constexpr TRecField<int32_t> HitSpacing{1784};  // words; negative: off
  static constexpr TRecField<uint8_t> ColouringOptions{1792};  // bits 0 to 2
};

// Key-word database settings (68 bytes).
struct TKeyWord_Database_settings : TSettingsRecord<68> {
  static constexpr TRecField<int32_t> kwdb_total_texts{0};
  static constexpr TRecField<int32_t> min_texts{4};
  static constexpr TRecField<int32_t> min_associate_texts{8};
  static constexpr TRecField<int32_t> min_kws_per_text{12};
  static constexpr TRecField<uint8_t> associate_procedure{16};
  static constexpr TRecField<bool> related_clusters_shown{17};
  static constexpr TRecField<float> min_associate_strength{20};
  static constexpr TRecField<int32_t> related_cluster_count{24};
  static constexpr TRecField<float> min_followup_percent{28};
  static constexpr TRecField<int32_t> max_followup_words{32};
  static constexpr TRecField<int32_t> max_associates{36};
};

// Plot settings (60 bytes).
struct TGeneralPlotSettings : TSettingsRecord<60> {
  static constexpr TRecField<bool> KeepContext{1};
  static constexpr TRecField<int32_t> ContextWidth{12};     // characters
  static constexpr TRecField<int32_t> MaxContextLines{16};  // most lines that keep their contexts
};

// Word-cloud settings (60 bytes).
struct TWordCloudSettingsRec : TSettingsRecord<60> {
  // 0 filled rounded rectangle, 1 framed rectangle, 2 rounded outline, 3 ellipse; other: none.
  static constexpr TRecField<uint8_t> Shape{0};
  static constexpr TRecField<bool> ColourBySize{3};
  static constexpr TRecField<bool> DrawShapes{4};
  static constexpr TRecField<bool> CaseMayChange{5};
  static constexpr TRecField<float> HorizontalSpacing{8};
  static constexpr TRecField<float> VerticalSpacing{12};
  static constexpr TRecField<uint8_t> OutputCase{16};
  static constexpr TRecField<int32_t> MinFontSize{20};
};

// Ruler, plot and word-cloud features shared by the plot views (60 bytes). Colours are 0xRRGGBB.
struct TRulerPlotWordCloudFeatures : TSettingsRecord<60> {
  static constexpr TRecField<int32_t> PlotLineColour{0};
  static constexpr TRecField<int32_t> PlotBackgroundColour{4};
  static constexpr TRecField<int32_t> RulerColour{8};
  static constexpr TRecField<int32_t> Divisions{40};
};

// Word-list settings (24 bytes).
struct TWordlist_settings_rec : TSettingsRecord<24> {
  static constexpr TRecField<int16_t> STTRTokensPerWindow{0};
  static constexpr TRecField<int16_t> MinTexts{2};
  static constexpr TRecField<int32_t> MaxFrequency{16};
  static constexpr TRecField<uint8_t> CaseSensitive{20};  // 0: texts are capitalised before counting
  static constexpr TRecField<uint8_t> MinFrequency{21};
  static constexpr TRecField<uint8_t> MinWordLength{22};
  static constexpr TRecField<uint8_t> MaxWordLength{23};
};

// Cluster settings (40 bytes), carried inside the word-list index settings.
struct TWordClusterSettingsRec : TSettingsRecord<40> {
  static constexpr TRecField<int32_t> SmallestSize{0};
  static constexpr TRecField<int32_t> MinTexts{4};
  static constexpr TRecField<float> MaxNodeShare{8};  // per cent of the running words
  static constexpr TRecField<int32_t> LargestSize{16};
  static constexpr TRecField<int32_t> MaxSecondsPerNode{20};  // 0: no limit
  static constexpr TRecField<uint8_t> NoPhraseFrames{24};
  static constexpr TRecField<uint8_t> KeepPositions{25};
  static constexpr TRecField<uint8_t> LeaveOutPlainClusters{26};
  static constexpr TRecField<uint8_t> LeaveOutPhraseFrames{27};
  static constexpr TRecField<uint8_t> ApplyStopList{29};
  static constexpr TRecField<int32_t> MinFrequency{32};
};

// Word-list index settings (3,352 bytes), stored after the tokens of an index.
struct TWordlist_index_settings_rec : TSettingsRecord<3352> {
  static constexpr TRecField<int32_t> StoredN{0};  // n stored as -(n + 1); 0 or more: oldest layout
  static constexpr size_t kTextSettings = 4;       // the 3,028-byte text settings of the texts
  static constexpr size_t kRelationSettings = 3032;
  static constexpr size_t kRelationSettingsSize = 180;
  static constexpr TRecField<uint8_t> RecomputeTokens{3037};
  static constexpr TRecField<int32_t> RelationMinJointFrequency{3052};
  static constexpr size_t kIndexBlock = 3212;  // 140 bytes of index, cluster and window settings
  static constexpr size_t kIndexBlockSize = 140;
  static constexpr TRecArray<int16_t> CollocHorizons{3212, 2};
  static constexpr TRecField<int32_t> TokensSubtracted{3240};
  static constexpr size_t kClusterSettings = 3244;
  static constexpr TRecField<int32_t> ClusterMinFrequency{3276};
  static constexpr TRecField<uint8_t> ClustersPerText{3285};
  static constexpr TRecField<uint8_t> IndexInUTF16{3286};
  static constexpr TRecField<int32_t> SavedMark{3288};  // raised to at least 1 when saved
  static constexpr TRecField<int32_t> MinTypeFrequency{3292};

  TTextsett_rec32 TextSettings() const;
  void SetTextSettings(const TTextsett_rec32& t);
  TWordClusterSettingsRec ClusterSettings() const;
  void SetClusterSettings(const TWordClusterSettingsRec& c);
};

// Match-list settings (108 bytes).
struct TMatchListSettingsRec : TSettingsRecord<108> {
  static constexpr TRecField<uint8_t> Source{0};  // 0 the loaded match list, 1 words typed by the user
  static constexpr TRecField<uint8_t> Action{1};  // the current match action
  static constexpr TRecWide TypedWords{2, 51};
  static constexpr TRecField<uint8_t> Active{104};  // the match list is switched on
};

// Progress parameters handed to the controller (832 bytes).
struct tProgressParams : TSettingsRecord<832> {
  static constexpr TRecField<int32_t> ThisPercent{4};
  static constexpr TRecField<int32_t> OverallPercent{8};
  static constexpr TRecField<int32_t> CentreX{12};
  static constexpr TRecField<int32_t> CentreY{16};
  static constexpr TRecField<int32_t> RunningWords{24};
  static constexpr TRecWide ShortMessage{28, 201};  // at most 200 used
  static constexpr TRecWide LongMessage{430, 201};
};

// One text-selection record: the search text, its pattern and a second text (81 UTF-16 units
// each), the Int32 length of the search text, a flag byte and the pattern-check flag byte.
struct TSelectTextFile_RecW : TSettingsRecord<496> {
  static constexpr TRecWide SearchText{0, 81};
  static constexpr TRecWide Pattern{162, 81};
  static constexpr TRecWide SecondText{324, 81};
  static constexpr TRecField<int32_t> Length{488};
  static constexpr TRecField<uint8_t> Flag{492};
  static constexpr TRecField<uint8_t> PatternCheck{493};
};

static_assert(sizeof(Tfixed_lang_details32) == 1040);
static_assert(sizeof(TTextsett_rec32) == 3028);
static_assert(sizeof(CV_keywords_settings_type32) == 2664);
static_assert(sizeof(TConcSettingsRec32) == 2580);
static_assert(sizeof(TKeyWord_Database_settings) == 68);
static_assert(sizeof(TGeneralPlotSettings) == 60);
static_assert(sizeof(TWordCloudSettingsRec) == 60);
static_assert(sizeof(TRulerPlotWordCloudFeatures) == 60);
static_assert(sizeof(TWordlist_settings_rec) == 24);
static_assert(sizeof(TWordClusterSettingsRec) == 40);
static_assert(sizeof(TWordlist_index_settings_rec) == 3352);
static_assert(sizeof(TMatchListSettingsRec) == 108);
static_assert(sizeof(tProgressParams) == 832);
static_assert(TWordlist_index_settings_rec::kTextSettings + TTextsett_rec32::kSize <=
              TWordlist_index_settings_rec::kRelationSettings);
static_assert(TTextsett_rec32::TextMarkerAt(TTextsett_rec32::kTextMarkerCount) == 2704);

// The suite's defaults, which a reset store answers.
Tfixed_lang_details32 DefaultLanguage();
TTextsett_rec32 DefaultTextSettings();
CV_keywords_settings_type32 DefaultKeywordsSettings();
TConcSettingsRec32 DefaultConcSettings();
TKeyWord_Database_settings DefaultKeywordsDatabaseSettings();
TGeneralPlotSettings DefaultPlotSettings();
TWordCloudSettingsRec DefaultWordCloudSettings();
TRulerPlotWordCloudFeatures DefaultRulerPlotWordCloudFeatures();
TWordlist_settings_rec DefaultWordlistSettings();
TWordClusterSettingsRec DefaultWordClusterSettings();
TWordlist_index_settings_rec DefaultWordlistIndexSettings();
TMatchListSettingsRec DefaultMatchListSettings();

}  // namespace corvane
