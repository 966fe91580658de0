// The buffer processor: reads one text (a file or a zip entry) in chunks, decodes each chunk to a
// zero-terminated UTF-16 buffer with its character-kind array (charkinds.h), runs the text
// settings over both (selection, header, markers, tags, entities, in-word characters) and hands
// the chunk to the engine through ProcessAChunkOfFile. Engines derive their processors from it.
//
// Chunk seams: a chunk ends before a control character or blank (looked for in its last 10000
// characters), never inside a character, an open tag, marker, entity or multi-word unit, nor
// after a sentence mark whose sentence end is still undecided; the next chunk starts with the
// character where the chunk ended, at that character's exact byte offset in the file. So the
// chunks of a text, joined, are the text read as one chunk.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/charkinds.h"
#include "foundation/chosen_file_rec.h"
#include "foundation/mymemorystream.h"
#include "foundation/section_starts_list.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/textencoding.h"
#include "platform/settings/settingsrecords.h"

namespace corvane {

class TCorvaneholder;  // the engine's document: not owned, never used by this base

// Characters looked back over for a chunk's end.
inline constexpr size_t kTrimLookBack = 10000;
// Bytes read in part-reading mode by default.
inline constexpr int32_t kDefaultSpareBufferSize = 10000;
// Byte of the text settings whose Boolean splits numbers at their points and commas.
inline constexpr size_t kSplitNumbersAtSeparatorsAt = 1043;
// The kind of a character that HandleMiddleChars keeps inside its word.
inline constexpr TCharKind kKindInWord = kC1Defined;

// What was found about a text: the fields of a document's file-handled record.
struct TFileHandledInfo {
  int64_t file_size = 0;
  bool html = false;
  bool zipped = false;
  bool utf16 = false;
  uint8_t unwanted = kWantedNotKnown;  // TWantedState: kWantedMet, kWantedNotMet
  bool converted = false;              // decoded from UTF-8 or a code page into UTF-16 in memory
  bool utf8 = false;                   // UTF-8, with or without a signature
  bool utf8_signature = false;
  TTextEncoding encoding = TTextEncoding::kUtf8;
};

struct TBufferDetailsRec {
  bool HasMediaTags = false;
  bool HasSectionTags = false;
  int64_t ValidBufferCharacters = 0;
  TSectionStartsList SectionStarts;
  TTagsFoundArray Arr_OfTextMarkersFound{};
};

// What a text's set-up reads from the settings store. A run reads it once and hands it to the
// processor of each of its texts (SetSetupSettings): the values cannot change within a run.
struct TBufferSetupSettings {
  int32_t ignore_tags_span = 0;
  bool translating_tags = false;
  bool retaining_tagfile_tags = false;
  bool removing_unwanted_tagfile_tags = false;
  std::u16string end_of_header;
  std::u16string cluster_tag;
  bool selecting_at_all = false;
  std::vector<TSelectTextFile_RecW> selections;  // strings 1 .. kTextSelections, when selecting
  bool split_numbers_at_separators = false;      // of the stored text settings

