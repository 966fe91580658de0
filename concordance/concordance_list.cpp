// The concordance list: lines, words at positions, highlighting, cells and passes.
#include "concordance/concordance_list.h"

#include <algorithm>
#include <cmath>

#include <unicode/uchar.h>

#include "concordance/concordance_line_positions.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbaseholder.h"
#include "foundation/tag_lists.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

// Holds the lines of a concordance and answers for them: words at positions, texts re-read from
// disk, highlight counts, grid cells, searches, stop-list deletions and merging. WordAtPosition is
// the base of the highlighting: HighlightCount calls it over a span and stores the result with the
// line, where BuildSegments picks it up for drawing. Numeric cells go from DrawgridDataRec through
// NumericalData to UnitShare. The document link may be null, and the members that use it then fall
// back to the list's own settings, empty results or fixed defaults. Stored highlight counts stay
// until ClearHighlightCollocFreqs runs, so a new collocate has to be followed by it.
bool IsLetterOrDigit(char16_t c) { return u_isalnum(c) != 0; }

TConcordanceEntry* AsLine(TCVBaseListObject* e) { return dynamic_cast<TConcordanceEntry*>(e); }

}  // namespace

int32_t SortSpanFromSort(int32_t code) {
  return code >= 0 && code <= TConcordanceList::kSortLastWordPosition ? kFirstFixedPosition + code
                                                                      : kHighestSpanPosition;
}

TConcordanceList::TConcordanceList(TCVBaseHolder* holder, TConcordanceDocumentLink* document, int32_t gridKind,
                                   int32_t listType, int32_t signature, TEntryFactory entries)
    : TCVBaseLemmaMatchCapableList(holder, std::move(entries), signature, listType, gridKind),
      fDocument(document),
      fOwnSettings(DefaultConcSettings()) {
  last_LinevueEntryRec = TLinevueEntryRec::Blank();
  SetVersionNumber(kListVersion);
  // A virtual call made in a constructor runs this class's version, even when the object being
  // built belongs to a derived class with its own override.
  SetSortSettingsToDefault(false);
}

TConcordanceList::~TConcordanceList() = default;

// The document is asked on each call, and one that answers null for its settings also leads to the
// list's own copy. The reference should not be held across SetDocument, because the next call may
// answer another record.
TConcSettingsRec32& TConcordanceList::Settings() {
  TConcSettingsRec32* s = fDocument ? fDocument->ConcSettings() : nullptr;
  return s ? *s : fOwnSettings;
}

const TConcSettingsRec32& TConcordanceList::Settings() const {
  TConcSettingsRec32* s = fDocument ? fDocument->ConcSettings() : nullptr;
  return s ? *s : fOwnSettings;
}

std::u16string TConcordanceList::SourceTextName(const TConcordanceEntry& line) const {
  const TLinevueFilenamelist* texts = SourceTexts();
  // Original text numbers count from 1 and the filename list is indexed from 0, hence the
  // subtraction; line number 1 asks for entry 0.
  return texts ? texts->GetFullFilename(line.fData.base.filename_num_original - 1, true) : std::u16string();
}

// --- Lines ---

int32_t TConcordanceList::Add(std::unique_ptr<TCVBaseListObject> entry) {
  // The entry is inspected before the move below empties the pointer. fFattest_hit grows here and
  // is not lowered when a line is removed, so it is an upper bound that DisplayTextOfLine passes
  // on when it blanks nodes.
  if (const TConcordanceEntry* line = AsLine(entry.get()))
    fFattest_hit = std::max(fFattest_hit, line->fData.base.hit_characters);
  return TCVBaseLemmaMatchCapableList::Add(std::move(entry));
}

int32_t TConcordanceList::AddLine(TLinevueEntryRec line) {
  return Add(std::make_unique<TConcordanceEntry>(this, std::move(line)));
}

void TConcordanceList::Remove(int32_t index) {
  if (index == last_LinevueEntry) last_LinevueEntry = -1;
  TCVBaseLemmaMatchCapableList::Remove(index);
}

