// The concordance list: its stream form, the source-text numbers and changing source texts.
#include <unistd.h>

#include <algorithm>
#include <exception>
#include <fstream>
#include <set>
#include <string>

#include "concordance/concordance_list.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbaseholder.h"
#include "foundation/source_text_modification.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

// Per-cent position of a line whose text has no word count.
constexpr float kUnknownPercent = 0.01f;

// Asks the system whether this process may write the file. A missing file also gives false.
bool Writable(const std::string& name) { return ::access(name.c_str(), W_OK) == 0; }

// Bytes of a UTF-16 byte-order mark at the file's start: byte positions count them, the
// blank-joining positions count characters after them.
int64_t ByteOrderMarkBytes(const std::string& name) {
  // Only the byte pair FF FE, the little-endian mark, counts. A file shorter than two bytes fails
  // the read and gives 0, as does a file that cannot be opened.
  std::ifstream in(name, std::ios::binary);
  char mark[2] = {};
  return in.read(mark, 2) && static_cast<uint8_t>(mark[0]) == 0xFF && static_cast<uint8_t>(mark[1]) == 0xFE ? 2 : 0;
}

}  // namespace

bool TConcordanceList::SaveToStream(TStream& s) {
  RaiseVersionNumber(kListVersion);
  // The base list goes first and the spare colours are the last bytes of the stream.
  // ReadFromStream takes them back in the same order, so the two must change together.
  if (!TCVBaseLemmaMatchCapableList::SaveToStream(s)) return false;
  return s.WriteExact(fSpare_colours.data(), fSpare_colours.size());
}

bool TConcordanceList::ReadFromStream(TStream& s) {
  fFattest_hit = 0;
  if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;
  // Only a document in the OldFormatV4 form has no spare colours after the lines. A list without a
  // document is read as having them.
  if (fDocument == nullptr || !fDocument->OldFormatV4()) {
    std::array<uint8_t, kSpareColoursSize> colours{};
    if (!s.ReadExact(colours.data(), colours.size())) {
      // The base part has already filled the list, so a stream that ends inside the colours must
      // empty it again. Otherwise a failed read would leave lines behind.
      Clear();
      return false;
    }
    fSpare_colours = colours;
  }
  if (Count() == 0) return true;
  const TLinevueFilenamelist* texts = SourceTexts();
  const TConcordanceEntry* first = At(0);
  // The first line answers for the whole list: if it has a percentage, no other line is examined,
  // and if not, every line is worked out again.
  if (first != nullptr && !first->fData.base.has_percent) {
    for (int32_t i = 0; i < Count(); ++i) {
      TConcordanceEntry* line = At(i);
      if (line == nullptr) continue;
      TLinevueEntryRecBase& b = line->fData.base;
      const int32_t words =
          texts ? texts->GetEntryRecPlus(b.filename_num_original - 1, true).words_in_source_file : 0;
      // Word 250 of a text of 1000 words gives 25. The product is taken in double, so a large word
      // number cannot overflow a 32-bit integer. With no text list or a word count of zero, the
      // division is avoided and the line gets the unknown value.
      b.percent_of_file = words > 0 ? static_cast<float>(double(b.word_num) * 100.0 / words) : kUnknownPercent;
      b.has_percent = true;
    }
  }
  RebuildFilenameFilenumbersFromConcLines();
  return true;
}

void TConcordanceList::RebuildFilenameFilenumbersFromConcLines() {
  TLinevueFilenamelist* texts = fDocument ? fDocument->SourceTexts() : nullptr;
  if (texts == nullptr) return;
  // Numbers already known are kept; they are derived from the lines only when the text list lacks
  // them. The order table is ensured in both cases.
  if (!texts->OriginalFilenumbersKnown) {
    for (int32_t i = 0; i < Count(); ++i) {
      const TConcordanceEntry* line = At(i);
      if (line == nullptr) continue;
      // Lines number their texts from 1 and the text list from 0. With three texts, 3 becomes 2,
      // while 0 or 4 falls outside the list and is passed on as -1.
      const int32_t n = line->fData.base.filename_num_original - 1;
      texts->SetOriginalFilenumber(n >= 0 && n < texts->Count() ? n : -1);
    }
  }
  texts->EnsureOrderTableAllocated();
}

