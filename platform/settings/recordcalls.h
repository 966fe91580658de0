// The shared settings records, whole and by field: text, key-words, key-word database,
// concordance, plot, word-cloud, word-list and match-list settings.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/settingsrecords.h"

namespace corvane {

TTextsett_rec32 GetTextSettings();
void SetTextSettings(const TTextsett_rec32& settings);

CV_keywords_settings_type32 GetKeywordsSettings();
void SetKeywordsSettings(const CV_keywords_settings_type32& settings);
// The reference-corpus word-list file of the key-words settings (261 UTF-16 characters).
std::string GetKeywordsSettingsReferenceCorpus();
// False, storing nothing, when the name does not fit the 260 characters of the field.
bool SetKeywordsSettingsReferenceCorpus(std::string_view filename);
void SetKeyWordsSettingsMaxWanted(int32_t n);

TKeyWord_Database_settings GetKeywordsDatabaseSettings();
void SetKeywordsDatabaseSettings(const TKeyWord_Database_settings& settings);

TConcSettingsRec32 GetConcSaveRec();
void SetConcSaveRec(const TConcSettingsRec32& settings);
// The collocation horizons as one 32-bit value: words left in the low 16 bits, right in the high.
uint32_t GetConcSaveRecCollocHorizons();
uint8_t GetConcSaveRecDisplayOptions();
void SetConcSaveRecDisplayOptions(uint8_t bits);
uint8_t GetConcSaveRecColouringOptions();
void SetConcSaveRecColouringOptions(uint8_t bits);
uint8_t GetConcSaveRecHideOptions();
void SetConcSaveRecHideOptions(uint8_t bits);
int32_t GetConcSaveRecEntriesWantedPerSw();
void SetConcSaveRecEntriesWantedPerSw(int32_t n);
bool GetConcSaveRecSkipPunctuation();
void SetConcSaveRecSkipPunctuation(bool skip);

TGeneralPlotSettings GetPlotSettings();
void SetPlotSettings(const TGeneralPlotSettings& settings);
TWordCloudSettingsRec GetWordCloudSettings();
void SetWordCloudSettings(const TWordCloudSettingsRec& settings);
TRulerPlotWordCloudFeatures GetRulerPlotWordCloudFeatures();
void SetRulerPlotWordCloudFeatures(const TRulerPlotWordCloudFeatures& features);

TWordlist_settings_rec GetWordlistSettings();
void SetWordlistSettings(const TWordlist_settings_rec& settings);
TWordlist_index_settings_rec GetWordlistIndexSettings();
void SetWordlistIndexSettings(const TWordlist_index_settings_rec& settings);

// The co-occurrence checks, six Int32 in this order: longest and shortest word length, highest
// and lowest frequency, most and fewest texts. By default nothing is left out (0 to INT32_MAX).
using TSpanlinkMutualChecks = std::array<int32_t, 6>;
TSpanlinkMutualChecks GetSpanlinkMutualChecks();
void SetSpanlinkMutualChecks(const TSpanlinkMutualChecks& limits);

// The limits of a collocate script over a whole word list, each pair lowest then highest: the
// frequency of a word of the list, the total of a collocate and the number of collocates of a
// word. By default every word with a frequency of 1 or more and every collocate pass.
struct TCollocateScriptSettings {
  int32_t min_word_frequency = 1;
  int32_t max_word_frequency = INT32_MAX;
  int32_t min_collocate_frequency = 1;
  int32_t max_collocate_frequency = INT32_MAX;
  int32_t min_collocates = 1;
  int32_t max_collocates = INT32_MAX;

  friend bool operator==(const TCollocateScriptSettings&, const TCollocateScriptSettings&) = default;
};
// A stored value of another size reads as the defaults.
TCollocateScriptSettings GetCollocateScriptSettings();
void SetCollocateScriptSettings(const TCollocateScriptSettings& settings);

// Per tool; another tool number gives the defaults and stores nothing.
TMatchListSettingsRec GetMatchListSettings(int32_t tool);
void SetMatchListSettings(int32_t tool, const TMatchListSettingsRec& settings);

}  // namespace corvane
