// The buffer processor's settings-driven stages: set-up for a file, the pre-tag stage (selection,
// parts of texts, header, markers, multi-word units), the tag stage and the in-word characters.
#include <algorithm>
#include <bitset>
#include <optional>

#include "foundation/buffer_processor.h"
#include "platform/runtime/bareassemb.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {
namespace {

// Prepares a text file, chunk by chunk, for the analysis that follows by rewriting two parallel
// arrays: the characters and their kinds. SetupTheBuffer measures the file and copies the settings
// into members; PreProcessing then handles one chunk and runs DoPreTagPreProcessing as its first
// step. Chunk 0 settles whether the file is wanted and where its header ends, and later chunks
// rely on both answers, so it must come first. The steps pass results to one another through the
// kinds: what one step marks as mark-up or as in-word is judged by that mark in the next.
constexpr size_t npos = std::u16string_view::npos;
// The end-of-header setting is at most this long.
constexpr size_t kMaxEndOfHeader = 80;

// Full stop and comma, with the Arabic decimal separator (U+066B) and thousands separator
// (U+066C).
bool IsNumberSeparator(char16_t c) { return c == u'.' || c == u',' || c == 0x066B || c == 0x066C; }

// Where the first of the end-of-header markers that occurs ends; -1 when none occurs. Markers are
// separated by ";"; a ";" that ends the setting belongs to the last marker.
int64_t HeaderEnd(const char16_t* text, size_t n, std::u16string_view setting, uint32_t lcid) {
  setting = setting.substr(0, kMaxEndOfHeader);
  size_t start = 0;
  while (start < setting.size()) {
    size_t semi = setting.find(u';', start);
    // For "</head>;<body>;" the markers are "</head>" and "<body>;". The test runs on the setting
    // after it is cut to 80 units, so a ";" that lands on the cut also counts as the last one.
    if (semi == setting.size() - 1) semi = npos;  // the setting's last ";" is part of its marker
    const std::u16string_view marker = setting.substr(start, semi == npos ? npos : semi - start);
    if (!marker.empty()) {
      const std::u16string up = Capitalised(lcid, marker);
      // Markers are tried in the order of the setting, not of the text: if the first marker occurs
      // at 500 and the second at 20, the answer comes from the first.
      const int64_t at = FastStrIPosW(up, text, n, lcid);
      if (at >= 0) return at + static_cast<int64_t>(marker.size());
    }
    if (semi == npos) break;
    start = semi + 1;
  }
  return -1;
}

// Whether every category with a selection string has one found; strings 13 .. 28 exclude.
uint8_t SelectionVerdict(const std::array<TSelectTextFile_RecW, TTextTagHandler::kWithinContexts>& recs,
                         const char16_t* text, const TCharKind* kinds, size_t n) {
  const auto has_search = [&](int i) { return !recs[static_cast<size_t>(i - 1)].Get(TSelectTextFile_RecW::SearchText).empty(); };
  const auto found = [&](int i) { return TTextTagHandler::FindSelectionString(recs[static_cast<size_t>(i - 1)], text, kinds, n) >= 0; };
  // Exclusion goes first and outranks everything: one excluded string that is found settles the
  // verdict, whatever the wanted strings would say.
  for (int i = 13; i <= 28; ++i)
    if (has_search(i) && found(i)) return kWantedNotMet;
  std::array<bool, 6> present{}, met{};
  bool any_present = false, any_found = false;
  // Strings 1 to 12 fall into categories 1 to 4, three to each. Within a category one hit is
  // enough, but each category in use needs a hit: with strings 1, 2 and 4 set, the text must hold
  // string 4 and at least one of 1 and 2.
  for (int i = 1; i <= 12; ++i) {
    if (!has_search(i)) continue;
    const int c = SelectionCategory(i);
    present[static_cast<size_t>(c)] = any_present = true;
    if (found(i)) met[static_cast<size_t>(c)] = any_found = true;
  }
  // With no wanted strings set, a text that passed the exclusions is wanted.
  if (!any_present) return kWantedMet;
  if (!any_found) return kWantedNotMet;
  for (size_t c = 1; c < present.size(); ++c)
    if (present[c] && !met[c]) return kWantedNotMet;
  return kWantedMet;
}

}  // namespace

