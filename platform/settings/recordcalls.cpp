// Whole records and their fields in the shared settings.
#include "platform/settings/recordcalls.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "platform/runtime/ustring.h"
#include "platform/settings/settingsvalues.h"

namespace corvane {

namespace sv = settingsvalues;

namespace {

// Maps typed calls onto store keys, one key for each record. Whole-record getters hand the key and
// a builder of defaults to GetRecord, and setters of one field edit the record inside
// ChangeRecord, so the caller never has to write back a whole record it read earlier. Two groups
// of limits have no record type and are kept as plain runs of six Int32 values. Match-list
// settings are the exception to the fixed keys: theirs is made from the tool number.
constexpr std::string_view kTextSettings = "text-settings";
constexpr std::string_view kKeywordsSettings = "keywords-settings";
constexpr std::string_view kDatabaseSettings = "keywords-database-settings";
constexpr std::string_view kConcSettings = "concordance-settings";
constexpr std::string_view kPlotSettings = "plot-settings";
constexpr std::string_view kWordCloudSettings = "word-cloud-settings";
constexpr std::string_view kRulerFeatures = "ruler-plot-word-cloud-features";
constexpr std::string_view kWordlistSettings = "wordlist-settings";
constexpr std::string_view kWordlistIndexSettings = "wordlist-index-settings";
constexpr std::string_view kSpanlinkMutualChecks = "spanlink-mutual-checks";
constexpr std::string_view kCollocateScriptSettings = "collocate-script-settings";

// Int32 values stored one after another; none when the stored value is not n of them.
std::optional<std::vector<int32_t>> ReadInt32s(std::string_view key, size_t n) {
  const std::optional<TSettingsBytes> v = sv::Read(key);
  // The length must match exactly: for n = 6 only 24 bytes pass, and 20 or 28 give nullopt, so a
  // caller never gets a partly filled list.
  if (!v || v->size() != n * 4) return std::nullopt;
  std::vector<int32_t> out(n);
  // Value i takes bytes 4i to 4i + 3, so i = 2 reads bytes 8 to 11. Going through uint32_t keeps
  // the bit pattern, and 0xFFFFFFFF comes back as -1.
  for (size_t i = 0; i < n; ++i)
    out[i] = static_cast<int32_t>(
        sv::FromBytes<uint32_t>(TSettingsBytes(v->begin() + 4 * i, v->begin() + 4 * i + 4)).value_or(0));
  return out;
}

// The counterpart of ReadInt32s. All values go into one buffer and one Write, because the reader
// refuses a value that lacks any of them.
void WriteInt32s(std::string_view key, const std::vector<int32_t>& values) {
  TSettingsBytes bytes;
  for (int32_t n : values) {
    const TSettingsBytes b = sv::ToBytes(static_cast<uint32_t>(n));
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
  sv::Write(key, bytes);
}

// T is deduced from both arguments, so the value must have exactly the field's type: an int passed
// for a uint8_t field does not compile.
template <class T>
void SetConcField(TRecField<T> field, T value) {
  sv::ChangeRecord(kConcSettings, &DefaultConcSettings, [&](TConcSettingsRec32& c) { c.Set(field, value); });
}

}  // namespace

TTextsett_rec32 GetTextSettings() { return sv::GetRecord(kTextSettings, &DefaultTextSettings); }
void SetTextSettings(const TTextsett_rec32& settings) { sv::SetRecord(kTextSettings, settings); }

CV_keywords_settings_type32 GetKeywordsSettings() { return sv::GetRecord(kKeywordsSettings, &DefaultKeywordsSettings); }
void SetKeywordsSettings(const CV_keywords_settings_type32& settings) { sv::SetRecord(kKeywordsSettings, settings); }

std::string GetKeywordsSettingsReferenceCorpus() {
  const CV_keywords_settings_type32 k = GetKeywordsSettings();
  return U8(k.Get(k.reference_corpus));
}

bool SetKeywordsSettingsReferenceCorpus(std::string_view filename) {
  // Converted before the check because the field's limit counts UTF-16 units, not the bytes of the
  // UTF-8 name. A character outside the basic plane takes two units.
  const std::u16string name = U16(filename);
  // Set would cut a long name to fit and so store the name of another file. With 261 units in the
  // field, a name of 260 passes and one of 261 is refused.
  if (!CV_keywords_settings_type32::Fits(CV_keywords_settings_type32::reference_corpus, name)) return false;
  return sv::ChangeRecord(kKeywordsSettings, &DefaultKeywordsSettings,
                          [&](CV_keywords_settings_type32& k) { k.Set(k.reference_corpus, name); });
}

// Changes this one field inside ChangeRecord. The number is stored as given, with no range check
// here.
void SetKeyWordsSettingsMaxWanted(int32_t n) {
  sv::ChangeRecord(kKeywordsSettings, &DefaultKeywordsSettings,
                   [&](CV_keywords_settings_type32& k) { k.Set(k.max_wanted, n); });
}

TKeyWord_Database_settings GetKeywordsDatabaseSettings() {
  return sv::GetRecord(kDatabaseSettings, &DefaultKeywordsDatabaseSettings);
}
void SetKeywordsDatabaseSettings(const TKeyWord_Database_settings& settings) { sv::SetRecord(kDatabaseSettings, settings); }

TConcSettingsRec32 GetConcSaveRec() { return sv::GetRecord(kConcSettings, &DefaultConcSettings); }
void SetConcSaveRec(const TConcSettingsRec32& settings) { sv::SetRecord(kConcSettings, settings); }

// Reads both sides in one go: 4 words left and 2 right give 0x00020004, which is 131076.
uint32_t GetConcSaveRecCollocHorizons() { return GetConcSaveRec().Get(TConcSettingsRec32::CollocHorizonsAsOne); }
uint8_t GetConcSaveRecDisplayOptions() { return GetConcSaveRec().Get(TConcSettingsRec32::DisplayOptions); }
// Replaces the whole byte. To switch a single bit, a caller reads the byte first and passes the
// other bits back unchanged; the same holds for the colouring and hide options.
void SetConcSaveRecDisplayOptions(uint8_t bits) { SetConcField(TConcSettingsRec32::DisplayOptions, bits); }
uint8_t GetConcSaveRecColouringOptions() { return GetConcSaveRec().Get(TConcSettingsRec32::ColouringOptions); }
void SetConcSaveRecColouringOptions(uint8_t bits) { SetConcField(TConcSettingsRec32::ColouringOptions, bits); }
uint8_t GetConcSaveRecHideOptions() { return GetConcSaveRec().Get(TConcSettingsRec32::HideOptions); }
void SetConcSaveRecHideOptions(uint8_t bits) { SetConcField(TConcSettingsRec32::HideOptions, bits); }
int32_t GetConcSaveRecEntriesWantedPerSw() { return GetConcSaveRec().Get(TConcSettingsRec32::EntriesWantedPerSw); }
void SetConcSaveRecEntriesWantedPerSw(int32_t n) { SetConcField(TConcSettingsRec32::EntriesWantedPerSw, n); }
// Any non-zero byte reads as true, though the setter below writes only 1 or 0.
bool GetConcSaveRecSkipPunctuation() { return GetConcSaveRec().Get(TConcSettingsRec32::SkipPunctuation) != 0; }
void SetConcSaveRecSkipPunctuation(bool skip) {
  // The cast is needed because the conditional yields an int, which would clash with the field's
  // uint8_t when SetConcField deduces its type.
  SetConcField(TConcSettingsRec32::SkipPunctuation, static_cast<uint8_t>(skip ? 1 : 0));
}

TGeneralPlotSettings GetPlotSettings() { return sv::GetRecord(kPlotSettings, &DefaultPlotSettings); }
void SetPlotSettings(const TGeneralPlotSettings& settings) { sv::SetRecord(kPlotSettings, settings); }
TWordCloudSettingsRec GetWordCloudSettings() { return sv::GetRecord(kWordCloudSettings, &DefaultWordCloudSettings); }
void SetWordCloudSettings(const TWordCloudSettingsRec& settings) { sv::SetRecord(kWordCloudSettings, settings); }
TRulerPlotWordCloudFeatures GetRulerPlotWordCloudFeatures() {
  return sv::GetRecord(kRulerFeatures, &DefaultRulerPlotWordCloudFeatures);
}
void SetRulerPlotWordCloudFeatures(const TRulerPlotWordCloudFeatures& features) { sv::SetRecord(kRulerFeatures, features); }

TWordlist_settings_rec GetWordlistSettings() { return sv::GetRecord(kWordlistSettings, &DefaultWordlistSettings); }
void SetWordlistSettings(const TWordlist_settings_rec& settings) { sv::SetRecord(kWordlistSettings, settings); }
TWordlist_index_settings_rec GetWordlistIndexSettings() {
  return sv::GetRecord(kWordlistIndexSettings, &DefaultWordlistIndexSettings);
}
void SetWordlistIndexSettings(const TWordlist_index_settings_rec& settings) {
  sv::SetRecord(kWordlistIndexSettings, settings);
}

TMatchListSettingsRec GetMatchListSettings(int32_t tool) {
  // Checked before a key is built, so an invalid tool number never reaches the store.
  if (!sv::ValidTool(tool)) return DefaultMatchListSettings();
  return sv::GetRecord(sv::ToolKey(tool, "match-list-settings"), &DefaultMatchListSettings);
}

void SetMatchListSettings(int32_t tool, const TMatchListSettingsRec& settings) {
  // The name given to ToolKey must stay the same as in the getter, or saved settings would no
  // longer be found.
  if (sv::ValidTool(tool)) sv::SetRecord(sv::ToolKey(tool, "match-list-settings"), settings);
}

TSpanlinkMutualChecks GetSpanlinkMutualChecks() {
  // Serves as the default and also fixes the expected length: six values, so 24 bytes. The highest
  // limit comes first in each pair, hence INT32_MAX at the even indices and 0 at the odd ones.
  TSpanlinkMutualChecks limits{INT32_MAX, 0, INT32_MAX, 0, INT32_MAX, 0};
  if (const std::optional<std::vector<int32_t>> v = ReadInt32s(kSpanlinkMutualChecks, limits.size()))
    std::copy(v->begin(), v->end(), limits.begin());
  return limits;
}

void SetSpanlinkMutualChecks(const TSpanlinkMutualChecks& limits) {
  WriteInt32s(kSpanlinkMutualChecks, std::vector<int32_t>(limits.begin(), limits.end()));
}

TCollocateScriptSettings GetCollocateScriptSettings() {
  TCollocateScriptSettings r;
  const std::optional<std::vector<int32_t>> v = ReadInt32s(kCollocateScriptSettings, 6);
  // The member initialisers of the struct supply the defaults here, so a value of the wrong size
  // changes none of the limits.
  if (!v) return r;
  // The indices follow the order in which SetCollocateScriptSettings writes. Lowest comes before
  // highest here, the reverse of the mutual checks above. The numbers are taken as stored, without
  // a check that a minimum lies below its maximum.
  r.min_word_frequency = (*v)[0];
  r.max_word_frequency = (*v)[1];
  r.min_collocate_frequency = (*v)[2];
  r.max_collocate_frequency = (*v)[3];
  r.min_collocates = (*v)[4];
  r.max_collocates = (*v)[5];
  return r;
}

void SetCollocateScriptSettings(const TCollocateScriptSettings& settings) {
  // This order is the stored format. Swapping two members here without the getter would put saved
  // limits into the wrong fields.
  WriteInt32s(kCollocateScriptSettings,
              {settings.min_word_frequency, settings.max_word_frequency, settings.min_collocate_frequency,
               settings.max_collocate_frequency, settings.min_collocates, settings.max_collocates});
}

}  // namespace corvane
