// The one-text concordance search.
#include "concordance/linevue_buffer_processor.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "concordance/concordance_line_positions.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

// Word positions of a horizon of left words to the left and right words to the right, kept
// inside 0..101 whatever the settings hold.
TSpanEnds CollocSpan(int32_t left, int32_t right) {
  TSpanEnds s;
  // A negative count is taken as 0, so the left end cannot pass the node.
  s.left = std::clamp(int32_t{NodePosition} - std::max(left, 0), kLowestSpanPosition, int32_t{NodePosition});
  s.right = std::clamp(int32_t{NodePosition} + std::max(right, 0), int32_t{NodePosition}, kHighestSpanPosition);
  return s;
}

// Element 0 of the setting is the left horizon and element 1 the right one.
TSpanEnds SpanOf(const TConcSettingsRec32& c, TRecArray<int16_t> f) { return CollocSpan(c.Get(f, 0), c.Get(f, 1)); }

TLineAssemblySettings AssemblySettings(const TConcSettingsRec32& c, const TTextsett_rec32& t) {
  TLineAssemblySettings s;
  s.fCharactersToSaveonDisk = c.Get(TConcSettingsRec32::CharactersPerLine);
  s.context_spans = SpanOf(c, TConcSettingsRec32::ContextHorizons);
  s.colloc_spans = SpanOf(c, TConcSettingsRec32::CollocHorizons);
  // Exclusion words are looked for in the context horizon, not in one of their own.
  if (c.Get(TConcSettingsRec32::ExclusionWanted) != 0) s.exclusion_spans = s.context_spans;
  // The pair counts as set only when both its opening and its closing are given.
  s.first_ignore_pair_set = t.IgnoreTagOpening(0) != 0 && t.IgnoreTagClosing(0) != 0;
  return s;
}

// Bytes the characters take in the text's form on disk.
int64_t EncodedBytes(const char16_t* from, const char16_t* to, const TFileHandledInfo& info) {
  // Two bytes for each UTF-16 unit and one for each code page character; what remains is counted
  // by the UTF-8 lengths, so a, é and € take 1 + 2 + 3 = 6.
  if (info.encoding == TTextEncoding::kUtf16LE || info.encoding == TTextEncoding::kUtf16BE) return 2 * (to - from);
  if (info.encoding == TTextEncoding::kCodePage) return to - from;
  int64_t n = 0;
  for (const char16_t* p = from; p < to; ++p) {
    const char16_t c = *p;
    if (c < 0x80) n += 1;
    else if (c < 0x800) n += 2;
    else if (c >= 0xD800 && c <= 0xDBFF && p + 1 < to && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      // A surrogate pair is one character of four bytes, so the second half is stepped over. A
      // lone half falls through to three.
      n += 4;
      ++p;
    } else n += 3;
  }
  return n;
}

}  // namespace

// Prepares one text's search, whose chunks then have to pass through ProcessAChunkOfFile in text
// order, because word totals and open text units carry over. Within a chunk each search word goes
// through SearchAndDo, and each hit through DoSearchFound, MakeLineOfHit and AcceptConcordanceLine
// into the shared list. Units still open after the last chunk get their sizes from
// FinishTextUnits.
TLinevueBufferProcessor::TLinevueBufferProcessor(TConcordanceList* list, const TLinevueSearchSetup& setup,
                                                 const TTextsett_rec32& textSettings,
                                                 const TChosenFileDetailsFullRec& file, TTextTagHandler* tags,
                                                 bool isFirstFile, TLinevueShowIndividualProgress progress)
    : TBufferProcessor(nullptr, textSettings, isFirstFile, false,
                       textSettings.Get(TTextsett_rec32::RequirePrecomposed), kListConcordance, file, tags, {}, {}),
      fList(list),
      fSetup(setup),
      fLinevueShowIndividualProgress(progress ? std::move(progress) : [](int32_t, std::u16string_view) {}),
      fAssembler(AssemblySettings(setup.conc_settings, textSettings), tags),
      fRandom(setup.random_seed) {
  const TConcSettingsRec32& c = fSetup.conc_settings;
  allowed_last_word_gap = c.Get(TConcSettingsRec32::HitSpacing);
  // A negative spacing turns the check off; 0 keeps it on and still refuses a second hit at the
  // same word number.
  Checking_avoid_hits_within_X_chars = allowed_last_word_gap >= 0;
  DoingSWsOneAtATime = setup.one_at_a_time;
  fCurrent_filenum = setup.current_filenum;
  fRandomising = setup.randomising;
  // A range below 1 would keep nothing and divide by zero: it keeps every hit.
  fRandomRange = std::max<int32_t>(1, setup.random_range & 0xFFFF);
  context_spans = SpanOf(c, TConcSettingsRec32::ContextHorizons);
  colloc_spans = SpanOf(c, TConcSettingsRec32::CollocHorizons);
  fWindowBreak = c.Get(TConcSettingsRec32::WindowBreak);
  fRequiring_all_context_words = setup.all_context_words_required;
  SetCharactersToSaveOnDisk(c.Get(TConcSettingsRec32::CharactersPerLine));
  if (fList != nullptr && fSetup.search_items != nullptr) {
    fList->fsearch_words_to_seek = std::max<int32_t>(1, fSetup.search_items->Count());
    // Counters are only lengthened, with new ones at 0, so counts already in the list go on
    // towards the limit.
    if (static_cast<int32_t>(fList->sws_found_counter.size()) < fSetup.search_items->Count())
      fList->sws_found_counter.resize(static_cast<size_t>(fSetup.search_items->Count()), 0);
  }
  // Rows below this belong to earlier texts. Unit sizes are matched by unit number, so stamping
  // must not go below it.
  fFirstRowOfText = fList != nullptr ? fList->Count() : 0;
}

