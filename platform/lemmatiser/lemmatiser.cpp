// Lists per tool and kind: loaded off to the side, then put in place in one step under the lock,
// so a failed or cancelled load never touches the list already there.
#include "platform/lemmatiser/lemmatiser.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "platform/runtime/streams.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

constexpr size_t kListNameUnits = 100;

// Used in load messages. LoadedOne has checked the kind by then, so the default stands for a valid
// kind without a name here, not for an error.
const char* KindName(int32_t kind) {
  switch (kind) {
    case kLemmaList: return "lemma list";
    case kMatchList: return "match list";
    case kStopList: return "stop list";
    default: return "fourth list";
  }
}

bool ValidKind(int32_t kind) { return kind >= 0 && kind < kListKindCount; }

// The file's name without its folder, cut to the callers' fixed text without splitting a pair.
std::u16string ListName(const std::string& file) {
  size_t slash = file.find_last_of('/');
  std::u16string name = U16(slash == std::string::npos ? file : file.substr(slash + 1));
  if (name.size() > kListNameUnits) {
    size_t n = kListNameUnits;
    // When the last unit kept is the first half of a surrogate pair, one unit less is kept: a pair
    // at indexes 99 and 100 leaves 99 units.
    if ((name[n - 1] & 0xFC00) == 0xD800) --n;
    name.resize(n);
  }
  return name;
}

// Units that are all 8-bit stand for Windows-1252 bytes; anything wider is UTF-16 already.
std::u16string WordFrom8Bit(std::u16string_view word) {
  // For example, the unit 0x93 becomes the curly quote U+201C, while a word holding even one unit
  // above 0xFF is returned as it came.
  std::string bytes;
  for (char16_t c : word) {
    if (c > 0xFF) return std::u16string(word);
    bytes.push_back(static_cast<char>(c));
  }
  return DecodeWindows1252(bytes);
}

}  // namespace

// State of one tool and kind. The fields are changed under fLock; fCancel is atomic as well
// because the parsing loop polls it without the lock. Slots are not removed once made, so a load
// can keep using its slot after letting go of the lock.
struct TLemmatiser::TSlot {
  std::shared_ptr<const TLemmaMatchStopList> fList;
  bool fSwitchedOn = false;
  bool fLoading = false;  // guarded by fLock
  std::atomic<bool> fCancel{false};
  TLoadReport fReport;
};

// Defaulted here, where TSlot is complete, because destroying the owned slots needs its full
// definition.
TLemmatiser::TLemmatiser() = default;
TLemmatiser::~TLemmatiser() = default;

TLemmatiser& TLemmatiser::Global() {
  static TLemmatiser lemmatiser;
  return lemmatiser;
}

// Callers hold fLock while they call this and while they use the slot. Returns null for a pair
// that no load has ever been started for.
TLemmatiser::TSlot* TLemmatiser::FindSlot(int32_t tool, int32_t kind) const {
  auto it = fSlots.find({tool, kind});
  return it == fSlots.end() ? nullptr : it->second.get();
}

// Returns 1 when the new list is in place and 0 otherwise, with the cause in the slot's report. A
// bad tool or kind returns 0 before any slot exists, so it leaves no report. The lock is held only
// to claim the slot and to store the outcome, not while the file is read, so look-ups go on with
// the old list meanwhile.
int32_t TLemmatiser::LoadedOne(int32_t tool, const std::string& file, int32_t kind, const TLineCountCallback& onLines,
                               const TProgressCallback& onProgress, uint32_t lcid, bool switchedOn, int32_t) {
  if (tool < 0 || !ValidKind(kind)) return 0;
  TSlot* slot = nullptr;
  {
    std::lock_guard lock(fLock);
    std::unique_ptr<TSlot>& owned = fSlots[{tool, kind}];
    if (!owned) owned = std::make_unique<TSlot>();
    slot = owned.get();
    // One load per slot at a time. The refused call leaves its own report, which the running load
    // replaces when it ends.
    if (slot->fLoading) {
      slot->fReport = TLoadReport{};
      slot->fReport.fFile = file;
      slot->fReport.fMessage = std::string("Cannot load the ") + KindName(kind) + " " + file +
                               ": a load of this list is already in progress";
      return 0;
    }
    slot->fLoading = true;
    // Cleared in the same locked step that sets fLoading, so a cancel arriving from here on is
    // kept for this load.
    slot->fCancel = false;
  }
  // Put the slot back to rest however the load ends, a throwing callback included.
  struct TDone {
    TLemmatiser& fOwner;
    TSlot& fSlot;
    ~TDone() {
      std::lock_guard lock(fOwner.fLock);
      fSlot.fLoading = false;
      fSlot.fCancel = false;
    }
  } done{*this, *slot};

  TLoadReport report = Load(*slot, file, kind, onLines, onProgress, lcid, switchedOn);
  // Declared after done and so destroyed before it, which frees the lock by the time the
  // destructor of done takes it.
  std::lock_guard lock(fLock);
  slot->fReport = std::move(report);
  return slot->fReport.fLoaded ? 1 : 0;
}

