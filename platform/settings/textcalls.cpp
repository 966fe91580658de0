// Text loading, pre-processing, word-list and concordance making settings.
#include "platform/settings/textcalls.h"

#include <string>

#include "platform/settings/settingsvalues.h"

namespace corvane {

namespace sv = settingsvalues;

namespace {

// The getter, the setter and the increment must address the same stored value, so they share this
// one key.
constexpr std::string_view kTimesHeaderCut = "times-header-cut";

// Selections count from 1, not 0: 1 and 28 are accepted, 0 and 29 are not.
bool ValidSelection(int32_t i) { return i >= 1 && i <= kTextSelections; }

// GetRecord is handed its fallback as a function, not as a record, so the value-initialised record
// needs this small wrapper.
TSelectTextFile_RecW EmptySelection() { return {}; }

// The number becomes part of the key, as in "select-within/3", so each selection is a stored value
// of its own. The range check comes first, and a number outside it gives the same empty record
// that serves as the fallback.
TSelectTextFile_RecW GetSelection(std::string_view table, int32_t i) {
  if (!ValidSelection(i)) return {};
  return sv::GetRecord(std::string(table) + "/" + std::to_string(i), &EmptySelection);
}

// A number out of range is dropped without a signal to the caller. The key must be built exactly
// as in GetSelection, or records would be stored where the getter does not look.
void SetSelection(std::string_view table, int32_t i, const TSelectTextFile_RecW& r) {
  if (ValidSelection(i)) sv::SetRecord(std::string(table) + "/" + std::to_string(i), r);
}

}  // namespace

int32_t GetConvertTextFileOptions() { return sv::GetInt32("convert-text-file-options", 0); }
// The whole set of bits is replaced. To add kConvertAsk to a stored kConvertMessages a caller has
// to read the 8 first and pass 12; passing 4 alone would switch the messages off.
void SetConvertTextFileOptions(int32_t options) { sv::SetInt32("convert-text-file-options", options); }

int32_t GetCutStartOfTextLine() { return sv::GetInt32("cut-start-of-line", 0); }
void SetCutStartOfTextLine(int32_t how) { sv::SetInt32("cut-start-of-line", how); }

std::u16string GetEndOfTextHeader() { return sv::GetWide("end-of-header", u""); }
void SetEndOfTextHeader(std::u16string_view marker) { sv::SetWide("end-of-header", marker); }
int32_t GetTimesEndOfTextHeaderCut() { return sv::GetInt32(kTimesHeaderCut, 0); }
void SetTimesEndOfTextHeaderCut(int32_t n) { sv::SetInt32(kTimesHeaderCut, n); }

// The new count is worked out inside the callback from the value handed to it. A Get followed by a
// Set would leave a gap in which another increment could be lost.
void IncTimesEndOfTextHeaderCut() {
  sv::Change(kTimesHeaderCut, [](std::optional<TSettingsBytes>& v) {
    // A count that is absent or cannot be decoded is taken as 0, so the first call stores 1. The
    // sum is unsigned, which keeps it defined at the top of the range, and the encoding has to
    // remain one that GetInt32 reads, as the getter above uses it on the same key.
    v = sv::ToBytes<uint32_t>(sv::FromBytes<uint32_t>(v).value_or(0) + 1);
  });
}

int32_t GetIgnoreTagsSpan() { return sv::GetInt32("ignore-tags-span", 1000); }
void SetIgnoreTagsSpan(int32_t characters) { sv::SetInt32("ignore-tags-span", characters); }

// Each of the three lists has two independent values, wanted and modified. Setting one leaves the
// other alone, so code that changes a list has to raise the modified flag itself.
int32_t GetTagsWanted() { return sv::GetInt32("tags-keep-wanted", 0); }
void SetTagsWanted(int32_t wanted) { sv::SetInt32("tags-keep-wanted", wanted); }
int32_t GetTagsExcludeWanted() { return sv::GetInt32("tags-exclude-wanted", 0); }
void SetTagsExcludeWanted(int32_t wanted) { sv::SetInt32("tags-exclude-wanted", wanted); }
int32_t GetTagsTranslateWanted() { return sv::GetInt32("tags-translate-wanted", 0); }
void SetTagsTranslateWanted(int32_t wanted) { sv::SetInt32("tags-translate-wanted", wanted); }
// Despite its general name this is the flag of the keep list, as its key shows; the exclude and
// translate lists have their own below.
bool GetTagModified() { return sv::GetBool("tags-keep-modified", false); }
void SetTagModified(bool modified) { sv::SetBool("tags-keep-modified", modified); }
bool GetTagsExcludeModified() { return sv::GetBool("tags-exclude-modified", false); }
void SetTagsExcludeModified(bool modified) { sv::SetBool("tags-exclude-modified", modified); }
bool GetTagTranslateModified() { return sv::GetBool("tags-translate-modified", false); }
void SetTagTranslateModified(bool modified) { sv::SetBool("tags-translate-modified", modified); }
int32_t GetTagPreferences() { return sv::GetInt32("tag-preferences", 0); }
void SetTagPreferences(int32_t preferences) { sv::SetInt32("tag-preferences", preferences); }

// The switch is stored apart from the 28 records, so turning the selection off keeps them for the
// next time. The same holds for selecting at all, whose records have their own table:
// "select-within/1" and "select-at-all/1" are different values.
bool GetTextSelectingWithin() { return sv::GetBool("selecting-within", false); }
void SetTextSelectingWithin(bool on) { sv::SetBool("selecting-within", on); }
TSelectTextFile_RecW GetTextSelectWithinContext(int32_t i) { return GetSelection("select-within", i); }
void SetTextSelectWithinContext(int32_t i, const TSelectTextFile_RecW& context) {
  SetSelection("select-within", i, context);
}
bool GetTextSelectingAtAll() { return sv::GetBool("selecting-at-all", false); }
void SetTextSelectingAtAll(bool on) { sv::SetBool("selecting-at-all", on); }
TSelectTextFile_RecW GetTextSelectAtAllString(int32_t i) { return GetSelection("select-at-all", i); }
void SetTextSelectAtAllString(int32_t i, const TSelectTextFile_RecW& selection) {
  SetSelection("select-at-all", i, selection);
}

bool GetMaySaveCVBufferFile() { return sv::GetBool("may-save-buffer-file", false); }
void SetMaySaveCVBufferFile(bool may) { sv::SetBool("may-save-buffer-file", may); }

std::u16string GetWordListClusterTag() { return sv::GetWide("cluster-tag", u""); }
void SetWordListClusterTag(std::u16string_view tag) { sv::SetWide("cluster-tag", tag); }

bool GetCutLowCase() { return sv::GetBool("cut-lower-case", false); }
void SetCutLowCase(bool on) { sv::SetBool("cut-lower-case", on); }
bool GetExactWordLength() { return sv::GetBool("exact-word-length", false); }
void SetExactWordLength(bool on) { sv::SetBool("exact-word-length", on); }
bool GetLemmaHeadWordFreqOnly() { return sv::GetBool("lemma-head-word-frequency-only", false); }
void SetLemmaHeadWordFreqOnly(bool on) { sv::SetBool("lemma-head-word-frequency-only", on); }
bool GetLemmaOmitHeadWordInWordlist() { return sv::GetBool("lemma-omit-head-word", false); }
void SetLemmaOmitHeadWordInWordlist(bool on) { sv::SetBool("lemma-omit-head-word", on); }
int32_t GetWordListDispersionDivisions() { return sv::GetInt32("dispersion-divisions", 8); }
void SetWordListDispersionDivisions(int32_t divisions) { sv::SetInt32("dispersion-divisions", divisions); }
bool GetRestrictTo3LetterExtensions() { return sv::GetBool("three-letter-extensions", false); }
void SetRestrictTo3LetterExtensions(bool on) { sv::SetBool("three-letter-extensions", on); }

bool GetRandomising() { return sv::GetBool("randomising", false); }
void SetRandomising(bool on) { sv::SetBool("randomising", on); }
// Kept under its own key, so the range survives randomising being switched off and on again.
int32_t GetRandomRange() { return sv::GetInt32("random-range", 0); }
void SetRandomRange(int32_t range) { sv::SetInt32("random-range", range); }

bool GetRemoveDuplicatesAutomatically() { return sv::GetBool("remove-duplicates-automatically", false); }
void SetRemoveDuplicatesAutomatically(bool on) { sv::SetBool("remove-duplicates-automatically", on); }
bool GetPostProcessSaveFilenames() { return sv::GetBool("post-process-save-filenames", false); }
void SetPostProcessSaveFilenames(bool on) { sv::SetBool("post-process-save-filenames", on); }
// Any tag number forms its own key, "carry-out-procedure/58" for instance, so a further menu
// command needs no entry here. A tag that was never set reads as false.
bool GetCarryoutProcedureTagBoolean(int32_t tag) {
  return sv::GetBool("carry-out-procedure/" + std::to_string(tag), false);
}
void SetCarryoutProcedureTagBoolean(int32_t tag, bool on) {
  // Has to spell the key as the getter does, or a procedure switched on here would still read as
  // off.
  sv::SetBool("carry-out-procedure/" + std::to_string(tag), on);
}

}  // namespace corvane
