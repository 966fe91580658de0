// The request file to the concordancer.
#include "concordance/communicate_with_linevue.h"

#include <algorithm>
#include <stdexcept>

#include "concordance/linevue_filenames.h"
#include "foundation/cv_file_details.h"
#include "foundation/stats_entry.h"
#include "foundation/statslist.h"
#include "foundation/progress_class.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/textcalls.h"

namespace corvane {

// ---------------------------------------------------------------------------------------------
// Jumps and context words

bool TLinevueJumpToList::SaveToStream(TStream& s) {
  if (Items.size() > 1)
    std::stable_sort(Items.begin(), Items.end(),
                     [](const TLinevueJumpTo& a, const TLinevueJumpTo& b) { return a.byte_position < b.byte_position; });
  if (!s.WriteInt32(Count())) return false;
  for (const TLinevueJumpTo& j : Items)
    if (!s.WriteInt32(j.file_number) || !s.WriteUInt32(j.byte_position)) return false;
  return true;
}

bool TLinevueJumpToList::ReadFromStream(TStream& s) {
  int32_t n = 0;
  if (!s.ReadInt32(n) || !s.CountFits(n, 8)) return false;
  Items.reserve(Items.size() + static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    TLinevueJumpTo j;
    if (!s.ReadInt32(j.file_number) || !s.ReadUInt32(j.byte_position)) return false;
    Items.push_back(j);
  }
  return true;
}

std::vector<int32_t> TLinevueJumpToList::Filenumbers() const {
  std::vector<int32_t> out;
  for (const TLinevueJumpTo& j : Items)
    if (std::find(out.begin(), out.end(), j.file_number) == out.end()) out.push_back(j.file_number);
  return out;
}

bool TContextWideStringList::SaveToStream(TStream& s) const {
  if (!s.WriteInt32(Count())) return false;
  for (const std::u16string& w : Items)
    if (!WriteAString(s, w)) return false;
  return true;
}

bool TContextWideStringList::ReadFromStream(TStream& s) {
  int32_t n = 0;
  // Each string takes at least its 4-byte count.
  if (!s.ReadInt32(n) || !s.CountFits(n, 4)) return false;
  for (int32_t i = 0; i < n; ++i) {
    std::u16string w;
    if (!ReadAString(s, w)) return false;
    Items.push_back(std::move(w));
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Items

TLinevueInfoClass::TLinevueInfoClass(TTellLinevueList* owner) : TInterToolListObj(owner) {
  data.context_words = std::make_unique<TContextWideStringList>();
  data.jumplist = std::make_unique<TLinevueJumpToList>();
}

TLinevueInfoClass::TLinevueInfoClass(TLinevueInfoRec rec, TTellLinevueList* owner)
    : TInterToolListObj(owner), data(std::move(rec)) {}

TTellLinevueList* TLinevueInfoClass::Owner() const { return static_cast<TTellLinevueList*>(PertenceA); }

void TLinevueInfoClass::ClearLists() {
  data.context_words.reset();
  data.jumplist.reset();
}

bool TLinevueInfoClass::SaveToStream(TStream& s) {
  TFixedRecord<TLinevueInfoRec::kHeadSize> head;
  head.View().SetInt32(0, data.tag_number1Based);
  head.View().SetByte(27, data.case_sensitivity);
  head.View().SetInt32(28, data.instances_to_find);
  head.View().SetInt32(32, data.n_texts_to_get);
  if (!head.WriteTo(s)) return false;
  const TTellLinevueList* owner = Owner();
  if (owner && owner->inclusions.include_context_words()) {
    const TContextWideStringList none;
    if (!(data.context_words ? *data.context_words : none).SaveToStream(s)) return false;
  }
  if (owner && owner->inclusions.include_jumps()) {
    TLinevueJumpToList none;
    if (!(data.jumplist ? *data.jumplist : none).SaveToStream(s)) return false;
  }
  for (const std::u16string& w : data.word_details.s)
    if (!WriteAString(s, w)) return false;
  return true;
}

bool TLinevueInfoClass::ReadFromStream(TStream& s) {
  data = TLinevueInfoRec();
  data.context_words = std::make_unique<TContextWideStringList>();
  data.jumplist = std::make_unique<TLinevueJumpToList>();
  TFixedRecord<TLinevueInfoRec::kHeadSize> head;
  if (!head.ReadFrom(s)) return false;
  data.tag_number1Based = head.View().Int32(0);
  data.case_sensitivity = head.View().Byte(27);
  data.instances_to_find = head.View().Int32(28);
  data.n_texts_to_get = head.View().Int32(32);
  const TTellLinevueList* owner = Owner();
  if (owner && owner->inclusions.include_context_words() && !data.context_words->ReadFromStream(s)) return false;
  if (owner && owner->inclusions.include_jumps() && !data.jumplist->ReadFromStream(s)) return false;
  for (std::u16string& w : data.word_details.s)
    if (!ReadAString(s, w)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// The request list

TTellLinevueList::TTellLinevueList(uint8_t createTool, uint8_t useTool) : TBaseInterToolList(createTool, useTool) {
  ResetHeader();
}

TTellLinevueList::~TTellLinevueList() {
  Clear();
  FreeOwnedStats();
}

void TTellLinevueList::FreeOwnedStats() {
  if (inclusions.free_stats() && fOwnedStats.get() == TellLinevueStats) TellLinevueStats = nullptr;
  fOwnedStats.reset();
}

void TTellLinevueList::AttachStats(TCVBaseLemmaMatchCapableList* stats) {
  if (fOwnedStats && fOwnedStats.get() != stats) fOwnedStats.reset();
  TellLinevueStats = stats;
  inclusions.set_free_stats(false);
}

void TTellLinevueList::ResetHeader() {
  inclusions.Clear();
  inclusions.set_context_hors(GetConcSaveRecCollocHorizons());
}

bool TTellLinevueList::AddWord(TLinevueInfoRec rec) {
  if (!rec.word_details.AnyNonEmpty()) return false;
  Add(std::make_unique<TLinevueInfoClass>(std::move(rec), this));
  return true;
}

void TTellLinevueList::Clear() { TBaseInterToolList::Clear(); }

TResult<std::string> TTellLinevueList::TempFilename() const {
  return TempFolderFile(Tool_Name(fCreateTool) + "_" + Tool_Name(fUseTool) + ".tell_linevue");
}

std::unique_ptr<TInterToolListObj> TTellLinevueList::NewBlankItem() {
  return std::make_unique<TLinevueInfoClass>(this);
}

bool TTellLinevueList::SavedPreliminaries(TStream& s) {
  if (!inclusions.WriteTo(s)) return false;
  if (!inclusions.include_stats()) return true;
  return TellLinevueStats != nullptr && TellLinevueStats->SaveToStream(s);
}

bool TTellLinevueList::ReadPreliminaries(TStream& s) {
  // Nothing changes unless the whole opening part reads.
  TLinevueInclusionsRec header;
  if (!header.ReadFrom(s)) return false;
  if (!header.include_stats()) {
    inclusions = header;
    return true;
  }
  // The concordancer's own requests carry its source-text list, the others a statistics list.
  std::unique_ptr<TCVBaseLemmaMatchCapableList> stats;
  if (header.called_by() == kToolConcordancer)
    stats = std::make_unique<TLinevueFilenamelist>(&fCreateToolHolder, kListFilenames, CurrentSignature(kToolConcordancer));
  else
    stats = std::make_unique<TCVStatsList>(&fCreateToolHolder, CurrentSignature(kToolWordList));
  if (!stats->ReadFromStream(s)) return false;
  inclusions = header;
  fOwnedStats = std::move(stats);
  TellLinevueStats = fOwnedStats.get();
  inclusions.set_free_stats(true);
  return true;
}

bool TTellLinevueList::SavedAnItem(TStream& s, size_t index) {
  return index < Count() && InfoItem(index).SaveToStream(s);
}

bool TTellLinevueList::ReadAnItem(TStream& s, size_t index) {
  return index < Count() && InfoItem(index).ReadFromStream(s);
}

int32_t TTellLinevueList::CheckWhetherAllFilesExist() {
  if (TellLinevueStats == nullptr) return -1;
  const int32_t existing = TellLinevueStats->FilesStillExisting(true);
  const int32_t total = TellLinevueStats->Count();
  if (existing == total && existing > 0) return existing;
  if (existing == 0) {
    Corvane_error_dlgs_2::CancellingAsNoneOfTheSourceTextsFound(nullptr, total);
    return 0;
  }
  return Corvane_error_dlgs_2::CancelAsSomeSourceTextsNotFound(nullptr, existing, total) ? 0 : existing;
}

std::unique_ptr<TCVFileDetails> TTellLinevueList::NewFileDetails() {
  return std::make_unique<TCVFileDetails>(
      GetRestrictTo3LetterExtensions(), []() { throw std::runtime_error("Text filename handling error"); },
      fCreateTool);
}

void TTellLinevueList::AddRequestFile(TCVFileDetails& details, int32_t row, bool withJump, uint32_t position) {
  MyYieldProcess();
  if (TellLinevueStats == nullptr || row < 0 || row >= TellLinevueStats->Count()) return;
  const auto findIn = [&details](const TChosenFileDetailsFullRec& rec) {
    for (int i = 0; i < details.FileCount(); ++i)
      if (details.Files()[static_cast<size_t>(i)].short_name == rec.short_name && details.FolderName(i) == rec.folder)
        return i;
    return -1;
  };
  // A source text is added once, without jumps.
  if (const auto* text = dynamic_cast<const TLinevueFilenameEntry*>(TellLinevueStats->Get(row))) {
    const TChosenFileDetailsFullRec rec = text->DataAsChosenFileRec();
    if (findIn(rec) < 0) details.AddedAFile(rec, rec.folder);
    return;
  }
  const auto* e = dynamic_cast<const TStatsEntry*>(TellLinevueStats->Get(row));
  if (e == nullptr || e->fdata.file_found == 0) return;
  TChosenFileDetailsFullRec rec = e->DataAsChosenFileRec();
  const bool jump = withJump && position != 0xFFFFFFFFu;
  if (const int i = findIn(rec); i >= 0) {
    if (position != 0xFFFFFFFFu) details.Files()[static_cast<size_t>(i)].jumps.push_back(position);
    return;
  }
  if (jump) rec.jumps.push_back(position);
  details.AddedAFile(rec, rec.folder);
}

std::unique_ptr<TCVFileDetails> TTellLinevueList::OtherToolRequestFiles() {
  std::unique_ptr<TCVFileDetails> details = NewFileDetails();
  if (!inclusions.include_stats() || TellLinevueStats == nullptr) return details;
  if (!inclusions.include_jumps()) {
    for (int32_t row = 0; row < TellLinevueStats->Count(); ++row) AddRequestFile(*details, row, false, 0xFFFFFFFFu);
    return details;
  }
  for (size_t i = 0; i < Count(); ++i) {
    const TLinevueJumpToList* jumps = InfoItem(i).data.jumplist.get();
    if (jumps == nullptr) continue;
    for (int32_t x = 0; x < jumps->Count(); ++x) {
      MyYieldProcess();
      if ((x & 0xFF) == 0) ProgressClass().ThisPercent(x * 100 / jumps->Count());
      const TLinevueJumpTo& j = jumps->Items[static_cast<size_t>(x)];
      AddRequestFile(*details, j.file_number, true, j.byte_position);
    }
  }
  details->Files().SortTheJumps();
  return details;
}

std::unique_ptr<TCVFileDetails> TTellLinevueList::SubSetOfOtherToolRequestFiles(const TLinevueJumpToList& jumpList) {
  std::unique_ptr<TCVFileDetails> details = NewFileDetails();
  for (const TLinevueJumpTo& j : jumpList.Items) AddRequestFile(*details, j.file_number, true, j.byte_position);
  return details;
}

}  // namespace corvane
