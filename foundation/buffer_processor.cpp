// The buffer processor: the chunk loop, encoding detection and decoding, chunk ends and the kind
// array. The settings-driven stages are in buffer_processor_preprocess.cpp.
#include "foundation/buffer_processor.h"

#include <unicode/unorm2.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <utility>

#include "foundation/html_entities.h"
#include "platform/runtime/bareassemb.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"
#include "platform/settings/toolcalls.h"

namespace corvane {
namespace {

// Bytes the encoding is detected on (at least; a larger first chunk is used whole).
constexpr size_t kDetectBytes = 65536;
// Bytes decoded to tell an HTML text.
constexpr size_t kHTMLProbeBytes = 1024;
// The longest entity that a chunk end keeps whole.
constexpr size_t kEntitySpan = 32;
// Times a chunk end is moved back to close what it would cut.
constexpr int kEndRefinements = 8;

bool IsCutPoint(char16_t c, char16_t highest) { return c <= highest; }

// The last position p in [max(1, c - span), c) with text[p] <= highest; 0 when none.
size_t LastCutPoint(const char16_t* text, size_t c, size_t span, char16_t highest) {
  const size_t low = c > span ? c - span : 1;
  for (size_t p = c; p > low;) {
    --p;
    if (IsCutPoint(text[p], highest)) return p;
  }
  return 0;
}

bool IsLetter(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
  if (c >= 0xD800 && c <= 0xDFFF) return true;  // a pair: most are letters, and it stops the look back
  return (CharKindC1(c) & kC1Alpha) != 0;
}

bool IsPunct(char16_t c) { return (CharKindC1(c) & kC1Punct) != 0; }

bool StartsWithNoCase(const char16_t* text, size_t n, std::u16string_view lower) {
  if (n < lower.size()) return false;
  for (size_t i = 0; i < lower.size(); ++i) {
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != lower[i]) return false;
  }
  return true;
}

// Where a partial occurrence of `what` (its first 1 .. size - 1 characters) ends the text; n when none.
size_t PartialAtEnd(const char16_t* text, size_t n, std::u16string_view what) {
  if (what.size() < 2) return n;
  for (size_t k = std::min(what.size() - 1, n); k >= 1; --k) {
    if (std::u16string_view(text + n - k, k) == what.substr(0, k)) return n - k;
  }
  return n;
}

}  // namespace

bool DetectHTML(const char16_t* text, size_t n) {
  if (!text) return false;
  size_t i = 0;
  while (i < n && text[i] <= u' ') ++i;
  const auto then_ends = [&](size_t at) { return at < n && (text[at] == u'>' || text[at] <= u' '); };
  if (StartsWithNoCase(text + i, n - i, u"<html")) return then_ends(i + 5);
  if (StartsWithNoCase(text + i, n - i, u"<!doctype")) {
    size_t j = i + 9;
    if (j >= n || text[j] > u' ') return false;
    while (j < n && text[j] <= u' ') ++j;
    return StartsWithNoCase(text + j, n - j, u"html") && then_ends(j + 4);
  }
  return false;
}

// ---- creation

TBufferProcessor::TBufferProcessor(TCorvaneholder* AWH, const TTextsett_rec32& ATextSettings, bool aIsFirstFile,
                                   bool AMay_Save_CVbufferfile, bool ARequiringPrecomposedCharacters, int32_t AListType,
                                   const TChosenFileDetailsFullRec& Adata_to_process, TTextTagHandler* ATagHandler,
                                   TOnUnicodeChangeEvent AnOnChangeUnicodeSettingTo,
                                   TUpdateAllFileHandledInfoEvent aOnUpdateAllFileHandledInfo)
    : IsFirstFile(aIsFirstFile),
      RequiringPrecomposedCharacters(ARequiringPrecomposedCharacters),
      VESTIGIAL_May_Save_CVbufferfile(AMay_Save_CVbufferfile),
      fWH(AWH),
      fTextSettings(ATextSettings),
      fone_data_to_process(Adata_to_process),
      fThis_List(AListType),
      fFullFilename(Adata_to_process.FullFilename()),
      fTagHandler(ATagHandler),
      OnChangeUnicodeSettingTo(std::move(AnOnChangeUnicodeSettingTo)),
      fOnUpdateAllFileHandledInfo(std::move(aOnUpdateAllFileHandledInfo)) {
  FileHandledInfo.zipped = fone_data_to_process.zip_entry > 0;
  if (fTagHandler) {
    fTagHandler->SetArrayOfTextMarkersFoundPtr(&BufferDetails.Arr_OfTextMarkersFound);
    fTagHandler->SetBufsSectionStarts(&BufferDetails.SectionStarts);
  }
  Global_LowestJumpTo = 0;
}

