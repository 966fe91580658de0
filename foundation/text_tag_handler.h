// The text tag handler: all mark-up work inside a UTF-16 text buffer and its kind array (see
// charkinds.h). It is itself the tags-to-keep list, owns the tags-to-exclude list, holds the
// entity translations, the six ignore-tag pairs, the eight text-unit markers and the 28 "within"
// contexts, and offers the buffer passes that the buffer processor runs in order.
//
// Every pass leaves the characters of text-unit markers (kinds with bit 15) as they are, so the
// passes that run after the markers have been found never overwrite them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/charkinds.h"
#include "foundation/section_starts_list.h"
#include "foundation/stored_tag_rec.h"
#include "foundation/tag_lists.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

enum TTagHandleOperation : uint8_t { ttho_keep = 0, ttho_exclude = 1 };

struct TPartsOfTextFileCountsRec {
  int32_t keep_count = 0;
  int32_t cut_count = 0;
};

// One prepared tag of the keep or exclude list.
struct TextTagRec {
  TStoredTagRec FromSwapFile;
  std::u16string copy_of_tag;            // the tag with its wildcards converted
  std::u16string compare_stringW;        // the fixed head that is searched (case-sensitive)
  std::u16string compare_string_restW;   // exclude tags: the closing part, from "</"
  bool delete_all_middle = false;        // exclude tags: written with "*" or nothing between the two tags
  std::u16string wildcard_widestring_section;  // from the first wildcard on (not compared)
  char16_t switch_off_wchar = 0;         // the tag's last character
  int32_t tag_comparison_length = 0;     // length of the head
  bool has_tag_wildcards = false;
  bool is_section_tag = false;           // its description is "section"
};

// One text-unit marker: the converted marker text, split at its wildcards.
struct TextMarkerTagrec {
  std::u16string tag;
  std::u16string tag_wildcards;  // from the first wildcard to the last
  std::u16string tag_end;        // what follows the last wildcard
  int32_t tag_wildcard_pos = 0;  // 1-based position of the first wildcard; 0 when none
  int32_t tag_comparison_length = 0;
  bool auto_process = false;
};

// Found counts of the eight markers, marker m in entry m - 14.
using TTagsFoundArray = std::array<int32_t, kTextUnitMarkerCount>;
// The opening characters of the six ignore-tag pairs, then their six closing characters.
using TIgnore_tag_type = std::array<char16_t, 12>;

// How a kept tag is shown: the text, its length and its colours (0xRRGGBB).
struct TPointerAnd3Integersrec {
  int32_t length = 0;
  int32_t background = 0;
  int32_t foreground = 0;
  std::u16string text;

  friend bool operator==(const TPointerAnd3Integersrec&, const TPointerAnd3Integersrec&) = default;
};

// Called on each kept tag found (kinds, the tag's first character, its position, its length, the
// prepared tag); answers the tag's length, 0 or less when it is no tag after all.
using TOnTagFoundHandler =
    std::function<int32_t(TCharKind* kinds, const char16_t* start, int64_t where, int32_t length, const TextTagRec& tag)>;

// The kind of the "within" pair whose first context is number `context` (1 .. 28): contexts 1 to
// 14 (pairs 1 to 7) keep what lies between their two texts (kind 1), contexts 15 to 28 (pairs 8
// to 14) cut it (kind 2); 0 for other numbers.
int SelectWithinTypeFromNumber(int context);

class TTextTagHandler : public TTagsToKeepList {
public:
  static constexpr size_t kWithinContexts = 28;

  TTextTagHandler(uint32_t anLCID, uint16_t aCodepage);
  ~TTextTagHandler() override = default;

  // Empties the keep list and its prepared tags.
  void Clear() override;

  // Before a run: logging as the settings say, the text markers, and each list that the settings
  // mark as modified (cleared when not wanted, else reloaded from its swap file).
  void ReloadChangedTagSettings(TTagsToTranslateList& translate);
  // Load a list from its swap file and prepare its tags; false (the list as it was) when the
  // file is missing or damaged.
  bool LoadFromSwapFile();
  bool LoadExcludeTagListFromSwapFile();
  bool LoadTranslationTagsFromSwapFile(TTagsToTranslateList& AList);
  // Prepare the tags the lists hold now (after the lists were filled in another way).
  void PrepareKeepTags();
  void PrepareExcludeTags();
  void SetTranslationTags(const TTagsToTranslateList& AList);
  void ClearTranslationTags() { ArrayOfTranslationTagfileTags.clear(); }
  // The ignore-tag pairs, the "within" contexts and the eight markers, from the settings.
  void LoadCurrentTextMarkers();

  // ---- buffer passes (text and kinds of n_characters; kinds has n_characters + 2 entries) ----

