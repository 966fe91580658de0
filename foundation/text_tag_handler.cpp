// The text tag handler: loading and preparing the tag lists, the markers and the contexts, and
// the display of kept tags.
#include "foundation/text_tag_handler.h"

#include "foundation/tag_wildcards.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

// Keeps the set free of duplicates in order of first appearance, so a hundred tags that begin with
// "<" add one character.
void AddOnce(std::u16string& set, char16_t c) {
  if (set.find(c) == std::u16string::npos) set += c;
}

// Compares without regard to ASCII case by adding 32 to capitals, so "AUTO" and "Auto" both match;
// the length test comes first, so "automatic" does not.
bool IsAutoMarker(std::u16string_view s) {
  if (s.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    char16_t c = s[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != u"auto"[i]) return false;
  }
  return true;
}

}  // namespace

int SelectWithinTypeFromNumber(int context) {
  if (context < 1 || context > static_cast<int>(TTextTagHandler::kWithinContexts)) return 0;
  return context <= 14 ? 1 : 2;
}

// The ignore-tag pairs are read here, but the markers and the "within" contexts stay empty until
// LoadCurrentTextMarkers runs.
TTextTagHandler::TTextTagHandler(uint32_t anLCID, uint16_t aCodepage)
    : TTagsToKeepList(anLCID, aCodepage), FExcludeTagList(anLCID, aCodepage) {
  const TTextsett_rec32 ts = GetTextSettings();
  for (size_t i = 0; i < fUnwantedTags.size(); ++i) fUnwantedTags[i] = ts.Get(TTextsett_rec32::IgnoreTagChars, i);
  ftag_starter_chars[ttho_exclude] = u"<";
  ftag_ender_chars[ttho_exclude] = u">";
}

// The prepared tags and FirstArrayOfTags go together, because the latter holds indexes into the
// former. The exclude list and the translations are not touched.
void TTextTagHandler::Clear() {
  TTagsToKeepList::Clear();
  ArrayOfTagfileTags.clear();
  FirstArrayOfTags[ttho_keep].clear();
  ftag_starter_chars[ttho_keep].clear();
  ftag_ender_chars[ttho_keep].clear();
  fHasMediaTags = false;
  fHasSectionTags = false;
}

// Turns one stored tag into the form the passes search for: a fixed head, for exclude tags the
// closing part, and whatever follows the first wildcard. For an exclude tag "<a>*</a>" the "*" is
// removed, leaving "<a></a>"; the closing part is "</a>", the head is "<a>" and its length is 3.
void TTextTagHandler::PrepareStoredTag(TTagHandleOperation k, size_t index, const TStoredTagRec& stored, TextTagRec& out) {
  out = TextTagRec{};
  out.FromSwapFile = stored;
  // An empty tag keeps its default record in the array, so indexes still match the list, but it
  // never gets into FirstArrayOfTags. The calls to back() and front() below also rely on there
  // being a character.
  if (stored.tag.empty()) return;
  // The converted tag: "*" is code 29 from here on.
  std::u16string t = TagWildcardConverted(stored.tag);
  out.switch_off_wchar = t.back();
  size_t a = t.size();
  if (k == ttho_exclude) {
    // The final 0 ends the string, since find takes a bare pointer here and would otherwise read
    // past the array.
    static constexpr char16_t kAnyMiddle[] = {u'>', kWildcardAnything, u'<', u'/', 0};
    if (const size_t at = t.find(kAnyMiddle, 1); at != std::u16string::npos) {
      out.delete_all_middle = true;
      t.erase(at + 1, 1);
    } else if (t.find(u"></") != std::u16string::npos) {
      out.delete_all_middle = true;
    }
    // The search starts at 1 so that a tag which itself begins with "</" is not taken for its own
    // closing part. From here on, a marks the end of the opening part.
    if (const size_t p = t.find(u"</", 1); p != std::u16string::npos) {
      out.compare_string_restW = t.substr(p);
      a = p;
    }
  }
  AddOnce(ftag_ender_chars[k], t.back());
  AddOnce(ftag_starter_chars[k], t.front());
  if (k == ttho_keep) {
    out.is_section_tag = stored.description == u"section";
    // These flags are only ever raised here; PrepareKeepTags lowers them before it goes through
    // the list.
    if (stored.isMediaTag) fHasMediaTags = true;
    if (out.is_section_tag) fHasSectionTags = true;
  }
  out.copy_of_tag = t;
  bool wildcard = false;
  // Looks for the first code below 32, leaving out the last character of the opening part. "<a*b>"
  // gives the head "<a" with length 2, and the section from the wildcard on is "*b>".
  for (size_t j = 0; j + 1 < a; ++j) {
    if (t[j] >= 32) continue;
    out.compare_stringW = t.substr(0, j);
    out.tag_comparison_length = static_cast<int32_t>(j);
    out.has_tag_wildcards = true;
    if (t[j] == kWildcardAnything && j + 2 == a) {
      // "*" just before the last character: anything up to that character.
      out.has_tag_wildcards = false;
      // "<w *>" has a = 5 and its wildcard at j = 3, so it becomes the plain head "<w " of length
      // 3; switch_off_wchar still holds the ">" that closes it.
      out.copy_of_tag = out.compare_stringW;
    } else {
      out.wildcard_widestring_section = t.substr(j, a - j);
    }
    wildcard = true;
    break;
  }
  if (!wildcard) {
    out.compare_stringW = t.substr(0, a);
    out.tag_comparison_length = static_cast<int32_t>(a);
  }
  FirstArrayOfTags[k].push_back(static_cast<int32_t>(index));
}