bool TConcordanceList::WordAtPosition(const TConcordanceEntry& line, int32_t position, TPositionWord& item,
                                      bool& lemmatised, int32_t limit) const {
  // Both results are reset first, so a false answer leaves an empty word and no lemma flag from an
  // earlier call.
  item = TPositionWord();
  lemmatised = false;
  if (position < kLowestSpanPosition || position > kHighestSpanPosition) return false;
  const TLinevueEntryRec& d = line.fData;
  const std::u16string& text = d.conc_line;
  const int64_t end = limit < 0 ? static_cast<int64_t>(text.size()) : std::min<int64_t>(limit, text.size());
  // The position record is relative to the midpoint, so the word's place in the text is midpoint
  // plus start_position. With midpoint 200, start -12 and length 5 it covers characters 188 to
  // 192. The sums are 64-bit so that they cannot overflow before the range test.
  const TSortInfoRec rec = GetWordPositionRec(d, position);
  int64_t from = int64_t{d.base.midpoint} + rec.start_position;
  int64_t to = from + rec.coll_length;
  // A word that crosses the limit is refused whole, not shortened, and so is one that starts
  // before the text.
  if (rec.coll_length <= 0 || from < 0 || to > end) return false;
  if (position == NodePosition && d.base.sw_contains_a_tag) {
    // A tag at the front of the node is skipped if it closes inside the node. In "<NN1>house" from
    // moves from 0 to 5, just past the ">".
    if (text[static_cast<size_t>(from)] == u'<') {
      const size_t close = text.find(u'>', static_cast<size_t>(from));
      if (close != std::u16string::npos && static_cast<int64_t>(close) < to) from = static_cast<int64_t>(close) + 1;
    }
    // A tag at the end is taken off the same way. In "house</w>" the last ">" is at 8 and its "<"
    // at 5, so the word ends before 5. The test against from keeps this cut from reaching back
    // before the word's start.
    if (to > from && text[static_cast<size_t>(to - 1)] == u'>') {
      const size_t open = text.rfind(u'<', static_cast<size_t>(to - 1));
      if (open != std::u16string::npos && static_cast<int64_t>(open) >= from) to = static_cast<int64_t>(open);
    }
  }
  while (to > from && !IsLetterOrDigit(text[static_cast<size_t>(to - 1)])) --to;
  // Trailing characters that are neither letters nor digits are gone by now, so "house," reads as
  // "house" and a position holding punctuation alone counts as having no word. Leading ones are
  // kept.
  if (to <= from) return false;
  item.word = text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  item.tag_number = rec.Tag_number_1Based;
  std::u16string head;
  // The lemma is looked up with the trimmed word. The node keeps its own form and just sets the
  // flag, while other positions get the head word, so HighlightCount compares collocates by head
  // word.
  if (fDocument && fDocument->LemmaHeadOf(item.word, head)) {
    lemmatised = true;
    if (position != NodePosition) item.word = head;
  }
  return true;
}

bool TConcordanceList::LinevueData(int32_t row, bool reread, TLinevueEntryRec& record) {
  TConcordanceEntry* line = At(row);
  if (line == nullptr) return false;
  TLinevueFilenamelist* texts = fDocument ? fDocument->SourceTexts() : nullptr;
  const int32_t original = line->fData.base.filename_num_original - 1;
  // A non-null texts also proves that fDocument is set, which the RereadLine call below relies on.
  if (reread && texts != nullptr && line->fData.base.conc_line_chars < kRereadCharacterLimit) {
    const std::u16string name = texts->GetFullFilename(original, true);
    if (texts->GetFileStatus(original, true) < kFileMissing && !name.empty() && DriveAndFileExist(U8(name))) {
      texts->SetFileStatus(original, true, kFilePresent);
      // The whole record is kept so that a failed re-read also undoes the growth of
      // conc_line_chars; the next fetch then tries again with the same size.
      const TLinevueEntryRec before = line->fData;
      // Each successful re-read widens the line until the limit stops it: 1000 characters become
      // 3000, then 5000, and a line of 5000 is left alone.
      line->fData.base.conc_line_chars += kRereadGrowth;
      // The start goes back by half the characters kept, in bytes of the text's form.
      const int64_t half = int64_t{line->fData.base.conc_line_chars} / 2 * (SourceUnicode() ? 2 : 1);
      // With 3000 characters kept and a two-byte text, half is 3000 bytes. A hit at byte 1000
      // would start at -2000, so reading starts at 0 and fAtFileEdge is set. It is set before
      // RereadLine is called, along with the name and the attempt counter.
      const int64_t from = std::max<int64_t>(int64_t{line->fData.base.byte_position} - half, 0);
      fAtFileEdge = from == 0;
      last_filename_to_reread = name;
      ++attempts_to_reread_source_file;
      // The busy state is saved and put back after the read, whether or not it succeeded, so a
      // fetch made during a longer job does not end that job's busy display.
      const int32_t busy = BusyKind();
      SetBusy(1);
      const bool ok = fDocument->RereadLine(*line, name, from);
      SetBusy(busy);
      if (!ok) line->fData = before;
      else fFattest_hit = std::max(fFattest_hit, line->fData.base.hit_characters);
    } else {
      // Also reached when the status already said missing. From then on the status test above
      // fails first, and the disk is not asked again until something resets the status.
      texts->SetFileStatus(original, true, kFileMissing);
    }
  }
  record = line->fData;
  last_LinevueEntry = row;
  last_LinevueEntryRec = line->fData;
  return true;
}