// ---- selection categories

int SelectionCategory(int i) { return i >= 1 && i <= 15 ? (i - 1) / 3 + 1 : 0; }

// Category 0 means "no category" and matches nothing, not even itself: 1 and 3 are both in
// category 1, so they match, while 16 and 17 both give 0 and do not.
bool SameSelectionCategory(int a, int b) {
  const int c = SelectionCategory(a);
  return c != 0 && c == SelectionCategory(b);
}

// The table is built on the first call and shared from then on. It is indexed by the 1-based
// string numbers, so row 0 and column 0 keep their initial value.
const TSelectionCompatibility& InitSelectionCompatibility() {
  static const TSelectionCompatibility table = [] {
    TSelectionCompatibility t{};
    for (int i = 1; i <= 12; ++i)
      for (int j = 1; j <= 12; ++j) t[static_cast<size_t>(i)][static_cast<size_t>(j)] = SameSelectionCategory(i, j);
    return t;
  }();
  return table;
}

// ---- in-word characters

void HandleMiddleCharsInNumbers(const char16_t* text, TCharKind* kinds, size_t n, bool split_numbers) {
  // A separator needs a neighbour on both sides, so fewer than three characters can hold none.
  if (split_numbers || !text || !kinds || n < 3) return;
  for (size_t i = 1; i + 1 < n; ++i) {
    // Both neighbours must be digits: in "1,234" the comma becomes in-word and the number stays
    // whole, while in "1,,2" neither comma has digits on both sides and both stay as they were.
    // The plain-kind test leaves separators inside mark-up alone.
    if (IsNumberSeparator(text[i]) && IsPlainKind(kinds[i]) && kinds[i] != kKindEnd && IsDigitKind(kinds[i - 1]) &&
        IsDigitKind(kinds[i + 1]))
      kinds[i] = kKindInWord;
  }
}

void HandleMiddleChars(const char16_t* text, TCharKind* kinds, std::u16string_view allowables, size_t n,
                       bool allowed_at_end, bool allowed_at_start) {
  if (!text || !kinds || allowables.empty()) return;
  std::bitset<128> ascii;  // the ASCII allowables, looked up without a search
  for (char16_t c : allowables)
    if (c < 128) ascii.set(c);
  // Characters from 128 up are not in the bitset and are searched for in the list itself.
  const auto allowed = [&](char16_t c) { return c < 128 ? ascii.test(c) : allowables.find(c) != npos; };
  for (size_t i = 0; i < n; ++i) {
    const TCharKind k = kinds[i];
    // Mark-up, the end kind and letters are passed over, so a letter among the allowables changes
    // nothing.
    if (!IsPlainKind(k) || k == kKindEnd || IsAlphaKind(k) || !allowed(text[i])) continue;
    const bool after_letter = i > 0 && IsAlphaKind(kinds[i - 1]);
    const bool before_letter = i + 1 < n && IsAlphaKind(kinds[i + 1]);
    // Between two letters an allowable is accepted without further conditions, as the hyphen in
    // "well-known". The other two cases need their setting: the apostrophe of "dogs' " needs
    // allowed_at_end, that of " 'tis" allowed_at_start. A digit is not a letter here, so the
    // hyphen of "B-52" counts as standing at the end of "B".
    if ((after_letter && before_letter) || (allowed_at_end && after_letter && !before_letter) ||
        (allowed_at_start && !after_letter && before_letter))
      kinds[i] = kKindInWord;
  }
}

// ---- set-up