TBufferProcessor::~TBufferProcessor() {
  if (fOnUpdateAllFileHandledInfo) fOnUpdateAllFileHandledInfo(FileHandledInfo, IsFirstFile);
  // The handler outlives this processor: it must not keep pointers into it.
  if (fTagHandler) {
    fTagHandler->SetArrayOfTextMarkersFoundPtr(nullptr);
    fTagHandler->SetBufsSectionStarts(nullptr);
  }
}

void TBufferProcessor::Yield() {
  if (fPreparingAhead) ++fYieldsOwed;
  else MyYieldProcess();
}

int32_t TBufferProcessor::TakeYieldsOwed() { return std::exchange(fYieldsOwed, 0); }

int32_t TBufferProcessor::TakeHeaderCutsOwed() { return std::exchange(fHeaderCutsOwed, 0); }

bool TBufferProcessor::MakingWordList() const {
  return fThis_List == kListWordList || current_tool_var == kToolWordList;
}

void TBufferProcessor::SetKnownEncoding(const TEncodingGuess& g) {
  fEncoding = g;
  fEncodingKnown = fDecoder.Open(g.encoding, fTextSettings.Get(TTextsett_rec32::CodePage)).Ok();
  fAsciiSoFar = fEncodingKnown && g.ascii_only;
  FileSignatureBytes = static_cast<uint32_t>(g.mark_size);
}

// ---- the chunk loop

bool TBufferProcessor::ReadAndProcess(int32_t fnum) {
  fFailureMessage.clear();
  // The stream the set-up measured, when it was made for the same reading.
  if (fMeasuredStream && fMeasuredWhole == fReadTheWholeFile && fMeasuredSpare == SpareBufferSize &&
      fMeasuredMaxZip == fMaxZipEntryBytes)
    fStream = std::move(fMeasuredStream);
  else
    fStream = std::make_unique<TMyMemoryStream>(this, fone_data_to_process, &StartReadingFrom, SpareBufferSize,
                                                fReadTheWholeFile, fMaxZipEntryBytes);
  fMeasuredStream.reset();
  if (global_keeping_log) AddToLogFile("TEXT FILE = " + fFullFilename);
  if (TStatus ok = fStream->MeasureFile(fChunkSize); !ok) {
    fFailureMessage = ok.Message();
    return false;
  }
  const int64_t size = fStream->CompleteFileSize();
  FileHandledInfo.file_size = size;
  if (!file_analysed) fChunksToDo = static_cast<int32_t>(std::min<int64_t>(INT32_MAX, fStream->fchunks_altogether));
  if (size == 0) return true;
  fCharsBefore = 0;
  bool result = true;
  if (fReadTheWholeFile) {
    // Stop state 1 (stop after this file) lets the file finish.
    for (int32_t i = 0; result && !StopRequested() && fStream->Last_chunk_ended_at < size; ++i) {
      if (global_keeping_log)
        AddToLogFile(fFullFilename + " chunk " + std::to_string(i + 1) + " of " + std::to_string(fChunksToDo + 1) +
                     " ********");
      result = ProcessChunk(i, fnum);
      HandleTextStatsAtEndOfBuffer(i + 1, fChunksToDo + 1);
      // Chunks end early at blanks, so one more may be needed.
      if (i >= fChunksToDo && fStream->Last_chunk_ended_at < size) fChunksToDo = i + 1;
    }
  } else {
    result = !StopRequested() && ProcessChunk(0, -1);
  }
  if (global_keeping_log)
    AddToLogFile("TEXT FILE analysed. Size = " + std::to_string(size) + " and processed = " + (result ? "yes" : "no"));
  return result;
}