bool TConcordanceList::EntriesWantedReached(double perWord) const {
  // Halves round away from zero: 3 words at 1.5 lines each give 4.5, so 5 lines are needed.
  return Count() >= std::llround(static_cast<double>(fsearch_words_to_seek) * perWord);
}

std::vector<std::u16string> TConcordanceList::DetailsOfCurrentSettings() {
  std::vector<std::u16string> lines = TCVBaseLemmaMatchCapableList::DetailsOfCurrentSettings();
  std::u16string words;
  for (const std::u16string& w : SearchWordsAsStringlist()) AddToListWithSeparatorIfNeeded(words, w, u" ");
  lines.push_back(U16(Res(R::CVSearchWord)) + u": " + words);
  return lines;
}

bool TConcordanceList::AnyUnknownAverageWordFrequency() const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const TConcordanceEntry* line = At(i); line && line->fData.other_context_words.Empty()) return true;
  return false;
}

void TConcordanceList::ChangeTagColours(const TStoredTagSwapList& savedTags) {
  if (fDocument) fDocument->MarkTagColoursChanged();
  for (int32_t i = 0; i < Count(); ++i)
    if (TConcordanceEntry* line = At(i)) line->fData.tag_positions_in_line.ChangeColoursTo(savedTags);
}

void TConcordanceList::ClearHighlightCollocFreqs() {
  for (int32_t i = 0; i < Count(); ++i)
    if (TConcordanceEntry* line = At(i)) line->ClearHighlight();
}

int32_t TConcordanceList::HighlightCount(TConcordanceEntry& line) const {
  THighlightNumAndPos& h = line.fhighlightnumAndPos;
  // Zero or more is a stored count and is returned without a look at HighlightRec; a negative
  // number means not yet counted.
  if (h.Highlight_number >= 0) return h.Highlight_number;
  h = THighlightNumAndPos();
  // Set to 0 before counting, so a line without the collocate is remembered as well and not
  // searched again at each drawing.
  h.Highlight_number = 0;
  const TLinevueEntryRec& d = line.fData;
  // The stored setting is capped at the section level, so a larger value in the settings acts as
  // that level.
  const Tcollocates_stop_at stop = std::min<uint8_t>(Settings().Get(TConcSettingsRec32::BarrierLevel), kStopAtSection);
  // The side that is not wanted shrinks to the node, and the other runs out to the barrier found
  // in this line. The node itself stays inside the span in either case.
  const int32_t left = HighlightRec.only_right ? NodePosition : FindSpanBound(d, false, kLowestSpanPosition, stop);
  const int32_t right = HighlightRec.only_left ? NodePosition : FindSpanBound(d, true, kHighestSpanPosition, stop);
  auto test = [&](int32_t p) {
    TPositionWord w;
    bool lemmatised = false;
    if (WordAtPosition(line, p, w, lemmatised) &&
        BaseStringComparison(w.word, HighlightRec.colloc_w, kCaseInsensitive) == 0) {
      ++h.Highlight_number;
      h.Highlight_span_pos_set.set(static_cast<size_t>(p));
    }
  };
  // The highest span position stands for any position and scans the whole span. A particular
  // position is tested alone, and if it lies beyond a barrier the count stays 0.
  if (HighlightRec.span_pos == kHighestSpanPosition) {
    for (int32_t p = left; p <= right; ++p) test(p);
  } else if (HighlightRec.span_pos >= left && HighlightRec.span_pos <= right) {
    test(HighlightRec.span_pos);
  }
  return h.Highlight_number;
}