TBufferSetupSettings TBufferSetupSettings::Read() {
  TBufferSetupSettings s;
  s.ignore_tags_span = GetIgnoreTagsSpan();
  s.translating_tags = GetTagsTranslateWanted() > 0;
  s.retaining_tagfile_tags = GetTagsWanted() > 0;
  s.end_of_header = GetEndOfTextHeader();
  s.removing_unwanted_tagfile_tags = GetTagsExcludeWanted() > 0;
  // The selection strings are fetched only when selecting is on; otherwise the list stays empty.
  // Entry 0 of the list is selection string 1.
  s.selecting_at_all = GetTextSelectingAtAll();
  if (s.selecting_at_all)
    for (int i = 1; i <= kTextSelections; ++i) s.selections.push_back(GetTextSelectAtAllString(i));
  s.cluster_tag = GetWordListClusterTag();
  s.split_numbers_at_separators = GetTextSettings().View().Bool(kSplitNumbersAtSeparatorsAt);
  return s;
}

// Measures the file and loads the settings into members. False means the file could not be
// measured or is empty, with the reason in fFailureMessage; the settings members are then left as
// they were.
bool TBufferProcessor::SetupTheBuffer() {
  fFailureMessage.clear();
  file_analysed = false;
  // On success the measured stream is kept, and the values it was measured with are stored beside
  // it. Both failure paths drop it.
  fMeasuredStream = std::make_unique<TMyMemoryStream>(this, fone_data_to_process, &StartReadingFrom, SpareBufferSize,
                                                      fReadTheWholeFile, fMaxZipEntryBytes);
  fMeasuredWhole = fReadTheWholeFile;
  fMeasuredSpare = SpareBufferSize;
  fMeasuredMaxZip = fMaxZipEntryBytes;
  TMyMemoryStream& measure = *fMeasuredStream;
  if (TStatus ok = measure.MeasureFile(fChunkSize); !ok) {
    fMeasuredStream.reset();
    fFailureMessage = ok.Message();
    if (global_keeping_log) AddToLogFile("SetupTheBuffer failed: " + fFailureMessage);
    return false;
  }
  // The chunk count is 64-bit and is capped before it is narrowed to 32 bits.
  fChunksToDo = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, measure.fchunks_altogether));
  FileHandledInfo.file_size = measure.CompleteFileSize();
  // Set before the test for an empty file, so an empty file counts as analysed although the set-up
  // returns false.
  file_analysed = true;
  if (FileHandledInfo.file_size == 0) {
    fMeasuredStream.reset();
    fFailureMessage = "The text " + fFullFilename + " is empty.";
    if (global_keeping_log) AddToLogFile("SetupTheBuffer failed");
    return false;
  }
  // The optional lives until the function ends, because setup may refer to its contents. Settings
  // are read here only when no prepared set was supplied.
  std::optional<TBufferSetupSettings> read;
  if (!fSetupSettings) read = TBufferSetupSettings::Read();
  const TBufferSetupSettings& setup = fSetupSettings ? *fSetupSettings : *read;
  ftag_clearing_max = setup.ignore_tags_span;
  Clearing_Excess_Spaces = false;
  Translating_Tags = setup.translating_tags;
  Retaining_TagFileTags = setup.retaining_tagfile_tags;
  End_Of_Header = setup.end_of_header;
  Cutting_Header = !End_Of_Header.empty();
  // Ignore tags count as in use only when the first pair has both its opening and its closing
  // character. Both flags get the same value, and PreProcessing tests the removing one first.
  Removing_IgnoreTags = Marking_IgnoreTags =
      fTextSettings.IgnoreTagOpening(0) != 0 && fTextSettings.IgnoreTagClosing(0) != 0;
  Removing_Punctuation = true;
  fMarking_Text_Elements = true;
  wide_allowables = fTextSettings.Get(TTextsett_rec32::ExtraWordCharacters);
  // A hyphen is treated as one more word character unless the settings make it separate words.
  if (!fTextSettings.Get(TTextsett_rec32::HyphensSeparateWords)) wide_allowables += u'-';
  Removing_unwanted_TagFile_Tags = setup.removing_unwanted_tagfile_tags;
  // Storing a string that is not empty turns fCheckingBetween on, and the
  // VESTIGIAL_May_Save_CVbufferfile line below reads that flag, so the strings must be stored
  // first.
  if (setup.selecting_at_all) {
    for (size_t i = 0; i < setup.selections.size(); ++i)
      SetSelectionString(static_cast<int>(i) + 1, setup.selections[i]);
  }
  ClusterTag = setup.cluster_tag;
  // A value already held is kept. Without a prepared set this stays open, and HandleAllowables
  // reads the setting when it first needs it.
  if (fSetupSettings && !fSplitNumbersAtSeparators) fSplitNumbersAtSeparators = setup.split_numbers_at_separators;
  fHandlingOnlyPartsOfTexts = fTagHandler && fTagHandler->HandlingOnlyPartsOfText();
  VESTIGIAL_May_Save_CVbufferfile = VESTIGIAL_May_Save_CVbufferfile && !fHandlingOnlyPartsOfTexts && !fCheckingBetween;
  if (fTagHandler) fTagHandler->ClearArrayOfTagsPresent();
  return true;
}

