// The shared menu state in the settings store.
#include "toolwindow/menusettings.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/streams.h"
#include "platform/settings/displaycalls.h"
#include "platform/settings/settings.h"
#include "toolwindow/menucommands.h"

namespace corvane {

namespace {

// Keeps the shared menu state in the settings store as small byte values, each group under its own
// key. Readers turn a missing or wrongly sized entry into a default instead of failing, and write
// failures are shown as a settings message, not returned. The altered count and the right-click
// tag set are read, changed and written back within one Update call. A change of a check mark
// raises the altered count after the mark itself is written.
constexpr std::string_view kMenuAltered = "session/menu-altered";  // running state: reset at the suite's start
constexpr std::string_view kStartMarks = "menu/start-marks-stored";
constexpr std::string_view kPopupTags = "menu/popup-tags-in-use";
constexpr std::string_view kHelpAccessMode = "menu/help-access-mode";
constexpr int32_t kDefaultHelpAccessMode = 1;

std::string ShortcutKey(int32_t tag) { return "menu/shortcut/" + std::to_string(tag); }

// Check marks and shortcuts stop at tag 224, while the right-click set takes tags up to 231, so
// the two groups need different range tests.
bool StoredTag(int32_t tag) { return tag >= 0 && tag < kStoredMenuTags; }

void Report(const TStatus& s) {
  if (!s) ReportSettingsMessage(s.Message());
}

// Gives nothing both for a missing entry and for one that is not exactly 4 bytes, which leaves the
// default to the caller: 0 for the altered count, 1 for the help access mode.
std::optional<uint32_t> ReadUInt32(std::string_view key) {
  std::optional<TSettingsBytes> v = SharedSettingsStore().Get(key);
  if (!v || v->size() != 4) return std::nullopt;
  TMemoryStream s(*v);
  uint32_t u = 0;
  s.ReadUInt32(u);
  return u;
}

TSettingsBytes UInt32Bytes(uint32_t u) {
  TMemoryStream s;
  s.WriteUInt32(u);
  return s.Data();
}

// The stored tags, or none (with a message) when the stored form is damaged.
TMenuTagSet ReadPopupTags(const std::optional<TSettingsBytes>& v) {
  if (!v) return {};
  TResult<TMenuTagSet> tags = PopupMenuTagsFromBytes(*v);
  if (!tags) {
    // Damaged bytes count as an empty set, so the next edit through ChangePopupTags replaces them
    // with a readable form.
    ReportSettingsMessage(tags.Message());
    return {};
  }
  return tags.Value();
}

// The edit gets the set decoded from the value that Update hands over, not from an earlier Get,
// and the result is encoded into that same value.
void ChangePopupTags(const std::function<void(TMenuTagSet&)>& edit) {
  Report(SharedSettingsStore().Update(kPopupTags, [&](std::optional<TSettingsBytes>& v) {
    TMenuTagSet tags = ReadPopupTags(v);
    edit(tags);
    v = PopupMenuTagsToBytes(tags);
  }));
}

}  // namespace

std::array<bool, kStoredMenuTags> GetAllMenuCheckStates() {
  std::array<bool, kStoredMenuTags> states{};
  for (int32_t tag = 0; tag < kStoredMenuTags; ++tag) states[static_cast<size_t>(tag)] = GetMenuItemChecked(tag);
  return states;
}

void StoreMenuItemChecked(int32_t tag, bool checked) {
  if (!StoredTag(tag)) return;
  // The mark is written before the count is raised, so a menu that sees the new count also finds
  // the new mark. The count rises even if the mark already had this value.
  SetMenuItemChecked(tag, checked);
  SetMenuAltered();
}

uint32_t GetMenuAltered() { return ReadUInt32(kMenuAltered).value_or(0); }

void SetMenuAltered() {
  Report(SharedSettingsStore().Update(kMenuAltered, [](std::optional<TSettingsBytes>& v) {
    uint32_t n = 0;
    // A missing or wrongly sized count starts again from 0, so the first change stores 1.
    if (v && v->size() == 4) {
      TMemoryStream s(*v);
      s.ReadUInt32(n);
    }
    v = UInt32Bytes(n + 1);
  }));
}

void EnsureStartCheckMarks() {
  // The entry's presence is what counts; its value is not looked at.
  if (SharedSettingsStore().Get(kStartMarks)) return;
  // The marks are written before the entry that records them, so a run that ends in between
  // repeats the work at the next start. SetMenuItemChecked is called directly to raise the altered
  // count once, not once for each command.
  for (const TMenuCommand& c : MenuCommands())
    if (c.checked_at_start) SetMenuItemChecked(c.tag, true);
  const uint8_t stored = 1;
  Report(SharedSettingsStore().Set(kStartMarks, std::span<const uint8_t>(&stored, 1)));
  SetMenuAltered();
}

TShortCut GetMenuShortcut(int32_t tag) {
  if (!StoredTag(tag)) return 0;
  std::optional<TSettingsBytes> v = SharedSettingsStore().Get(ShortcutKey(tag));
  // A stored 0 is two bytes long and is returned as "no shortcut"; only a missing or wrongly sized
  // entry falls back to the command's own.
  if (!v || v->size() != 2) return DefaultShortCutOf(tag);
  // The low byte comes first: Ctrl+F2 is 0x4071, stored as 0x71 0x40 and joined again here.
  return static_cast<TShortCut>((*v)[0] | ((*v)[1] << 8));
}

void SetMenuShortcut(int32_t tag, TShortCut shortcut) {
  if (!StoredTag(tag)) return;
  const uint8_t bytes[2] = {static_cast<uint8_t>(shortcut & 0xFF), static_cast<uint8_t>(shortcut >> 8)};
  Report(SharedSettingsStore().Set(ShortcutKey(tag), bytes));
}

std::array<TShortCut, kStoredMenuTags> GetMenuCurrentShortcuts() {
  std::array<TShortCut, kStoredMenuTags> shortcuts{};
  for (int32_t tag = 0; tag < kStoredMenuTags; ++tag) shortcuts[static_cast<size_t>(tag)] = GetMenuShortcut(tag);
  return shortcuts;
}

// Reads and decodes the whole set on each call; to test many tags, fetch the set once with
// GetPopupMenuTagsInUse.
bool GetPopupMenuTagInUse(int32_t tag) { return TagInSet(GetPopupMenuTagsInUse(), tag); }

void SetPopupMenuTagInUse(int32_t tag, bool in_use) {
  if (tag < 0 || tag >= kMenuTagCount) return;
  ChangePopupTags([&](TMenuTagSet& tags) { tags.set(static_cast<size_t>(tag), in_use); });
}

void ClearPopupMenuTagsInUse() {
  ChangePopupTags([](TMenuTagSet& tags) { tags.reset(); });
}

TMenuTagSet GetPopupMenuTagsInUse() { return ReadPopupTags(SharedSettingsStore().Get(kPopupTags)); }

TSettingsBytes PopupMenuTagsToBytes(const TMenuTagSet& tags) {
  TMemoryStream s;
  s.WriteInt32(static_cast<int32_t>(tags.count()));
  // Walking the tags upwards gives the ascending order that the reader insists on. Tags 5 and 46
  // become the three integers 2, 5, 46, or 12 bytes.
  for (int32_t tag = 0; tag < kMenuTagCount; ++tag)
    if (tags.test(static_cast<size_t>(tag))) s.WriteInt32(tag);
  return s.Data();
}

TResult<TMenuTagSet> PopupMenuTagsFromBytes(std::span<const uint8_t> bytes) {
  TMemoryStream s(TSettingsBytes(bytes.begin(), bytes.end()));
  const auto damaged = [](const char* cause) {
    return TResult<TMenuTagSet>::Fail(std::string("The stored right-click menu items are damaged: ") + cause + ".");
  };
  int32_t count = 0;
  if (!s.ReadInt32(count)) return damaged("the count is missing");
  if (count < 0 || count > kMenuTagCount || !s.CountFits(count, 4)) return damaged("the count exceeds the bytes left");
  // With the length matched exactly to the count, the reads in the loop below cannot run short, so
  // their results are not tested.
  if (s.Remaining() != static_cast<int64_t>(count) * 4) return damaged("bytes follow the last tag");
  TMenuTagSet tags;
  // Starting at -1 admits tag 0 and still refuses negative tags; the strict comparison in the loop
  // also refuses a repeated tag, such as 5 after 5.
  int32_t previous = -1;
  for (int32_t i = 0; i < count; ++i) {
    int32_t tag = 0;
    s.ReadInt32(tag);
    if (tag <= previous || tag >= kMenuTagCount) return damaged("a tag is out of range or out of order");
    tags.set(static_cast<size_t>(tag));
    previous = tag;
  }
  return tags;
}

int32_t GetCVHelpAccessMode() {
  std::optional<uint32_t> mode = ReadUInt32(kHelpAccessMode);
  return mode ? static_cast<int32_t>(*mode) : kDefaultHelpAccessMode;
}

void SetCVHelpAccessMode(int32_t mode) {
  Report(SharedSettingsStore().Set(kHelpAccessMode, UInt32Bytes(static_cast<uint32_t>(mode))));
}

}  // namespace corvane