void TConcordanceList::CompleteResort(uint32_t lcid, int32_t column) {
  if (Holder()) Holder()->SetLCID(lcid);
  CompleteResort(column);
}

void TConcordanceList::CompleteResort(int32_t column) {
  ClearHighlightCollocFreqs();
  DoASort(column, 0, Count() - 1);
  ShowThisPercent(0);
}

void TConcordanceList::DoASort(int32_t trueColumn, int32_t first, int32_t last) {
  // The stage bases point at lines; a line freed since may share an address with a new one.
  for (TStageBase& b : fStageBase) b = TStageBase();
  TCVBaseLemmaMatchCapableList::DoASort(trueColumn, first, last);
  // Cleared again so that no stage keeps a pointer to a line, which may be freed later, or a copy
  // of its text once the sort is over.
  for (TStageBase& b : fStageBase) b = TStageBase();
}

void TConcordanceList::CopySearchWordHitsToSetColumn() {
  for (int32_t row = 0; row < Count(); ++row) {
    MyYieldProcess();
    TGrid_data_rec cell;
    // Must run before the split below, because it fills in the node's place and length that
    // ConcLinein3Sections gets with the cell. Width 0 uses the display width of the settings, so
    // the category comes from the text as displayed. SortAndTagPosList is overwritten for each
    // row.
    cell.fText = DisplayTextOfLine(row, 0, cell);
    cell.fDataKind = kDataConcordanceLine;
    SetACategoryString(row, ConcLinein3Sections(cell).centre);
  }
  SetModified(kModifiedCategories);
}

int32_t TConcordanceList::Find_PosWord(std::u16string_view word) {
  // The function reads the search case and language when it is called, not when it is installed.
  // Unless the search is case-sensitive it hands over capitalised line text.
  SetPositionText([this](const TCVBaseListObject& e) {
    const auto* line = dynamic_cast<const TConcordanceEntry*>(&e);
    if (line == nullptr) return std::u16string();
    if (SearchCase() == kCaseSensitive) return line->fData.conc_line;
    return Capitalised(Holder() ? Holder()->LCID() : 0, line->fData.conc_line);
  });
  return TCVBaseLemmaMatchCapableList::Find_PosWord(word);
}

int32_t TConcordanceList::Find_Word(std::u16string_view word) {
  // A scan: a list in word order is in the order of its nodes, not of its line texts, so a
  // search by halves over the texts could miss.
  for (int32_t i = 0; i < Count(); ++i) {
    // The mask lets other work run at rows 0, 1024, 2048 and so on, not at each row.
    if ((i & 0x3FF) == 0) MyYieldProcess();
    const TConcordanceEntry* line = At(i);
    if (line && BaseStringComparison(line->fData.conc_line, word, SearchCase()) == 0) return i;
  }
  return -1;
}

std::vector<std::u16string> TConcordanceList::SearchWordsAsStringlist() const {
  return fDocument ? fDocument->TypedSearchWords() : std::vector<std::u16string>();
}

// --- Cells ---

double TConcordanceList::UnitShare(const TConcordanceEntry& line, int32_t k, bool forSorting) const {
  const TSearchStatsExtras& x = line.fData.base.extras;
  int32_t first = x.PlaceInUnit(k), second = x.UnitSize(k);
  // Values above 1 are lowered by one, while 1 stays 1 so that a unit of one does not shrink to
  // nothing. Place 6 in a unit of 21 becomes 5 out of 20.
  if (first > 1) --first;
  if (second > 1) --second;
  // The size test prevents a division by zero. An empty unit sorts as 0, and without shares the
  // cell shows the lowered unit size.
  if ((show_shares || forSorting) && second > 0)
    return AsPercentOrPPMOfTotal(first, second, GetDisplayWordsPerMillion());
  return forSorting ? 0 : second;
}