// Stamps sizes into the list's rows, so the list has to outlive this object.
TLinevueBufferProcessor::~TLinevueBufferProcessor() { FinishTextUnits(); }

void TLinevueBufferProcessor::SetCharactersToSaveOnDisk(int32_t n) {
  // The assembler needs the same limit: it builds the line, while MakeLineOfHit cuts the stored
  // character count by this copy.
  fCharactersToSaveonDisk = std::max<int32_t>(0, n);
  fAssembler.SetCharactersToSaveOnDisk(fCharactersToSaveonDisk);
}

bool TLinevueBufferProcessor::SetupTheBuffer() {
  const bool ok = TBufferProcessor::SetupTheBuffer();
  // SearchAndDo counts accepted hits afresh from here.
  if (fSetup.search_items != nullptr) fSetup.search_items->ClearHits();
  // Passed to TagContextOfHit later, together with the section starts.
  Retaining_Section_Starts = BufferDetails.HasSectionTags || BufferDetails.HasMediaTags;
  Marking_IgnoreTags = TextSettings().IgnoreTagOpening(0) != 0 && TextSettings().IgnoreTagClosing(0) != 0;
  fSkipPunctuation = fSetup.conc_settings.Get(TConcSettingsRec32::SkipPunctuation) != 0;
  Removing_IgnoreTags = Retaining_TagFileTags = Removing_Punctuation = false;
  return ok;
}

void TLinevueBufferProcessor::HandleTextStatsAtEndOfBuffer(int32_t thisChunk, int32_t TotalChunksOfFile) {
  if (global_keeping_log && fList != nullptr)
    AddToLogFile("End of buffer " + std::to_string(thisChunk) + " of " + std::to_string(TotalChunksOfFile) +
                 ": hits so far = " + std::to_string(fList->Count()));
}

