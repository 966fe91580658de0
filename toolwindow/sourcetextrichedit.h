// The source-text viewer: one text shown read-only as it was decoded, its mark-up greyed, the
// places of its search words highlighted, stepping from place to place, trimming the shown text
// and saving it as RTF. The text's file is only ever read.
//
// Positions are UTF-16 units of the text as loaded (or trimmed); the shown document holds the
// same characters with each CR LF pair shown as one line break.
#pragma once

#include <QColor>
#include <QString>
#include <QTextEdit>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/result.h"
#include "platform/search/searchworditems.h"

namespace corvane {

// One highlighted place: where it starts and how long it is in the text, and the index of its
// search word (-1: a whole line highlighted for itself).
struct TKWHighlight {
  int64_t start = 0;
  int64_t length = 0;
  int32_t word = -1;
  bool operator==(const TKWHighlight&) const = default;
};

struct TSourceTextColours {
  QColor text{0, 0, 0};
  QColor background{255, 255, 255};
  QColor kw_text{0, 0, 192};
  QColor kw_background{255, 242, 158};
  QColor markup{160, 160, 160};
  QColor current_background{255, 192, 64};
};

// A percentage of the step running.
using TPercentProgress = std::function<void(int32_t percent)>;
// After each step: the place's index among those stepped through (from 0), the text's lines, the
// place's line (from 1) and the number of places.
using TLineShowMessage = std::function<void(int64_t item, int64_t outOf, int64_t line, int64_t items)>;

class TSourceTextRichEdit : public QTextEdit {
public:
  static constexpr int32_t kDefaultMarkupSpan = 500;
  // Texts of fewer lines have their mark-up greyed when they are loaded.
  static constexpr int64_t kDefaultMarkupLimit = 100000;

  explicit TSourceTextRichEdit(QWidget* parent = nullptr);

  // ---- mark-up: from start to end character, at most span characters (both included)
  void SetMarkup(char16_t start, char16_t end, int32_t span);
  char16_t MarkupStart() const { return fMarkupStart; }
  char16_t MarkupEnd() const { return fMarkupEnd; }
  int32_t MarkupSpan() const { return fMarkupSpan; }
  int64_t MarkupLimit() const { return fMarkupLimit; }
  void SetMarkupLimit(int64_t lines) { fMarkupLimit = lines; }
  // The mark-up of the text: (start, length) pairs in text order.
  const std::vector<std::pair<int64_t, int64_t>>& MarkupSpans() const { return fMarkup; }
  // Greys every mark-up span; answers their number.
  int32_t GreyOutMarkup(const TPercentProgress& progress = {});
  bool MarkupGreyed() const { return fGreyed; }

  // ---- loading
  // Lines kept of a text (0 or less: all).
  void SetLineAllowance(int64_t lines) { fAllowance = lines; }
  int64_t LineAllowance() const { return fAllowance; }
  // Reads the text with the current text settings (read only) and shows it; false, leaving the
  // viewer as it was, when it cannot be read (LastError says why). from and flag are kept for
  // callers that pass them; the whole text is always read.
  bool LoadedASourceText(const std::string& name, int64_t from = 0, bool flag = false);
  const std::string& LastError() const { return fLastError; }
  const std::string& FileName() const { return fFileName; }
  const std::u16string& Text() const { return fText; }
  // Whether the line allowance cut the text.
  bool TextCut() const { return fCut; }
  int64_t LineCount() const { return static_cast<int64_t>(fLineStarts.size()); }
  // The line (from 1) that holds a position.
  int64_t LineOfPosition(int64_t pos) const;
  // The shown document's position of a text position.
  int DocumentPosition(int64_t pos) const;
  void ScrollToStart();
  // Centres the line of a position in the view.
  void CentreOnPosition(int64_t pos);

  // ---- look
  void SetColours(const TSourceTextColours& colours);
  const TSourceTextColours& Colours() const { return fColours; }
  void SetKeyWordsBold(bool on);
  bool KeyWordsBold() const { return fBold; }
  void SetTextFont(const QString& family, int32_t points);
  int32_t FontPoints() const { return fPoints; }