// Numbers count from 1, so string i goes to entry i - 1. A number out of range or an empty search
// text is ignored and leaves fCheckingBetween unchanged.
void TBufferProcessor::SetSelectionString(int i, const TSelectTextFile_RecW& rec) {
  if (i < 1 || i > static_cast<int>(ftext_select_atall_W.size())) return;
  if (rec.Get(TSelectTextFile_RecW::SearchText).empty()) return;
  fCheckingBetween = true;
  ftext_select_atall_W[static_cast<size_t>(i - 1)] = rec;
}

// ---- the pre-tag stage

bool TBufferProcessor::NeedFirstWindow() const {
  // A chunk shorter than the default may end before a header marker or a selection string appears.
  // The last chunk needs no window, since nothing follows it.
  return fReadTheWholeFile && !fLastChunk && fChunkSize < kDefaultChunkSize;
}

// Loads up to kDefaultChunkSize bytes from the start of the file, decodes them into fWindow and
// fills fWindowKinds to match. fBuffer is not written. False when loading or reopening the decoder
// fails; the caller then works from the chunk alone.
bool TBufferProcessor::BuildFirstWindow() {
  TMyMemoryStream& s = *fStream;
  // The chunk's own count of bytes stays as it was.
  const int64_t chunk_bytes = s.fReadThisChunk;
  TResult<size_t> got = s.LoadFromAFile(0, kDefaultChunkSize);
  s.fReadThisChunk = chunk_bytes;
  if (!got) return false;
  const size_t bytes = got.Value();
  // The mark at the start of the file is not text. The minimum keeps the offset inside the loaded
  // bytes when there are fewer of them than the mark is long.
  const size_t mark = std::min(bytes, fEncoding.mark_size);
  // True when the file goes on past the loaded bytes, in which case their end may fall in the
  // middle of a character.
  const bool prefix = static_cast<int64_t>(bytes) < s.CompleteFileSize();
  const uint8_t* p = s.Bytes();
  // A small first chunk can be pure ASCII while the longer window is not. If the window holds the
  // bytes C3 A9, valid UTF-8, the file becomes UTF-8; a lone E9 followed by a blank is not valid,
  // and the code page is used. The choice goes into fEncoding and the decoder, so it outlasts the
  // window.
  if (fAsciiSoFar && std::any_of(p + mark, p + bytes, [](uint8_t b) { return b >= 0x80; })) {
    // Decided here, as a first chunk this long would have decided it.
    fAsciiSoFar = false;
    fEncoding.ascii_only = false;
    fEncoding.encoding = IsValidUTF8(p + mark, bytes - mark, prefix) ? TTextEncoding::kUtf8 : TTextEncoding::kCodePage;
    if (!fDecoder.Open(fEncoding.encoding, fTextSettings.Get(TTextsett_rec32::CodePage))) return false;
    FileHandledInfo.encoding = fEncoding.encoding;
    FileHandledInfo.utf8 = fEncoding.encoding == TTextEncoding::kUtf8;
  }
  fDecoder.Decode(p + mark, bytes - mark, prefix, fWindow);
  const size_t n = FinishText(fWindow, fWindow.size());
  fWindow.resize(n);
  // Two entries more than the text, both left at the end kind, as the kind array requires.
  fWindowKinds.assign(n + 2, kKindEnd);
  GetStringTypeExNT2000(fWindow.data(), n, fWindowKinds.data());
  return true;
}

