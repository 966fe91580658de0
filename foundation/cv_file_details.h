// A tool's chosen texts with file reading and writing: the chosen-texts file in its stream form,
// the plain list of names, the temp copy, and the display texts of each file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/shared_chosen_files.h"
#include "platform/runtime/juliandates.h"

namespace corvane {

enum TVLFileReadMode : uint8_t { tvl_failed, tvl_CV_Format, tvl_txt };

// What a printout of the chosen texts shows: a title, the headings and one row per file (full
// name, then the size, words, kind, date and wanted texts, the numbers right-aligned).
struct TChosenFilesPrintout {
  std::string title;
  std::vector<std::string> headings;
  std::vector<std::vector<std::string>> rows;
};

class TCVFileDetails : public TSharedChosenFilesClass {
public:
  using TSharedChosenFilesClass::TSharedChosenFilesClass;

  // A name ending ".txt" (any case) is read as a plain list, anything else in the stream form.
  // On failure (tvl_failed, with a message) the object is as it was; on success it holds exactly
  // what the file holds.
  TVLFileReadMode ReadChosenFromFile(const std::string& AFilename);
  // One text per line; a line's tab-separated parts are a file (relative names are taken from the
  // list's folder) and a date, which holds for this and the following lines until another date
  // comes. Existing files are added with their size, write time and that date (else the write
  // time), and a note names the list. tvl_txt when a file was found, else tvl_failed.
  TVLFileReadMode ReadChosenFromPlainTextFile(const std::string& AFilename);
  // The stream form, saved atomically (a failed save leaves the old file).
  bool SaveAllChosenToFile(const std::string& AFilename);
  // Every full file name, one per line, as UTF-16 with a byte-order mark, saved atomically.
  bool WriteAllChosenToFileAsPlainText(const std::string& AFilename);

  // The temp copy: "<temp folder>/<tool name>.chosen_texts" ("" when there is no temp folder).
  std::string TempFilename() const;
  bool SavedToTempFile();
  bool LoadedChosenFromTempFile();

  // The title, headings and rows that a printout of the files shows.
  TChosenFilesPrintout Printout(int32_t ATool) const;

  // Display texts.
  static std::string SizeAsString(int64_t size);     // with thousands separators
  static std::string WordsAsString(int32_t words);   // "??" when 0 or less
  static std::string KindAsString(uint8_t kind);     // "?" for 0, else "A", "8", "UB", "U", "D", "Z"
  static std::string WantedAsString(uint8_t wanted); // "??", "OK", "not found"
  // "" for an unknown (zero) date.
  static std::string FormatJulianDateAsString(double aDate, TTimeLineUnit Plotbasis = TTimeLineUnit::kDay);
};

}  // namespace corvane