std::vector<TLinevueBufferProcessor::THit> TLinevueBufferProcessor::FindHits(const TSearchWordItems& items, int32_t sw,
                                                                             const char16_t* buffer,
                                                                             const TCharKind* kinds, size_t n,
                                                                             std::u16string_view upper) {
  std::vector<THit> hits;
  const TSearchWordRec* r = items.GetPtr(sw);
  if (r == nullptr || r->fBody.empty() || buffer == nullptr) return hits;
  // Offsets found here index the buffer and its kinds, so the folded text is used only when
  // folding kept the length; otherwise the buffer itself is searched.
  const std::u16string_view text =
      (r->fOptions & kSearchWordCaseSensitive) || upper.size() != n ? std::u16string_view(buffer, n) : upper;
  const std::u16string_view body = r->fBody;
  size_t taken = 0;  // hits do not overlap
  // Goes on from p + 1 and not from the end of the match, so a refused match does not hide one
  // that overlaps it.
  for (size_t p = text.find(body); p != std::u16string_view::npos; p = text.find(body, p + 1)) {
    if (p < taken) continue;
    // Hidden mark-up and text-unit markers are never hits.
    bool plain = true;
    // One hidden or marker character anywhere in the match refuses it.
    for (size_t k = p; k < p + body.size() && plain; ++k) plain = IsPlainKind(kinds[k]) && kinds[k] != kKindCutWord;
    if (!plain) continue;
    // A start or end that is not free has to lie on a word boundary, so a plain CAT is not found
    // in CATS.
    const bool startOK = r->fAnyStart || !items.IsWordCharBefore(text, p);
    const bool endOK = r->fAnyEnd || !items.IsWordCharAt(text, p + body.size());
    if (!startOK || !endOK) continue;
    // A free end takes in the rest of its word.
    size_t from = p, to = p + body.size();
    // Growth stops at the previous hit's end and at hidden mark-up. With both ends free, ANA in
    // BANANA grows from 1..4 to the whole word, and the second ANA at 3 is then passed over as
    // taken.
    if (r->fAnyStart)
      while (from > taken && items.IsWordCharBefore(text, from) && IsPlainKind(kinds[from - 1])) --from;
    if (r->fAnyEnd)
      while (to < n && items.IsWordCharAt(text, to) && IsPlainKind(kinds[to])) ++to;
    hits.push_back({static_cast<int64_t>(from), static_cast<int32_t>(to - from)});
    taken = to;
  }
  return hits;
}

bool TLinevueBufferProcessor::ProcessAChunkOfFile(int32_t filenum, int32_t /*chunknum*/, int32_t /*chunksToDo*/) {
  if (StopRequested()) {
    if (global_keeping_log)
      AddToLogFile("**** " + std::string(Res(R::CVPanicMode)) + " = " + std::to_string(GetPanicState()));
    return false;
  }
  // A negative file number together with a known line asks for that line to be rebuilt. The call
  // returns true either way, and success is told by fKnownLineRebuilt.
  if (filenum < 0 && fKnownLinevueEntryPtr != nullptr) {
    fKnownLineRebuilt = RebuildKnownLine();
    return true;
  }
  if (fList == nullptr) return false;
  const size_t n = ValidBufferCharacters();
  if (fSetup.search_items != nullptr && Buffer() != nullptr) {
    // Folded once per chunk and shared by all search words.
    std::u16string upper(Buffer(), n);
    corvane::Capitalise(static_cast<uint32_t>(TextSettings().Get(TTextsett_rec32::LCID)), upper);
    const int32_t words = fSetup.search_items->Count();
    // Has to come before the searches, as SetUnitStats looks up each hit among these ends.
    FindUnitEnds();
    // Marks the first row of this chunk, where the comparison with earlier search words begins.
    const int32_t c0 = fList->Count();
    const int32_t wanted = fSetup.conc_settings.Get(TConcSettingsRec32::EntriesWantedPerSw);
    for (int32_t i = 0; i < words; ++i) {
      if (GetPanicState() != kRunOn) break;
      if (fSetup.chosen_search_word >= 0 && i != fSetup.chosen_search_word) continue;
      Yield();
      if (words > 10 && fSetup.progress != nullptr)
        fSetup.progress->ProgressShortMessageOutOf(fSetup.search_items->GetPtr(i)->fTyped, i, words);
      // A word that has its full number of entries is not searched for again.
      if (fList->sws_found_counter[static_cast<size_t>(i)] >= wanted) continue;
      const int32_t c1 = fList->Count();
      // Each search word starts again at the chunk's beginning, so the spacing check must forget
      // the previous word's last hit; a negative number means there is none.
      last_hit_word_num = -1000;
      SearchAndDo(i, upper);
      // Compares this word's new rows with those of the words before it in the chunk, which the
      // spacing check inside one word cannot see.
      if (Checking_avoid_hits_within_X_chars && i > 0) RemoveHitsTooClose(c0, c1);
    }
    // Moved on only after the searches: hits before the chunk's first break still needed the state
    // the chunk began with.
    if (!fUnitEnds.empty()) fUnits = fUnitEnds.back().after;
    fUnitEnds.clear();
    StampEndedUnits();
  }
  // Words of this chunk, for the word numbers of the next.
  fWordsBefore += WordsBeforeInChunk(static_cast<int64_t>(n));
  // The cursors are offsets in the present buffer and mean nothing in the next one.
  fWordCursor = fWordsAtCursor = fByteCursor = fBytesAtCursor = 0;
  fPrevWordChar = false;
  return true;
}

