// Document notes: the notes list and its stream form, the note texts, and the document's note
// routines (standard, settings, timing, detail and later notes, the file-information text).
#include "foundation/notes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

#include "foundation/corvaneholder.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/textcalls.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

constexpr std::u16string_view kTab = u"\t";
constexpr size_t kVersionChars = 51;

template <class... A>
std::u16string Format16(R id, const A&... args) {
  return U16(FormatResource(id, args...));
}

std::u16string Now16() { return U16(JulianToDateTimeString(JulianNow())); }

// The six ignore-tag pairs in use, each as its two characters, separated by blanks.
std::u16string IgnoreTagPairsText(const TTextsett_rec32& ts) {
  std::u16string text;
  for (size_t i = 0; i < TTextsett_rec32::kIgnoreTagPairs; ++i) {
    const char16_t open = ts.IgnoreTagOpening(i), close = ts.IgnoreTagClosing(i);
    if (!open && !close) continue;
    if (!text.empty()) text += u' ';
    if (open) text += open;
    if (close) text += close;
  }
  return text;
}

// A selection context as text: its search text, and " ... " and its second text when it has one.
std::u16string SelectionText(const TSelectTextFile_RecW& rec) {
  std::u16string text = rec.Get(TSelectTextFile_RecW::SearchText);
  const std::u16string second = rec.Get(TSelectTextFile_RecW::SecondText);
  if (!second.empty()) text += u" ... " + second;
  return text;
}

// Control characters of a marker shown by name: {CR}, {LF}, {TAB}, others as {#n}.
std::u16string ReadableMarker(std::u16string_view marker) {
  std::u16string text;
  for (char16_t c : marker) {
    if (c == u'\r') text += u"{CR}";
    else if (c == u'\n') text += u"{LF}";
    else if (c == u'\t') text += u"{TAB}";
    else if (c < 32) text += U16("{#" + std::to_string(static_cast<int>(c)) + "}");
    else text += c;
  }
  return text;
}

std::u16string LemmatiserListText(int32_t kind, const std::string& filename) {
  static constexpr std::array<std::string_view, 4> kNames{"lemma list", "match list", "stop list", "fourth list"};
  return U16(std::string(kNames[static_cast<size_t>(kind)]) + ": " + filename);
}

constexpr std::array<R, TTextsett_rec32::kTextMarkerCount> kMarkerTexts{
    R::CVSentenceStartMarkedBy,  R::CVSentenceEndMarkedBy, R::CVParagraphStartMarkedBy,
    R::CVParagraphEndMarkedBy,   R::CVHeadingStartMarkedBy, R::CVHeadingEndMarkedBy,
    R::CVSectionStartMarkedBy,   R::CVSectionEndMarkedBy};

}  // namespace

// ---- the notes list

std::u16string TMyStreamableStringlist::Strings(int32_t i) const {
  return i >= 0 && i < Count() ? fLines[static_cast<size_t>(i)] : std::u16string();
}

void TMyStreamableStringlist::AddStrings(const TMyStreamableStringlist& other) {
  const std::vector<std::u16string> copy = other.fLines;  // other may be this list
  fLines.insert(fLines.end(), copy.begin(), copy.end());
}

std::u16string TMyStreamableStringlist::Text() const {
  std::u16string text;
  for (const std::u16string& line : fLines) text += line + u"\r\n";
  return text;
}

void TMyStreamableStringlist::SetText(std::u16string_view text) {
  fLines.clear();
  std::u16string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      fLines.push_back(line);
      line.clear();
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) fLines.push_back(line);
}

bool TMyStreamableStringlist::SaveToStream(TStream& s) const {
  if (!s.WriteInt32(Count())) return false;
  for (const std::u16string& line : fLines)
    if (!WriteAString(s, line)) return false;
  return true;
}

bool TMyStreamableStringlist::ReadFromStream(TStream& s) {
  int32_t count = 0;
  if (!s.ReadInt32(count) || count < 0 || !s.CountFits(count, 4)) return false;
  std::vector<std::u16string> lines(static_cast<size_t>(count));
  for (std::u16string& line : lines)
    if (!ReadAString(s, line)) return false;
  fLines = std::move(lines);
  return true;
}

// ---- note texts

std::optional<std::u16string> TimingText(int64_t ms) {
  if (ms <= 200) return std::nullopt;
  if (ms < 1000) return Format16(R::CVTookNMs, ms);
  const int64_t seconds = ms / 1000;
  const int64_t hours = seconds / 3600, minutes = seconds % 3600 / 60, rest = seconds % 60;
  if (hours == 0 && minutes == 0) return Format16(R::CVTookNSeconds, rest);
  char clock[48];
  std::snprintf(clock, sizeof clock, "%.2lld:%.2lld", static_cast<long long>(60 * hours + minutes),
                static_cast<long long>(rest));
  return Format16(R::CVTookX, std::string(clock));
}