bool TBufferProcessor::ProcessChunk(int32_t chunknum, int32_t filenum) {
  Yield();
  bool result = false;
  const char* step = "loading";
  try {
    fChunkPrepared = false;
    bool ok = PrepareChunk(chunknum);
    if (ok && fTagHandler) fTagHandler->SetFileBytePos(fChunkStart);
    step = "pre-processing";
    ok = ok && PreProcessing(fStream->fReadThisChunk, chunknum, fChunksToDo);
    fChunkPrepared = result = ok;
    if (ok && FileHandledInfo.unwanted != kWantedNotMet) {
      Yield();
      // Jump positions are file offsets: a chunk that ends before the first one is not handed
      // on; the engine gets the jump relative to the chunk's start.
      const int64_t jump = fone_data_to_process.FirstJumpPosition();
      fLowestJumpTo = jump > 0 ? std::max<int64_t>(0, jump - fChunkStart) : 0;
      if (!fPreparingAhead) Global_LowestJumpTo = fLowestJumpTo;
      const int64_t chunk_end = fReadTheWholeFile ? fStream->Last_chunk_ended_at : fChunkStart + fStream->fReadThisChunk;
      step = "handing the chunk on";
      if (jump <= 0 || chunk_end >= jump) result = ProcessAChunkOfFile(filenum, chunknum, fChunksToDo);
    }
  } catch (const std::bad_alloc&) {
    fNeedsRunThread = fPreparingAhead;  // memory may be had on the run's thread
    fFailureMessage = FormatResource(R::CVCantReadFile, fFullFilename) + " Memory ran out while " + step + " it.";
    result = false;
  } catch (const std::exception& e) {
    fNeedsRunThread = fPreparingAhead;
    fFailureMessage = FormatResource(R::CVCantReadFile, fFullFilename) + " " + e.what() + " (while " + step + " it).";
    result = false;
  }
  fCharsBefore += static_cast<int64_t>(ValidBufferCharacters()) - (fLastChunk ? 1 : 0);
  fwchar_kinds.clear();
  fWCharKindsEnd = nullptr;
  return result;
}

TStatus TBufferProcessor::DetectEncoding(const uint8_t* bytes, size_t n, bool prefix) {
  fEncoding = DetectTextEncoding(bytes, n, prefix);
  fAsciiSoFar = fEncoding.ascii_only;
  FileSignatureBytes = static_cast<uint32_t>(fEncoding.mark_size);
  LittleEndian = fEncoding.encoding == TTextEncoding::kUtf16BE;
  fTextSignature = 0;
  for (size_t i = 0; i < std::min<size_t>(4, n); ++i) fTextSignature |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  if (TStatus ok = fDecoder.Open(fEncoding.encoding, fTextSettings.Get(TTextsett_rec32::CodePage)); !ok)
    return TStatus::Fail(FormatResource(R::CVCantReadFile, fFullFilename) + " " + ok.Message());
  fEncodingKnown = true;
  FileHandledInfo.encoding = fEncoding.encoding;
  FileHandledInfo.utf16 = fEncoding.IsUTF16();
  FileHandledInfo.converted = !fEncoding.IsUTF16();
  FileHandledInfo.utf8 = fEncoding.encoding == TTextEncoding::kUtf8 && !fEncoding.ascii_only;
  FileHandledInfo.utf8_signature = fEncoding.encoding == TTextEncoding::kUtf8 && fEncoding.HasMark();
  // An HTML text has its entities replaced.
  const size_t mark = fEncoding.mark_size;
  const size_t probe = std::min(n - std::min(n, mark), kHTMLProbeBytes);
  fDecoder.Decode(bytes + mark, probe, probe < n - std::min(n, mark) || prefix, fScratch);
  FileHandledInfo.html = DetectHTML(fScratch.data(), fScratch.size());
  if (fTagHandler) fTagHandler->SetUse_Unicode(true);
  if (OnChangeUnicodeSettingTo) OnChangeUnicodeSettingTo(true);
  return {};
}

