// The key-words document's files: the key-word list (.kws) and database (.kdb) parts after the
// base part, and one entry of a batch archive.
#include "keywords/wholekeywordsholder.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include <zip.h>

#include "platform/runtime/fileheader.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

// The DOS archive attribute of a batch entry.
constexpr zip_uint32_t kArchiveAttribute = 32;

bool IsDocumentListType(int32_t t) { return t == kListKeyWords || t == kListKWDatabase; }

// Clears the busy flag of the views however the read ends.
struct TBusyCleared {
  ~TBusyCleared() { Global_Busy_Dont_Show_Data = false; }
};

}  // namespace

bool T_WholeKeywordsHolder::SaveToStream(TStream& Stream) {
  const int32_t listType = MainFile.ListType();
  if (!IsDocumentListType(listType)) return false;
  try {
    SetCorvaneHolderMainListCount(listType == kListKWDatabase ? fKWDBList->Count() : fKWList->Count());
    if (!TCorvaneholder::SaveToStream(Stream)) return false;
    if (!KWSettingsSaved(Stream, fKWList->KWSettings) || !SavedColours(Stream) || !fNotes.SaveToStream(Stream) ||
        !SavedTextSettings(Stream))
      return false;
    if (listType == kListKWDatabase) return fKWDBList->SaveToStream(Stream);
    return fKWList->SaveToStream(Stream) && fClusterList->SaveToStream(Stream) && fPlots->SaveToStream(Stream) &&
           fKWLinks->SaveToStream(Stream) && Stream.WriteInt32(fPlots->words_in_file);
  } catch (...) {
    return false;
  }
}

void T_WholeKeywordsHolder::ShowFilesLanguageWhenDifferent(uint32_t rememberedLCID) {
  // Primary languages are the low ten bits of an LCID.
  const uint32_t fileLCID = static_cast<uint32_t>(ftextsettings.Get(TTextsett_rec32::LCID));
  if ((fileLCID & 0x3FF) != (rememberedLCID & 0x3FF))
    ProgressClass().ProgressShortMessage(ftextsettings.Get(TTextsett_rec32::LanguageName));
}

bool T_WholeKeywordsHolder::ReadCommonPart(TStream& Stream) {
  const uint32_t remembered = static_cast<uint32_t>(ftextsettings.Get(TTextsett_rec32::LCID));
  if (!KWSettingsRead(Stream, fKWList->KWSettings) || !ReadColours(Stream, CorvaneHolderVersionNumber()) ||
      !fNotes.ReadFromStream(Stream) || !ReadTextSettings(Stream))
    return false;
  SetCVBaseListsLCIDToTextSettingsLCID();
  ShowFilesLanguageWhenDifferent(remembered);
  return true;
}

bool T_WholeKeywordsHolder::ReadKeyWordsPart(TStream& Stream) {
  if (!ReadCommonPart(Stream)) return false;
  if (!fKWList->ReadFromStream(Stream)) return false;
  HasAllDataFields = !fKWList->GetSomeDataFieldsMissing();
  if (!fClusterList->ReadFromStream(Stream) || !fPlots->ReadFromStream(Stream) || !fKWLinks->ReadFromStream(Stream))
    return false;
  // The plots' text length closes the part; a missing or negative one is a damaged file.
  int32_t words = 0;
  if (!Stream.ReadInt32(words) || words < 0) return false;
  fPlots->words_in_file = words;
  K& s = fKWList->KWSettings;
  s.Set(K::plots_computed, fPlots->Count() > 0);
  s.Set(K::links_computed, fKWLinks->Count() > 0 || fClusterList->Count() > 0);
  TCVStatsList& stats = fKWList->KWStats();
  stats.SetSortToFNameSort();
  stats.DoASort(0, 0, stats.Count() - 1);
  return true;
}

bool T_WholeKeywordsHolder::ReadDatabasePart(TStream& Stream) {
  if (!ReadCommonPart(Stream) || !fKWDBList->ReadFromStream(Stream)) return false;
  HasAllDataFields = !fKWDBList->GetSomeDataFieldsMissing();
  return true;
}

bool T_WholeKeywordsHolder::ReadWholeFromStream(TStream& Stream) {
  TBusyCleared busy;
  bool ok = false;
  try {
    if (TCorvaneholder::ReadWholeFromStream(Stream)) {
      switch (MainFile.ListType()) {
        case kListKeyWords: ok = ReadKeyWordsPart(Stream); break;
        case kListKWDatabase: ok = ReadDatabasePart(Stream); break;
        default: ok = false; break;
      }
    }
    if (global_keeping_log) WriteSettingsToLog(ok, "ReadWholeFromStream");
    MarkListsUnmodified(ok, ok);
  } catch (...) {
    ok = false;
  }
  ProgressClass().ProgressShortMessage(u"");
  return ok;
}

bool T_WholeKeywordsHolder::AddToZipFile(zip* AZip, const std::string& fname) {
  if (!AZip || fname.empty()) return false;
  // The entry is a key-word list of this tool whatever the document holds; the base save writes
  // fCheck over the stream's first bytes, so the entry's header must be fCheck while it saves.
  const TCheckSignature ownHeader = fCheck;
  const int32_t ownListType = MainFile.ListType();
  TCheckSignature entryHeader =
      MakeCheckSignature(current_tool_var, kListKeyWords, fCheck.ClientHeight(), fCheck.ClientWidth(), 0);
  entryHeader.SetMinusPixelsPerInch(fCheck.MinusPixelsPerInch());
  fCheck = entryHeader;
  MainFile.SetListType(kListKeyWords);
  TMemoryStream ms;
  bool ok = false;
  try {
    ok = entryHeader.WriteTo(ms) && SaveToStream(ms);
  } catch (...) {
    ok = false;
  }
  fCheck = ownHeader;
  MainFile.SetListType(ownListType);
  if (!ok) return false;

  const std::vector<uint8_t>& bytes = ms.Data();
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!copy) return false;
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  zip_source_t* src = zip_source_buffer(AZip, copy, bytes.size(), 1);  // libzip frees the copy
  if (!src) {
    std::free(copy);
    return false;
  }
  const zip_int64_t index = zip_file_add(AZip, fname.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(src);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  zip_file_set_mtime(AZip, at, std::time(nullptr), 0);
  zip_file_set_external_attributes(AZip, at, 0, ZIP_OPSYS_DOS, kArchiveAttribute);
  return true;
}

}  // namespace corvane
