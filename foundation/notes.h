// Document notes: the lines that tell how a document's results were made, their stream form,
// and the texts of timing notes, note details and the file-information text.
//
// A line that starts with a tab belongs to the line above it without one; two tabs, to the
// one-tab line above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

class TMyStreamableStringlist {
public:
  int32_t Count() const { return static_cast<int32_t>(fLines.size()); }
  bool Empty() const { return fLines.empty(); }
  // "" outside the list.
  std::u16string Strings(int32_t i) const;
  const std::vector<std::u16string>& Lines() const { return fLines; }
  void Add(std::u16string_view line) { fLines.emplace_back(line); }
  void AddStrings(const TMyStreamableStringlist& other);
  void Assign(std::vector<std::u16string> lines) { fLines = std::move(lines); }
  void Clear() { fLines.clear(); }
  // The lines joined by CR LF, and back (CR LF, LF or CR end a line).
  std::u16string Text() const;
  void SetText(std::u16string_view text);

  // Int32 line count, then each line as a counted string.
  bool SaveToStream(TStream& s) const;
  // False, the list left as it was, on a negative count, one that cannot fit in what remains, or
  // a short or damaged line.
  bool ReadFromStream(TStream& s);

  friend bool operator==(const TMyStreamableStringlist&, const TMyStreamableStringlist&) = default;

private:
  std::vector<std::u16string> fLines;
};

// The text of a timing note for a computation that took ms milliseconds: none for 200 ms or
// less, "took N ms" under a second, "took N seconds" under a minute, else "took MM:SS" with the
// minutes counting the hours in.
std::optional<std::u16string> TimingText(int64_t ms);

// Lines indented for AddNoteDetails: the empty lines dropped, the first kept one with
// max(tabs - 1, 0) tabs, the others with tabs.
std::vector<std::u16string> IndentedDetails(const std::vector<std::u16string>& details, int32_t tabs);

// The file-information text: the found files' lines under "N found", then the others' under
// "N not found"; each group only when it has lines. A line is the file's number from 1, a tab
// and its name.
struct TFileInfoName {
  std::string name;
  bool found = false;
};
std::u16string FileInfoText(const std::vector<TFileInfoName>& files);

// The name of the file-information text beside a document: the document's name with its
// extension replaced by "(hhnn)_FileInfo.txt" (the time now), or, when that file exists
// already, the first free "... (n).txt" beside it.
std::string FileInfoNameBeside(const std::string& document, int hour, int minute);

}  // namespace corvane