bool TBufferProcessor::PrepareChunk([[maybe_unused]] int32_t chunknum) {
  TMyMemoryStream& s = *fStream;
  const int64_t size = s.CompleteFileSize();
  const auto fail = [&](std::string message) {
    fFailureMessage = std::move(message);
    if (global_keeping_log) AddToLogFile(fFailureMessage);
    return false;
  };
  if (!fEncodingKnown) {
    // A part-read looks only at the start; a first chunk that is larger is used whole.
    const size_t head = fReadTheWholeFile ? std::max(fChunkSize, kDetectBytes) : kDetectBytes;
    TResult<size_t> got = s.LoadFromAFile(0, head);
    if (!got) return fail(got.Message());
    if (TStatus ok = DetectEncoding(s.Bytes(), got.Value(), static_cast<int64_t>(got.Value()) < size); !ok)
      return fail(ok.Message());
    if (fPreparingAhead && FileHandledInfo.html) {
      fNeedsRunThread = true;
      return fail(FormatResource(R::CVCantReadFile, fFullFilename) + " It is to be read on the run's thread.");
    }
  }
  const int64_t mark = static_cast<int64_t>(fEncoding.mark_size);
  const int64_t from = fReadTheWholeFile ? s.Last_chunk_ended_at : std::max((StartReadingFrom / 256) * 256, mark);
  size_t want = fReadTheWholeFile ? fChunkSize : static_cast<size_t>(std::max<int32_t>(SpareBufferSize - 2, 0));
  std::vector<char16_t>& units = s.fUnicode_Buffer;
  std::vector<int32_t>& offsets = s.fOffsets;
  size_t cut = 0, consumed = 0, skip = 0, n = 0;
  while (true) {
    // The bytes of the detection read are used again when they are this chunk's.
    size_t bytes = s.Data().size();
    if (s.fGetChunkFrom != from || bytes != static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), size - from))) {
      TResult<size_t> got = s.LoadFromAFile(from, want);
      if (!got) return fail(got.Message());
      bytes = got.Value();
    }
    if (bytes == 0) return fail(FormatResource(R::CVCantReadFile, fFullFilename) + " Nothing could be read from it.");
    fLastChunk = from + static_cast<int64_t>(bytes) >= size;
    const uint8_t* p = s.Bytes();
    // The byte-order mark, and in a part-read the rest of a character cut by its start.
    skip = from < mark ? static_cast<size_t>(std::min<int64_t>(mark - from, static_cast<int64_t>(bytes))) : 0;
    if (!fReadTheWholeFile && from > mark) {
      if (fEncoding.encoding == TTextEncoding::kUtf8) {
        while (skip < bytes && skip < 3 && (p[skip] & 0xC0) == 0x80) ++skip;
      } else if (fEncoding.IsUTF16() && bytes >= 2) {
        const uint16_t u = fEncoding.encoding == TTextEncoding::kUtf16LE ? static_cast<uint16_t>(p[0] | (p[1] << 8))
                                                                         : static_cast<uint16_t>((p[0] << 8) | p[1]);
        if (u >= 0xDC00 && u <= 0xDFFF) skip = 2;
      }
    }
    if (fAsciiSoFar && std::any_of(p + skip, p + bytes, [](uint8_t b) { return b >= 0x80; })) {
      // The first bytes beyond ASCII decide between UTF-8 and the code page.
      fAsciiSoFar = false;
      fEncoding.ascii_only = false;
      fEncoding.encoding =
          IsValidUTF8(p + skip, bytes - skip, !fLastChunk) ? TTextEncoding::kUtf8 : TTextEncoding::kCodePage;
      if (TStatus ok = fDecoder.Open(fEncoding.encoding, fTextSettings.Get(TTextsett_rec32::CodePage)); !ok)
        return fail(FormatResource(R::CVCantReadFile, fFullFilename) + " " + ok.Message());
      FileHandledInfo.encoding = fEncoding.encoding;
      FileHandledInfo.utf8 = fEncoding.encoding == TTextEncoding::kUtf8;
    }
    consumed = fDecoder.Decode(p + skip, bytes - skip, !fLastChunk, units, &offsets);
    n = units.size();
    if (fLastChunk) {
      cut = n;
      break;
    }
    cut = ChunkEnd(units.data(), n);
    if (cut > 0) break;
    // Nothing to end at: a chunk beyond the look-back is kept whole, a smaller one grows.
    if (n >= kTrimLookBack || !fReadTheWholeFile) {
      cut = n;
      break;
    }
    want *= 2;
  }
  fChunkStart = from + static_cast<int64_t>(skip);
  const int64_t end = fChunkStart + static_cast<int64_t>(cut < n ? static_cast<size_t>(offsets[cut]) : consumed);
  if (fReadTheWholeFile) {
    if (end <= from) return fail(FormatResource(R::CVCantReadFile, fFullFilename) + " It holds no whole character at " +
                                 std::to_string(from) + ".");
    s.Last_chunk_ended_at = fLastChunk ? size : end;
  }
  s.fReadThisChunk = end - fChunkStart;
  fLastChunk = fLastChunk && cut == n && fReadTheWholeFile;
  units.resize(cut);
  n = FinishText(units, cut);
  // The last chunk ends with a blank, so that its last word ends.
  if (fLastChunk) {
    units.push_back(u' ');
    ++n;
  }
  units.push_back(0);
  fBuffer = StartOfText = units.data();
  BufferDetails.ValidBufferCharacters = static_cast<int64_t>(n);
  return BuildCharKinds();
}