// Runs without fLock until the list is ready, so the callbacks may call back into the lemmatiser,
// for instance to cancel. Each failure returns before fList is assigned.
TLoadReport TLemmatiser::Load(TSlot& slot, const std::string& file, int32_t kind, const TLineCountCallback& onLines,
                              const TProgressCallback& onProgress, uint32_t lcid, bool switchedOn) {
  TLoadReport report;
  report.fFile = file;
  // Returns a copy of the report as filled so far, so a failure while parsing still tells the
  // encoding found.
  auto fail = [&](const std::string& cause) {
    report.fMessage = std::string("Cannot load the ") + KindName(kind) + " " + file + ": " + cause;
    return report;
  };
  if (file.empty()) return fail("no file is named");

  TFileReadStream in;
  if (TStatus st = in.Open(file); !st) {
    // The stream names the file too; keep only its cause.
    const std::string& message = st.Message();
    // The last ": " is the one searched for, so a colon inside the path does no harm: "open a: b:
    // denied" gives "denied".
    size_t colon = message.rfind(": ");
    return fail(colon == std::string::npos ? message : message.substr(colon + 2));
  }
  // Checked before the buffer is allocated, since the whole file is held in memory.
  if (in.Size() > kMaxListFileBytes) return fail("the file is larger than 256 MiB");
  std::string bytes(static_cast<size_t>(in.Size()), '\0');
  if (!in.ReadExact(bytes.data(), bytes.size())) return fail("the file ended early");
  in.Close();

  TResult<TDecodedListText> text = DecodeListText(bytes);
  if (!text) return fail(text.Message());
  // Swapping with an empty string gives the memory back before the list is built; clear() may keep
  // the capacity.
  std::string().swap(bytes);
  report.fEncoding = text->fEncoding;

  int64_t lines = CountListLines(text->fText);
  // Called once, before parsing, so the caller knows the total that the later progress calls count
  // towards.
  if (onLines) onLines(static_cast<int32_t>(std::min<int64_t>(lines, INT32_MAX)), ListName(file));
  // Relaxed order is enough for polling, as no other data is passed through the flag; the final
  // test below is made under the lock.
  auto cancelled = [&slot] { return slot.fCancel.load(std::memory_order_relaxed); };
  TResult<TLemmaMatchStopList> list =
      TLemmaMatchStopList::FromText(text->fText, kind, LocaleForLCID(lcid), onProgress, cancelled);
  if (!list) return fail(list.Message());
  report.fCounts = list->Counts();

  // CancelOne and ClearOne set the flag under this same lock, so each falls either before this
  // test, and stops the list from being installed, or after the list is in place.
  std::lock_guard lock(fLock);
  if (slot.fCancel) return fail("loading was cancelled");  // cancelled or cleared after the last line
  slot.fList = std::make_shared<const TLemmaMatchStopList>(std::move(list.Value()));
  slot.fSwitchedOn = switchedOn;
  report.fLoaded = true;
  return report;
}

// Only raises a flag and does not wait; the loading thread sees it between lines or at the last
// test. Without a running load nothing happens.
void TLemmatiser::CancelOne(int32_t tool, int32_t kind) {
  std::lock_guard lock(fLock);
  if (TSlot* slot = FindSlot(tool, kind); slot != nullptr && slot->fLoading) slot->fCancel = true;
}

// A running load is cancelled too, otherwise its list would appear after the clear. Readers that
// already hold the old list keep it until they let go, and the last report stays.
void TLemmatiser::ClearOne(int32_t tool, int32_t kind) {
  std::lock_guard lock(fLock);
  TSlot* slot = FindSlot(tool, kind);
  if (slot == nullptr) return;
  slot->fList.reset();
  slot->fSwitchedOn = false;
  if (slot->fLoading) slot->fCancel = true;
}