  // ---- search words and their places
  TSearchWordItems& SearchList() { return fSearch; }
  const TSearchWordItems& SearchList() const { return fSearch; }
  // Places before the end of this marker's first occurrence are not highlighted ("": none).
  void SetHeaderEndMarker(std::u16string marker) {
    fHeaderEnd = std::move(marker);
    fSearchTextReady = false;
  }
  // Highlights the places of every search word (earlier highlights are replaced): whole words,
  // free at an end marked "*", case-insensitively unless the word says otherwise, never inside
  // mark-up. Answers the first place's position, -1 when there is none.
  int64_t HighlightKWs(const TPercentProgress& progress = {});
  // Adds the places of one search word to those highlighted; answers how many it has.
  int32_t HighlightOneKW(int32_t word, const TPercentProgress& progress = {});
  // Highlights every line of the text that equals one of lines; answers how many.
  int32_t HighlightWholeLines(const std::vector<std::u16string>& lines);
  void ClearHighlights();
  // The places highlighted, by position (then the longer first).
  const std::vector<TKWHighlight>& Highlights() const { return fHits; }
  int32_t HighlightCount() const { return static_cast<int32_t>(fHits.size()); }
  // How many places a search word has, and the first one's position (-1 when none).
  std::pair<int32_t, int64_t> CountAndFirstPosOfKWPositions(int32_t word) const;
  // The positions of every place, in order.
  std::vector<int64_t> KeyWordPositionsAsArray() const;

  // ---- stepping through the places of the current key word (-1: of every word)
  void SetCurrentKeyWord(int32_t word);
  int32_t CurrentKeyWord() const { return fCurrentWord; }
  // Selects the next or previous place and shows it; false when there is none that way.
  bool GotoNextKW();
  bool GotoPreviousKW();
  // The index in Highlights() of the place selected (-1 none).
  int32_t CurrentHit() const { return fCurrentHit; }
  void SetOnLineShowMessage(TLineShowMessage handler) { fOnLineShowMessage = std::move(handler); }

  // ---- changing what is shown (never the file)
  // Each line's blanks trimmed and runs of blanks made one; runs of empty lines become one empty
  // line when allow_single_blanks, else go. The places are found again.
  void TrimText(bool allow_single_blanks, const TPercentProgress& progress = {});
  // Lines put above the shown text, each ending in a line break; earlier places are dropped, so
  // highlight again after.
  void InsertLinesAtTop(const std::vector<std::u16string>& lines);
  // The shown text as an RTF document (an insert line and details above it when not empty), its
  // key words in their colour and, when they are shown bold, bold; written atomically.
  TStatus SaveAsRTF(const std::string& filename, std::u16string_view insertLine, std::u16string_view details) const;

  // Ends a running load, greying or highlighting at its next check.
  void Stop() { fStopAsked = true; }
  bool StopAsked() const { return fStopAsked; }

private:
  void SetShownText(std::u16string text);
  void FindMarkup();
  void PrepareSearchText();
  void AddPlacesOf(int32_t word, std::vector<TKWHighlight>& into) const;
  void SortPlaces();
  void ApplyHighlights();
  bool Stopping(int64_t i);
  std::vector<int32_t> SteppedPlaces() const;
  void ShowPlace(int32_t hit);

  std::u16string fText;
  std::string fFileName;
  std::string fLastError;
  bool fCut = false;
  int64_t fAllowance = 0;
  std::vector<int64_t> fLineStarts;
  std::vector<int64_t> fCrLfAt;  // the CR of each CR LF pair
  // The text with its mark-up blanked and its upper-cased copy, for the search.
  TSearchBuffer fSearchText;
  bool fSearchTextReady = false;
  char16_t fMarkupStart = u'<';
  char16_t fMarkupEnd = u'>';
  int32_t fMarkupSpan = kDefaultMarkupSpan;
  int64_t fMarkupLimit = kDefaultMarkupLimit;
  std::vector<std::pair<int64_t, int64_t>> fMarkup;
  bool fGreyed = false;
  TSourceTextColours fColours;
  bool fBold = true;
  int32_t fPoints = 8;
  TSearchWordItems fSearch;
  std::u16string fHeaderEnd;
  size_t fHeaderEndAt = 0;  // where the search starts: past the header's end marker
  std::vector<TKWHighlight> fHits;
  int32_t fCurrentWord = -1;
  int32_t fCurrentHit = -1;
  TLineShowMessage fOnLineShowMessage;
  bool fStopAsked = false;
};

}  // namespace corvane
