// The printer preferences (page settings) and the printer record that the shared settings keep for
// every tool: fixed-size records, read and written whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/settings/recordfields.h"

namespace corvane {

inline constexpr int32_t kPortrait = 0;
inline constexpr int32_t kLandscape = 1;

// Page settings (348 bytes). Lengths are in hundredths of a millimetre, on the page as oriented.
struct TPrinterPrefs : TSettingsRecord<348> {
  static constexpr TRecField<int32_t> LeftMargin{0};
  static constexpr TRecField<int32_t> TopMargin{4};
  static constexpr TRecField<int32_t> RightMargin{8};
  static constexpr TRecField<int32_t> BottomMargin{12};
  static constexpr TRecField<bool> HeaderWanted{16};
  static constexpr TRecField<bool> FooterWanted{17};
  static constexpr TRecField<bool> Monochrome{18};
  static constexpr TRecField<uint8_t> Orientation{19};  // kPortrait or kLandscape
  // Header and footer texts: 81 UTF-16 units each, zero-padded (not terminated when full).
  static constexpr size_t kHeaderText = 20;
  static constexpr size_t kFooterText = 182;
  static constexpr size_t kTextChars = 81;
  static constexpr TRecField<bool> PageNumbersWanted{344};  // "n / m" at the right of the footer line
  // 345..347 spare, zero.

  std::u16string HeaderText() const { return View().WideString(kHeaderText, kTextChars); }
  std::u16string FooterText() const { return View().WideString(kFooterText, kTextChars); }
  // Keep at most 81 units.
  void SetHeaderText(std::u16string_view s) { SetText(kHeaderText, s); }
  void SetFooterText(std::u16string_view s) { SetText(kFooterText, s); }

private:
  void SetText(size_t at, std::u16string_view s);
};

// The printer in use (572 bytes).
struct TStoredPrinterRec : TSettingsRecord<572> {
  // The printer's name: 80 UTF-16 units, zero-padded (not terminated when full).
  static constexpr size_t kName = 0;
  static constexpr size_t kNameChars = 80;
  // The paper, portrait way up; its width is the page measure that must be above 0.
  static constexpr TRecField<int32_t> PaperWidth{160};   // hundredths of a millimetre
  static constexpr TRecField<int32_t> PaperHeight{164};  // hundredths of a millimetre
  static constexpr TRecField<int32_t> Orientation{168};  // kPortrait or kLandscape
  static constexpr TRecField<int32_t> Resolution{172};   // dots per inch
  static constexpr TRecField<int32_t> Copies{176};
  // 180..571 spare, zero.

  std::u16string Name() const { return View().WideString(kName, kNameChars); }
  // Keeps at most 80 units.
  void SetName(std::u16string_view s);
  // Whether the record names a printer and a paper of some size.
  bool Usable() const { return !Name().empty() && Get(PaperWidth) > 0 && Get(PaperHeight) > 0; }
};

// A4 portrait, 15 mm margins, no header or footer, page numbers, in colour.
TPrinterPrefs DefaultPrinterPrefs();
// No printer chosen (all zero).
TStoredPrinterRec DefaultPrinterRec();

// The stored records; a missing or wrong-sized value reads as the default. A failed write is
// reported through the settings message hook.
TPrinterPrefs GetPrinterPrefs();
bool SetPrinterPrefs(const TPrinterPrefs& prefs);
TStoredPrinterRec GetPrinterRec();
bool SetPrinterRec(const TStoredPrinterRec& rec);

}  // namespace corvane
