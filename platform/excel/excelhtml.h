// Cell text with simple mark-up (<b>, <i>, <u>, <s>, <font color="#RRGGBB">, <br>) cut into runs
// of one look each, for rich-text cells.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct THTMLRun {
  std::u16string text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  int32_t colour = -1;  // 0xRRGGBB, or -1 for the cell's own font colour

  bool SameLook(const THTMLRun& o) const {
    return bold == o.bold && italic == o.italic && underline == o.underline && strikeout == o.strikeout &&
           colour == o.colour;
  }
};

// The runs of the text, none empty, neighbours of one look joined. Tags other than those above
// are dropped, character entities (&lt; &amp; &#233; &#x263A; ...) decoded, and a "<" that does
// not open a tag is kept as text.
std::vector<THTMLRun> HTMLCellRuns(std::u16string_view html);

// The text alone, mark-up stripped and entities decoded.
std::u16string HTMLCellPlainText(std::u16string_view html);

}  // namespace corvane
