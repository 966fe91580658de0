// The printer preferences and the printer record in the shared settings.
#include "toolwindow/printersettings.h"

#include <algorithm>
#include <optional>

#include "platform/settings/settings.h"

namespace corvane {
namespace {

// Keeps two fixed-size records as plain bytes in the shared settings store, each under its own
// key. The getters go through ReadStored and the setters through WriteStored, with nothing cached
// in between. The text setters change only the record in memory, so a change lasts only once the
// whole record is handed to its Set function.
constexpr std::string_view kPrinterPrefsKey = "printer-prefs";
constexpr std::string_view kPrinterRecKey = "printer-rec";

// A UTF-16 field of exactly `chars` units, zero-padded; a full field has no terminator.
void SetFullWidthText(TRecordView v, size_t at, size_t chars, std::u16string_view s) {
  // Clearing first keeps the tail of a longer earlier text from showing behind a shorter new one.
  v.Zero(at, chars * 2);
  const size_t n = std::min(s.size(), chars);
  for (size_t i = 0; i < n; ++i) v.SetUInt16(at + 2 * i, static_cast<uint16_t>(s[i]));
}

template <class R>
R ReadStored(std::string_view key, R fallback) {
  std::optional<TSettingsBytes> v = SharedSettingsStorePtr()->Get(key);
  // The equal length is also what keeps the copy below within the record's bytes.
  if (!v || v->size() != R::kSize) return fallback;
  R r;
  std::copy(v->begin(), v->end(), r.bytes.begin());
  return r;
}

template <class R>
bool WriteStored(std::string_view key, const R& r) {
  TStatus s = SharedSettingsStorePtr()->Set(key, r.bytes);
  // The caller gets false as well, so it need not report the failure again.
  if (!s) ReportSettingsMessage(s.Message());
  return s.Ok();
}

}  // namespace

void TPrinterPrefs::SetText(size_t at, std::u16string_view s) { SetFullWidthText(View(), at, kTextChars, s); }

void TStoredPrinterRec::SetName(std::u16string_view s) { SetFullWidthText(View(), kName, kNameChars, s); }

TPrinterPrefs DefaultPrinterPrefs() {
  TPrinterPrefs p;
  for (TRecField<int32_t> m : {p.LeftMargin, p.TopMargin, p.RightMargin, p.BottomMargin}) p.Set(m, 1500);
  p.Set(p.Orientation, static_cast<uint8_t>(kPortrait));
  p.Set(p.PageNumbersWanted, true);
  return p;
}

TStoredPrinterRec DefaultPrinterRec() { return TStoredPrinterRec(); }

TPrinterPrefs GetPrinterPrefs() { return ReadStored(kPrinterPrefsKey, DefaultPrinterPrefs()); }
bool SetPrinterPrefs(const TPrinterPrefs& prefs) { return WriteStored(kPrinterPrefsKey, prefs); }
TStoredPrinterRec GetPrinterRec() { return ReadStored(kPrinterRecKey, DefaultPrinterRec()); }
bool SetPrinterRec(const TStoredPrinterRec& rec) { return WriteStored(kPrinterRecKey, rec); }

}  // namespace corvane