std::vector<std::u16string> IndentedDetails(const std::vector<std::u16string>& details, int32_t tabs) {
  std::vector<std::u16string> lines;
  const size_t first = static_cast<size_t>(std::max(tabs - 1, 0)), others = static_cast<size_t>(std::max(tabs, 0));
  for (const std::u16string& d : details) {
    if (d.empty()) continue;
    lines.push_back(std::u16string(lines.empty() ? first : others, u'\t') + d);
  }
  return lines;
}

std::u16string FileInfoText(const std::vector<TFileInfoName>& files) {
  std::vector<std::u16string> found, missing;
  for (size_t i = 0; i < files.size(); ++i)
    (files[i].found ? found : missing).push_back(U16(std::to_string(i + 1) + "\t" + files[i].name));
  std::u16string text;
  auto group = [&](std::u16string heading, const std::vector<std::u16string>& lines) {
    if (lines.empty()) return;
    text += heading + u"\r\n";
    for (const std::u16string& l : lines) text += l + u"\r\n";
  };
  group(Format16(R::CVNFound, found.size()), found);
  group(Format16(R::CVXNotFound, missing.size()), missing);
  return text;
}

std::string FileInfoNameBeside(const std::string& document, int hour, int minute) {
  char stamp[16];
  std::snprintf(stamp, sizeof stamp, "(%02d%02d)", hour % 100, minute % 100);
  std::filesystem::path p(document);
  p.replace_extension();
  // A text written in the same minute is kept: the new one takes the next free name.
  return ForcedToBeNewFile(p.string() + stamp + "_FileInfo.txt");
}

// ---- the document's notes

void TCorvaneholder::AddATimingNote(int32_t listType) {
  if (!IsAListType(listType)) return;
  const std::optional<std::u16string> text = TimingText(Global_process_times[static_cast<size_t>(listType)].load());
  if (text) fNotes.Add(std::u16string(kTab) + U16(list_type_as_string(listType)) + u" (" + *text + u")");
}

void TCorvaneholder::AddNoteDetails(const std::vector<std::u16string>& Details, int32_t tabs) {
  for (const std::u16string& line : IndentedDetails(Details, tabs)) fNotes.Add(line);
}

void TCorvaneholder::AddOneDuringMainComputationNote(std::u16string_view aMessage) {
  if (!aMessage.empty()) fNotes.Add(std::u16string(kTab) + std::u16string(aMessage));
}

void TCorvaneholder::AddOneLaterNote(std::u16string_view aMessage, std::u16string_view AProcedureName) {
  if (aMessage.empty()) return;
  fNotes.Add(Format16(R::CVDateAndRegisteredUser, Now16(), Registry_Current_User()));
  AddOneDuringMainComputationNote(AProcedureName);
  AddOneDuringMainComputationNote(aMessage);
}

void TCorvaneholder::StartStandardNotes(int32_t aBatchNumber, int32_t aListType, std::u16string_view,
                                        std::u16string_view aMessage) {
  auto note = [this](std::u16string line) { fNotes.Add(line); };
  auto tabbed = [this](std::u16string_view tabs, std::u16string line) { fNotes.Add(std::u16string(tabs) + line); };
  fNotes.Clear();
  note(U16(list_type_as_string(aListType)));
  if (Global_batch_mode) note(U16("# " + std::to_string(aBatchNumber)));
  if (!aMessage.empty()) note(std::u16string(aMessage));
  std::u16string version = GetVersionInfo();
  if (version.size() > kVersionChars) version.resize(kVersionChars);
  note(Format16(R::CVForRegisteredUserAndDateVersion, Registry_Current_User(), Now16(), version));

  if (mixed_text_formats) {
    tabbed(kTab, Res16(R::CVMixedTextFormats));
  } else if (ToolParsesSourceText()) {
    const TFileHandledRec& f = AllFileHandledInfo;
    if (f.Flag(TFileHandledRec::kHTMLAt)) tabbed(kTab, Res16(R::CVHTML));
    if (f.Flag(TFileHandledRec::kZippedAt)) tabbed(kTab, Res16(R::CVZippedText));
    if (f.Flag(TFileHandledRec::kUTF16At)) tabbed(kTab, Res16(R::CVUnicode));
    if (f.Flag(TFileHandledRec::kUTF8At)) tabbed(kTab, Res16(R::CVUTF8));
    if (f.Flag(TFileHandledRec::kConvertedAt)) tabbed(kTab, Format16(R::CVConvertedTo, Res(R::CVUnicode)));
    if (const std::u16string header = GetEndOfTextHeader(); !header.empty())
      tabbed(kTab, U16(FormatText(std::string(Res(R::CVDocumentHeader)) + " ={0}", {header})) + u" (" +
                       Format16(R::CVCutInNTexts, GetTimesEndOfTextHeaderCut()) + u")");
    if (ftextsettings.Get(TTextsett_rec32::TagsToIgnore))
      tabbed(kTab, Format16(R::CVXEqualsAndSpan, Res(R::CVTagsToIgnore), IgnoreTagPairsText(ftextsettings),
                            GetIgnoreTagsSpan()));
    const TTextTagHandler* tags = TextTagHandler;
    if (GetTagsTranslateWanted() > 0)
      tabbed(kTab, Format16(R::CVTagsToTranslateHandled, tags ? tags->TranslationTags().size() : size_t{0}));
    if (GetTagsWanted() > 0) tabbed(kTab, Format16(R::CVTagsToKeepHandled, tags ? tags->KeepTags().size() : size_t{0}));
    if (GetTagsExcludeWanted() > 0)
      tabbed(kTab, Format16(R::CVTagsToExcludeHandled, tags ? tags->ExcludeTags().size() : size_t{0}));
    if (GetTextSelectingWithin()) {
      tabbed(kTab, Res16(R::CVSelectingWithin));
      for (int32_t i = 1; i <= kTextSelections; ++i) {
        const TSelectTextFile_RecW context = GetTextSelectWithinContext(i);
        if (context.Get(TSelectTextFile_RecW::SearchText).empty()) continue;
        const bool keeping = SelectWithinTypeFromNumber(i) <= 1;
        tabbed(u"\t\t", Format16(keeping ? R::CVKeepingX : R::CVCuttingX, SelectionText(context)));
      }
      if (tags && tags->Parts_of_text_counts().cut_count > 0)
        tabbed(u"\t\t", Format16(R::CVNCut, tags->Parts_of_text_counts().cut_count));
      if (tags && tags->Parts_of_text_counts().keep_count > 0)
        tabbed(u"\t\t", Format16(R::CVNKept, tags->Parts_of_text_counts().keep_count));
    }
    if (GetTextSelectingAtAll()) tabbed(kTab, Res16(R::CVSelectingBetween));
  }

  for (int32_t kind = 0; kind < 4; ++kind)
    if (Global_stopLemmaMatchLoaded[static_cast<size_t>(kind)])
      tabbed(kTab, LemmatiserListText(kind, GetLemmaMatchStopFilename(current_tool_var, kind)));
  AddSettingsNotes();
}

