// The document base's results file: the header, the extra record, whole-file reading and the
// atomic save, and the blocks every tool's part uses (text settings, the spare block, the
// key-words settings).
#include "foundation/corvaneholder.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

// |v| as an Int32: the smallest Int32 has no positive counterpart and becomes the largest.
int32_t SafeAbs(int32_t v) {
  // Negating INT32_MIN would overflow, which C++ leaves undefined, so that value is caught first.
  return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v);
}

int32_t Int32Of(const std::vector<uint8_t>& b, size_t at) {
  // Puts the number together with its lowest byte first, whatever the machine's own byte order: 03
  // 00 00 00 gives 3. The caller must make sure that four bytes exist from the given position.
  return static_cast<int32_t>(uint32_t{b[at]} | (uint32_t{b[at + 1]} << 8) | (uint32_t{b[at + 2]} << 16) |
                              (uint32_t{b[at + 3]} << 24));
}

// The version-4 and old version-5 layouts were never documented: their bytes are consumed and
// the suite's defaults stand in for them.
CV_keywords_settings_type32 FromUndocumentedLayout() { return DefaultKeywordsSettings(); }

// Likewise the old font record of version 5: the default font block replaces it.
void NewFontFromOldFont(CV_keywords_settings_type32& rec) {
  const CV_keywords_settings_type32 defaults = DefaultKeywordsSettings();
  std::copy_n(defaults.bytes.begin() + TLanguageFields::kFontBlock, TLanguageFields::kFontBlockSize,
              rec.bytes.begin() + TLanguageFields::kFontBlock);
}

}  // namespace

bool TCorvaneholder::StartSaveToFile(TStream& Stream, const std::string&, int32_t cheight, int32_t cwidth,
                                     int32_t pixels) {
  // This header is provisional: SaveToStream writes it again once the extra record is known to
  // follow. SaveToFile therefore calls this method first.
  fCheck = MakeCheckSignature(current_tool_var, MainFile.ListType(), cheight, cwidth, pixels);
  const bool written = fCheck.WriteTo(Stream);
  ftextsettings.Set(TTextsett_rec32::SavedFlag, true);
  SourceTextFilename = std::string(Res(R::CVNone));
  SetCorvaneHolderVersionNumber(kCurrentHolderVersion);
  return written;
}

bool TCorvaneholder::SaveToStream(TStream& Stream) {
  try {
    const int64_t position = Stream.Position();
    if (!Stream.Seek(0)) return false;
    SetCorvaneHolderVersionNumber(kCurrentHolderVersion);
    fCheck.SetExtraRecordFollows(true);
    // Overwrites the header at the start of the stream, now with the flag that tells
    // ReadWholeFromStream to expect the extra record.
    if (!fCheck.WriteTo(Stream)) return false;
    // A stream that had no header yet goes on after the one just written.
    if (!Stream.Seek(std::max<int64_t>(position, TCheckSignature::kSize))) return false;
    return CorvaneExtraStuff.SaveToStream(Stream);
  } catch (...) {
    return false;
  }
}

bool TCorvaneholder::SaveToFile(const std::string& fname, int32_t cheight, int32_t cwidth, int32_t pixels) {
  if (!Global_batch_mode) ProgressClass().ProgressShortMessage(U16(Res(R::CVSaving)));
  std::string name = fname;
  // Only a name without any extension gets the list's default one; "results.old" stays as it is.
  if (std::filesystem::path(name).extension().empty()) name += DefaultExtFromListType(MainFile.ListType());
  TStatus status;
  try {
    TAtomicFileStream f;
    status = f.Open(name);
    if (status) {
      const bool written = StartSaveToFile(f, name, cheight, cwidth, pixels) && SaveToStream(f);
      if (written || f.Failed()) status = f.Commit();  // a failed write commits nothing and says why
      // A step can fail without the stream itself having failed. The status would then still be
      // good from opening, and the save would pass for a success, so it is turned into a failure
      // here.
      if (!written && status) status = TStatus::Fail(FormatResource(R::DlgFailedToSave, name));
    }
  } catch (const std::exception& e) {
    status = TStatus::Fail(FormatResource(R::DlgFailedToSave, name) + " " + e.what());
  } catch (...) {
    status = TStatus::Fail(FormatResource(R::DlgFailedToSave, name));
  }
  if (!Global_batch_mode) ProgressClass().ProgressShortMessage(u"");
  if (!status) return Failed(status.Message());
  // The document takes the new name, with any added extension, only after a successful commit; a
  // failed save leaves the former name in place.
  OpenedFilename = name;
  fLastError.clear();
  return true;
}

bool TCorvaneholder::StartReadFromStream(TStream& s) {
  TCheckSignature header;
  if (!ReadCheckSignature(s, header)) return false;
  // Stored before the tool is checked, so a false result can still leave a new header in fCheck.
  fCheck = header;
  return IsACorvane32BitFileForTool(header, current_tool_var);
}

// Expects fCheck to hold this stream's header already and the stream to stand just after it, as
// ReadWholeFromFile arranges.
bool TCorvaneholder::ReadWholeFromStream(TStream& Stream) {
  HasAllDataFields = true;
  dud_source_Files.Clear();
  MainFile.SetListType(DiskFileType(fCheck));
  if (!fCheck.ExtraRecordFollows()) {
    // An older file without an extra record: nothing of a document read before stays.
    CorvaneExtraStuff.data.Clear();
    return true;
  }
  try {
    if (!CorvaneExtraStuff.ReadFromStream(Stream)) return false;
  } catch (...) {
    return false;
  }
  const int32_t count = CorvaneExtraStuff.data.main_list_count();
  // Announces the size of the main list as soon as it is known; a count of zero or less is not
  // passed on.
  if (fOnMainListEntriesKnown && count > 0) fOnMainListEntriesKnown(count);
  return true;
}