  static TBufferSetupSettings Read();
};

using TOnUnicodeChangeEvent = std::function<void(bool NewIsUnicode)>;
using TUpdateAllFileHandledInfoEvent = std::function<void(const TFileHandledInfo& thisfile, bool first_file)>;

// ---- text-selection categories: strings 1-3, 4-6, 7-9, 10-12 and 13-15 are categories 1 to 5
int SelectionCategory(int i);
// Both numbers are in the same category (1 .. 5).
bool SameSelectionCategory(int a, int b);
// Entry [i][j] (1 .. 12) is set exactly when i and j share a category.
using TSelectionCompatibility = std::array<std::bitset<13>, 13>;
const TSelectionCompatibility& InitSelectionCompatibility();

// ---- in-word characters (docs/text-loading.md)
// Unless split_numbers, a point or comma between two digits becomes part of the number (kind
// kKindInWord): "3.50", "1,000".
void HandleMiddleCharsInNumbers(const char16_t* text, TCharKind* kinds, size_t n, bool split_numbers);
// A character of allowables between two letters becomes part of the word (kKindInWord): "don't",
// "well-known". With allowed_at_end one right after a letter and before a non-letter joins the
// word before it ("students'"); with allowed_at_start one after a non-letter and before a letter
// joins the word after it ("'tis"). Only plain kinds are looked at or changed.
void HandleMiddleChars(const char16_t* text, TCharKind* kinds, std::u16string_view allowables, size_t n,
                       bool allowed_at_end, bool allowed_at_start);
// Whether a text begins (after blanks and control characters) with "<html" or "<!DOCTYPE html"
// followed by ">" or a blank, in any case.
bool DetectHTML(const char16_t* text, size_t n);

class TBufferProcessor {
public:
  // The tag handler and the document are the caller's and must outlive the processor; either
  // may be nullptr (no mark-up work; the document is only kept for descendants).
  TBufferProcessor(TCorvaneholder* AWH, const TTextsett_rec32& ATextSettings, bool aIsFirstFile,
                   bool AMay_Save_CVbufferfile, bool ARequiringPrecomposedCharacters, int32_t AListType,
                   const TChosenFileDetailsFullRec& Adata_to_process, TTextTagHandler* ATagHandler,
                   TOnUnicodeChangeEvent AnOnChangeUnicodeSettingTo,
                   TUpdateAllFileHandledInfoEvent aOnUpdateAllFileHandledInfo);
  // Tells the file-handled callback, and detaches the tag handler from the buffer details.
  virtual ~TBufferProcessor();
  TBufferProcessor(const TBufferProcessor&) = delete;
  TBufferProcessor& operator=(const TBufferProcessor&) = delete;

  // The settings for the next file; false for an empty or unreadable text (FailureMessage says
  // why). Must be called before ReadAndProcess.
  virtual bool SetupTheBuffer();
  // Reads and processes the text; false when a chunk failed or the engine refused it.
  bool ReadAndProcess(int32_t fnum);

  // ---- hooks
  virtual bool AfterPreProcessing() { return true; }
  virtual void HandleTextStatsAtEndOfBuffer(int32_t /*thisChunk*/, int32_t /*TotalChunksOfFile*/) {}
  virtual bool ProcessAChunkOfFile(int32_t /*filenum*/, int32_t /*chunknum*/, int32_t /*chunksToDo*/) { return false; }

  // ---- stages, run in this order for each chunk (also callable on a buffer set by tests)
  bool DoPreTagPreProcessing(int32_t chunknum);
  bool PreProcessing(int64_t bytes_read, int32_t chunknum, int32_t chunksToDo);
  // Sets the unwanted flag of FileHandledInfo; always true.
  bool MeetsSelectionCriteria();
  // Blanks the header through the first end-of-header marker found (kinds kKindCutHeader); true
  // when one was found.
  bool CutHeader();
  void MarkClusterTags(std::u16string_view tag);

  // ---- operations the engines call inside their chunk handling
  // Every lower-case word (and the in-word characters between its letters) reads as cut.
  void CutLowerCaseWords();
  void CutUpperCaseWords() {}
  // Upper-cases the buffer by the text language (one unit for one unit).
  void Capitalise();
  void HandleAllowables();
  // Stores selection string i (1 .. 28); ignored when its search text is empty.
  void SetSelectionString(int i, const TSelectTextFile_RecW& rec);
  // The set-up settings of the run (nullptr: SetupTheBuffer reads them itself). They must
  // outlive the processor.
  void SetSetupSettings(const TBufferSetupSettings* settings) { fSetupSettings = settings; }

  // ---- preparing a text on a thread of its own (the run's thread hands it on later)
  // While on, the processor calls no yield hook and writes no run state: yields and header cuts
  // are counted for the run's thread to make (TakeYieldsOwed, TakeHeaderCutsOwed), the jump
  // position of a chunk is only kept (LowestJumpTo), and an HTML text is refused
  // (NeedsRunThread), as its entities may first have to be loaded from the user's folder.
  void SetPreparingAhead(bool on) { fPreparingAhead = on; }
  bool PreparingAhead() const { return fPreparingAhead; }
  // The yield hook, or one more yield owed while preparing ahead.
  void Yield();
  int32_t TakeYieldsOwed();
  int32_t TakeHeaderCutsOwed();
  // The jump position handed to the engine with the last chunk (Global_LowestJumpTo).
  int64_t LowestJumpTo() const { return fLowestJumpTo; }
  // A text prepared ahead that must be read on the run's thread after all.
  bool NeedsRunThread() const { return fNeedsRunThread; }
  // Whether the last chunk was loaded and pre-processed.
  bool ChunkPrepared() const { return fChunkPrepared; }