  // Keep: marks each kept tag's characters with its code; with Storing_Section_Positions the
  // media and section tags are also added to the section starts. Exclude: blanks each excluded
  // element (kind 0x0800). A tag is at most aTag_clearingLimit characters long. Answers the
  // number of tags marked or elements blanked.
  int32_t CheckBufferForTagFileMarkup(TTagHandleOperation operation, bool Storing_Section_Positions, char16_t* fStartOfText,
                                      TCharKind* wchars, int32_t aTag_clearingLimit, int64_t first_valid_character,
                                      size_t n_characters);
  // Replaces each entity of the translation list by its character; answers the replacements.
  // Entities inside mark-up are left alone.
  int32_t CheckBufferForTranslationTags(char16_t* fStartOfText, TCharKind* p, size_t n_characters);
  // Marks the text-unit markers and fills the found counts.
  void CheckBufferForTextMarkerTags(char16_t* fStartOfText, TCharKind* p, size_t n_characters, int32_t tag_clearing_max);
  // Marks each automatically found sentence end (kind 0x880F on its punctuation mark); answers
  // their number. A full stop before a digit ends no sentence; a mark ends one unless the next
  // letter (past tags and non-letters) is lower-case; the end of the text ends one.
  int32_t AutoMarkSentenceEnds(const char16_t* fStartOfText, TCharKind* p, size_t n_characters, int32_t tag_clearing_max);
  // Ignore tags from switch_on to switch_off, at most aTag_clearingLimit characters: marking
  // writes codes 25 and 24 over the two brackets, blanking writes blanks; both hide the span.
  void MarkUnwantedTags(char16_t switch_on, char16_t switch_off, char16_t* fStartOfText, TCharKind* p,
                        size_t n_characters, int32_t aTag_clearingLimit);
  void BlankUnwantedTags(char16_t switch_on, char16_t switch_off, char16_t* fStartOfText, TCharKind* p,
                         size_t n_characters, int32_t aTag_clearingLimit);
  // Cuts line starts and keeps or cuts the parts between the "within" contexts (blanking text and
  // kinds); answers whether the contexts found any part.
  bool HandleOnlyPartsOfText(char16_t* fStartOfText, TCharKind* wchars, size_t n_characters);

  // In-buffer filters; "plain" below means a kind without bits 11 and 15.
  // A plain character (not the first or last) with a bit of `unwanted`, between two plain
  // characters with a bit of `surrounded`, becomes a blank; its kind stays.
  static void BlankOutMidWordPunctuation(char16_t* text, const TCharKind* kinds, TCharKind unwanted, TCharKind surrounded,
                                         size_t n);
  // Plain characters with a bit of `unwanted` become blanks.
  static void BlankOutUnwantedsTest(char16_t* text, const TCharKind* kinds, TCharKind unwanted, size_t n);
  // Removes the characters whose kind equals `unwanted` from text and kinds alike; answers the
  // new length (a zero is written after it in both).
  static size_t ShrinkOutUnwanteds(char16_t* text, TCharKind* kinds, TCharKind unwanted, size_t n);
  // Characters whose kind equals `unwanted` outside [hit_place, hit_place + hit_characters)
  // become `replacement`.
  static void BlankOutUnwanteds(size_t hit_place, char16_t* text, const TCharKind* kinds, TCharKind unwanted,
                                char16_t replacement, size_t hit_characters, size_t n);
  // Each token holding a plain digit reads as cut (kind 0x0008); tokens end at kinds with a bit
  // of 0x8868. Answers the number of such tokens.
  static int32_t RemoveNumbers(TCharKind* p, size_t n_characters);

  // Where the end of a chunk holds mark-up that is still open (a kept, excluded or ignored tag,
  // a marker or an entity whose closing part has not come yet, or the first characters of one):
  // the position of its first character, at most `span` characters before n, so that the loader
  // can end the chunk there and start the next one with it. n when nothing is open.
  size_t OpenMarkupStart(const char16_t* text, size_t n, size_t span) const;

  // The selection-string test: where the record's search text first occurs at or after `from`
  // (up to the first zero character) with its second text somewhere after it and, when the
  // pattern check is on, its pattern matching the characters after it; -1 when nowhere.
  // Pattern codes: 27 a run of digits, 30 a letter, anything else any one character.
  static int64_t FindSelectionString(const TSelectTextFile_RecW& rec, const char16_t* text, const TCharKind* kinds,
                                     size_t n, size_t from = 0);

  void ClearArrayOfTagsPresent();
  void ClearBeforeMulti_fileProcessing() { fparts_of_text_counts = {}; }
  void ClearTextSelectingWithin();