// fHeaderEndChar counts from the start of the text, fCharsBefore is where this chunk begins. With
// a header ending at 5000 and a chunk of 600 characters starting at 4000, all 600 are blanked and
// the next chunk blanks the other 400. The characters are overwritten, not removed, so offsets
// hold. An end of -1 does nothing.
void TBufferProcessor::BlankHeaderInChunk() {
  const int64_t n = static_cast<int64_t>(ValidBufferCharacters());
  if (fHeaderEndChar <= fCharsBefore || !fBuffer) return;
  const int64_t to = std::min(fHeaderEndChar - fCharsBefore, n);
  for (int64_t i = 0; i < to; ++i) {
    fBuffer[i] = u' ';
    fwchar_kinds[static_cast<size_t>(i)] = kKindCutHeader;
  }
  fHeaderLengthInChars = static_cast<int32_t>(to);
}

// The result is the verdict in FileHandledInfo.unwanted; the return value is true whether or not
// the text is wanted.
bool TBufferProcessor::MeetsSelectionCriteria() {
  FileHandledInfo.unwanted = SelectionVerdict(ftext_select_atall_W, fBuffer, fwchar_kinds.data(), ValidBufferCharacters());
  return true;
}

bool TBufferProcessor::CutHeader() {
  const size_t n = ValidBufferCharacters();
  const int64_t end = HeaderEnd(fBuffer, n, End_Of_Header, static_cast<uint32_t>(fTextSettings.Get(TTextsett_rec32::LCID)));
  if (end < 0) return false;
  // HeaderEnd counts from the start of the chunk, so the characters before the chunk are added.
  fHeaderEndChar = fCharsBefore + end;
  BlankHeaderInChunk();
  return true;
}

// Makes the text between the tag and its closing form read as one word by giving the non-letters
// there a kind that passes for a letter. The tags themselves are not touched.
void TBufferProcessor::MarkClusterTags(std::u16string_view tag) {
  const size_t n = ValidBufferCharacters();
  // An empty tag would be found at every position without moving p on, and the loop would not end.
  if (tag.empty() || !fBuffer || n == 0) return;
  const std::u16string closing = SameTagButSwitchedOff(tag);
  if (closing.empty()) return;
  const std::u16string_view text(fBuffer, n);
  // A clearing span of zero or less gives a limit of 0, and then no unit is marked.
  const size_t limit = ftag_clearing_max > 0 ? static_cast<size_t>(ftag_clearing_max) : 0;
  size_t p = 0;
  while ((p = text.find(tag, p)) != npos) {
    const size_t after = p + tag.size();
    const size_t q = text.find(closing, after);
    // A closing tag that is absent or too far away marks nothing; the search resumes just after
    // this opening, so a later unit can still match.
    if (q == npos || q - after >= limit) {
      p = after;
      continue;
    }
    // In "<mw>in spite</mw>", with "</mw>" as the closing form, after is 4 and q is 12; the span
    // of 8 must be below the limit, and only the blank at 6 changes. Mark-up inside the unit keeps
    // its kind.
    for (size_t i = after; i < q; ++i) {
      const TCharKind k = fwchar_kinds[i];
      if (IsPlainKind(k) && !IsAlphaKind(k)) fwchar_kinds[i] = kKindMultiWordFiller;
    }
    p = q + closing.size();
  }
}

