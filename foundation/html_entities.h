// HTML entities: the entity table, decoding entities in a UTF-16 buffer, and escaping text for
// HTML and XML exports.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/user_text_file.h"

namespace corvane {

// One entity: its character code and how it is written, from "&" through ";" ("&lt;").
struct TEntity_rec {
  int32_t char_num = 0;
  int32_t len = 0;  // length of human
  std::u16string human;
};

class TEntityRecHolder {
public:
  explicit TEntityRecHolder(TEntity_rec e) : data(std::move(e)) { data.len = static_cast<int32_t>(data.human.size()); }
  TEntity_rec data;
};

// The entity table. Names are matched exactly (case-sensitive); the first entry of a name wins.
class TEntityRecList : public TSimpleUserTextFileReader {
public:
  void Clear() override;
  // An item "&name; 233", "&name;<tab>$E9" or "&name; é": the entity, a tab or blank, and the
  // character as a number (decimal, "$" or "0x" hexadecimal) or as itself. A name without its
  // closing ";" gets one. Items that are not of this form, and codes that are no character
  // (0, surrogates, above U+10FFFF), are skipped.
  void AddIfFormatOK(std::u16string_view s) override;
  // Adds the built-in entities: the HTML 4 set, "&apos;" and "&ast;".
  void LoadUpDefaults();
  // Replaces the entries by the file's; a file that gives no entry fails and changes nothing.
  TStatus LoadFile(const std::string& filename) override;

  // Adds an entry unless its name is already there; false when it was not added.
  bool Add(TEntity_rec e);
  size_t Count() const { return fItems.size(); }
  const TEntity_rec& operator[](size_t i) const { return fItems[i]->data; }
  // The character code of an entity written exactly so ("&lt;"); -1 when there is none.
  int32_t CharOf(std::u16string_view human) const;

private:
  std::vector<std::unique_ptr<TEntityRecHolder>> fItems;
  std::unordered_map<std::u16string, int32_t> fIndex;
};

// The one table of the run, filled with the built-in entities when first used.
TEntityRecList& GlobalEntityTable();
// The user's entity list "html_entities.txt" in the folder, read into the global table once per
// run when it is present: its entries come before the built-in ones. Answers whether it was read
// now; a damaged file leaves the table as it was (with a message through the sink).
bool LoadUserEntitiesOnce(const std::string& folder);
inline constexpr std::string_view kUserEntitiesFilename = "html_entities.txt";
// Back to the built-in entities only, and the user's list may be read again (tests).
void ResetGlobalEntityTable();

// Decodes the entities of buffer[0, count) in place and answers the decoded length; a zero is
// written after the decoded text when it is shorter. "&#233;" and "&#xE9;" (or "&#XE9;") become
// their character (a surrogate pair above U+FFFF); "&name;" becomes the table's character; a
// reference that is not recognised, and "&#0;", stay as they are.
size_t DecodeEntitiesInPlace(char16_t* buffer, size_t count, const TEntityRecList& table);
// The same over a zero-terminated buffer, with the global table.
size_t DecodeEntitiesInPlace(char16_t* buffer);

// Text for HTML and XML: " & < > ' become &quot; &amp; &lt; &gt; &#39;, the backslash and the
// characters 160 to 255 become "&#n;", and control characters (except tab, line feed and
// carriage return) and unpaired surrogates become "&#65533;".
std::u16string HTMLEscaped(std::u16string_view text);
// Each "<...>" tag of the text shown as "<font color = "#RRGGBB">&lt;tag&gt;</font>"; the text
// around the tags and inside them is escaped. colour is 0xRRGGBB.
std::u16string TagsAsColouredHTML(std::u16string_view text, int32_t colour);

}  // namespace corvane