size_t TBufferProcessor::FinishText(std::vector<char16_t>& units, size_t n) {
  // A zero character would end the buffer early.
  for (size_t i = 0; i < n; ++i)
    if (units[i] == 0) units[i] = u' ';
  if (RequiringPrecomposedCharacters && n > 0) {
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
    const auto* src = reinterpret_cast<const UChar*>(units.data());
    if (U_SUCCESS(err) && unorm2_quickCheck(nfc, src, static_cast<int32_t>(n), &err) != UNORM_YES && U_SUCCESS(err)) {
      fScratch.resize(n + 16);
      err = U_ZERO_ERROR;
      int32_t got = unorm2_normalize(nfc, src, static_cast<int32_t>(n), reinterpret_cast<UChar*>(fScratch.data()),
                                     static_cast<int32_t>(fScratch.size()), &err);
      if (err == U_BUFFER_OVERFLOW_ERROR) {
        fScratch.resize(static_cast<size_t>(got) + 16);
        err = U_ZERO_ERROR;
        got = unorm2_normalize(nfc, src, static_cast<int32_t>(n), reinterpret_cast<UChar*>(fScratch.data()),
                               static_cast<int32_t>(fScratch.size()), &err);
      }
      if (U_SUCCESS(err)) {
        units.assign(fScratch.begin(), fScratch.begin() + got);
        n = static_cast<size_t>(got);
      }
    }
  }
  if (FileHandledInfo.html && n > 0) {
    LoadUserEntitiesOnce(GetUserReadWriteFolder());
    units.push_back(0);
    n = DecodeEntitiesInPlace(units.data(), n, GlobalEntityTable());
    units.resize(n);
  }
  return n;
}

bool TBufferProcessor::BuildCharKinds() {
  const size_t n = ValidBufferCharacters();
  fwchar_kinds.assign(n + 2, kKindEnd);
  GetStringTypeExNT2000(fBuffer, n, fwchar_kinds.data());
  fWCharKindsEnd = fwchar_kinds.data() + n + 1;
  if (RequiringPrecomposedCharacters) {
    SetZeroWidthJoinersToDefined(fBuffer, fwchar_kinds.data(), n);
    SetZeroWidthNonJoinersToDefinedAlpha(fBuffer, fwchar_kinds.data(), n);
  }
  return true;
}