void TLinevueBufferProcessor::SearchAndDo(int32_t sw, std::u16string_view upper) {
  for (const THit& h : FindHits(*fSetup.search_items, sw, Buffer(), Wchar_Kinds(), ValidBufferCharacters(), upper)) {
    // Rows already added stay in the list after a stop.
    if (StopRequested()) return;
    if (DoSearchFound(sw, h.position, h.length)) ++fSetup.search_items->GetPtr(sw)->fHits;
  }
}

int64_t TLinevueBufferProcessor::WordsBeforeInChunk(int64_t pos) {
  // Hits of one search word come in ascending order, so the cursor mostly moves forward and the
  // chunk is not recounted for each hit. A step back, as for the next search word, starts again
  // from 0.
  if (pos < fWordCursor) fWordCursor = fWordsAtCursor = 0, fPrevWordChar = false;
  const TCharKind* k = Wchar_Kinds();
  for (; fWordCursor < pos; ++fWordCursor) {
    const bool w = IsWordCharKind(k[fWordCursor]);
    // A word is counted at its first character. In "the cat sat", position 8 has two words before
    // it, so a hit there is the third.
    if (w && !fPrevWordChar) ++fWordsAtCursor;
    fPrevWordChar = w;
  }
  return fWordsAtCursor;
}

int64_t TLinevueBufferProcessor::BytesBeforeInChunk(int64_t pos) {
  if (pos < fByteCursor) fByteCursor = fBytesAtCursor = 0;
  // Adds only the stretch since the last call, in the encoding of the file, so the result is an
  // offset on disk and not in the buffer.
  fBytesAtCursor += EncodedBytes(Buffer() + fByteCursor, Buffer() + pos, FileHandledInfo);
  fByteCursor = pos;
  return fBytesAtCursor;
}

bool TLinevueBufferProcessor::DoSearchFound(int32_t sw, int64_t pos, int32_t length) {
  const int32_t wanted = fSetup.conc_settings.Get(TConcSettingsRec32::EntriesWantedPerSw);
  // Limit and random choice come before the costly building of the line.
  if (fList->EntriesWantedReached(wanted)) return false;
  // Keeps a hit when the draw is 0, so a range of 5 keeps about one in five and a range of 1 keeps
  // them all. The draws follow the seed, so the same hits in the same order give the same choice.
  if (fRandomising && std::uniform_int_distribution<int32_t>(0, fRandomRange - 1)(fRandom) != 0) return false;

  TLinevueEntryRec line = TLinevueEntryRec::Blank();
  // A failure while building is passed on as a runtime error with the search message in front; a
  // plain false only drops this hit.
  try {
    if (!MakeLineOfHit(sw, pos, length, line)) return false;
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string(Res(R::CVSearchCopyProblem)) + " " + e.what());
  }
  return AcceptConcordanceLine(line, sw);
}