T2_BooleanRec TCorvaneholder::ReadWholeFromFile(const std::string& fname, int32_t as_tool) {
  HasAllDataFields = true;
  fLastError.clear();
  // Each failure goes through here, so the document never keeps the name of a file it could not
  // read, and both result flags are false.
  auto fail = [&](std::string message) {
    OpenedFilename.clear();
    Failed(std::move(message));
    return T2_BooleanRec{false, false};
  };
  TFileReadStream f;
  if (TStatus st = f.Open(fname); !st) return fail(st.Message());
  OpenedFilename = fname;
  TCheckSignature header;
  if (!ReadCheckSignature(f, header)) return fail(FormatResource(R::DlgIsntCorvaneFile, fname));
  if (!IsACorvane32BitFileForTool(header, as_tool)) {
    // A negative owner means that no tool claims the file; otherwise the message names the tool it
    // belongs to.
    const int32_t owner = WhichToolsCorvane32BitFile(header);
    return fail(owner < 0 ? FormatResource(R::DlgIsntCorvaneFile, fname)
                          : FormatResource(R::DlgWrongToolForFileOfTool, fname, Tool_Name(owner)));
  }
  fCheck = header;
  bool ok = false;
  try {
    ok = ReadWholeFromStream(f);
  } catch (...) {
    ok = false;
  }
  if (!ok) return fail(FormatResource(R::DlgNotAValidCVFile, fname));
  // The second flag is false when the file was read but some settings had to be replaced by
  // defaults, as KWSettingsRead may do.
  return {true, HasAllDataFields};
}

// ---- blocks of the tools' parts

bool TCorvaneholder::SavedTextSettings(TStream& Stream) {
  ftextsettings.Set(TTextsett_rec32::SavedFlag, true);
  return ftextsettings.WriteTo(Stream);
}

// Makes the settings stored in the file the current ones. If the file has the same LCID as the
// current settings, the current font block is kept in place of the stored one.
bool TCorvaneholder::ReadTextSettings(TStream& Stream) {
  // Every holder version stores the record in the one layout known here.
  TTextsett_rec32 stored;
  if (!stored.ReadFrom(Stream)) return false;
  const TTextsett_rec32 current = GetTextSettings();
  if (stored.Get(TTextsett_rec32::LCID) == current.Get(TTextsett_rec32::LCID))
    std::copy_n(current.bytes.begin() + TLanguageFields::kFontBlock, TLanguageFields::kFontBlockSize,
                stored.bytes.begin() + TLanguageFields::kFontBlock);
  SetTextSettings(stored);
  return true;
}

bool TCorvaneholder::SavedColours(TStream& Stream) { return vestigial_spare.WriteTo(Stream); }

bool TCorvaneholder::ReadColours(TStream& Stream, int32_t) {
  // Read into a local block first, so a short stream leaves the present one unchanged.
  TFixedRecord<kSpareBlockSize> block;
  if (!block.ReadFrom(Stream)) return false;
  vestigial_spare = block;
  return true;
}

bool TCorvaneholder::KWSettingsSaved(TStream& Stream, CV_keywords_settings_type32& ASett) {
  using K = CV_keywords_settings_type32;
  // Raises an older version number but never lowers a newer one. This and the saved flag change
  // the caller's settings, while the steps on the copy affect only what is written.
  ASett.Set(K::settings_version, std::max(ASett.Get(K::settings_version), kKWSettingsVersion));
  ASett.Set(K::SavedFlag, true);
  K stored = ASett;
  stored.ZeroUnnamedBytes();
  // Stored as a negative number, and never as 0: 500 and -500 both become -500, and 0 becomes -1.
  // KWSettingsRead makes it positive again, so a 0 comes back as 1.
  stored.Set(K::max_wanted, -std::max(SafeAbs(ASett.Get(K::max_wanted)), 1));
  return stored.WriteTo(Stream);
}

bool TCorvaneholder::KWSettingsRead(TStream& Stream, CV_keywords_settings_type32& ASett) {
  using K = CV_keywords_settings_type32;
  K rec;
  // Remembered because the older layouts can only be told apart by reading ahead and then starting
  // again from here.
  const int64_t start = Stream.Position();
  const int32_t version = CorvaneHolderVersionNumber();
  if (version < 5) {
    std::vector<uint8_t> old(kKWSettingsV4Size);
    if (!Stream.ReadExact(old.data(), old.size())) return false;
    // Below version 5 the layout is found by trial. A mark of zero or more means the version-4
    // layout, whose bytes are now consumed. A negative one leads to a second read from the start
    // at the old version-5 size, where a mark of 3 confirms that layout. Anything else is read
    // once more as the current record.
    if (Int32Of(old, kKWSettingsV4MarkAt) >= 0) {
      rec = FromUndocumentedLayout();
      HasAllDataFields = false;
    } else {
      old.resize(kKWSettingsOldV5Size);
      if (!Stream.Seek(start) || !Stream.ReadExact(old.data(), old.size())) return false;
      if (Int32Of(old, kKWSettingsOldV5MarkAt) == 3) {
        rec = FromUndocumentedLayout();
        HasAllDataFields = false;
      } else if (!Stream.Seek(start) || !rec.ReadFrom(Stream)) {
        return false;
      }
    }
  } else {
    if (!rec.ReadFrom(Stream)) return false;
    // Version 5 has the current record size but an older font record inside it, so only that block
    // is replaced.
    if (version == 5) NewFontFromOldFont(rec);
  }
  rec.Set(K::max_wanted, SafeAbs(rec.Get(K::max_wanted)));
  // Assigned last, so a failed read leaves the caller's settings as they were.
  ASett = rec;
  return true;
}

}  // namespace corvane