// Rebuilds everything derived from the keep list, so it must run again after the list changes.
// Record i belongs to list item i, which is what lets a tag's code lead back to its list entry.
void TTextTagHandler::PrepareKeepTags() {
  ArrayOfTagfileTags.assign(Count(), TextTagRec{});
  FirstArrayOfTags[ttho_keep].clear();
  ftag_starter_chars[ttho_keep].clear();
  ftag_ender_chars[ttho_keep].clear();
  fHasMediaTags = false;
  fHasSectionTags = false;
  for (size_t i = 0; i < Count(); ++i) {
    // Yields at items 0, 256, 512 and so on, so a long list does not hold up the rest of the
    // program.
    if ((i & 255) == 0) MyYieldProcess();
    PrepareStoredTag(ttho_keep, i, Tag(i), ArrayOfTagfileTags[i]);
  }
  // This only reports: the tags beyond the limit have been prepared like the others.
  if (Count() > kMaxKeptTagCodes && global_keeping_log)
    AddToLogFile("tags to keep: " + std::to_string(Count()) + "; those after the " + std::to_string(kMaxKeptTagCodes) +
                 "th are kept without colours");
}

void TTextTagHandler::PrepareExcludeTags() {
  ArrayOfTagFileExcludeTags.assign(FExcludeTagList.Count(), TextTagRec{});
  FirstArrayOfTags[ttho_exclude].clear();
  // Unlike the keep sets, these start from the angle brackets, as in the constructor, so they are
  // never empty even when the list is.
  ftag_starter_chars[ttho_exclude] = u"<";
  ftag_ender_chars[ttho_exclude] = u">";
  for (size_t i = 0; i < FExcludeTagList.Count(); ++i) {
    if ((i & 255) == 0) MyYieldProcess();
    PrepareStoredTag(ttho_exclude, i, FExcludeTagList.Tag(i), ArrayOfTagFileExcludeTags[i]);
  }
}

// Takes copies, so later changes to AList have no effect here until this is called again.
void TTextTagHandler::SetTranslationTags(const TTagsToTranslateList& AList) {
  ArrayOfTranslationTagfileTags.clear();
  ArrayOfTranslationTagfileTags.reserve(AList.Count());
  for (size_t i = 0; i < AList.Count(); ++i) ArrayOfTranslationTagfileTags.push_back(AList.Item(i));
}

bool TTextTagHandler::LoadFromSwapFile() {
  fHasSectionTags = false;
  if (!LoadFromTempFile()) return false;
  PrepareKeepTags();
  return true;
}

bool TTextTagHandler::LoadExcludeTagListFromSwapFile() {
  // A failed load returns before anything is prepared again, so the prepared exclude tags stay as
  // they were.
  if (!FExcludeTagList.LoadFromTempFile()) return false;
  PrepareExcludeTags();
  return true;
}

bool TTextTagHandler::LoadTranslationTagsFromSwapFile(TTagsToTranslateList& AList) {
  if (!AList.LoadFromTempFile()) return false;
  SetTranslationTags(AList);
  return true;
}

// Logging is set first because preparing the keep tags may write to the log. A list whose settings
// flag is not raised is left alone, together with its prepared tags.
void TTextTagHandler::ReloadChangedTagSettings(TTagsToTranslateList& translate) {
  ApplyLogSettings(GetLogging(), GetTheLogFilename());
  LoadCurrentTextMarkers();
  if (GetTagsExcludeModified()) {
    if (GetTagsExcludeWanted() < 1) {
      FExcludeTagList.Clear();
      // Clearing the list does not clear the records prepared from it, so they are rebuilt from
      // the empty list.
      PrepareExcludeTags();
    } else {
      LoadExcludeTagListFromSwapFile();
    }
  }
  if (GetTagModified()) {
    if (GetTagsWanted() < 1) Clear();
    else LoadFromSwapFile();
    // Runs after either branch and whatever LoadFromSwapFile answered, so an override must not
    // assume that a load succeeded.
    AfterKeepTagsLoaded();
  }
  if (GetTagTranslateModified()) {
    if (GetTagsTranslateWanted() < 1) {
      // The caller's list and the handler's copy are separate and have to be emptied together.
      translate.Clear();
      ArrayOfTranslationTagfileTags.clear();
    } else {
      LoadTranslationTagsFromSwapFile(translate);
    }
  }
}

void TTextTagHandler::ClearTextSelectingWithin() {
  fHandlingOnlyPartsOfText = false;
  for (TSelectTextFile_RecW& r : ftext_select_within_contextsW) r.Clear();
}

