// Record slices and the suite's default settings.
#include "platform/settings/settingsrecords.h"

#include <array>
#include <cstring>
#include <limits>

namespace corvane {

namespace {

// Copies embedded records in and out of larger ones by byte offset, and builds the default
// records. A builder starts from a new record and sets the fields listed in it; the others stay as
// construction left them. Defaults are nested like the records: the language goes into the text
// and key-words settings, and the text and cluster settings go into the word-list index settings,
// so a change to an inner default reaches the outer ones too.
constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();

// Returns a copy, so edits to it reach the outer record only through the matching setter. There is
// no bounds check: at + To::kSize must not exceed the size of the source.
template <class To, class From>
To Slice(const From& from, size_t at) {
  To to;
  std::memcpy(to.bytes.data(), from.bytes.data() + at, To::kSize);
  return to;
}

// Overwrites the whole span of the inner record, so fields set there earlier are lost.
template <class To, class From>
void Splice(To& to, size_t at, const From& from) {
  to.View().CopyIn(at, from.bytes);
}

}  // namespace

// The language block opens this record, hence offset 0; the key-words record has a named offset
// for it.
Tfixed_lang_details32 TTextsett_rec32::Language() const { return Slice<Tfixed_lang_details32>(*this, 0); }
void TTextsett_rec32::SetLanguage(const Tfixed_lang_details32& lang) { Splice(*this, 0, lang); }

Tfixed_lang_details32 CV_keywords_settings_type32::Language() const {
  return Slice<Tfixed_lang_details32>(*this, language);
}
void CV_keywords_settings_type32::SetLanguage(const Tfixed_lang_details32& lang) { Splice(*this, language, lang); }

// Clears each byte that no entry of the table covers and leaves the covered ones alone. Two
// records that agree in the listed spans are then equal byte for byte.
void CV_keywords_settings_type32::ZeroUnnamedBytes() {
  using K = CV_keywords_settings_type32;
  struct TSpan {
    size_t at, size;
  };
  // Sizes are in bytes: 4 for each element of an Int32 array and 2 for each UTF-16 unit, so a text
  // field of 261 units covers 522 bytes. A field added to the record needs an entry here, or this
  // method wipes its value.
  static constexpr TSpan kNamed[] = {
      {K::language, kLanguageSize},
      {K::max_p_value.at, 4},
      {K::min_frequency.at, 2},
      {K::max_wanted.at, 4},
      {K::running_words.at, 4 * K::running_words.count},
      {K::kLinkSettings, K::kLinkSettingsSize},
      {K::study_wordlists.at, 2 * K::study_wordlists.chars},
      {K::plot_shows_BIC.at, 1},
      {K::texts_not_tokens.at, 1},
      {K::n_texts.at, 4 * K::n_texts.count},
      {K::exclude_negatives.at, 1},
      {K::handle_amount.at, 1},
      {K::plots_computed.at, 1},
      {K::links_computed.at, 1},
      {K::several_texts.at, 1},
      {K::full_lemma_processing.at, 1},
      {K::joined_forms_skipped.at, 1},
      {K::settings_version.at, 4},
      {K::matched_percent.at, 4},
      {K::min_texts_percent.at, 4},
      {K::min_log_ratio.at, 4},
      {K::min_BIC.at, 4},
      {K::source_name.at, 2 * K::source_name.chars},
      {K::reference_corpus.at, 2 * K::reference_corpus.chars},
  };
  // Marking single bytes lets the entries stand in any order and overlap. The test against kSize
  // in the loop below keeps an entry from marking past the end of the record.
  std::array<bool, kSize> named{};
  for (const TSpan& f : kNamed)
    for (size_t i = f.at; i < f.at + f.size && i < kSize; ++i) named[i] = true;
  for (size_t i = 0; i < kSize; ++i)
    if (!named[i]) bytes[i] = 0;
}

// Nested changes take a step for each level: to change the language, take TextSettings, call
// SetLanguage on that copy, then hand it to SetTextSettings.
TTextsett_rec32 TWordlist_index_settings_rec::TextSettings() const { return Slice<TTextsett_rec32>(*this, kTextSettings); }
void TWordlist_index_settings_rec::SetTextSettings(const TTextsett_rec32& t) { Splice(*this, kTextSettings, t); }
TWordClusterSettingsRec TWordlist_index_settings_rec::ClusterSettings() const {
  return Slice<TWordClusterSettingsRec>(*this, kClusterSettings);
}
void TWordlist_index_settings_rec::SetClusterSettings(const TWordClusterSettingsRec& c) {
  Splice(*this, kClusterSettings, c);
}

Tfixed_lang_details32 DefaultLanguage() {
  Tfixed_lang_details32 l;
  l.Set(l.LCID, 2057);  // English (United Kingdom)
  l.Set(l.HyphensSeparateWords, false);
  // 1252 and 850 are the Windows and DOS code pages for Western European text, and fit the English
  // locale above.
  l.Set(l.CodePage, 1252);
  l.Set(l.DosCodePage, 850);
  // Both the straight and the typographic apostrophe are listed, since texts use either.
  l.Set(l.ExtraWordCharacters, u"'\u2019");  // apostrophes keep "don't" one word
  l.Set(l.FontSize, 10);
  l.Set(l.FontName, u"DejaVu Sans");
  l.Set(l.LanguageName, u"English");
  return l;
}

TTextsett_rec32 DefaultTextSettings() {
  TTextsett_rec32 t;
  t.SetLanguage(DefaultLanguage());
  t.Set(t.TagTreatment, 0);
  t.Set(t.TagsToIgnore, true);
  // Pair 0 supplies the delimiters for the switch set above, so "<p>" is covered by default.
  t.SetIgnoreTagPair(0, u'<', u'>');
  t.Set(t.NumbersIncluded, false);
  // The largest Int32, 2147483647: no Int32 count can exceed it, so a comparison needs no special
  // case for "no limit".
  t.Set(t.MaxTexts, kNoLimit);
  return t;
}

CV_keywords_settings_type32 DefaultKeywordsSettings() {
  CV_keywords_settings_type32 k;
  k.SetLanguage(DefaultLanguage());
  // One in a million.
  k.Set(k.max_p_value, 0.000001f);
  k.Set(k.min_frequency, 3);
  k.Set(k.max_wanted, 500);
  k.Set(k.min_cluster_freq, 2);
  k.Set(k.min_links, 1);
  k.Set(k.max_link_positions, 2000);
  k.Set(k.min_link_freq, 2);
  k.Set(k.min_link_span, 1);
  k.Set(k.max_link_span, 5);
  k.Set(k.exclude_negatives, false);
  k.Set(k.handle_amount, 0);
  k.Set(k.settings_version, 7);
  k.Set(k.min_texts_percent, 5.0f);
  k.Set(k.min_log_ratio, 0.0f);
  k.Set(k.min_BIC, 0.0f);
  return k;
}

TConcSettingsRec32 DefaultConcSettings() {
  TConcSettingsRec32 c;
  c.Set(c.EntriesWantedPerSw, kNoLimit);
  // Index 0 is the left side and index 1 the right. GetConcSaveRecCollocHorizons reads the two
  // together.
  c.Set(c.CollocHorizons, 0, 5);
  c.Set(c.CollocHorizons, 1, 5);
  c.Set(c.ContextHorizons, 0, 5);
  c.Set(c.ContextHorizons, 1, 5);
  c.Set(c.ClusterSpanLeft, 5);
  c.Set(c.ClusterSpanRight, 5);
  c.Set(c.CollocMinLength, 1);
  c.Set(c.CharactersPerLine, 1000);
  c.Set(c.CollocMinFrequency, 5);
  c.Set(c.ClusterLengthFrom, 3);
  c.Set(c.ClusterLengthTo, 5);
  c.Set(c.RelationshipStatistic, 1);  // mutual information
  c.Set(c.CollocMinTexts, 1);
  c.Set(c.HitSpacing, -1);
  return c;
}

TKeyWord_Database_settings DefaultKeywordsDatabaseSettings() {
  TKeyWord_Database_settings d;
  d.Set(d.min_texts, 2);
  d.Set(d.min_associate_texts, 5);
  d.Set(d.min_kws_per_text, 10);
  d.Set(d.associate_procedure, 1);  // mutual information
  d.Set(d.min_associate_strength, 3.0f);
  d.Set(d.min_followup_percent, 10.0f);
  d.Set(d.max_followup_words, 10);
  d.Set(d.max_associates, 50);
  return d;
}

TGeneralPlotSettings DefaultPlotSettings() {
  TGeneralPlotSettings p;
  p.Set(p.KeepContext, true);
  p.Set(p.ContextWidth, 80);
  p.Set(p.MaxContextLines, 1000);
  return p;
}

TWordCloudSettingsRec DefaultWordCloudSettings() {
  TWordCloudSettingsRec w;
  w.Set(w.Shape, 0);
  w.Set(w.ColourBySize, true);
  w.Set(w.DrawShapes, false);
  w.Set(w.CaseMayChange, false);
  w.Set(w.HorizontalSpacing, 0.9f);
  w.Set(w.VerticalSpacing, 0.9f);
  w.Set(w.MinFontSize, 9);
  return w;
}

TRulerPlotWordCloudFeatures DefaultRulerPlotWordCloudFeatures() {
  TRulerPlotWordCloudFeatures r;
  // White and mid grey read the same with red in the high or the low byte, but this colour does
  // not, so code that draws it must agree on the byte order.
  r.Set(r.PlotLineColour, 0x1F3A93);
  r.Set(r.PlotBackgroundColour, 0xFFFFFF);
  r.Set(r.RulerColour, 0x808080);
  r.Set(r.Divisions, 8);
  return r;
}

TWordlist_settings_rec DefaultWordlistSettings() {
  TWordlist_settings_rec w;
  w.Set(w.STTRTokensPerWindow, 1000);
  w.Set(w.MinTexts, 1);
  w.Set(w.MaxFrequency, kNoLimit);
  w.Set(w.CaseSensitive, 0);
  w.Set(w.MinFrequency, 1);
  w.Set(w.MinWordLength, 1);
  w.Set(w.MaxWordLength, 50);
  return w;
}

TWordClusterSettingsRec DefaultWordClusterSettings() {
  TWordClusterSettingsRec c;
  // The smallest and largest sizes form a range, here 2 to 4, and must be kept in order.
  c.Set(c.SmallestSize, 2);
  c.Set(c.MinTexts, 1);
  c.Set(c.MaxNodeShare, 100.0f);
  c.Set(c.LargestSize, 4);
  c.Set(c.MinFrequency, 5);
  return c;
}

TWordlist_index_settings_rec DefaultWordlistIndexSettings() {
  TWordlist_index_settings_rec x;
  x.Set(x.StoredN, -1);
  // Splices in a complete text record. Any text setting that should differ for the index has to be
  // changed after this call or in the record passed to it.
  x.SetTextSettings(DefaultTextSettings());
  x.Set(x.RelationMinJointFrequency, 5);
  x.Set(x.CollocHorizons, 0, 5);
  x.Set(x.CollocHorizons, 1, 5);
  x.SetClusterSettings(DefaultWordClusterSettings());
  x.Set(x.MinTypeFrequency, 1);
  return x;
}

// No field is set, so the default is simply a newly constructed record.
TMatchListSettingsRec DefaultMatchListSettings() { return TMatchListSettingsRec{}; }

}  // namespace corvane