void TConcordanceList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  const TConcordanceEntry* line = At(row);
  if (line == nullptr || trueColumn == 0) return;
  const TLinevueEntryRecBase& b = line->fData.base;
  if (trueColumn == kColumnWordNumber) {
    result.fValue = static_cast<float>(b.word_num);
  } else if (trueColumn >= kColumnFirstStats && trueColumn <= kColumnLastStats) {
    // Lines without these extra numbers answer kNoValue, which keeps them apart from a real zero.
    if (b.ExtraLinevueEntryDatNum == 0) {
      result.fValue = kNoValue;
      return;
    }
    // The columns come in pairs, one pair for each unit kind: columns 5 and 6 give k = 1, 7 and 8
    // give 2, 11 and 12 give 4. The first of a pair shows the unit's number, the second its share
    // or size.
    const int32_t k = 1 + (trueColumn - kColumnFirstStats) / 2;
    if ((trueColumn - kColumnFirstStats) % 2 == 0) {
      result.fValue = static_cast<float>(b.extras.UnitNumber(k));
    } else {
      // Lowered exactly as in UnitShare, so that fRaw and fTotal agree with the share in fValue.
      // Change both places together.
      int32_t first = b.extras.PlaceInUnit(k), second = b.extras.UnitSize(k);
      if (first > 1) --first;
      if (second > 1) --second;
      result.fLabel = U16(Res(R::CVTokens));
      result.fRaw = first;
      result.fTotal = second;
      result.fValue = static_cast<float>(UnitShare(*line, k, false));
      result.fHasDecimals = show_shares && second > 0;
      result.fDisplayMode = GetDisplayWordsPerMillion();
    }
  } else if (trueColumn == kColumnDate) {
    result.fValue = static_cast<float>(b.textfile_date);
  } else if (trueColumn == kColumnPercent) {
    result.fValue = b.percent_of_file;
    result.fHasDecimals = true;
  }
}

void TConcordanceList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  // A cell that the base class has already filled is left as it is, and negative rows are not
  // looked up.
  if (row < 0 || cell.fFilled) return;
  const TConcordanceEntry* line = At(row);
  if (line == nullptr) return;
  cell.fFilled = true;
  const TLinevueEntryRecBase& b = line->fData.base;
  switch (column) {
    case TConcordanceEntry::kColumnLine: {
      // An export keeps the whole line unless the shared setting limits it.
      const int32_t exported = ConcCharactersToExport(false, 0);
      // On screen the width is 0, which means the settings' width. An export limit of 200 gives
      // 200, and no limit gives -1, which DisplayTextOfLine takes as the whole text, not centred.
      const int32_t width = exporting ? (exported > 0 ? exported : -1) : 0;
      cell.fText = DisplayTextOfLine(row, width, cell);
      cell.fDataKind = kDataConcordanceLine;
      return;
    }
    case TConcordanceEntry::kColumnSet: cell.fText = GetACategoryString(row); return;
    case TConcordanceEntry::kColumnTagContext:
      cell.fText = line->fData.tag_context;
      if (b.tag_number_1_based > 0) cell.fSecondText = U16(std::to_string(b.tag_number_1_based));
      return;
    case TConcordanceEntry::kColumnFilename:
      // While nodes are blanked the filename cell stays empty, yet still counts as filled.
      if (Settings().Get(TConcSettingsRec32::Blanking) == 0) cell.fText = line->GetAWordAsString(row, column);
      return;
    case kColumnDate:
      cell.fValueKind = kCellDate;
      cell.fValue = b.textfile_date;
      return;
    default: break;
  }
  if (column == kColumnWordNumber || column == kColumnPercent ||
      (column >= kColumnFirstStats && column <= kColumnLastStats)) {
    // Taken from NumericalData, so the drawn number is the one other callers get. Shares and
    // percentages show two decimals, the rest none.
    TNumericalData n;
    NumericalData(column, row, n);
    cell.fValueKind = kCellNumber;
    cell.fValue = n.fValue;
    cell.fNumberFormat = n.fHasDecimals ? 2 : 0;
    cell.fSecondText = n.fLabel;
  }
}

// --- Passes ---