  // ---- properties
  char16_t* Buffer() { return fBuffer; }
  const char16_t* Buffer() const { return fBuffer; }
  size_t ValidBufferCharacters() const { return static_cast<size_t>(BufferDetails.ValidBufferCharacters); }
  TCharKind* Wchar_Kinds() { return fwchar_kinds.data(); }
  const std::vector<TCharKind>& WChar_Kinds_Start() const { return fwchar_kinds; }
  TCharKind* WChar_Kinds_End() { return fWCharKindsEnd; }
  TCharKind* GetWChar_Kinds_Start() { return fwchar_kinds.data(); }
  const std::string& FullFilename() const { return fFullFilename; }
  const TChosenFileDetailsFullRec& OneDataToProcess() const { return fone_data_to_process; }
  bool ReadTheWholeFile() const { return fReadTheWholeFile; }
  void SetReadTheWholeFile(bool on) { fReadTheWholeFile = on; }
  bool Marking_Text_Elements() const { return fMarking_Text_Elements; }
  void SetMarking_Text_Elements(bool on) { fMarking_Text_Elements = on; }
  int32_t TagClearingMax() const { return ftag_clearing_max; }
  void SetTagClearingMax(int32_t n) { ftag_clearing_max = n; }
  TTextTagHandler* TagHandler() const { return fTagHandler; }
  int32_t ThisList() const { return fThis_List; }
  TCorvaneholder* WH() const { return fWH; }
  const TTextsett_rec32& TextSettings() const { return fTextSettings; }
  // The reason the last SetupTheBuffer or ReadAndProcess failed ("" when it did not).
  const std::string& FailureMessage() const { return fFailureMessage; }

  // Chunk size in bytes (default 0x200000; at least 4) and the largest zip entry read.
  void SetChunkSize(size_t bytes) { fChunkSize = bytes < 4 ? 4 : bytes; }
  size_t ChunkSize() const { return fChunkSize; }
  void SetMaxZipEntryBytes(int64_t bytes) { fMaxZipEntryBytes = bytes; }
  // The text's encoding when the caller knows it already (part-reads of a text read before).
  void SetKnownEncoding(const TEncodingGuess& g);
  const TEncodingGuess& Encoding() const { return fEncoding; }
  // Sets the buffer to a text of the caller's (tests, re-processing): kinds built, one chunk.
  void SetBufferText(std::u16string_view text);

  // ---- fields the engines read or set
  TFileHandledInfo FileHandledInfo;
  TBufferDetailsRec BufferDetails;
  bool IsFirstFile = false;
  bool LittleEndian = false;  // the text was UTF-16 big-endian and had to be swapped
  bool RequiringPrecomposedCharacters = false;
  bool PleaseConvertTheFileToUnicode = false;  // never set: texts are decoded in memory
  bool VESTIGIAL_May_Save_CVbufferfile = false;
  bool has_CVBufferFile = false;
  uint32_t fTextSignature = 0;    // the first 4 bytes of the text
  int32_t fChunksToDo = 0;        // chunks still expected, counted from 0
  int32_t fHeaderLengthInChars = 0;
  int64_t KnownBytePosition = 0;
  uint32_t FileSignatureBytes = 0;  // bytes of the byte-order mark skipped (2 or 3), else 0
  int32_t SpareBufferSize = kDefaultSpareBufferSize;
  int64_t StartReadingFrom = 0;     // part-reading: file offset to read from
  bool Retaining_TagFileTags = false, Retaining_Section_Starts = false, Compacting_Text = false,
       Clearing_All_Control_Chars = false, Cutting_Header = false, Marking_IgnoreTags = false,
       Removing_unwanted_TagFile_Tags = false, Removing_IgnoreTags = false, Translating_Tags = false,
       Clearing_Excess_Spaces = false, Removing_Punctuation = false;
  std::u16string wide_allowables;  // characters allowed inside words
  std::optional<bool> fSplitNumbersAtSeparators;  // read from the settings once per text
  std::u16string End_Of_Header;    // end-of-header markers, separated by ";"
  std::u16string ClusterTag;       // the tag that joins multi-word units ("" none)
  bool fCheckingBetween = false;   // selection strings in use
  bool fHandlingOnlyPartsOfTexts = false;

protected:
  // Whether the run makes a word list (the order of the kept-tag passes depends on it).
  virtual bool MakingWordList() const;