// Handing out shared ownership lets callers read the list without the lock, even if it is replaced
// or cleared meanwhile.
std::shared_ptr<const TLemmaMatchStopList> TLemmatiser::List(int32_t tool, int32_t kind) const {
  std::lock_guard lock(fLock);
  TSlot* slot = FindSlot(tool, kind);
  return slot == nullptr ? nullptr : slot->fList;
}

std::shared_ptr<const TLemmaMatchStopEntry> TLemmatiser::FoundInTheList(int32_t tool, std::u16string_view word,
                                                                        bool unicode, int32_t kind) const {
  std::shared_ptr<const TLemmaMatchStopList> list = List(tool, kind);
  if (!list) return nullptr;
  // With unicode false the word may be 8-bit text widened unit by unit, so it is decoded before
  // the look-up.
  const TLemmaMatchStopEntry* entry = unicode ? list->Find(word) : list->Find(WordFrom8Bit(word));
  if (entry == nullptr) return nullptr;
  return std::shared_ptr<const TLemmaMatchStopEntry>(list, entry);  // keeps the list alive
}

// Works on the list as it was at the call and holds no lock, so the callback may load or clear
// lists without disturbing the visit.
void TLemmatiser::TraverseDoing(int32_t tool, int32_t kind, const TTraverseCallback& callback) const {
  std::shared_ptr<const TLemmaMatchStopList> list = List(tool, kind);
  if (!list || !callback) return;
  list->Traverse([&](const TLemmaMatchStopEntry& entry, const std::u16string& word, int32_t index, int32_t total) {
    // The total goes before the index here, the reverse of the order in which Traverse passes
    // them.
    callback(entry, word, false, total, index, false, true);
  });
}

void TLemmatiser::TraverseLemmasDoing(int32_t tool, const TTraverseCallback& callback) const {
  TraverseDoing(tool, kLemmaList, callback);
}

void TLemmatiser::TraverseMatchesDoing(int32_t tool, const TTraverseCallback& callback) const {
  TraverseDoing(tool, kMatchList, callback);
}

void TLemmatiser::TraverseStopsDoing(int32_t tool, const TTraverseCallback& callback) const {
  TraverseDoing(tool, kStopList, callback);
}

bool TLemmatiser::IsLoaded(int32_t tool, int32_t kind) const { return List(tool, kind) != nullptr; }

bool TLemmatiser::IsSwitchedOn(int32_t tool, int32_t kind) const {
  std::lock_guard lock(fLock);
  TSlot* slot = FindSlot(tool, kind);
  // The list is tested as well as the flag, so a slot whose first load is still running or has
  // failed counts as off.
  return slot != nullptr && slot->fList && slot->fSwitchedOn;
}

// Returned by value, because the next load may overwrite the slot's report once the lock is
// released.
TLoadReport TLemmatiser::LastLoadReport(int32_t tool, int32_t kind) const {
  std::lock_guard lock(fLock);
  TSlot* slot = FindSlot(tool, kind);
  return slot == nullptr ? TLoadReport{} : slot->fReport;
}

// The free functions from here on forward to the one shared instance, so their callers all work on
// the same slots.
int32_t LoadedOne(int32_t tool, const std::string& file, int32_t kind, const TLineCountCallback& onLines,
                  const TProgressCallback& onProgress, uint32_t lcid, bool switchedOn, int32_t reserved) {
  return TLemmatiser::Global().LoadedOne(tool, file, kind, onLines, onProgress, lcid, switchedOn, reserved);
}

void CancelOne(int32_t tool, int32_t kind) { TLemmatiser::Global().CancelOne(tool, kind); }

void ClearOne(int32_t tool, int32_t kind) { TLemmatiser::Global().ClearOne(tool, kind); }

std::shared_ptr<const TLemmaMatchStopEntry> FoundInTheList(int32_t tool, std::u16string_view word, bool unicode,
                                                           int32_t kind) {
  return TLemmatiser::Global().FoundInTheList(tool, word, unicode, kind);
}

void TraverseLemmasDoing(int32_t tool, const TTraverseCallback& callback) {
  TLemmatiser::Global().TraverseLemmasDoing(tool, callback);
}

void TraverseMatchesDoing(int32_t tool, const TTraverseCallback& callback) {
  TLemmatiser::Global().TraverseMatchesDoing(tool, callback);
}

void TraverseStopsDoing(int32_t tool, const TTraverseCallback& callback) {
  TLemmatiser::Global().TraverseStopsDoing(tool, callback);
}

}  // namespace corvane
