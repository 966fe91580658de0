// The source-text viewer: loading, mark-up, places of the search words, stepping, trimming, RTF.
#include "toolwindow/sourcetextrichedit.h"

#include <QPalette>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <unicode/utf16.h>

#include <algorithm>
#include <set>

#include "foundation/charkinds.h"
#include "foundation/rtf_text.h"
#include "foundation/text_tag_handler.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "toolwindow/sourcetextloader.h"

namespace corvane {
namespace {

// Long loops yield and look for a stop every this many steps.
constexpr int64_t kCheckEvery = 1024;

QString QStringOf(std::u16string_view s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

// The alpha byte is dropped, leaving 0xRRGGBB: pure red gives 0xFF0000.
int32_t RGBOf(const QColor& c) { return static_cast<int32_t>(c.rgb() & 0xFFFFFF); }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// The text's lines, each with its own line break ("" for the last when it has none).
struct TLine {
  std::u16string_view body;
  std::u16string_view end;
};

// The lines are views into text, which must outlive them unchanged. Body and end together cover
// every character once, so adding up their sizes gives positions in text. "a", CR, LF, "b" gives
// "a" with a two-character end and "b" with an empty one; a break at the very end adds no empty
// line after it.
std::vector<TLine> LinesOf(std::u16string_view text) {
  std::vector<TLine> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    const size_t break_length = c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
    lines.push_back({text.substr(start, i - start), text.substr(i, break_length)});
    i += break_length - 1;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back({text.substr(start), {}});
  return lines;
}

// A run of blanks is only noted, and is written as one space when another character follows. Runs
// at the start or end of the line therefore vanish, and a line of blanks alone comes out empty,
// which TrimText relies on.
std::u16string TrimmedLine(std::u16string_view line) {
  std::u16string out;
  bool blank_pending = false;
  for (char16_t c : line) {
    if (IsBlank(c)) {
      blank_pending = !out.empty();
      continue;
    }
    if (blank_pending) out += u' ';
    blank_pending = false;
    out += c;
  }
  return out;
}

}  // namespace

TSourceTextRichEdit::TSourceTextRichEdit(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  document()->setUndoRedoEnabled(false);
  SetTextFont(font().family(), fPoints);
  SetColours(fColours);
}

// ---- mark-up

void TSourceTextRichEdit::SetMarkup(char16_t start, char16_t end, int32_t span) {
  fMarkupStart = start;
  fMarkupEnd = end;
  fMarkupSpan = span > 0 ? span : kDefaultMarkupSpan;
  FindMarkup();
}

// Fills fMarkup with (start, length) pairs that count units of fText, in rising order and without
// overlap. For "<b>x" with the tag hidden by the handler, the opening is at 0 and the closing at
// 2, which gives (0, 3).
void TSourceTextRichEdit::FindMarkup() {
  fMarkup.clear();
  const size_t n = fText.size();
  if (n == 0 || fMarkupStart == 0 || fMarkupEnd == 0) return;
  // The tag handler's ignore-tag pass on a copy: it hides each tag's characters and writes
  // code 25 over its opening and code 24 over its closing character.
  std::u16string copy = fText;
  std::vector<TCharKind> kinds(n + 2, kKindEnd);
  GetStringTypeExNT2000(copy.data(), n, kinds.data());
  const TTextsett_rec32 settings = GetTextSettings();
  TTextTagHandler handler(static_cast<uint32_t>(settings.Get(TTextsett_rec32::LCID)),
                          settings.Get(TTextsett_rec32::CodePage));
  handler.MarkUnwantedTags(fMarkupStart, fMarkupEnd, copy.data(), kinds.data(), n, fMarkupSpan);
  for (size_t i = 0; i < n; ++i) {
    // The character in fText is tested as well, so a code 25 that already stood in the text is not
    // taken for the opening of a tag.
    if (kinds[i] != kKindHidden || copy[i] != 25 || fText[i] != fMarkupStart) continue;
    size_t j = i + 1;
    while (j < n && !(copy[j] == 24 && kinds[j] == kKindHidden)) ++j;
    // No closing code is left up to the end of the text, so no later opening could be closed
    // either.
    if (j >= n) break;
    fMarkup.emplace_back(static_cast<int64_t>(i), static_cast<int64_t>(j - i + 1));
    i = j;
  }
}

int32_t TSourceTextRichEdit::GreyOutMarkup(const TPercentProgress& progress) {
  fStopAsked = false;
  QTextCursor c(document());
  // The edit block groups all the format changes, so the document is updated once at its end and
  // not for each tag.
  c.beginEditBlock();
  QTextCharFormat grey;
  grey.setForeground(fColours.markup);
  int64_t done = 0;
  const int64_t total = static_cast<int64_t>(fMarkup.size());
  for (const auto& [start, length] : fMarkup) {
    if (Stopping(done)) break;
    if (progress && done % kCheckEvery == 0) progress(static_cast<int32_t>(done * 100 / std::max<int64_t>(1, total)));
    c.setPosition(DocumentPosition(start));
    c.setPosition(DocumentPosition(start + length), QTextCursor::KeepAnchor);
    c.mergeCharFormat(grey);
    ++done;
  }
  c.endEditBlock();
  // This is set even after a stop. InsertLinesAtTop and TrimText read it to grey the mark-up
  // again, since replacing the text loses the character formats.
  fGreyed = true;
  if (progress) progress(100);
  return static_cast<int32_t>(done);
}

// ---- loading and the shown text

bool TSourceTextRichEdit::LoadedASourceText(const std::string& name, int64_t, bool) {
  fStopAsked = false;
  const TTextsett_rec32 settings = GetTextSettings();
  // When the load fails, the text shown before stays with its places and mark-up, and only the
  // error message is new.
  TResult<TLoadedSourceText> loaded =
      LoadSourceText(name, settings, fAllowance, [this] { return fStopAsked || StopRequested(); });
  if (!loaded) {
    fLastError = loaded.Message();
    return false;
  }
  fLastError.clear();
  fFileName = name;
  fCut = loaded->cut;
  fSearch.SetLCID(static_cast<uint32_t>(settings.Get(TTextsett_rec32::LCID)));
  fGreyed = false;
  SetShownText(std::move(loaded->text));
  return true;
}

// Replaces the text and everything derived from it. Positions in this class count units of fText,
// while the document has one character for each line break, so fCrLfAt notes every CR that is left
// out. "a", CR, LF, "b" gives fCrLfAt {1}, fLineStarts {0, 3} and a document of three characters.
void TSourceTextRichEdit::SetShownText(std::u16string text) {
  fText = std::move(text);
  fLineStarts.clear();
  fCrLfAt.clear();
  std::u16string shown;
  shown.reserve(fText.size());
  if (!fText.empty()) fLineStarts.push_back(0);
  for (size_t i = 0; i < fText.size(); ++i) {
    const char16_t c = fText[i];
    if (c == u'\r' && i + 1 < fText.size() && fText[i + 1] == u'\n') {
      fCrLfAt.push_back(static_cast<int64_t>(i));
      continue;  // the LF that follows ends the line
    }
    if (c == u'\r' || c == u'\n') {
      shown += u'\n';
      if (i + 1 < fText.size()) fLineStarts.push_back(static_cast<int64_t>(i + 1));
    } else {
      shown += c;
    }
  }
  // The places and the search copies belong to the old text; kept, they would mark the wrong
  // characters or reach past the end.
  fHits.clear();
  fCurrentHit = -1;
  fSearchTextReady = false;
  setExtraSelections({});
  setPlainText(QStringOf(shown));
  FindMarkup();
}

void TSourceTextRichEdit::InsertLinesAtTop(const std::vector<std::u16string>& lines) {
  std::u16string top;
  for (const std::u16string& line : lines) top += line + u"\r\n";
  // The whole text is set anew, so line starts, CR positions and mark-up all move together. The
  // highlighted places are cleared by this and have to be looked for again.
  SetShownText(top + fText);
  if (fGreyed) GreyOutMarkup();
}

int64_t TSourceTextRichEdit::LineOfPosition(int64_t pos) const {
  if (fLineStarts.empty()) return 0;
  const auto it = std::upper_bound(fLineStarts.begin(), fLineStarts.end(), pos);
  return static_cast<int64_t>(it - fLineStarts.begin());
}

// Turns a position in fText into one in the document by taking off the CRs left out before it. In
// "a", CR, LF, "b" the "b" at 3 becomes 2, while the CR at 1 and the LF at 2 both become 1, the
// single break.
int TSourceTextRichEdit::DocumentPosition(int64_t pos) const {
  pos = std::clamp<int64_t>(pos, 0, static_cast<int64_t>(fText.size()));
  const auto before = std::lower_bound(fCrLfAt.begin(), fCrLfAt.end(), pos) - fCrLfAt.begin();
  return static_cast<int>(pos - before);
}

void TSourceTextRichEdit::ScrollToStart() {
  QTextCursor c(document());
  c.movePosition(QTextCursor::Start);
  setTextCursor(c);
  verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

void TSourceTextRichEdit::CentreOnPosition(int64_t pos) {
  QTextCursor c(document());
  c.setPosition(DocumentPosition(pos));
  setTextCursor(c);
  ensureCursorVisible();
  QScrollBar* bar = verticalScrollBar();
  // cursorRect is measured from the top of the viewport, so its distance from the middle is what
  // remains to scroll. A centre at 500 in a viewport 400 high adds 300; the scroll bar holds the
  // value within its range.
  bar->setValue(bar->value() + cursorRect(c).center().y() - viewport()->height() / 2);
}

// ---- look

void TSourceTextRichEdit::SetColours(const TSourceTextColours& colours) {
  fColours = colours;
  QPalette p = palette();
  p.setColor(QPalette::Text, fColours.text);
  p.setColor(QPalette::Base, fColours.background);
  setPalette(p);
  // The highlights carry their own copies of the colours, so they are built again to take up the
  // new ones.
  ApplyHighlights();
}

void TSourceTextRichEdit::SetKeyWordsBold(bool on) {
  fBold = on;
  ApplyHighlights();
}

void TSourceTextRichEdit::SetTextFont(const QString& family, int32_t points) {
  fPoints = points > 0 ? points : 8;
  QFont f(family.isEmpty() ? font().family() : family, fPoints);
  setFont(f);
  document()->setDefaultFont(f);
}

// ---- places of the search words

bool TSourceTextRichEdit::Stopping(int64_t i) {
  // Step 0 passes this test, so even a short loop yields and looks once. The yield comes before
  // the flags are read, so a stop asked during it is seen at once.
  if (i % kCheckEvery != 0) return false;
  MyYieldProcess();
  return fStopAsked || StopRequested();
}

// Finds the body with a plain search and then tests the characters on either side, unless that
// side is open. PrepareSearchText must have run on the present text. The places are used as
// positions in fText, so both search copies have to match it unit for unit.
void TSourceTextRichEdit::AddPlacesOf(int32_t word, std::vector<TKWHighlight>& into) const {
  const TSearchWordRec* r = fSearch.GetPtr(word);
  if (r == nullptr || r->fBody.empty()) return;
  const std::u16string_view text =
      (r->fOptions & kSearchWordCaseSensitive) ? std::u16string_view(fSearchText.fPlain) : fSearchText.fUpper;
  const std::u16string_view body = r->fBody;
  // Nothing is highlighted in a header ended by the marker.
  const size_t from = fHeaderEndAt;
  // A character outside the basic plane takes two units; stepping over both keeps a place from
  // ending in the middle of one.
  const auto step = [&](size_t i) { return i + 1 < text.size() && U16_IS_LEAD(text[i]) && U16_IS_TRAIL(text[i + 1]) ? 2 : 1; };
  // Moving on by one unit also finds overlapping matches. With both ends open, "ana" in "banana"
  // matches at 1 and at 3, and each is widened to the whole word, start 0 and length 6; SortPlaces
  // then drops the repeat.
  for (size_t p = text.find(body, from); p != std::u16string_view::npos; p = text.find(body, p + 1)) {
    if (!r->fAnyStart && fSearch.IsWordCharBefore(text, p)) continue;
    if (!r->fAnyEnd && fSearch.IsWordCharAt(text, p + body.size())) continue;
    // A "*" end takes in the rest of its word.
    size_t b = p, e = p + body.size();
    if (r->fAnyStart)
      while (b > 0 && fSearch.IsWordCharBefore(text, b)) b -= (b >= 2 && U16_IS_TRAIL(text[b - 1]) && U16_IS_LEAD(text[b - 2])) ? 2 : 1;
    if (r->fAnyEnd)
      while (e < text.size() && fSearch.IsWordCharAt(text, e)) e += step(e);
    into.push_back({static_cast<int64_t>(b), static_cast<int64_t>(e - b), word});
  }
}

// Orders by start, then the longer place first, then the lower word, which brings equal places
// together as unique needs. Stepping and the position lists rely on this order. Indexes into fHits
// change here, so callers also reset fCurrentHit.
void TSourceTextRichEdit::SortPlaces() {
  std::sort(fHits.begin(), fHits.end(), [](const TKWHighlight& a, const TKWHighlight& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.length != b.length) return a.length > b.length;
    return a.word < b.word;
  });
  fHits.erase(std::unique(fHits.begin(), fHits.end()), fHits.end());
}

void TSourceTextRichEdit::PrepareSearchText() {
  // Mark-up is blanked so that no place starts, ends or lies inside it.
  fSearchText.fPlain = fText;
  // Each tag is overwritten with as many blanks as it has characters, so positions stay those of
  // fText. The capitalised copy is made afterwards and so has the same blanks.
  for (const auto& [start, length] : fMarkup) std::fill_n(fSearchText.fPlain.begin() + start, length, u' ');
  fSearchText.fUpper = Capitalised(fSearch.LCID(), fSearchText.fPlain);
  // The marker may be mark-up itself: it is looked for in the text as it stands.
  fHeaderEndAt = 0;
  if (!fHeaderEnd.empty()) {
    // Case is ignored here. A marker of 7 characters found at 120 makes the search begin at 127; a
    // marker that is not found leaves 0, and the whole text is searched.
    const size_t h = Capitalised(fSearch.LCID(), fText).find(Capitalised(fSearch.LCID(), fHeaderEnd));
    if (h != std::u16string::npos) fHeaderEndAt = h + fHeaderEnd.size();
  }
  fSearchTextReady = true;
}

// Starts afresh, dropping every earlier place, those of whole lines included, and rebuilding the
// search copies even if they are ready. After a stop, the places found so far are still sorted and
// shown. Answers the start of the first place, or -1 when there is none.
int64_t TSourceTextRichEdit::HighlightKWs(const TPercentProgress& progress) {
  fStopAsked = false;
  fHits.clear();
  fCurrentHit = -1;
  PrepareSearchText();
  for (int32_t i = 0; i < fSearch.Count(); ++i) {
    if (Stopping(i)) break;
    if (progress) progress(i * 100 / std::max(1, fSearch.Count()));
    AddPlacesOf(i, fHits);
  }
  SortPlaces();
  ApplyHighlights();
  if (progress) progress(100);
  return fHits.empty() ? -1 : fHits.front().start;
}

// Adds to the places already shown. The count is taken before SortPlaces removes repeats, so it
// can exceed the number of places added, and asking twice for the same word gives the same count.
int32_t TSourceTextRichEdit::HighlightOneKW(int32_t word, const TPercentProgress& progress) {
  fStopAsked = false;
  if (!fSearchTextReady) PrepareSearchText();
  if (progress) progress(0);
  std::vector<TKWHighlight> found;
  AddPlacesOf(word, found);
  fHits.insert(fHits.end(), found.begin(), found.end());
  SortPlaces();
  fCurrentHit = -1;
  ApplyHighlights();
  if (progress) progress(100);
  return static_cast<int32_t>(found.size());
}

int32_t TSourceTextRichEdit::HighlightWholeLines(const std::vector<std::u16string>& lines) {
  const std::set<std::u16string_view> wanted(lines.begin(), lines.end());
  int32_t found = 0;
  int64_t at = 0;
  for (const TLine& line : LinesOf(fText)) {
    if (!line.body.empty() && wanted.count(line.body)) {
      // A line matches only as a whole and with the same case, without its break. Word -1 marks a
      // place that belongs to no search word, which is how TrimText tells it apart.
      fHits.push_back({at, static_cast<int64_t>(line.body.size()), -1});
      ++found;
    }
    at += static_cast<int64_t>(line.body.size() + line.end.size());
  }
  SortPlaces();
  fCurrentHit = -1;
  ApplyHighlights();
  return found;
}

void TSourceTextRichEdit::ClearHighlights() {
  fHits.clear();
  fCurrentHit = -1;
  ApplyHighlights();
}

std::pair<int32_t, int64_t> TSourceTextRichEdit::CountAndFirstPosOfKWPositions(int32_t word) const {
  int32_t count = 0;
  int64_t first = -1;
  // The places are sorted by start, so the first one met for the word is also its earliest in the
  // text.
  for (const TKWHighlight& h : fHits) {
    if (h.word != word) continue;
    if (count++ == 0) first = h.start;
  }
  return {count, first};
}

std::vector<int64_t> TSourceTextRichEdit::KeyWordPositionsAsArray() const {
  std::vector<int64_t> out;
  out.reserve(fHits.size());
  // Places with the same start are neighbours, so comparing with the last one kept is enough:
  // starts 5, 5, 9 give 5, 9.
  for (const TKWHighlight& h : fHits)
    if (out.empty() || out.back() != h.start) out.push_back(h.start);
  return out;
}

// Rebuilds the whole set from fHits, so it must follow every change to the places, the current one
// or the look. The selections lie over the document without changing it, and greyed mark-up shows
// again once they go.
void TSourceTextRichEdit::ApplyHighlights() {
  QList<QTextEdit::ExtraSelection> selections;
  selections.reserve(static_cast<qsizetype>(fHits.size()));
  for (size_t i = 0; i < fHits.size(); ++i) {
    const TKWHighlight& h = fHits[i];
    QTextEdit::ExtraSelection s;
    s.cursor = QTextCursor(document());
    s.cursor.setPosition(DocumentPosition(h.start));
    s.cursor.setPosition(DocumentPosition(h.start + h.length), QTextCursor::KeepAnchor);
    s.format.setForeground(fColours.kw_text);
    s.format.setBackground(static_cast<int32_t>(i) == fCurrentHit ? fColours.current_background : fColours.kw_background);
    if (fBold) s.format.setFontWeight(QFont::Bold);
    selections.push_back(s);
  }
  setExtraSelections(selections);
}

// ---- stepping

std::vector<int32_t> TSourceTextRichEdit::SteppedPlaces() const {
  // These are indexes into fHits, not positions, and they rise, as the binary searches of the
  // stepping methods need. A negative fCurrentWord takes in the places of all words.
  std::vector<int32_t> out;
  for (size_t i = 0; i < fHits.size(); ++i)
    if (fCurrentWord < 0 || fHits[i].word == fCurrentWord) out.push_back(static_cast<int32_t>(i));
  return out;
}

void TSourceTextRichEdit::SetCurrentKeyWord(int32_t word) {
  fCurrentWord = word;
  // With -1 as the current place, GotoNextKW goes to the word's first place.
  fCurrentHit = -1;
  GotoNextKW();
}

bool TSourceTextRichEdit::GotoNextKW() {
  const std::vector<int32_t> places = SteppedPlaces();
  // Takes the first index above the current one. With places {2, 5, 9}, 5 leads to 9, and from 9
  // the answer is false and the current place stays.
  const auto it = std::upper_bound(places.begin(), places.end(), fCurrentHit);
  if (it == places.end()) return false;
  ShowPlace(*it);
  return true;
}

bool TSourceTextRichEdit::GotoPreviousKW() {
  if (fCurrentHit < 0) return false;
  const std::vector<int32_t> places = SteppedPlaces();
  // Finds the current place, or where it would stand, and goes one back: with {2, 5, 9}, 5 leads
  // to 2, and 2 has nothing before it.
  const auto it = std::lower_bound(places.begin(), places.end(), fCurrentHit);
  if (it == places.begin()) return false;
  ShowPlace(*std::prev(it));
  return true;
}

void TSourceTextRichEdit::ShowPlace(int32_t hit) {
  // Set before the highlights are rebuilt, because ApplyHighlights picks the current place's
  // background by this index.
  fCurrentHit = hit;
  ApplyHighlights();
  const TKWHighlight& h = fHits[static_cast<size_t>(hit)];
  QTextCursor c(document());
  c.setPosition(DocumentPosition(h.start));
  c.setPosition(DocumentPosition(h.start + h.length), QTextCursor::KeepAnchor);
  setTextCursor(c);
  ensureCursorVisible();
  if (fOnLineShowMessage) {
    const std::vector<int32_t> places = SteppedPlaces();
    // The item is the place's rank among those stepped through, counted from 0, whereas the line
    // passed with it counts from 1.
    const int64_t item = std::lower_bound(places.begin(), places.end(), hit) - places.begin();
    fOnLineShowMessage(item, LineCount(), LineOfPosition(h.start), static_cast<int64_t>(places.size()));
  }
}

// ---- trimming and saving

void TSourceTextRichEdit::TrimText(bool allow_single_blanks, const TPercentProgress& progress) {
  fStopAsked = false;
  // The lines point into fText, so it must not change until the new text is complete.
  const std::vector<TLine> lines = LinesOf(fText);
  std::u16string out;
  out.reserve(fText.size());
  bool last_empty = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (progress && i % kCheckEvery == 0) progress(static_cast<int32_t>(i * 100 / lines.size()));
    const std::u16string body = TrimmedLine(lines[i].body);
    if (body.empty()) {
      // A dropped line takes its break with it. The lines "a", "", "", "b" become "a", "", "b"
      // when single blanks are allowed, and "a", "b" otherwise.
      if (!allow_single_blanks || last_empty) continue;
      last_empty = true;
    } else {
      last_empty = false;
    }
    out += body;
    out += lines[i].end;
  }
  // The words whose places were shown are found again in the new text.
  std::vector<int32_t> words;
  // Collected now because SetShownText clears the places. Those of whole lines have word -1 and
  // are not looked for again.
  for (const TKWHighlight& h : fHits)
    if (h.word >= 0 && std::find(words.begin(), words.end(), h.word) == words.end()) words.push_back(h.word);
  const bool greyed = fGreyed;
  SetShownText(std::move(out));
  if (greyed) GreyOutMarkup();
  for (int32_t w : words) HighlightOneKW(w);
  if (progress) progress(100);
}

// Gives every character of fText a colour and a weight, then writes runs of equal ones. The
// mark-up and places are taken from the lists, not from the document, so mark-up gets its colour
// even when the viewer has not greyed it.
TStatus TSourceTextRichEdit::SaveAsRTF(const std::string& filename, std::u16string_view insertLine,
                                      std::u16string_view details) const {
  TRTFText rtf;
  const int32_t plain = RGBOf(fColours.text);
  if (!insertLine.empty()) {
    rtf.Append(insertLine, fPoints, plain);
    rtf.AppendLineBreak();
  }
  if (!details.empty()) {
    rtf.Append(details, fPoints, plain);
    rtf.AppendLineBreak();
  }
  // Each character's colour: key word, mark-up or plain; key words bold when the viewer shows them so.
  std::vector<int32_t> colour(fText.size(), plain);
  std::vector<bool> bold(fText.size(), false);
  for (const auto& [start, length] : fMarkup)
    std::fill_n(colour.begin() + start, length, RGBOf(fColours.markup));
  // The key words are painted after the mark-up, so they win where the two overlap.
  for (const TKWHighlight& h : fHits) {
    std::fill_n(colour.begin() + h.start, h.length, RGBOf(fColours.kw_text));
    if (fBold) std::fill_n(bold.begin() + h.start, h.length, true);
  }
  // A lone CR ends a line too.
  std::u16string text = fText;
  // Replacing one character by one keeps the length, so colour and bold still line up with the
  // text.
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k] == u'\r' && (k + 1 >= text.size() || text[k + 1] != u'\n')) text[k] = u'\n';
  size_t i = 0;
  while (i < text.size()) {
    // A run ends where colour or weight changes: "the cat" with "cat" highlighted is written as
    // "the " and "cat". The run holds at least the character at i, so the loop moves on each time.
    size_t j = i;
    while (j < text.size() && colour[j] == colour[i] && bold[j] == bold[i]) ++j;
    rtf.Append(std::u16string_view(text).substr(i, j - i), fPoints, colour[i], bold[i]);
    i = j;
  }
  return rtf.SaveToFile(filename);
}

}  // namespace corvane
