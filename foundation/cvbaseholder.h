// The base of every document holder: the language, code page and text form of its lists, their
// decimals and the rows and columns chosen for export.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

class TCVBaseHolder {
public:
  TCVBaseHolder() = default;
  virtual ~TCVBaseHolder() = default;
  TCVBaseHolder(const TCVBaseHolder&) = delete;
  TCVBaseHolder& operator=(const TCVBaseHolder&) = delete;

  uint32_t LCID() const { return fLCID; }
  virtual void SetLCID(uint32_t lcid) { fLCID = lcid; }
  // The Windows code page of the document's 8-bit texts (1252 by default).
  uint32_t CodePage() const { return fCodePage; }
  void SetCodePage(uint32_t codePage) { fCodePage = codePage; }
  // Whether the document's texts are UTF-16 (every list this code makes is).
  bool Unicode() const { return fUnicode; }
  virtual void SetUnicode(bool unicode) { fUnicode = unicode; }
  int32_t DecimalPlaces() const { return fDecimalPlaces; }
  void SetDecimalPlaces(int32_t places) { fDecimalPlaces = places; }

  // Export choices: every row or the chosen data rows, every column or the chosen true columns.
  bool ExportAllRows() const { return fExportAllRows; }
  bool ExportAllColumns() const { return fExportAllColumns; }
  const std::vector<int32_t>& ExportRows() const { return fExportRows; }
  const std::vector<int32_t>& ExportColumns() const { return fExportColumns; }
  void SetExportRows(std::vector<int32_t> rows);        // empty: every row
  void SetExportColumns(std::vector<int32_t> columns);  // empty: every column
  // Whether the headings row is exported; what stands between the fields of a text export.
  bool ExportHeadings() const { return fExportHeadings; }
  void SetExportHeadings(bool on) { fExportHeadings = on; }
  const std::u16string& ExportSeparator() const { return fExportSeparator; }
  void SetExportSeparator(std::u16string separator) { fExportSeparator = separator.empty() ? u"\t" : std::move(separator); }
  // Whether the whole part of a number in a text export has its thousands marked ("12,345.50").
  bool ExportThousands() const { return fExportThousands; }
  void SetExportThousands(bool on) { fExportThousands = on; }
  // Takes the current export choices; the window's holder asks its grid here.
  virtual void CheckExportSettings() {}

private:
  uint32_t fLCID = 0x0409;
  uint32_t fCodePage = 1252;
  bool fUnicode = true;
  int32_t fDecimalPlaces = 2;
  bool fExportAllRows = true;
  bool fExportAllColumns = true;
  std::vector<int32_t> fExportRows;
  std::vector<int32_t> fExportColumns;
  bool fExportHeadings = true;
  std::u16string fExportSeparator = u"\t";
  bool fExportThousands = false;
};

}  // namespace corvane
