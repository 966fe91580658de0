// Rich text runs and their RTF form.
#include "foundation/rtf_text.h"

#include <algorithm>

#include "platform/runtime/fileops.h"

namespace corvane {
namespace {

// Collects formatted text as a flat list of runs, where a run holding just "\n" stands for the end
// of a paragraph, and turns that list into plain text or an RTF document. Append splits incoming
// text at line feeds, so its text runs hold none and the one-character test for a paragraph run
// stays unambiguous. RTF() walks the runs twice: once to gather the colours, because the colour
// table must precede the text, then to write the text with indexes into that table.
constexpr char16_t kParagraphEnd = u'\n';

bool IsParagraphRun(const TRTFText::TRun& r) { return r.text.size() == 1 && r.text[0] == kParagraphEnd; }

// Escapes one run's text for RTF.
void AppendEscaped(std::string& out, std::u16string_view text) {
  for (char16_t c : text) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c < 0x20 || c == 0x7F) {
      // Control characters have no place in the text.
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // \uN takes a signed 16-bit number; "?" is what a reader without Unicode shows.
      const int32_t n = c > 0x7FFF ? static_cast<int32_t>(c) - 0x10000 : static_cast<int32_t>(c);
      out += "\\u" + std::to_string(n) + "?";
    }
  }
}

}  // namespace

void TRTFText::Clear() { fRuns.clear(); }

void TRTFText::Append(std::u16string_view text, int32_t points, int32_t colour, bool bold) {
  size_t from = 0;
  // A text ending in a line feed brings from to text.size(), which substr still accepts; that pass
  // finds an empty part and stops.
  while (from <= text.size()) {
    const size_t nl = text.find(u'\n', from);
    std::u16string_view part = text.substr(from, nl == std::u16string_view::npos ? std::u16string_view::npos : nl - from);
    if (!part.empty() && part.back() == u'\r' && nl != std::u16string_view::npos) part.remove_suffix(1);
    if (!part.empty()) {
      // Text is never joined to a paragraph run, which would then no longer be recognised as one.
      if (!fRuns.empty() && !IsParagraphRun(fRuns.back()) && fRuns.back().points == points &&
          fRuns.back().colour == colour && fRuns.back().bold == bold)
        fRuns.back().text += part;
      else
        fRuns.push_back({std::u16string(part), points, colour, bold});
    }
    if (nl == std::u16string_view::npos) break;
    AppendLineBreak();
    from = nl + 1;
  }
}

void TRTFText::AppendLineBreak() { fRuns.push_back({std::u16string(1, kParagraphEnd), 10, 0, false}); }

int32_t TRTFText::LineCount() const {
  int32_t lines = 0;
  bool open = false;
  for (const TRun& r : fRuns) {
    if (IsParagraphRun(r)) {
      ++lines;
      open = false;
    } else {
      open = true;
    }
  }
  return lines + (open ? 1 : 0);
}

std::u16string TRTFText::PlainText() const {
  std::u16string s;
  for (const TRun& r : fRuns) s += IsParagraphRun(r) ? std::u16string(u"\r\n") : r.text;
  return s;
}

std::string TRTFText::RTF() const {
  std::vector<int32_t> colours;
  for (const TRun& r : fRuns)
    if (!IsParagraphRun(r) && std::find(colours.begin(), colours.end(), r.colour) == colours.end())
      colours.push_back(r.colour);
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\colortbl ;";
  for (int32_t c : colours) {
    // A colour out of range is written as black but keeps its table entry, so later indexes still
    // fit.
    const int32_t rgb = c >= 0 && c <= 0xFFFFFF ? c : 0;
    out += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) + "\\blue" +
           std::to_string(rgb & 0xFF) + ";";
  }
  out += "}\n\\pard\\plain\\f0 ";
  bool bold = false;  // the weight in force; \plain starts it normal
  for (const TRun& r : fRuns) {
    if (IsParagraphRun(r)) {
      out += "\\par\n";
      continue;
    }
    // Plus one, because the table opens with an empty entry, index 0.
    const size_t index = static_cast<size_t>(std::find(colours.begin(), colours.end(), r.colour) - colours.begin()) + 1;
    // \fs counts half points: 10 points give \fs20.
    out += "\\fs" + std::to_string(std::clamp(r.points, 1, 1638) * 2) + "\\cf" + std::to_string(index);
    if (r.bold != bold) out += r.bold ? "\\b" : "\\b0";
    bold = r.bold;
    // The space ends the control word; without it, text starting with a digit would run into the
    // number.
    out += " ";
    AppendEscaped(out, r.text);
  }
  out += "}\n";
  return out;
}

TStatus TRTFText::SaveToFile(const std::string& filename) const {
  const std::string rtf = RTF();
  return AtomicWriteFile(filename, rtf.data(), rtf.size());
}

}  // namespace corvane