// Clears through the pointer, so it empties the buffer processor's counts when
// SetArrayOfTextMarkersFoundPtr has aimed it at them.
void TTextTagHandler::ClearArrayOfTagsPresent() { ArrayOfTextMarkersFoundPtr->fill(0); }

// The contexts are cleared first, so none from an earlier run remain when selecting within parts
// is switched off.
void TTextTagHandler::LoadCurrentTextMarkers() {
  ClearTextSelectingWithin();
  const TTextsett_rec32 ts = GetTextSettings();
  for (size_t i = 0; i < fUnwantedTags.size(); ++i) fUnwantedTags[i] = ts.Get(TTextsett_rec32::IgnoreTagChars, i);
  fHandlingOnlyPartsOfText = GetTextSelectingWithin();
  if (fHandlingOnlyPartsOfText) {
    for (size_t i = 0; i < kWithinContexts; ++i)
      ftext_select_within_contextsW[i] = GetTextSelectWithinContext(static_cast<int32_t>(i + 1));
  }
  for (size_t mi = 0; mi < ArrayOfTextMarkers.size(); ++mi) {
    MyYieldProcess();
    TextMarkerTagrec& mk = ArrayOfTextMarkers[mi];
    // Starting from a fresh record means a marker whose text is now empty keeps no old tag; its
    // auto setting is still read, as that comes before the empty test.
    mk = TextMarkerTagrec{};
    mk.auto_process = ts.TextMarkerAuto(mi);
    const std::u16string text = ts.TextMarker(mi);
    if (text.empty()) continue;
    mk.tag = TagWildcardConverted(text);
    if (IsAutoMarker(mk.tag)) mk.auto_process = true;
    // Finds the outermost wildcards; fixed text between them belongs to the wildcard part. For
    // "<p*x*>" first is 2 and last is 4, giving position 3, head length 2, wildcard part "*x*" and
    // end ">".
    size_t first = std::u16string::npos, last = 0;
    for (size_t i = 0; i < mk.tag.size(); ++i) {
      if (!IsTagWildcard(mk.tag[i])) continue;
      if (first == std::u16string::npos) first = i;
      last = i;
    }
    if (first == std::u16string::npos) {
      mk.tag_comparison_length = static_cast<int32_t>(mk.tag.size());
    } else {
      mk.tag_wildcard_pos = static_cast<int32_t>(first + 1);
      mk.tag_comparison_length = static_cast<int32_t>(first);
      mk.tag_wildcards = mk.tag.substr(first, last - first + 1);
      mk.tag_end = mk.tag.substr(last + 1);
    }
  }
}

// ---- display ----

void TTextTagHandler::TagDisplayText(const TString2IntegersAndStringArrayrec& parts, std::u16string_view tag_text,
                                     TPointerAnd3Integersrec& result, bool replace_tag_with_Description) {
  if (replace_tag_with_Description && !parts.bracketed_description.empty()) result.text = parts.bracketed_description;
  else if (parts.words.size() < 2) result.text.assign(tag_text);
  else result.text = parts.words[1];
  // Must follow the choice of text above, since the length is that of the text shown, not of the
  // whole tag.
  result.length = static_cast<int32_t>(result.text.size());
  result.background = parts.background;
  result.foreground = parts.foreground;
}

TPointerAnd3Integersrec TTextTagHandler::TagToDisplay(int32_t array_number_0Based, bool replace_tag_with_Description) const {
  TPointerAnd3Integersrec r;
  if (array_number_0Based < 0 || static_cast<size_t>(array_number_0Based) >= ArrayOfTagfileTags.size()) return r;
  // Display uses the tag as stored, because copy_of_tag has its wildcards turned into codes and
  // may have been cut down to its head.
  const TStoredTagRec& tag = ArrayOfTagfileTags[static_cast<size_t>(array_number_0Based)].FromSwapFile;
  TString2IntegersAndStringArrayrec parts;
  TagRecToDisplayParts(tag, parts);
  TagDisplayText(parts, tag.tag, r, replace_tag_with_Description);
  return r;
}

// Keeps list order and includes empty tags, so entry n here is keep tag n.
std::vector<TStoredTagRec> TTextTagHandler::TagfileTagsAsStoredArray() const {
  std::vector<TStoredTagRec> out;
  out.reserve(ArrayOfTagfileTags.size());
  for (const TextTagRec& t : ArrayOfTagfileTags) out.push_back(t.FromSwapFile);
  return out;
}

// Undoes the bracket codes that marking ignore tags leaves in the buffer: 25, "b", 24 reads as
// "<b>". A zero is dropped like other low codes and does not end the span; only length does. A
// null pointer gives an empty string.
std::u16string TTextTagHandler::Above32PointerToWide(const char16_t* p, size_t length) {
  std::u16string out;
  if (!p) return out;
  for (size_t i = 0; i < length; ++i) {
    const char16_t c = p[i];
    if (c == 24) out += u'>';
    else if (c == 25) out += u'<';
    else if (c >= 32) out += c;
  }
  return out;
}

}  // namespace corvane