// Fills in the line without touching the list, so a false at any step leaves no trace there. Later
// steps use what earlier ones stored: the unit places need the word number, and the context check
// needs the computed word positions.
bool TLinevueBufferProcessor::MakeLineOfHit(int32_t sw, int64_t pos, int32_t length, TLinevueEntryRec& line) {
  TLinevueEntryRecBase& b = line.base;
  b.ExtraLinevueEntryDatNum = TLinevueEntryRecBase::kExtraKind;
  const int64_t chunkStart = TagHandler() != nullptr ? TagHandler()->FileBytePos() : 0;
  b.byte_position = static_cast<uint32_t>(chunkStart + BytesBeforeInChunk(pos));
  b.byte_size_of_file = FileHandledInfo.file_size;
  const size_t n = ValidBufferCharacters();
  b.percent_of_file = n > 0 ? static_cast<float>(100.0 * static_cast<double>(pos) / static_cast<double>(n)) : 0.0f;
  b.has_percent = true;
  // One is added because the count covers the words before the hit, which makes the first word
  // number 1.
  b.word_num = static_cast<int32_t>(fWordsBefore + WordsBeforeInChunk(pos) + 1);
  b.filename_num_original = fCurrent_filenum;
  b.hit_characters = length;
  SetUnitStats(pos, b.word_num, b);

  TFoundHit hit;
  hit.position = pos;
  hit.length = length;
  const std::u16string& body = fSetup.search_items->GetPtr(sw)->fBody;
  hit.inner_spaces = static_cast<int32_t>(std::count(body.begin(), body.end(), u' '));
  TBuiltLine built;
  if (!fAssembler.BuildConcordanceLine(Buffer(), Wchar_Kinds(), n, hit, built)) return false;
  b.conc_line_chars = std::min<int32_t>(static_cast<int32_t>(built.text.size()), fCharactersToSaveonDisk);
  b.midpoint = static_cast<int16_t>(built.midpoint);
  // Fills the assembler's position array that ContextWordsSatisfied reads, so it has to run first.
  fAssembler.ComputeWordPositionsAroundHit(built.midpoint, built.extra_spaces, b.conc_line_chars, hit, line);
  // The text is moved only after its size was used; from here on it is read from the line.
  line.conc_line = std::move(built.text);
  if (!ContextWordsSatisfied(built, line)) return false;

  // Limited by both lengths, so the tag scan stays within the kinds that exist and the characters
  // that are kept.
  const int32_t kindsInLine = std::min<int32_t>(b.conc_line_chars, static_cast<int32_t>(fAssembler.ftemp_wchar_kinds.size()));
  fAssembler.CollectTagPositions(line.tag_positions_in_line, fAssembler.ftemp_wchar_kinds.data(), static_cast<size_t>(kindsInLine));
  TTagContextOfHit tagContext;
  b.tag_number_1_based = fAssembler.TagContextOfHit(line.tag_positions_in_line, built.midpoint, Retaining_Section_Starts,
                                                    &BufferDetails.SectionStarts, b.byte_position, tagContext);
  line.tag_context = tagContext.text;
  b.tag_context_distance_from_SW = tagContext.distance;
  // The place is stored in one byte, so larger values become 255.
  b.tag_context_sort_Ptrpos = static_cast<uint8_t>(std::clamp(tagContext.place, 0, 255));

  // With a gap of 5 and the last hit at word 100, a hit at 105 is refused and one at 106 kept.
  // Refused hits do not move the mark, as only AcceptConcordanceLine sets it.
  if (Checking_avoid_hits_within_X_chars && last_hit_word_num >= 0 && b.word_num - last_hit_word_num <= allowed_last_word_gap)
    return false;
  if (fLineFilter) {
    bool keep = false;
    try {
      // A filter that throws counts as a refusal, so the search goes on.
      keep = fLineFilter(line, U16(FullFilename()));
    } catch (...) {
      keep = false;
    }
    if (!keep) return false;
  }
  return true;
}