  bool ProcessChunk(int32_t chunknum, int32_t filenum);
  // Loads, decodes and cuts chunk chunknum; builds the buffer and kinds.
  bool PrepareChunk(int32_t chunknum);
  bool BuildCharKinds();
  // The end of a chunk of n decoded characters: a position in 1 .. n - 1, or 0 when there is none.
  size_t ChunkEnd(const char16_t* text, size_t n) const;
  // The earliest start of mark-up, a multi-word unit, an entity or an undecided sentence end
  // that is still open at c.
  size_t OpenAt(const char16_t* text, size_t c) const;
  TStatus DetectEncoding(const uint8_t* bytes, size_t n, bool prefix);
  // Folds to precomposed characters, replaces entities, blanks zeros; answers the new length.
  size_t FinishText(std::vector<char16_t>& units, size_t n);
  // The part of this chunk that lies in a header found before it.
  void BlankHeaderInChunk();
  // The start of the text (first up to kDefaultChunkSize bytes) for the selection strings and
  // the header when chunks are smaller than that.
  bool NeedFirstWindow() const;
  bool BuildFirstWindow();

  TCorvaneholder* fWH = nullptr;
  TTextsett_rec32 fTextSettings;
  TChosenFileDetailsFullRec fone_data_to_process;
  std::vector<TCharKind> fwchar_kinds;
  TCharKind* fWCharKindsEnd = nullptr;
  std::array<TSelectTextFile_RecW, TTextTagHandler::kWithinContexts> ftext_select_atall_W{};
  int32_t fThis_List = 0;
  bool fMarking_Text_Elements = true;
  bool file_analysed = false;
  bool fReadTheWholeFile = true;
  char16_t* fBuffer = nullptr;
  char16_t* StartOfText = nullptr;
  int32_t ftag_clearing_max = 0;
  std::string fFullFilename;
  TTextTagHandler* fTagHandler = nullptr;
  TOnUnicodeChangeEvent OnChangeUnicodeSettingTo;
  TUpdateAllFileHandledInfoEvent fOnUpdateAllFileHandledInfo;

private:
  size_t fChunkSize = kDefaultChunkSize;
  int64_t fMaxZipEntryBytes = kDefaultMaxZipEntryBytes;
  std::string fFailureMessage;
  std::unique_ptr<TMyMemoryStream> fStream;
  const TBufferSetupSettings* fSetupSettings = nullptr;
  TTextDecoder fDecoder;
  TEncodingGuess fEncoding;
  bool fEncodingKnown = false;
  bool fAsciiSoFar = false;   // every byte so far was ASCII: UTF-8 or the code page is still open
  bool fLastChunk = false;
  int64_t fChunkStart = 0;    // file offset of the chunk's first character
  int64_t fCharsBefore = 0;   // characters of the text in the chunks before this one
  int64_t fHeaderEndChar = -1;  // the header found covers characters [0, this) of the text
  // The first window: its text and kinds.
  std::vector<char16_t> fWindow;
  std::vector<TCharKind> fWindowKinds;
  std::vector<char16_t> fScratch;
  // The stream SetupTheBuffer measured, kept for ReadAndProcess (the file is opened once), with
  // the reading settings it was made for.
  std::unique_ptr<TMyMemoryStream> fMeasuredStream;
  bool fMeasuredWhole = true;
  int32_t fMeasuredSpare = 0;
  int64_t fMeasuredMaxZip = 0;
  bool fPreparingAhead = false;
  bool fNeedsRunThread = false;
  bool fChunkPrepared = false;
  int32_t fYieldsOwed = 0;
  int32_t fHeaderCutsOwed = 0;
  int64_t fLowestJumpTo = 0;
};

}  // namespace corvane
