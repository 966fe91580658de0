// The result-list base: its part of the stream form, after the list base's part.
#include <algorithm>
#include <exception>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/parallel.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/yield.h"

namespace corvane {
namespace {

constexpr int32_t kProgressMask = 0x3FF;  // progress every 1024 entries

// A Boolean byte of the stream: 0 or 1, anything else marks a damaged stream.
bool ReadFlag(TStream& s, bool& flag) {
  uint8_t b = 0;
  // On failure flag keeps the value it had.
  if (!s.ReadUInt8(b) || b > 1) return false;
  flag = b == 1;
  return true;
}

// The product is made in 64 bits because i * 100 leaves the 32-bit range from 21,474,837 entries
// on. 1024 of 4096 gives 25, and an empty list gives 0.
int32_t PercentOf(int32_t i, int32_t count) { return count > 0 ? static_cast<int32_t>(int64_t{i} * 100 / count) : 0; }

}  // namespace

// Turns an exception from the body into false. The modification flags are cleared on success
// alone, so a list whose saving failed still counts as changed.
bool TCVBaseLemmaMatchCapableList::SaveToStream(TStream& s) {
  RaiseVersionNumber(kListVersion);
  bool ok = false;
  try {
    ok = SaveBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  ShowThisPercent(0);
  if (ok) ClearModificationFlags();
  return ok;
}

// Writes the base part, the sort settings, the Unicode flag, a zero byte and then the entries.
// ReadBody takes them in this same order, so a change here needs the matching change there.
bool TCVBaseLemmaMatchCapableList::SaveBody(TStream& s) {
  if (!TCVBaseDataClass::SaveToStream(s)) return false;
  TSortSettings block = fSort;
  // Works on a copy, so the list's own settings stay as they are. The mark is at least 1 because
  // ReadBody takes 0 to mean that no settings were stored, and fSortedAsSaved tells it not to sort
  // again.
  block.fMark = std::max(block.fMark, 1);
  block.fSortedAsSaved = true;
  if (!block.ToRecord().WriteTo(s)) return false;
  if (!s.WriteBool(Holder() == nullptr || Holder()->Unicode()) || !s.WriteUInt8(0)) return false;

  const int32_t count = Count();
  int32_t written = 0;
  // From two threads' worth of entries on, they may be prepared in parallel. Both branches write
  // the same bytes in the same order.
  if (EntriesSaveSideBySide() && static_cast<size_t>(count) >= 2 * kEntriesPerThread) {
    if (!SaveEntriesSideBySide(s, written)) return false;
  } else {
    for (int32_t i = 0; i < count; ++i) {
      MyYieldProcess();
      if ((i & kProgressMask) == 0) ShowThisPercent(PercentOf(i, count));
      if (GetNotForSaving(i)) continue;
      current_entry_saving = i;
      if (i + 8 < count) __builtin_prefetch(Get(i + 8));
      if (!SaveEntry(i, s)) return false;
      ++written;
    }
  }
  // Entries marked as not for saving were skipped, so the stored count can differ from the number
  // written. ReadBody relies on that count to know how many entries follow, so the real number is
  // handed over here.
  if (written != StoredListInfo().EntriesStored() && !StoredListInfo().ResaveEntries(s, written)) return false;
  return true;
}

// An entry is its record, a flag with the optional private part, and a flag with the optional
// count and joined entries. Joined entries are written as bare records without flags. A null entry
// or a null joined entry fails the save.
bool TCVBaseLemmaMatchCapableList::SaveEntry(int32_t i, TStream& s) const {
  const TCVBaseListObject* e = Get(i);
  if (e == nullptr || !const_cast<TCVBaseListObject*>(e)->SaveToStream(s)) return false;
  const bool privatePart = e->PrivatePartWanted();
  if (!s.WriteBool(privatePart)) return false;
  if (privatePart && !e->SavePrivateToStream(*this, s, StoredListInfo())) return false;
  const TJoinList& joined = e->JoinList();
  if (!s.WriteBool(!joined.empty())) return false;
  if (!joined.empty()) {
    if (!s.WriteInt32(static_cast<int32_t>(joined.size()))) return false;
    for (const auto& j : joined)
      if (!j || !j->SaveToStream(s)) return false;
  }
  return true;
}

// SaveEntry runs on several threads at once here, so what it calls must not change shared state.
// The target stream, the yielding and the progress display are left to the calling thread.
bool TCVBaseLemmaMatchCapableList::SaveEntriesSideBySide(TStream& s, int32_t& written) {
  // Ranges of entries are put into memory side by side, then written in order.
  const size_t count = static_cast<size_t>(Count());
  const size_t parts = std::min(ParallelThreads(), count / kEntriesPerThread);
  struct TPart {
    TMemoryStream bytes;
    int32_t written = 0;
    bool ok = true;
  };
  // At least one part is made, because the range sums divide by the number of parts.
  std::vector<TPart> made(std::max<size_t>(parts, 1));
  ForRanges(made.size(), 1, [&](size_t b, size_t e) {
    for (size_t p = b; p < e; ++p) {
      TPart& part = made[p];
      // Each range ends where the next begins, so no entry is lost or doubled: 10 entries in 3
      // parts give 0 to 3, 3 to 6 and 6 to 10, the end not included.
      const size_t first = count * p / made.size(), last = count * (p + 1) / made.size();
      part.bytes.Data().reserve((last - first) * 40);
      for (size_t i = first; i < last && part.ok; ++i) {
        if (i + 8 < last) __builtin_prefetch(Get(static_cast<int32_t>(i + 8)));
        if (GetNotForSaving(static_cast<int32_t>(i))) continue;
        part.ok = SaveEntry(static_cast<int32_t>(i), part.bytes);
        ++part.written;
      }
    }
  });
  for (size_t p = 0; p < made.size(); ++p) {
    MyYieldProcess();
    ShowThisPercent(PercentOf(static_cast<int32_t>(p * 100 / made.size()), 100));
    const TPart& part = made[p];
    if (!part.ok) return false;
    const std::vector<uint8_t>& bytes = part.bytes.Data();
    if (!bytes.empty() && !s.WriteExact(bytes.data(), bytes.size())) return false;
    written += part.written;
  }
  current_entry_saving = static_cast<int32_t>(count) - 1;
  return true;
}

// A failed or stopped reading leaves an empty list, not a partly filled one. The modification
// flags are cleared in both cases.
bool TCVBaseLemmaMatchCapableList::ReadFromStream(TStream& s) {
  bool ok = false;
  try {
    ok = ReadBody(s);
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) Clear();
  ClearModificationFlags();
  return ok;
}

bool TCVBaseLemmaMatchCapableList::ReadBody(TStream& s) {
  Clear();
  if (!TCVBaseDataClass::ReadFromStream(s)) return false;

  TFixedRecord<TSortSettings::kSize> record;
  if (!record.ReadFrom(s)) return false;
  const TSortSettings stored = TSortSettings::FromRecord(record);
  // A mark of 0 means the stream holds no usable settings, and the defaults are used.
  if (stored.fMark == 0) {
    SetSortSettingsToDefault(false);
  } else {
    // Each level's comparison is installed anew, then the settings are taken as stored.
    for (int32_t l = 0; l < stored.fLevelsInUse; ++l) Set1Sort(l, stored.fLevel[l].fSystem);
    fSort = stored;
  }
  bool unicode = true;
  uint8_t spare = 0;
  if (!ReadFlag(s, unicode) || !s.ReadUInt8(spare)) return false;
  if (Holder()) Holder()->SetUnicode(unicode);

  const int32_t count = StoredListInfo().EntriesStored();
  TProgressClass& progress = ProgressClass();
  const int32_t type = ListType();
  // A long list moves the progress display from the tool to the shell. The range test of type
  // comes before the threshold lookup because it guards the array index.
  if (!progress.Hidden() && progress.AtShellOrTool() == kAtTool && fOnGetCentreOfMainForm && type >= 0 &&
      type < kListTypeCount && count >= progress_show_in_Shell_thresholds[static_cast<size_t>(type)].load())
    progress.ClearAllAndShow(fOnGetCentreOfMainForm(), kAtShell);

  // Every entry takes at least its record and its two flag bytes.
  const int64_t minimum = std::max<int64_t>(1, EntryMinimumStreamSize());
  // Checked before the reserve below, so a damaged count cannot ask for a huge block. With a
  // minimum of 40, each entry needs at least 42 bytes.
  if (!s.CountFits(count, minimum + 2)) return false;

  // Entries are collected here and added to the list after the last one has been read.
  std::vector<std::unique_ptr<TCVBaseListObject>> read;
  read.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    if (StopRequested()) return false;
    if ((i & kProgressMask) == 0 && count > 1023 && !progress.Hidden()) ShowThisPercent(PercentOf(i, count));
    MyYieldProcess();
    current_entry_loading = i;
    std::unique_ptr<TCVBaseListObject> e = NewEntry();
    if (!e || !e->ReadFromStream(s)) return false;
    bool hasPrivate = false, hasJoined = false;
    if (!ReadFlag(s, hasPrivate)) return false;
    if (hasPrivate) {
      e->EnsurePrivateObjExists();
      if (!e->ReadPrivateFromStream(*this, s, StoredListInfo())) return false;
    }
    if (!ReadFlag(s, hasJoined)) return false;
    if (hasJoined) {
      e->EnsurePrivateObjExists();
      int32_t n = 0;
      // Joined entries have no flag bytes, so the plain minimum applies to them.
      if (!s.ReadInt32(n) || n < 0 || !s.CountFits(n, minimum)) return false;
      for (int32_t k = 0; k < n; ++k) {
        std::unique_ptr<TCVBaseListObject> j = NewEntry();
        if (!j || !j->ReadFromStream(s)) return false;
        e->AddPrivateJoinInstance(std::move(j));
      }
    }
    read.push_back(std::move(e));
  }
  for (auto& e : read) Add(std::move(e));

  // Lists written by SaveBody carry the sorted flag and keep their stored order. Others are sorted
  // now, except for the two list types named here.
  if (GetPanicState() == kRunOn && !stored.fSortedAsSaved && type != kListKWDatabase && type != kListStatistics)
    DoAlphabeticalAscendingSort();
  ShowThisPercent(0);
  return true;
}

}  // namespace corvane