void TCorvaneholder::AddSettingsNotes() {
  using T = TTextsett_rec32;
  const T& ts = ftextsettings;
  auto tabbed = [this](std::u16string line) { fNotes.Add(std::u16string(kTab) + line); };
  fNotes.Add(Format16(R::CVCurrentXSettings, Res(R::CVLanguage)));
  tabbed(Format16(R::CVLanguageUsed, ts.Get(T::LanguageName)));
  tabbed(Format16(R::CVFontIsAndSizeIs, ts.Get(T::FontName), static_cast<int32_t>(ts.Get(T::FontSize))));
  if (ToolParsesSourceText()) {
    if (const std::u16string letters = ts.Get(T::ExtraWordCharacters); !letters.empty()) {
      const bool start = ts.Get(T::SymbolsAllowedAtStart), end = ts.Get(T::SymbolsAllowedAtEnd);
      const R where = start && end ? R::CVAnywhere : start ? R::CVStart : end ? R::CVEnd : R::CVMiddle;
      tabbed(Format16(R::CVSymbolsTreatedAsCharacters, letters) + u", " + Format16(R::CVAllowedAtPosXOfWord, Res(where)));
    }
    if (current_tool_var != 3) tabbed(Format16(R::CVXIncludedTF, Res(R::CVNumbers), ts.Get(T::NumbersIncluded)));
    tabbed(Format16(R::CVHyphensSeparateWords, ts.Get(T::HyphensSeparateWords)));
    for (size_t m = 0; m < T::kTextMarkerCount; ++m) {
      const std::u16string marker = ts.TextMarker(m);
      const std::u16string shown =
          ts.TextMarkerAuto(m) ? u"auto" : !marker.empty() ? ReadableMarker(marker) : Res16(R::CVNotMarked);
      tabbed(Format16(kMarkerTexts[m], shown));
    }
  }
  if (fTotalFilesToProcess > 0) tabbed(Format16(R::CVNTotalFilesToProcess, fTotalFilesToProcess));
}

bool TCorvaneholder::CopyFilenamesInfoToNotepad(const TStringsWithObjects& TextFiles) {
  std::vector<TFileInfoName> files;
  files.reserve(TextFiles.size());
  for (const TStringAndObject& f : TextFiles) files.push_back({U8(f.fText), f.fObject != 0});
  const std::u16string text = FileInfoText(files);
  const std::string name = FileInfoFilename();
  if (TStatus st = AtomicWriteUTF16Text(name, text); !st) return Failed(st.Message());
  if (TStatus st = TryToEdit(name, GetDefaultFolder(current_tool_var)); !st) AddToLogFile(st.Message());
  return true;
}

std::string TCorvaneholder::FileInfoFilename() const {
  const TDateParts now = DecodeJulian(JulianNow());
  if (!OpenedFilename.empty() && DriveAndFileExist(OpenedFilename))
    return FileInfoNameBeside(OpenedFilename, now.hour, now.minute);
  std::string folder = GetLastOpenedFolder(current_tool_var);
  if (folder.empty()) folder = GetDefaultFolder(current_tool_var);
  const std::string suggested = std::filesystem::path(SuggestedFilename).filename().string();
  return FileInfoNameBeside((std::filesystem::path(folder) / suggested).string(), now.hour, now.minute);
}

}  // namespace corvane
