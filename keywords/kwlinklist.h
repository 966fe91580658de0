// The key-word link list: one row per key word of the plots with the key words linked to it
// (those that occur within the link span of it often enough); its cells, sorts and stream form.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "keywords/kwlinkentry.h"

namespace corvane {

class TKWPlotList;

class TKWLinkList : public TCVBaseLemmaMatchCapableList {
public:
  static constexpr int32_t kGridKind = 17;

  // True columns.
  enum TKWLinkColumn : int32_t {
    kColRow = 0,
    kColKeyWord = 1,
    kColLinkedCount = 2,
    kColHits = 3,
    kColLinkedWords = 4,
  };
  // Sort keys (Set1Sort).
  enum TKWLinkSortKey : int32_t {
    kSortWord = 0,
    kSortHits = 1,
    kSortLinkedCount = 2,
    kSortFirstLinked = 3,
    kSortCategory = 4,
  };

  // The entry numbers refer to the rows of aPlots (not owned; may be nullptr).
  TKWLinkList(TCVBaseHolder* APatrao, TKWPlotList* aPlots);
  ~TKWLinkList() override;

  bool links_limit_reached = false;  // some key word had too many positions to take part

  TKWPlotList* Plots() const { return fPlots; }
  TKWLinkEntry* At(int32_t i) const { return dynamic_cast<TKWLinkEntry*>(Get(i)); }
  // A copy of a row's record; an empty record outside the list.
  TKWLink_entry_rec LinkData(int32_t ARow) const;
  int32_t AddLink(TKWLink_entry_rec d);
  // Whether the stored entry numbers can be trusted: those of a plot list of version 22 or
  // later, or of one computed here (always without a plot list).
  bool NumbersReliable() const;
  // The word of the plot row an element names (by its wd_entry_number); "" when none has it.
  std::u16string LinkedWord(const TKWLinkEntryLinkedInfoRec& e) const;
  // The linked words of a row that the plot list holds, joined by ",".
  std::u16string LinkedWordsText(int32_t row) const;

  void DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) override;
  void NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) override;
  int32_t HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const override;
  void Set1Sort(int32_t level, int32_t sort) override;
  // By word.
  void SetSortSettingsToDefault(bool clearing) override;
  using TCVBaseLemmaMatchCapableList::Find_Word;
  int32_t Find_Word(std::u16string_view word) override;
  // The result-list form; entries of an older plot list lose their linked words. False on a
  // short, damaged or foreign stream (another list type among them), and then the list is as it
  // was.
  bool ReadFromStream(TStream& s) override;
  int64_t EntryMinimumStreamSize() const override { return TKWLinkEntry::kMinStreamSize; }

  // The stream form read straight into the list; a failure leaves it part read.
  bool ReadOwnForm(TStream& s);

private:
  const TKWLinkEntry* BaseOfSort() const;
  TKWPlotList* fPlots;  // not owned
};

}  // namespace corvane
