// A tool's chosen texts: reading and writing the chosen-texts file and the plain list.
#include "foundation/cv_file_details.h"

#include <filesystem>
#include <system_error>

#include "foundation/user_text_file.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/tempfolder.h"
#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

// The result is a view into the caller's characters, so it stays valid only while that text lives.
// A string of nothing but blanks comes back empty.
std::u16string_view Trimmed(std::u16string_view s) {
  // U+FEFF counts as blank so that a byte-order mark left at the start of a line does not become
  // part of a file name.
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == 0xFEFF; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Changes ASCII letters only, so the outcome does not depend on the locale and the bytes of other
// characters stay as they are.
std::string Lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

TVLFileReadMode TCVFileDetails::ReadChosenFromFile(const std::string& AFilename) {
  fLastError.clear();
  const std::string ext = Lowered(std::filesystem::path(AFilename).extension().string());
  // The choice rests on the name's ending alone; the contents are not examined. "List.TXT" takes
  // this branch too, because the extension was lowered first.
  if (ext == ".txt") return ReadChosenFromPlainTextFile(AFilename);
  if (!DriveAndFileExist(AFilename)) {
    Failed(FormatResource(R::CVCouldnTFindFileS, AFilename));
    return tvl_failed;
  }
  TFileReadStream in;
  if (const TStatus ok = in.Open(AFilename); !ok) {
    Failed(ok.Message());
    return tvl_failed;
  }
  if (!ReadFromStream(in)) {
    // Adds the file's name to the reason already in fLastError, so that the message shows which
    // file was being read.
    fLastError += " (" + AFilename + ")";
    return tvl_failed;
  }
  return tvl_CV_Format;
}

TVLFileReadMode TCVFileDetails::ReadChosenFromPlainTextFile(const std::string& AFilename) {
  fLastError.clear();
  // The size is tested before loading, so an oversized file is never brought into memory. A file
  // of exactly kMaxUserTextFileSize bytes is still accepted.
  if (FileSize(AFilename) > kMaxUserTextFileSize) {
    Failed(FormatResource(R::DlgFailedToRead, AFilename) + " It is too large for a list of texts.");
    return tvl_failed;
  }
  TMemoryStream raw;
  if (const TStatus ok = raw.LoadFromFile(AFilename); !ok) {
    Failed(ok.Message());
    return tvl_failed;
  }
  // UTF-16 by its byte-order mark, UTF-8 with or without its signature, else 8-bit text.
  const std::u16string text =
      DecodeUserTextFile(std::string_view(reinterpret_cast<const char*>(raw.Data().data()), raw.Data().size()), 1252)
          .text;
  std::error_code ec;
  // Relative names in the list are resolved against this folder, not the current one, so a list
  // can be moved together with its texts.
  const std::filesystem::path list_folder = std::filesystem::absolute(AFilename, ec).parent_path();

  // Read into a fresh object, so that a list that yields nothing leaves this one as it was.
  TCVFileDetails found(RestrictTo3LetterExtensions, fErrorEvent, fTool);
  // Declared outside the loop because a date carries over to the following lines. Zero means that
  // no date has come yet.
  double date_in_force = 0;
  size_t start = 0;
  // Ends because the last line sets end to text.size() and start to one past it. An empty text
  // gets one pass with an empty line.
  while (start <= text.size()) {
    // Either character ends a line, so CR, LF and CR LF all work. In "a\r\nb" the breaks are at 1
    // and 2; the empty piece between them is skipped below.
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string_view line = Trimmed(std::u16string_view(text).substr(start, end - start));
    start = end + 1;
    if (line.empty()) continue;

    std::string file;
    size_t p = 0;
    while (p <= line.size()) {
      size_t tab = line.find(u'\t', p);
      if (tab == std::u16string_view::npos) tab = line.size();
      const std::string part = U8(Trimmed(line.substr(p, tab - p)));
      // Steps over the tab. For "a.txt", a tab and "1999" (10 characters) the parts start at 0 and
      // 6, then p becomes 11 and the loop ends.
      p = tab + 1;
      if (part.empty()) continue;
      std::filesystem::path candidate(part);
      if (candidate.is_relative()) candidate = list_folder / candidate;
      const std::string name = candidate.lexically_normal().string();
      // The first part that exists as a file becomes the line's text. Every other part is tried as
      // a date, and one that is neither is ignored.
      if (file.empty() && DriveAndFileExist(name)) {
        file = name;
      } else if (const double d = UserStrDateAndTimeParsed(part); d != 0) {
        date_in_force = d;
      }
    }
    // Tested after the whole line is parsed, so a line holding only a date still sets the date for
    // the lines below it.
    if (file.empty()) continue;

    const std::filesystem::path fp(file);
    TChosenFile_BaseRec rec = TChosenFile_BaseRec::NewFile();
    rec.size = FileSize(file);
    // A negative size means the file could not be measured, so it is left out of the list.
    if (rec.size < 0) continue;
    const TResult<double> modified = JulianOfFileModified(file);
    if (modified) rec.last_write = JulianToDateTimeRemovingConst(modified.Value());
    // The date in force wins, then the file's write time; 0 stands for unknown and
    // FormatJulianDateAsString shows it as an empty text.
    rec.textual_date = date_in_force != 0 ? date_in_force : (modified ? modified.Value() : 0);
    // Zero marks the kind as undetermined, which KindAsString shows as "?".
    rec.contents_kind = 0;
    rec.short_name = fp.filename().string();
    found.AddIfNotInAlready(rec, NormalisedFolder(fp.parent_path().string()));
  }
  if (found.FileCount() == 0) {
    Failed(FormatResource(R::DlgFailedToRead, AFilename) + " It names no existing text file.");
    return tvl_failed;
  }
  found.fNotes.push_back(FormatResource(R::CVNManyTextFilesLoadedFrom, found.FileCount(), AFilename));
  // Reached only when at least one file was found. From here on found holds other contents, so its
  // count had to be read for the note beforehand.
  SwapContents(found);
  return tvl_txt;
}

bool TCVFileDetails::SaveAllChosenToFile(const std::string& AFilename) {
  TMemoryStream out;
  // The whole stream is built in memory first, so a failure here returns before the file on disk
  // is touched.
  if (!SaveToStream(out)) return false;
  if (const TStatus ok = out.SaveToFile(AFilename); !ok) return Failed(ok.Message());
  return true;
}

// Writes names only, without dates, so reading the list back gives each text its write time as its
// date. An empty list produces just the two-byte mark.
bool TCVFileDetails::WriteAllChosenToFileAsPlainText(const std::string& AFilename) {
  fLastError.clear();
  // The little-endian UTF-16 byte-order mark, which must match the byte order that put uses.
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  auto put = [&](std::u16string_view s) {
    for (char16_t c : s) {
      // The low byte goes first whatever the machine's own order: "A" (0x0041) becomes 41 00.
      // Characters outside the basic plane pass through as their two surrogate units.
      bytes.push_back(static_cast<uint8_t>(c & 0xFF));
      bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
  };
  for (int i = 0; i < FileCount(); ++i) {
    put(U16(FullFilename(i)));
    put(u"\r\n");
  }
  if (const TStatus ok = AtomicWriteFile(AFilename, bytes.data(), bytes.size()); !ok) return Failed(ok.Message());
  return true;
}

std::string TCVFileDetails::TempFilename() const {
  const TResult<std::string> folder = GetTempFolder();
  if (!folder) return {};
  // One name per tool, so each save replaces that tool's previous copy. The ending is not ".txt",
  // which makes ReadChosenFromFile take the stream form.
  return folder.Value() + "/" + Tool_Name(fTool) + ".chosen_texts";
}

bool TCVFileDetails::SavedToTempFile() {
  const std::string name = TempFilename();
  if (name.empty()) return Failed(FormatResource(R::DlgFailedToSave, Tool_Name(fTool) + ".chosen_texts") +
                                  " There is no private temp folder.");
  const bool saved = SaveAllChosenToFile(name);
  if (saved && global_keeping_log) AddToLogFile(name + " saved YES");
  return saved;
}

bool TCVFileDetails::LoadedChosenFromTempFile() {
  const std::string name = TempFilename();
  // With no temp folder this answers false without setting a message; a failed read leaves its
  // reason in fLastError.
  return !name.empty() && ReadChosenFromFile(name) == tvl_CV_Format;
}

TChosenFilesPrintout TCVFileDetails::Printout(int32_t ATool) const {
  TChosenFilesPrintout p;
  // ATool affects the title only; the rows come from this object whichever tool is named.
  p.title = FormatResource(R::CVXTextFiles, Tool_Name(ATool));
  p.headings = {std::string(Res(R::CVFilename)), std::string(Res(R::CVSize)),    std::string(Res(R::CVWords)),
                std::string(Res(R::CVUnicode)),  std::string(Res(R::CVDate)),    std::string(Res(R::CVWanted))};
  for (int i = 0; i < FileCount(); ++i) {
    const TChosenFile_BaseRec& r = fFiles[static_cast<size_t>(i)];
    // The cells must keep the order of the headings above, since nothing but position ties a value
    // to its heading.
    p.rows.push_back({FullFilename(i), SizeAsString(r.size), WordsAsString(r.words), KindAsString(r.contents_kind),
                      FormatJulianDateAsString(r.textual_date), WantedAsString(r.wanted)});
  }
  return p;
}

std::string TCVFileDetails::SizeAsString(int64_t size) { return IntToDecStr(size); }

std::string TCVFileDetails::WordsAsString(int32_t words) { return words <= 0 ? "??" : IntToDecStr(words); }

std::string TCVFileDetails::KindAsString(uint8_t kind) {
  // Handled first because the flag tests below would give an empty text for 0.
  if (kind == 0) return "?";
  std::string s;
  // The flags are tested independently and their letters run together in this fixed order: a kind
  // with just the UTF-8 and zip-entry flags gives "8Z".
  if (kind & kContents8Bit) s += "A";
  if (kind & kContentsUTF8) s += "8";
  if (kind & kContentsUTF16Reversed) s += "UB";
  if (kind & kContentsUTF16) s += "U";
  if (kind & (kContentsKind8 | kContentsKind16)) s += "D";
  if (kind & kContentsZipEntry) s += "Z";
  return s;
}

std::string TCVFileDetails::WantedAsString(uint8_t wanted) {
  switch (wanted) {
    case kWantedMet: return "OK";
    case kWantedNotMet: return "not found";
    // Covers every value other than met and not met.
    default: return "??";
  }
}

std::string TCVFileDetails::FormatJulianDateAsString(double aDate, TTimeLineUnit Plotbasis) {
  return aDate == 0 ? std::string() : JulianToStringRemovingConst(aDate, Plotbasis);
}

}  // namespace corvane
