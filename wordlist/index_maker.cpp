// Making an index from texts.
#include "wordlist/index_maker.h"

#include <algorithm>
#include <limits>

#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/lemmakinds.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/textcalls.h"
#include "wordlist/tokeniser.h"
#include "wordlist/wordlistbufferprocessor.h"

namespace corvane {

namespace {

// The word-list processor, which capitalises each chunk and counts it in the tree, then hands
// the same chunk on for the index.
class TIndexBufferProcessor : public TWordlistBufferProcessor {
public:
  using TOnChunk = std::function<bool(TBufferProcessor&)>;
  TIndexBufferProcessor(TWordlistTree* tree, const TTextsett_rec32& text_settings, bool is_first_file,
                        const TChosenFileDetailsFullRec& file, TTextTagHandler* tags, TOnChunk on_chunk)
      : TWordlistBufferProcessor(tree, text_settings, is_first_file, file, tags, kListIndex),
        fOnChunk(std::move(on_chunk)) {}

  bool ProcessAChunkOfFile(int32_t filenum, int32_t chunknum, int32_t chunksToDo) override {
    // The base call comes first because the token step reads the buffer and character kinds it has
    // prepared. If it fails, the chunk is not tokenised, and a false from fOnChunk goes back to
    // the reader as a failed chunk.
    return TWordlistBufferProcessor::ProcessAChunkOfFile(filenum, chunknum, chunksToDo) && fOnChunk(*this);
  }

private:
  TOnChunk fOnChunk;
};

// The bytes a unit of the text took in its file.
int64_t UnitBytes(char16_t c, TTextEncoding encoding) {
  // A surrogate counts 2 in UTF-8 because its pair takes 4 bytes together. So U+00E9 gives 2,
  // U+20AC gives 3, and a character above U+FFFF gives 2 + 2.
  switch (encoding) {
    case TTextEncoding::kUtf16LE:
    case TTextEncoding::kUtf16BE: return 2;
    case TTextEncoding::kUtf8: return c < 0x80 ? 1 : c < 0x800 ? 2 : (c >= 0xD800 && c <= 0xDFFF) ? 2 : 3;
    default: return 1;
  }
}

// These are bits 0 to 2 of the marker byte, in the order the stored token expects: shifted by
// kTokenMarkerShift (28) they become bits 28, 29 and 30, so kMarkerUnit, 4, lands on
// kTokenEndsUnit.
constexpr uint8_t kMarkerPunctuation = 1, kMarkerSentence = 2, kMarkerUnit = 4;

}  // namespace

// The tree settings are worked out once and serve both the statistics tree and the cutting in
// Tokenised, so the two apply the same limits and stop list.
TIndexMaker::TIndexMaker(TIndexHandler& index, TTextTagHandler* tags, const TTextsett_rec32& text_settings,
                         const TWordlist_settings_rec& wordlist_settings, bool uses_stoplist, int32_t tool)
    : fIndex(index),
      fTags(tags),
      fTextSettings(text_settings),
      fTreeSettings(TWordlistTreeSettings::From(text_settings, wordlist_settings, uses_stoplist, tool)) {}

TIndexMaker::~TIndexMaker() = default;

// Appends to fPending and leaves the index alone. fRunning, fChunkByte and fPending carry over
// from one chunk of a text to the next, so chunks must come in file order. False means a stop was
// requested.
bool TIndexMaker::Tokenised(TBufferProcessor& p) {
  const char16_t* buffer = p.Buffer();
  const TCharKind* kinds = p.Wchar_Kinds();
  const size_t n = p.ValidBufferCharacters();
  const TTextEncoding encoding = p.Encoding().encoding;
  // Byte positions: exact from the tag handler when there is one, else counted unit by unit.
  if (p.TagHandler() != nullptr) fChunkByte = p.TagHandler()->FileBytePos();
  size_t unit = 0;
  int64_t bytes = fChunkByte;
  // Walks forward from the last position asked for, so each unit is measured once per chunk. Calls
  // must therefore come with positions that do not go back. In UTF-8 "né a", the "a" at unit 3
  // gets fChunkByte + 4.
  const auto bytesAt = [&](size_t to) {
    for (; unit < to; ++unit) bytes += UnitBytes(buffer[unit], encoding);
    return bytes;
  };
  const TWordlistTreeSettings& s = fTreeSettings;
  std::u16string scratch, cut;
  size_t pos = 0;
  TRawToken t;
  while (NextToken(kinds, n, pos, t)) {
    if (t.marker != 0) {
      // An end marker marks the token it follows, whether or not a blank stands between them.
      const bool end = (t.marker - kFirstTextUnitMarker) % 2 == 1;
      if (end && !fPending.empty()) fPending.back().marker |= t.marker == kSentenceEndMarker ? kMarkerSentence : kMarkerUnit;
      continue;
    }
    if (StopRequested()) return false;
    std::u16string_view token(buffer + t.start, t.end - t.start);
    // Hidden characters are left out of the word, but t.start still gives its byte position. The
    // token is then a view into scratch, which must stay unchanged until the word is copied into
    // fPending.
    if (t.hidden_chars > 0) {
      scratch.clear();
      for (size_t i = t.start; i < t.end; ++i)
        if (kinds[i] != kKindHidden) scratch.push_back(buffer[i]);
      token = scratch;
    }
    const int32_t len = t.Length();
    // The number is taken before the filters. A stop-listed word keeps its number and leaves a
    // gap, while a word that is too short gives it back. With "the" stop-listed and a minimum
    // length of 2, "the cat a sat" numbers cat 2 and sat 3.
    ++fRunning;
    if (s.continuous_stoplist && FoundInTheList(s.stoplist_tool, token, true, kStopList) != nullptr) continue;
    std::u16string_view word = token;
    // Done after the stop list, so the list is asked about the number itself. From here on all
    // such numbers share the one word "#".
    if (t.is_number && !s.numbers_included) word = u"#";
    // The length is the token's own, so a number is measured before it became "#". The test for
    // zero also holds when the minimum is set to 0 or less.
    if (len < s.min_word_length || len <= 0) {
      --fRunning;
      continue;
    }
    std::u16string_view tag;
    if (t.tag_chars > 0 && !word.empty() && word.front() == u'<') {
      // The search runs from the end so that several leading tags come off together: "<w><b>CAT"
      // gives the tag "<w><b>" and the word "CAT". Without a closing bracket the token stays
      // whole.
      const size_t close = word.rfind(u'>');
      if (close != std::u16string_view::npos) {
        tag = word.substr(0, close + 1);
        word = word.substr(close + 1);
        fTextsHaveTags = true;
      }
    }
    // The "+" counts towards the limit: with a maximum of 5, "ELEPHANT" becomes "ELEP+". The test
    // for at least 1 keeps the length given to substr from going below zero.
    if (len > s.max_word_length && !s.exact_word_length && s.max_word_length >= 1 &&
        word.size() > static_cast<size_t>(s.max_word_length)) {
      cut.assign(word.substr(0, static_cast<size_t>(s.max_word_length - 1)));
      cut.push_back(u'+');
      word = cut;
    }
    // Treatment 3 drops untagged words, but not until some tag has been met; the flag then stays
    // set for later texts. A word dropped here has already used up its running number. Treatment 2
    // indexes the tag in place of the word.
    if (s.tag_treatment == 3 && fTextsHaveTags && (tag.empty() || t.tag_chars == 0 || t.tag_number == 0)) continue;
    if (s.tag_treatment == 2 && !tag.empty()) word = tag;
    // The word is copied because its view points into the chunk buffer, scratch or cut, which are
    // reused. The marker starts with the punctuation bit at most; the sentence and unit bits are
    // added when an end marker follows.
    fPending.push_back({std::u16string(word), t.ends_at_punct ? kMarkerPunctuation : uint8_t{0}, fRunning,
                        bytesAt(t.start)});
    if ((fPending.size() & 255) == 0) MyYieldProcess();
  }
  // Measures the rest of the chunk, including what follows its last token, so that the next chunk
  // starts at the right byte.
  if (p.TagHandler() == nullptr) fChunkByte = bytesAt(n);
  return true;
}

// True means the text is in the index. A false has three causes, told apart by the members: a stop
// sets Stopped, an unreadable file goes into BadFiles, and a refusal by the index sets LastError,
// which ends the run in MakeIndex.
bool TIndexMaker::MadeOneText(int32_t number, bool first, const TChosenFileDetailsFullRec& file) {
  fTree->StartText(number, file.size);
  fPending.clear();
  const int32_t start = fIndex.LastRunningWord();
  fRunning = start;
  // The value -1 marks a text with no chunk seen yet. The first chunk replaces it with the
  // encoding's mark_size, so positions count from the start of the file, mark included.
  fChunkByte = -1;
  TIndexBufferProcessor p(fTree.get(), fTextSettings, first, file, fTags, [this](TBufferProcessor& bp) {
    if (fChunkByte < 0) fChunkByte = static_cast<int64_t>(bp.Encoding().mark_size);
    return Tokenised(bp);
  });
  p.SetSetupSettings(&fSetupSettings);
  p.SetCutLowCase(fCutLowCase);
  if (ChunkSize > 0) p.SetChunkSize(ChunkSize);
  bool ok = p.SetupTheBuffer();
  if (ok) {
    p.Retaining_Section_Starts = fTags != nullptr && fTags->HasSectionTags();
    ok = p.ReadAndProcess(number);
  }
  // Tested before the failure is judged: a stop also makes the reading fail, and without this the
  // text would be reported as a bad file.
  if (StopRequested()) {
    Stopped = true;
    ok = false;
  }
  fTree->FinishText(p.FileHandledInfo.file_size);
  if (!ok) {
    fPending.clear();
    if (!Stopped) {
      std::string why = p.FailureMessage();
      if (why.empty()) why = FormatResource(R::CVCantReadFile, file.FullFilename());
      BadFiles.push_back(file.FullFilename());
      if (OnBadFile) OnBadFile(file, why);
    }
    return false;
  }
  // The index is first changed here, after the whole text has been read. The starting number was
  // saved before reading because fRunning has moved on since.
  fIndex.SetRunningWordsAtFileStart(start);
  for (const TPendingToken& t : fPending) {
    if (!fIndex.HandleAWord(t.word, t.marker, t.running_word, t.byte_position, number)) {
      LastError = fIndex.LastError();
      return false;
    }
  }
  fPending.clear();
  fIndex.EndOfText(number, &p.BufferDetails.SectionStarts);
  if (fIndex.fStats != nullptr) {
    TOne_text_stats_rec rec = fTree->ftemp_stats;
    rec.textual_date = file.textual_date;
    rec.filename = U16(file.FullFilename());
    fIndex.fStats->AddEntry(rec);
  }
  ++TextsRead;
  return true;
}

bool TIndexMaker::MakeIndex(const std::vector<TChosenFileDetailsFullRec>& files) {
  LastError.clear();
  BadFiles.clear();
  Notes.clear();
  Stopped = false;
  TextsRead = 0;
  const std::string what(Res(R::CVIndex));
  if (files.empty()) {
    LastError = FormatResource(R::CVProblemMakingX, what, "no texts");
    return false;
  }
  if (!fIndex.LoadedTheFiles() || !fIndex.ReadyToStartComputing() || fIndex.fIndexMode == kIndexReadOnly) {
    LastError = FormatResource(R::CVProblemMakingX, what, fIndex.fFilename) + " " + fIndex.LastError();
    return false;
  }
  // Clears a stop left from an earlier run, which would otherwise end the loop before its first
  // text.
  SetPanicState(kRunOn);
  fSetupSettings = TBufferSetupSettings::Read();
  fCutLowCase = GetCutLowCase();
  fTree = std::make_unique<TWordlistTree>(nullptr, fTags, fTreeSettings, std::vector<int64_t>{});
  const int32_t before = fIndex.TextsInIndex();
  const int32_t n = static_cast<int32_t>(files.size());
  int32_t done = 0;
  // The number follows the texts read, not the files tried, so an unreadable file leaves no gap:
  // with 3 texts in the index and the second of three files bad, the others become 4 and 5. Failed
  // files still count in done, so done falls short of n when a stop or an index error ends the
  // loop with files left.
  for (int32_t i = 0; i < n && GetPanicState() == kRunOn && LastError.empty(); ++i, ++done)
    MadeOneText(before + TextsRead + 1, i == 0, files[static_cast<size_t>(i)]);
  const std::string where = BadFiles.empty() ? files.front().FullFilename() : BadFiles.back();
  if (!LastError.empty()) {
    LastError = FormatResource(R::CVProblemMakingX, what, where) + " " + LastError;
    fTree.reset();
    return false;
  }
  // A milder stop with at least one text read passes this test; the run is then completed and the
  // notes say how far it got.
  if (GetPanicState() >= kStopNow || TextsRead == 0) {
    if (GetPanicState() >= kStopNow) Stopped = true;
    LastError = FormatResource(R::CVProblemMakingX, what, where) +
                (Stopped ? " " + std::string(Res(R::CVStopped)) + "." : std::string());
    fTree.reset();
    return false;
  }
  if (TCVStatsList* stats = fIndex.fStats) {
    TOne_text_stats_rec overall = fTree->CompletedOverallStats();
    // Equal counts mean that the rows are all from this run, so its overall row can replace the
    // old one, keeping the file name. With 3 texts held and 2 added, 5 is not 2 and the rows are
    // merged.
    if (stats->Count() == TextsRead) {
      overall.filename = stats->Overall_stats.filename;
      stats->Overall_stats = overall;
    } else {
      // The texts added join the overall row of those the index held.
      TCVStatsList added(nullptr, stats->Signature());
      added.Overall_stats = overall;
      // Clamped before narrowing, so that a basis of 40000 becomes 32767 instead of wrapping to a
      // negative number.
      const auto basis = static_cast<int16_t>(std::clamp<int32_t>(stats->Overall_stats.sttr_basis, INT16_MIN, INT16_MAX));
      const auto basisAdded = static_cast<int16_t>(std::clamp<int32_t>(overall.sttr_basis, INT16_MIN, INT16_MAX));
      stats->MergeWith(added, fIndex.overall_index_types, basis, basisAdded);
    }
    stats->ComputeTotalWordStats();
    // The number of types comes from the index, since a word found in both old and new texts must
    // count once.
    stats->SetOverallEntries(fIndex.overall_index_types);
  }
  Notes.push_back(U16(FormatResource(R::CVBasedOnNmanyFiles, TextsRead)));
  Notes.push_back(U16(what));
  if (done < n) {
    Stopped = true;
    Notes.push_back(U16(std::string(Res(R::CVStopped)) + ": " + std::to_string(done) + " / " + std::to_string(n)));
  }
  fTree.reset();
  return true;
}

}  // namespace corvane