void TConcordanceList::StopListWordFound(const std::u16string& word, TCaseSensitivity, int32_t total, int32_t index,
                                         bool, bool unicode) {
  // The product is 64-bit because index times 100 can pass the 32-bit range on long lists; a total
  // of 0 shows 0 percent.
  ShowThisPercent(total > 0 ? static_cast<int32_t>(int64_t{index} * 100 / total) : 0);
  std::u16string stop = word;
  // In this form each character of the word carries one byte. The bytes are rebuilt and converted
  // with the holder's code page, or 1252 without a holder; if the conversion fails, the word is
  // compared as it came.
  if (!unicode) {
    std::string bytes(word.size(), '\0');
    for (size_t i = 0; i < word.size(); ++i) bytes[i] = static_cast<char>(word[i] & 0xFF);
    TResult<std::u16string> converted = ConvertedToString(bytes, Holder() ? Holder()->CodePage() : 1252);
    if (converted) stop = converted.Value();
  }
  const uint32_t lcid = Holder() ? Holder()->LCID() : 0;
  const std::u16string upperStop = Capitalised(lcid, stop);
  for (int32_t i = 0; i < Count(); ++i) {
    const TConcordanceEntry* line = At(i);
    // A line already deleted is not counted again.
    if (line == nullptr || GetDeleted(i)) continue;
    // Both sides are capitalised under the same language, so matching ignores case whatever case
    // setting the caller passes. The node word must equal the stop word as a whole.
    if (Capitalised(lcid, NodeWordOfLine(line->fData.conc_line, line->fData)) != upperStop) continue;
    SetDeleted(i, true);
    ++stoplist_tokens;
  }
}

bool TConcordanceList::MergeWith(TCVBaseLemmaMatchCapableList& Another) {
  // Checked first so that a refused merge leaves the other list's numbers alone.
  if (!DonePreMergeChecks(Another)) return false;
  merged = true;
  for (int32_t i = 0; i < Another.Count(); ++i) {
    auto* line = dynamic_cast<TConcordanceEntry*>(Another.Get(i));
    if (line == nullptr) continue;
    TLinevueEntryRecBase& b = line->fData.base;
    // Unsigned so that a list merged many times wraps instead of overflowing.
    b.filename_num_original = static_cast<int32_t>(static_cast<uint32_t>(b.filename_num_original) + kMergeNumberOffset);
    b.sw_number = static_cast<int32_t>(static_cast<uint32_t>(b.sw_number) + kMergeNumberOffset);
  }
  return TCVBaseLemmaMatchCapableList::MergeWith(Another);
}

// --- What the lines ask ---

const TLinevueFilenamelist* TConcordanceList::SourceTexts() const {
  return fDocument ? fDocument->SourceTexts() : nullptr;
}

bool TConcordanceList::ShowFullFilenames() const { return Settings().Get(TConcSettingsRec32::ShowFullFilenames) != 0; }

bool TConcordanceList::AtLeastOneTextFileInPlace() const {
  const TLinevueFilenamelist* texts = SourceTexts();
  return texts != nullptr && texts->fTextFilesStillInPlace == 2;
}

bool TConcordanceList::SearchWordTagFlagsStored() const {
  return fDocument == nullptr || fDocument->SearchWordTagFlagsStored();
}

int32_t TConcordanceList::SearchWordCount() const {
  return fDocument ? static_cast<int32_t>(fDocument->TypedSearchWords().size()) : 0;
}

bool TConcordanceList::SearchWordContainsTag(int32_t sw) const {
  return fDocument != nullptr && fDocument->SearchWordContainsTag(sw);
}

bool TConcordanceList::HasReferenceWordList() const { return fDocument != nullptr && fDocument->HasReferenceWordList(); }

int32_t TConcordanceList::ReferenceWordCount() const { return fDocument ? fDocument->ReferenceWordCount() : 0; }

int32_t TConcordanceList::ReferenceWordRank(std::u16string_view word) const {
  return fDocument ? fDocument->ReferenceWordRank(word) : -1;
}

// Without a document the texts count as Unicode, so LinevueData and DisplayTextOfLine reckon two
// bytes to a character.
bool TConcordanceList::SourceUnicode() const { return fDocument == nullptr || fDocument->SourceTextsUnicode(); }

}  // namespace corvane