// Tests exclusion first, where one match refuses the line, then looks for the context words and
// stores those found in the line. Without either kind of word every line passes.
bool TLinevueBufferProcessor::ContextWordsSatisfied(const TBuiltLine& /*built*/, TLinevueEntryRec& line) {
  const TConcSettingsRec32& c = fSetup.conc_settings;
  const bool exclusion = c.Get(TConcSettingsRec32::ExclusionWanted) != 0 && fSetup.exclusion_items != nullptr &&
                         fSetup.exclusion_items->Count() > 0;
  const bool context = c.Get(TConcSettingsRec32::ContextWanted) != 0 && fSetup.context_items != nullptr &&
                       fSetup.context_items->Count() > 0;
  if (!exclusion && !context) return true;
  const auto& pos = fAssembler.fTempSortPositionsArray;
  const int32_t mid = line.base.midpoint;
  const std::u16string& text = line.conc_line;
  // The words of positions left..right (the node left out), narrowed at the window break.
  const auto window = [&](int32_t left, int32_t right) {
    // A barrier belongs to the gap after its word. One at two before the node leaves a single word
    // on the left, and one at the node itself leaves none on the right. Both walks go outwards
    // from the node, so the nearest break decides.
    if (fWindowBreak > 0) {
      for (int32_t p = NodePosition - 1; p >= left; --p)
        if (pos[static_cast<size_t>(p)].barrier >= fWindowBreak) {
          left = p + 1;
          break;
        }
      for (int32_t p = NodePosition; p <= right; ++p)
        if (pos[static_cast<size_t>(p)].barrier >= fWindowBreak) {
          right = p;
          break;
        }
    }
    std::vector<int32_t> words;
    // Positions without a word have length 0 and are passed over.
    for (int32_t p = left; p <= right; ++p)
      if (p != NodePosition && pos[static_cast<size_t>(p)].coll_length > 0) words.push_back(p);
    return words;
  };
  const auto wordAt = [&](int32_t p) {
    const TSortInfoRec& r = pos[static_cast<size_t>(p)];
    // Starts are relative to the midpoint and can lie outside the text; such a word is read as
    // empty.
    const int64_t from = int64_t{mid} + r.start_position;
    if (from < 0 || from >= static_cast<int64_t>(text.size())) return std::u16string();
    return text.substr(static_cast<size_t>(from), static_cast<size_t>(r.coll_length));
  };
  const auto matchesAny = [&](TSearchWordItems& items, const std::u16string& word, std::vector<bool>* found) {
    const TSearchBuffer b = items.Prepared(word);
    bool any = false;
    // Goes on after a match, because one word can satisfy several items and each has to be noted
    // in found.
    for (int32_t j = 0; j < items.Count(); ++j)
      if (items.Matches(j, b)) {
        any = true;
        if (found) (*found)[static_cast<size_t>(j)] = true;
      }
    return any;
  };
  if (exclusion) {
    const TSpanEnds span = context_spans;
    for (const int32_t p : window(span.left, span.right))
      if (matchesAny(*fSetup.exclusion_items, wordAt(p), nullptr)) return false;
  }
  if (!context) return true;
  std::vector<bool> found(static_cast<size_t>(fSetup.context_items->Count()), false);
  line.other_context_words.Clear();
  for (const int32_t p : window(context_spans.left, context_spans.right))
    if (matchesAny(*fSetup.context_items, wordAt(p), &found)) line.other_context_words.Add(pos[static_cast<size_t>(p)]);
  // When all are required, each item must have been met somewhere in the window, by whichever
  // word. Two items with only the first found fail here but pass when any one will do.
  const bool enough = fRequiring_all_context_words ? std::all_of(found.begin(), found.end(), [](bool f) { return f; })
                                                   : std::any_of(found.begin(), found.end(), [](bool f) { return f; });
  // A refused line keeps no context words from the attempt.
  if (!enough) line.other_context_words.Clear();
  return enough;
}

bool TLinevueBufferProcessor::AcceptConcordanceLine(TLinevueEntryRec& line, int32_t sw) {
  last_hit_word_num = line.base.word_num;
  int32_t& found = fList->sws_found_counter[static_cast<size_t>(sw)];
  ++found;
  // With a limit of 10, the eleventh hit raises the flag and is refused; SearchAndDo then leaves
  // it out of the word's hits.
  if (found > fSetup.conc_settings.Get(TConcSettingsRec32::EntriesWantedPerSw)) {
    fList->sw_limit_reached = true;
    return false;
  }
  line.base.sw_number = sw;
  line.base.textfile_date = fSetup.textfile_date;
  if (!line.tag_positions_in_line.Empty()) fList->fHasTagFileData = true;
  RecomputeTagSortNumbers(line);
  line.tag_positions_in_line.extrainfo.centre_sw_position = line.base.midpoint + line.base.Node().start_position;
  const std::u16string typed = fSetup.search_items->GetPtr(sw)->fTyped;
  // The line is moved into the list here, so everything that sets or reads it has to come before.
  const int32_t row = fList->AddLine(std::move(line));
  ++fHitsAdded;
  // The typed word becomes the row's category only when rows of different search words can meet in
  // the list.
  if (fSetup.search_items->Count() > 1 || DoingSWsOneAtATime)
    if (TConcordanceEntry* e = fList->At(row)) e->SetCategoryString(typed);
  fLinevueShowIndividualProgress(fList->Count(), typed);
  return true;
}