// Returns true for an unwanted text as well, because rejecting it is a result and not a failure;
// callers must look at FileHandledInfo.unwanted. False means there is no buffer to work on.
bool TBufferProcessor::DoPreTagPreProcessing(int32_t chunknum) {
  fHeaderLengthInChars = 0;
  Yield();
  char16_t* text = fBuffer;
  TCharKind* kinds = fwchar_kinds.data();
  const size_t n = ValidBufferCharacters();
  if (!text || !kinds) return false;
  // The start of the text: the first chunk, or a part-read from the start.
  const bool at_start =
      chunknum == 0 && (fReadTheWholeFile || fChunkStart <= static_cast<int64_t>(fEncoding.mark_size));
  // The order of the tests matters: the window is loaded only if something will search it. When it
  // cannot be built, the searches below use the chunk.
  const bool window = at_start && (fCheckingBetween || Cutting_Header) && NeedFirstWindow() && BuildFirstWindow();
  if (at_start && fCheckingBetween && fReadTheWholeFile) {
    if (window)
      FileHandledInfo.unwanted = SelectionVerdict(ftext_select_atall_W, fWindow.data(), fWindowKinds.data(), fWindow.size());
    else
      MeetsSelectionCriteria();
  }
  // Tested for each chunk, so once chunk 0 has been rejected the later ones are skipped while the
  // verdict stands.
  if (FileHandledInfo.unwanted == kWantedNotMet) return true;
  if (fHandlingOnlyPartsOfTexts && fTagHandler) fTagHandler->HandleOnlyPartsOfText(text, kinds, n);
  if (at_start) fHeaderEndChar = -1;
  if (at_start && Cutting_Header) {
    bool cut;
    if (window) {
      // The window begins at the start of the text, so the position needs no fCharsBefore. Nothing
      // is blanked here, since the end may lie beyond this chunk; BlankHeaderInChunk below does
      // that.
      const int64_t end = HeaderEnd(fWindow.data(), fWindow.size(), End_Of_Header,
                                    static_cast<uint32_t>(fTextSettings.Get(TTextsett_rec32::LCID)));
      cut = end >= 0;
      if (cut) fHeaderEndChar = end;
    } else {
      cut = CutHeader();
    }
    // While a file is prepared ahead, the cut is only noted as owed and the count of header cuts
    // is not raised yet.
    if (cut && fPreparingAhead) ++fHeaderCutsOwed;
    else if (cut) IncTimesEndOfTextHeaderCut();
  }
  // A long header can reach into later chunks, so each chunk of a whole-file read comes through
  // here. After CutHeader the call repeats the same blanking with the same result.
  if (fReadTheWholeFile || at_start) BlankHeaderInChunk();
  if (fMarking_Text_Elements && fTagHandler) fTagHandler->CheckBufferForTextMarkerTags(text, kinds, n, ftag_clearing_max);
  if (!ClusterTag.empty()) MarkClusterTags(ClusterTag);
  return true;
}

// ---- the tag stage

bool TBufferProcessor::PreProcessing([[maybe_unused]] int64_t bytes_read, int32_t chunknum,
                                     [[maybe_unused]] int32_t chunksToDo) {
  if (!DoPreTagPreProcessing(chunknum)) return false;
  if (FileHandledInfo.unwanted == kWantedNotMet) return true;
  char16_t* text = fBuffer;
  TCharKind* kinds = fwchar_kinds.data();
  const size_t n = ValidBufferCharacters();
  const bool word_list = MakingWordList();
  if (TTextTagHandler* th = fTagHandler) {
    // Excluded tags are dealt with before the kept ones are looked for.
    if (Removing_unwanted_TagFile_Tags)
      th->CheckBufferForTagFileMarkup(ttho_exclude, false, text, kinds, ftag_clearing_max, 0, n);
    // This condition and the one after the ignore tags cannot both hold, so the keep list is
    // applied at most once: here for a word list or when section starts are not retained,
    // otherwise after the ignore tags have been handled.
    if ((word_list && Retaining_Section_Starts) || (Retaining_TagFileTags && !Retaining_Section_Starts))
      th->CheckBufferForTagFileMarkup(ttho_keep, Retaining_Section_Starts, text, kinds, ftag_clearing_max, 0, n);
    if (Translating_Tags) th->CheckBufferForTranslationTags(text, kinds, n);
    if (Removing_IgnoreTags || Marking_IgnoreTags) {
      const TIgnore_tag_type& pairs = th->UnwantedTags();
      // The closing character of pair i is six places after its opening one. The first pair
      // without an opening character ends the list.
      for (size_t i = 0; i < TTextsett_rec32::kIgnoreTagPairs && pairs[i] != 0; ++i) {
        Yield();
        if (Removing_IgnoreTags)
          th->BlankUnwantedTags(pairs[i], pairs[i + 6], text, kinds, n, ftag_clearing_max);
        else
          th->MarkUnwantedTags(pairs[i], pairs[i + 6], text, kinds, n, ftag_clearing_max);
      }
    }
    if (!word_list && Retaining_Section_Starts)
      th->CheckBufferForTagFileMarkup(ttho_keep, true, text, kinds, ftag_clearing_max, 0, n);
  }
  // Must come before the punctuation step, which looks for punctuation between letters or digits:
  // allowed hyphens and number separators need their in-word kind by then.
  HandleAllowables();
  if (Removing_Punctuation)
    TTextTagHandler::BlankOutMidWordPunctuation(text, kinds, kC1Punct, kC1Alpha | kC1Digit, n);
  if (Clearing_All_Control_Chars) TTextTagHandler::BlankOutUnwantedsTest(text, kinds, kC1Cntrl, n);
  // This can shorten the text, so n is out of date from here on and the count must be taken from
  // BufferDetails.
  if (Clearing_Excess_Spaces)
    BufferDetails.ValidBufferCharacters = static_cast<int64_t>(TTextTagHandler::ShrinkOutUnwanteds(text, kinds, kKindHidden, n));
  const bool result = AfterPreProcessing();
  if (result && fTagHandler) {
    BufferDetails.HasMediaTags = fTagHandler->HasMediaTags();
    BufferDetails.HasSectionTags = fTagHandler->HasSectionTags();
  }
  return result;
}