  // ---- display ----
  // Kept tag n (kind - 0x0801) as shown; all zeros when n is out of range.
  TPointerAnd3Integersrec TagToDisplay(int32_t array_number_0Based, bool replace_tag_with_Description) const;
  // The description in angle brackets when wanted and present; else the whole tag when it has
  // fewer than two words; else its second word.
  static void TagDisplayText(const TString2IntegersAndStringArrayrec& parts, std::u16string_view tag_text,
                             TPointerAnd3Integersrec& result, bool replace_tag_with_Description);
  std::vector<TStoredTagRec> TagfileTagsAsStoredArray() const;
  // A buffer span with codes below 32 dropped, except 24 shown as ">" and 25 as "<".
  static std::u16string Above32PointerToWide(const char16_t* p, size_t length);

  // ---- properties ----
  const TPartsOfTextFileCountsRec& Parts_of_text_counts() const { return fparts_of_text_counts; }
  void SetPreProcessTagFoundHandler(TOnTagFoundHandler h) { fTagFoundHandler = std::move(h); }
  const TIgnore_tag_type& UnwantedTags() const { return fUnwantedTags; }
  void SetUnwantedTags(const TIgnore_tag_type& t) { fUnwantedTags = t; }
  bool Use_Unicode() const { return fUse_Unicode; }
  void SetUse_Unicode(bool on) { fUse_Unicode = on; }
  TTagsToDeleteList& ExcludeTagList() { return FExcludeTagList; }
  const TTagsToDeleteList& ExcludeTagList() const { return FExcludeTagList; }
  bool HasMediaTags() const { return fHasMediaTags; }
  bool HasSectionTags() const { return fHasSectionTags; }
  bool HandlingOnlyPartsOfText() const { return fHandlingOnlyPartsOfText; }
  int64_t FileBytePos() const { return fFileBytePos; }
  void SetFileBytePos(int64_t pos) { fFileBytePos = pos; }
  // The buffer processor aims these at its own section starts and found counts; nullptr: none
  // (section starts) or the handler's own counts.
  void SetBufsSectionStarts(TSectionStartsList* list) { BufsSectionStarts = list; }
  void SetArrayOfTextMarkersFoundPtr(TTagsFoundArray* counts) { ArrayOfTextMarkersFoundPtr = counts ? counts : &fOwnFoundCounts; }
  const TTagsFoundArray& TextMarkersFound() const { return *ArrayOfTextMarkersFoundPtr; }
  const TextMarkerTagrec& TextMarker(int marker) const { return ArrayOfTextMarkers[static_cast<size_t>(marker - kFirstTextUnitMarker)]; }
  const std::vector<TextTagRec>& KeepTags() const { return ArrayOfTagfileTags; }
  const std::vector<TextTagRec>& ExcludeTags() const { return ArrayOfTagFileExcludeTags; }
  const std::vector<TTranslateTagRec>& TranslationTags() const { return ArrayOfTranslationTagfileTags; }
  const std::u16string& TagStarterChars(TTagHandleOperation op) const { return ftag_starter_chars[op]; }
  const std::u16string& TagEnderChars(TTagHandleOperation op) const { return ftag_ender_chars[op]; }

protected:
  // Runs after the keep list was reloaded or cleared by ReloadChangedTagSettings.
  virtual void AfterKeepTagsLoaded() {}

  TPartsOfTextFileCountsRec fparts_of_text_counts;
  TOnTagFoundHandler fTagFoundHandler;
  TIgnore_tag_type fUnwantedTags{};
  bool fUse_Unicode = false;
  std::array<TSelectTextFile_RecW, kWithinContexts> ftext_select_within_contextsW{};
  TTagsToDeleteList FExcludeTagList;
  std::array<std::u16string, 2> ftag_ender_chars, ftag_starter_chars;
  std::array<std::vector<int32_t>, 2> FirstArrayOfTags;  // indexes of the prepared tags, in list order
  TSectionStartsList* BufsSectionStarts = nullptr;
  int64_t fFileBytePos = 0;  // file offset of the current chunk
  bool fHandlingOnlyPartsOfText = false;
  bool fHasMediaTags = false;
  bool fHasSectionTags = false;
  std::vector<TextTagRec> ArrayOfTagFileExcludeTags;  // one per exclude-list item
  std::array<TextMarkerTagrec, kTextUnitMarkerCount> ArrayOfTextMarkers{};
  std::vector<TTranslateTagRec> ArrayOfTranslationTagfileTags;
  std::vector<TextTagRec> ArrayOfTagfileTags;  // one per keep-list item
  TTagsFoundArray fOwnFoundCounts{};
  TTagsFoundArray* ArrayOfTextMarkersFoundPtr = &fOwnFoundCounts;

private:
  void PrepareStoredTag(TTagHandleOperation k, size_t index, const TStoredTagRec& stored, TextTagRec& out);
  void UnwantedTagsPass(bool marking, char16_t switch_on, char16_t switch_off, char16_t* text, TCharKind* kinds, size_t n,
                        int32_t limit);
};

}  // namespace corvane