// Drops rows from c1 on that follow a row of c0..c1 too closely. It marks first and removes
// afterwards, so each new row is measured against all the earlier ones.
void TLinevueBufferProcessor::RemoveHitsTooClose(int32_t c0, int32_t c1) {
  const int32_t count = fList->Count();
  std::vector<bool> marked(static_cast<size_t>(std::max(count - c1, 0)), false);
  for (int32_t r = c0; r < c1; ++r) {
    const int32_t wr = fList->At(r)->fData.base.word_num;
    for (int32_t q = c1; q < count; ++q) {
      const int32_t d = fList->At(q)->fData.base.word_num - wr;
      // Only hits at or after the earlier one are dropped: with a gap of 5 and a row at word 100,
      // 103 goes and 98 stays.
      if (d >= 0 && d <= allowed_last_word_gap) marked[static_cast<size_t>(q - c1)] = true;
    }
  }
  // Runs from the end so that the indices still to be visited stay valid.
  for (int32_t q = count - 1; q >= c1; --q)
    if (marked[static_cast<size_t>(q - c1)]) {
      const int32_t sw = fList->At(q)->fData.base.sw_number;
      // Gives the entry back, so the word can still reach its full number later.
      if (sw >= 0 && sw < static_cast<int32_t>(fList->sws_found_counter.size()))
        --fList->sws_found_counter[static_cast<size_t>(sw)];
      fList->Remove(q);
      --fHitsAdded;
    }
}

}  // namespace corvane