// ---- operations of the engines

void TBufferProcessor::HandleAllowables() {
  Yield();
  const size_t n = ValidBufferCharacters();
  TCharKind* kinds = fwchar_kinds.data();
  // Read at most once for this object; later chunks reuse the stored value.
  if (!fSplitNumbersAtSeparators) fSplitNumbersAtSeparators = GetTextSettings().View().Bool(kSplitNumbersAtSeparatorsAt);
  HandleMiddleCharsInNumbers(fBuffer, kinds, n, *fSplitNumbersAtSeparators);
  HandleMiddleChars(fBuffer, kinds, wide_allowables, n, fTextSettings.Get(TTextsett_rec32::SymbolsAllowedAtEnd),
                    fTextSettings.Get(TTextsett_rec32::SymbolsAllowedAtStart));
}

// Gives each run of lower-case letters that starts a word the cut-word kind, which reads as a
// space. The characters themselves stay.
void TBufferProcessor::CutLowerCaseWords() {
  const size_t n = ValidBufferCharacters();
  TCharKind* kinds = fwchar_kinds.data();
  if (!kinds) return;
  const auto lower_letter = [&](size_t i) { return IsAlphaKind(kinds[i]) && IsLowerKind(kinds[i]); };
  const auto separates = [&](TCharKind k) {
    return !IsPlainKind(k) || HasC1(k, kC1Blank | kC1Space | kC1Cntrl | kC1Punct);
  };
  size_t i = 0;
  while (i < n) {
    // A word may start only at the beginning of the buffer or after a separator, so the "c" of
    // "McDonald" does not start one.
    if (!lower_letter(i) || (i > 0 && !separates(kinds[i - 1]))) {
      ++i;
      continue;
    }
    // The word, with the in-word characters between its letters.
    size_t e = i;
    // An in-word character is taken only when a lower-case letter follows, so "well-known" is cut
    // as a whole.
    while (e < n && (lower_letter(e) || (kinds[e] == kKindInWord && e + 1 < n && lower_letter(e + 1)))) {
      kinds[e] = kKindCutWord;
      ++e;
    }
    i = e;
  }
}

// Changes the characters in place and leaves the kinds alone. The qualified name is needed because
// this member hides the free function Capitalise.
void TBufferProcessor::Capitalise() {
  if (!fBuffer) return;
  ::corvane::Capitalise(static_cast<uint32_t>(fTextSettings.Get(TTextsett_rec32::LCID)), fBuffer, ValidBufferCharacters());
}

}  // namespace corvane