void TBufferProcessor::SetBufferText(std::u16string_view text) {
  if (!fStream)
    fStream = std::make_unique<TMyMemoryStream>(this, fone_data_to_process, &StartReadingFrom, SpareBufferSize,
                                                fReadTheWholeFile, fMaxZipEntryBytes);
  std::vector<char16_t>& units = fStream->fUnicode_Buffer;
  units.assign(text.begin(), text.end());
  units.push_back(0);
  fBuffer = StartOfText = units.data();
  BufferDetails.ValidBufferCharacters = static_cast<int64_t>(text.size());
  fChunkStart = 0;
  fCharsBefore = 0;
  fLastChunk = false;
  BuildCharKinds();
}

// ---- chunk ends

size_t TBufferProcessor::ChunkEnd(const char16_t* text, size_t n) const {
  if (n < 2) return 0;
  // A control character, else a blank or control character; the next chunk starts with it.
  // A line break of CR LF stays whole.
  const auto whole_pair = [&](size_t c) { return c > 1 && text[c] == u'\n' && text[c - 1] == u'\r' ? c - 1 : c; };
  size_t c = LastCutPoint(text, n, kTrimLookBack, 31);
  if (c == 0) c = LastCutPoint(text, n, kTrimLookBack, 32);
  c = whole_pair(c);
  for (int round = 0; c > 0 && round < kEndRefinements; ++round) {
    const size_t open = OpenAt(text, c);
    if (open >= c) return c;
    // Back to a blank before what is open, else to its start.
    const size_t b = open > 0 ? LastCutPoint(text, open + 1, kTrimLookBack, 32) : 0;
    c = b > 0 ? whole_pair(b) : open;
  }
  return c > 0 && OpenAt(text, c) >= c ? c : 0;
}

size_t TBufferProcessor::OpenAt(const char16_t* text, size_t c) const {
  size_t open = c;
  const size_t span = ftag_clearing_max > 0 ? static_cast<size_t>(ftag_clearing_max) : 0;
  if (fTagHandler) open = std::min(open, fTagHandler->OpenMarkupStart(text, c, span));
  // A multi-word unit whose closing tag has not come.
  if (!ClusterTag.empty()) {
    const std::u16string_view tag = ClusterTag;
    const std::u16string closing = SameTagButSwitchedOff(tag);
    const std::u16string_view all(text, c);
    const size_t from = c > span + tag.size() ? c - span - tag.size() : 0;
    const size_t p = all.rfind(tag);
    if (p != std::u16string_view::npos && p >= from &&
        (closing.empty() || all.find(closing, p + tag.size()) == std::u16string_view::npos))
      open = std::min(open, p);
    open = std::min(open, PartialAtEnd(text, c, tag));
  }
  // An entity of an HTML text.
  if (FileHandledInfo.html) {
    for (size_t p = c; p > 0 && c - p < kEntitySpan;) {
      --p;
      const char16_t ch = text[p];
      if (ch == u';' || ch <= u' ') break;
      if (ch == u'&') {
        open = std::min(open, p);
        break;
      }
    }
  }
  // A sentence mark after the last letter: whether it ends a sentence depends on what follows.
  if (fTagHandler && fMarking_Text_Elements && fTagHandler->TextMarker(kSentenceEndMarker).auto_process) {
    size_t first_mark = c;
    for (size_t p = c; p > 0 && c - p < kTrimLookBack;) {
      --p;
      const char16_t ch = text[p];
      if (ch == u'>') {
        // Tags are passed over, as the sentence-end search passes over them.
        size_t lt = p;
        while (lt > 0 && p - lt < span && text[lt - 1] != u'<') --lt;
        if (lt > 0 && text[lt - 1] == u'<') {
          p = lt - 1;
          continue;
        }
      }
      if (IsLetter(ch)) break;
      if (IsPunct(ch)) first_mark = p;
    }
    open = std::min(open, first_mark);
  }
  return open;
}

}  // namespace corvane