int32_t TConcordanceList::ModifySourceTexts(TModifySourceTexts how, std::u16string_view SW_char,
                                            std::u16string_view initials, bool dated) {
  // The base list runs first for every mode, but its result is returned only for modes not handled
  // here. For the two handled modes the result is the number of tags inserted, so texts whose
  // blanks were only joined do not add to it.
  const int32_t baseResult = TCVBaseLemmaMatchCapableList::ModifySourceTexts(how, SW_char, initials, dated);
  if (how != mst_set && how != mst_search_word) return baseResult;
  const TLinevueFilenamelist* texts = SourceTexts();
  if (texts == nullptr) return 0;
  // One stamp and one set of copied names serve the whole run, so its log entries share a time and
  // BackupOriginalOnce can tell which texts it has already dealt with.
  const std::string stamp = ModificationTimeStamp();
  std::set<std::string> copied;
  const bool unicode = SourceUnicode();
  const uint32_t codePage = Holder() ? Holder()->CodePage() : 1252;
  int32_t insertions = 0;

  for (int32_t row = 0; row < Count(); ++row) {
    MyYieldProcess();
    TConcordanceEntry* line = At(row);
    if (line == nullptr) continue;
    TLinevueEntryRecBase& b = line->fData.base;
    const std::u16string name16 = texts->GetFullFilename(b.filename_num_original - 1, true);
    if (name16.empty()) continue;
    const std::string name = U8(name16);
    if (!DriveAndFileExist(name) || !Writable(name)) continue;

    std::u16string tag;
    if (how == mst_set) {
      std::u16string category = GetACategoryString(row);
      if (category.empty()) continue;
      // Category A with initials XY becomes A tid="XY".
      if (!initials.empty()) category += u" tid=\"" + std::u16string(initials) + u"\"";
      // A text whose copy cannot be made is never changed.
      if (!BackupOriginalOnce(name, copied)) continue;
      if (dated) {
        std::u16string logged;
        LogSourceTextModification(category, name, initials, logged, mst_set, b.byte_position,
                                  SW_char.empty() ? u'\0' : SW_char.front(), stamp);
      }
      tag = category;
    } else {
      if (SW_char.empty()) continue;
      const std::u16string sw = fDocument ? fDocument->PlainSearchWord(b.sw_number) : std::u16string();
      // Joining blanks only makes sense for a search word of several words, so one without a blank
      // is passed over before any file is touched.
      if (sw.find(u' ') == std::u16string::npos) continue;
      if (!BackupOriginalOnce(name, copied)) continue;
      bool replaced = false;
      if (unicode) {
        std::u16string before;
        // Turns a byte position into a character position counted from 1. With a two-byte mark,
        // byte 22 gives (22 - 2) / 2 + 1 = 11. A position of 0 in such a file gives 0 and is
        // refused by the test that follows.
        const int64_t at = (int64_t{b.byte_position} - ByteOrderMarkBytes(name)) / 2 + 1;
        replaced = at >= 1 && ReplaceSpacesOutsideTagsW(name, SW_char.front(), at, before,
                                             b.hit_characters) &&
                   !before.empty();
      } else {
        std::string before;
        replaced = ReplaceSpacesOutsideTagsA(name, static_cast<char>(SW_char.front() & 0xFF),
                                             int64_t{b.byte_position} + 1, before, b.hit_characters) &&
                   !before.empty();
      }
      if (!replaced) continue;
      if (dated) {
        std::u16string category;
        if (!LogSourceTextModification(category, name, initials, tag, mst_search_word, b.byte_position,
                                       SW_char.front(), stamp))
          tag.clear();
      } else if (!initials.empty()) {
        // The running number counts earlier successful insertions, so with initials XY the first
        // tag is XY0 and the next XY1.
        tag = std::u16string(initials) + U16(std::to_string(insertions));
      }
      if (tag.empty()) continue;
    }

    const int32_t n = InsertTagIntoFile(name, tag, b.byte_position, unicode, codePage);
    if (n <= 0) continue;
    // The insertion length is in characters and positions are in bytes: 12 characters move later
    // text by 24 bytes in a Unicode text and by 12 otherwise.
    const uint32_t shift = static_cast<uint32_t>(n) * (unicode ? 2u : 1u);
    // Kept apart because b refers to this row's own record, which the loop below changes; later
    // rows must be compared with the position before the shift.
    const uint32_t at = b.byte_position;
    const int32_t text = b.filename_num_original;
    for (int32_t j = 0; j < Count(); ++j) {
      TConcordanceEntry* other = At(j);
      if (other == nullptr) continue;
      TLinevueEntryRecBase& o = other->fData.base;
      // Later rows use these positions for their own insertions, so they must follow the file at
      // once. After 24 bytes go in at 100, this row moves to 124 and a line at 300 in the same
      // text to 324, while one at 40 stays.
      if (j == row || (o.filename_num_original == text && o.byte_position > at)) o.byte_position += shift;
      // The text grew: keeps the display from cutting its lines short.
      if (o.filename_num_original == text && o.byte_size_of_file != TConcordanceEntry::kUnknownFileSize)
        o.byte_size_of_file += shift;
    }
    ++insertions;
  }
  return insertions;
}

}  // namespace corvane
