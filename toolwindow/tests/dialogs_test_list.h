// A small result list for the dialog tests: per row a word, a frequency and a ratio, with the
// list's own set column, and its headings N, Word, Freq., Ratio, Set.
#pragma once

#include <string>
#include <vector>

#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"

namespace corvane::testing_dialogs {

// The list reads a row through the base class's virtual calls, so the word and the frequency are
// answered from this row's own fields.
class TRowEntry : public TCVBaseListObject {
public:
  using TCVBaseListObject::TCVBaseListObject;

  std::u16string fWord;
  int32_t fFreq = 0;
  float fRatio = 0;

  std::u16string MainWordOnly() const override { return fWord; }
  int32_t MainWordFrequency() const override { return fFreq; }
  // Only column 1, the Word column, is stored here. A value for another column goes to the base
  // class, so this override never writes fFreq or fRatio.
  void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) override {
    if (column == 1) fWord = std::u16string(value);
    else TCVBaseListObject::SetAWordAsString(row, column, value);
  }
};

class TRowList : public TCVBaseLemmaMatchCapableList {
public:
  enum : int32_t { kColN = 0, kColWord = 1, kColFreq = 2, kColRatio = 3, kColSet = 4 };

  explicit TRowList(TCVBaseHolder* holder)
      : TCVBaseLemmaMatchCapableList(holder, EntryFactoryOf<TRowEntry>(), CurrentSignature(kToolKeyWords), kListWordList, 6) {
    TGridHeaderList h(kListWordList);
    h.Add(Heading(u"N", kColN, true, 0));
    h.Add(Heading(u"Word", kColWord, false, 0));
    h.Add(Heading(u"Freq.", kColFreq, true, 0));
    h.Add(Heading(u"Ratio", kColRatio, true, 2));
    TGrid_head32 set = Heading(u"Set", kColSet, false, 0);
    // Heading turns the letter case on for every heading that is not numeric, so the Set heading
    // has to turn it off again by hand.
    set.fSetColumn = true;
    set.fCaseApplies = false;
    h.Add(set);
    SetGridHeadings(h);
  }

  // The numeric flag decides two more fields: a numeric heading gets alignment 2 and no letter
  // case, a text heading alignment 1 with letter case.
  static TGrid_head32 Heading(std::u16string name, int32_t column, bool numeric, int32_t decimals) {
    TGrid_head32 h;
    h.fName = std::move(name);
    h.fColumn = column;
    h.fNumeric = numeric;
    h.fDecimals = decimals;
    h.fAlignment = numeric ? 2 : 1;
    h.fCaseApplies = !numeric;
    h.fWidth = 96;
    return h;
  }

  int32_t PredefinedSetColumnNumber() const override { return kColSet; }

  int32_t AddRow(std::u16string_view word, int32_t freq = 0, float ratio = 0) {
    auto e = NewEntry();
    // The cast holds because the constructor gave the base class a factory for TRowEntry.
    auto* r = static_cast<TRowEntry*>(e.get());
    r->fWord = std::u16string(word);
    r->fFreq = freq;
    r->fRatio = ratio;
    return Add(std::move(e));
  }
  // The index is not checked here, so the caller must pass a valid row, as NumericalData does by
  // asking ValidIndex first.
  TRowEntry& At(int32_t i) const { return *static_cast<TRowEntry*>(Get(i)); }

  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override {
    TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
    // The base class has the first say; the word is written only into a cell it left unfilled.
    if (cell.fFilled) return;
    if (column == kColWord) {
      cell.fText = At(row).fWord;
      cell.fFilled = true;
    }
  }
  void NumericalData(int32_t column, int32_t row, TNumericalData& result) override {
    if (ValidIndex(row) && column == kColFreq) result.fValue = static_cast<float>(At(row).fFreq);
    else if (ValidIndex(row) && column == kColRatio) result.fValue = At(row).fRatio;
    else TCVBaseLemmaMatchCapableList::NumericalData(column, row, result);
  }
};

// The list's headings as (name, true column, visible) rows, for comparing layouts.
struct THeadingRow {
  std::u16string name;
  int32_t column;
  bool visible;
  bool operator==(const THeadingRow&) const = default;
};

// Rows come in the order of the headings, while column keeps each heading's true number, so a
// moved heading shows as a changed order of numbers.
inline std::vector<THeadingRow> HeadingRows(const TGridHeaderList& h) {
  std::vector<THeadingRow> rows;
  for (int32_t i = 0; i < h.Count(); ++i) rows.push_back({h.Datum(i)->fName, h.Datum(i)->fColumn, h.Datum(i)->fVisible});
  return rows;
}

}  // namespace corvane::testing_dialogs