namespace corvane {

// Finds the hit again from its byte position and renews the line's text, midpoint and tags. Word
// number and counts stay as stored. It returns false before changing the line when the place
// cannot be found or the line cannot be built.
bool TLinevueBufferProcessor::RebuildKnownLine() {
  TLinevueEntryRec& line = *fKnownLinevueEntryPtr;
  const int64_t chunkStart = TagHandler() != nullptr ? TagHandler()->FileBytePos() : StartReadingFrom;
  const int64_t want = KnownBytePosition - chunkStart;
  const size_t n = ValidBufferCharacters();
  if (want < 0 || Buffer() == nullptr) return false;
  // The character that starts at the known byte, a surrogate pair taken whole.
  size_t i = 0;
  int64_t bytes = 0;
  while (i < n && bytes < want) {
    const size_t step = Buffer()[i] >= 0xD800 && Buffer()[i] <= 0xDBFF && i + 1 < n ? 2 : 1;
    bytes += EncodedBytes(Buffer() + i, Buffer() + i + step, FileHandledInfo);
    i += step;
  }
  // The walk has to land exactly on the wanted byte. In UTF-8, é followed by x has characters
  // starting at bytes 0 and 2, so byte 1 is refused.
  if (bytes != want || i >= n || line.base.hit_characters <= 0) return false;
  TFoundHit hit;
  hit.position = static_cast<int64_t>(i);
  hit.length = line.base.hit_characters;
  if (fSetup.search_items != nullptr)
    if (const TSearchWordRec* r = fSetup.search_items->GetPtr(line.base.sw_number))
      hit.inner_spaces = static_cast<int32_t>(std::count(r->fBody.begin(), r->fBody.end(), u' '));
  TBuiltLine built;
  if (!fAssembler.BuildConcordanceLine(Buffer(), Wchar_Kinds(), n, hit, built)) return false;
  line.conc_line = std::move(built.text);
  line.base.midpoint = static_cast<int16_t>(built.midpoint);
  // The old tag positions refer to the old text and go before the new ones are collected.
  line.tag_positions_in_line.Clear();
  const size_t kindsInLine = std::min(line.conc_line.size(), fAssembler.ftemp_wchar_kinds.size());
  fAssembler.CollectTagPositions(line.tag_positions_in_line, fAssembler.ftemp_wchar_kinds.data(), kindsInLine);
  // A tag context the line already has is kept.
  if (line.tag_context.empty()) {
    TTagContextOfHit tagContext;
    fAssembler.TagContextOfHit(line.tag_positions_in_line, built.midpoint, Retaining_Section_Starts,
                               &BufferDetails.SectionStarts, line.base.byte_position, tagContext);
    line.tag_context = tagContext.text;
  }
  return true;
}

void TLinevueBufferProcessor::FindUnitEnds() {
  fUnitEnds.clear();
  // Works on a copy, so fUnits still tells how things stood at the chunk's start while hits are
  // being looked up.
  TUnitState st = fUnits;
  const TCharKind* kinds = Wchar_Kinds();
  const int64_t n = static_cast<int64_t>(ValidBufferCharacters());
  int64_t words = fWordsBefore;
  // Starts as false, as WordsBeforeInChunk does after each chunk, so both number words alike.
  bool prevWord = false;
  for (int64_t i = 0; i < n; ++i) {
    const TCharKind k = kinds[i];
    const bool w = IsWordCharKind(k);
    if (w && !prevWord) ++words;
    prevWord = w;
    if (!IsMarkerKind(k)) continue;
    // A break of level L (2 sentence .. 5 section) ends the open units of kinds 1 .. L - 1 that
    // hold a word, so a paragraph end also ends its last sentence, once.
    const int32_t ends = TConcordanceLineAssembler::BreakLevelOfKind(k & kKindKeptTagIndexMask) - 1;
    bool any = false;
    for (int32_t u = kUnitSentence; u <= ends; ++u) {
      const size_t ui = static_cast<size_t>(u);
      // A unit without words is not closed, so two breaks in a row count as one.
      if (words <= st.start[ui]) continue;
      // Sizes are stored in unit order, so unit u is at u - 1. A sentence begun after word 120 and
      // ended after word 134 has 14 words, and the next word, 135, has place 1.
      fUnitSizes[ui].push_back(static_cast<int32_t>(words - st.start[ui]));
      ++st.number[ui];
      st.start[ui] = words;
      any = true;
    }
    if (any) fUnitEnds.push_back({i, st});
  }
}

void TLinevueBufferProcessor::SetUnitStats(int64_t pos, int32_t word_num, TLinevueEntryRecBase& b) const {
  // Finds the first break at or after the hit; the one before it holds the state that applies.
  // With no earlier break in the chunk, the state from the chunk's start is used.
  auto it = std::upper_bound(fUnitEnds.begin(), fUnitEnds.end(), pos,
                             [](int64_t p, const TUnitEnd& e) { return p <= e.pos; });
  const TUnitState& st = it == fUnitEnds.begin() ? fUnits : std::prev(it)->after;
  for (int32_t k = kUnitSentence; k <= kUnitSection; ++k) {
    b.extras.SetUnitNumber(k, st.number[static_cast<size_t>(k)]);
    b.extras.SetPlaceInUnit(k, static_cast<int32_t>(word_num - st.start[static_cast<size_t>(k)]));
  }
}

// Gives sizes to hits whose units ended in this chunk. A hit is stored before the end of its unit
// is reached, so until then its size stays 0, meaning not yet known.
void TLinevueBufferProcessor::StampEndedUnits() {
  const int32_t count = fList->Count();
  int32_t stillPending = count;
  for (int32_t r = std::max(fPendingFrom, fFirstRowOfText); r < count; ++r) {
    TSearchStatsExtras& e = fList->At(r)->fData.base.extras;
    for (int32_t k = kUnitSentence; k <= kUnitSection; ++k) {
      const size_t ki = static_cast<size_t>(k);
      const int32_t u = e.UnitNumber(k);
      if (e.UnitSize(k) != 0) continue;
      // Units below the current number have ended: with number 4, units 1 to 3 have sizes and a
      // hit in unit 4 waits.
      if (u >= 1 && u < fUnits.number[ki]) e.SetUnitSize(k, fUnitSizes[ki][static_cast<size_t>(u - 1)]);
      else stillPending = std::min(stillPending, r);
    }
  }
  // The next chunk starts at the first row still waiting instead of going over the whole text
  // again.
  fPendingFrom = stillPending;
}

void TLinevueBufferProcessor::StampTextUnitEnd(int32_t k, int32_t unit, int32_t size) {
  if (!TSearchStatsExtras::ValidKind(k) || fList == nullptr) return;
  for (int32_t r = fList->Count() - 1; r >= fFirstRowOfText; --r) {
    TSearchStatsExtras& e = fList->At(r)->fData.base.extras;
    // Sizes already stamped are left alone.
    if (e.UnitNumber(k) == unit && e.UnitSize(k) == 0) e.SetUnitSize(k, size);
  }
}

void TLinevueBufferProcessor::FinishTextUnits() {
  // Only the first call works, so the destructor adds nothing after an earlier call.
  if (fUnitsFinished) return;
  fUnitsFinished = true;
  for (int32_t k = kUnitSentence; k <= kUnitSection; ++k) {
    const size_t ui = static_cast<size_t>(k);
    // The last unit has no break after it and takes the words left over: 500 words in all with a
    // start at 480 give 20. It relies on fWordsBefore covering the last chunk.
    if (fWordsBefore > fUnits.start[ui])
      StampTextUnitEnd(k, fUnits.number[ui], static_cast<int32_t>(fWordsBefore - fUnits.start[ui]));
  }
}

}  // namespace corvane
