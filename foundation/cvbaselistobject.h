// The base of every list entry: one record of a result list, its states (deleted, matched,
// joined elsewhere, not for saving) and its private part (category and the entries joined under it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/streams.h"

namespace corvane {

class TCVBaseDataClass;
class TCVBaseHolder;
class TCVBaseListObject;
class TStoredListInfoHolder;

// Per-entry states, as bits.
enum TEntryState : uint8_t {
  kEntryDeleted = 0x01,
  kEntryMatched = 0x02,
  kEntryJoinedElsewhere = 0x04,  // joined under another entry, which holds a copy of it
  kEntryNotForSaving = 0x08,     // left out when the list is written; never stored
};
// The states that the private part stores.
inline constexpr uint8_t kStoredEntryStates = kEntryDeleted | kEntryMatched | kEntryJoinedElsewhere;

using TJoinList = std::vector<std::unique_ptr<TCVBaseListObject>>;

// What an entry keeps beside its record.
struct TCVPrivateEntryData {
  std::u16string fCategory;     // the set-column category
  int32_t fCategoryColour = 0;  // 0xRRGGBB
  TJoinList fJoined;            // the entries joined under this one, owned
};

class TCVBaseListObject {
public:
  // Layout version of the private part.
  static constexpr int32_t kPrivateVersion = 1;
  // Smallest private part: version, states, colour and an empty category.
  static constexpr int64_t kMinPrivateBytes = 4 + 1 + 4 + 4;

  TCVBaseListObject(TCVBaseDataClass* parent, TCVBaseHolder* holder) : fParent(parent), fHolder(holder) {}
  virtual ~TCVBaseListObject();
  TCVBaseListObject(const TCVBaseListObject&) = delete;
  TCVBaseListObject& operator=(const TCVBaseListObject&) = delete;

  // Virtual operations, in slot order.
  // Clears the states and the private part; descendants then zero their record.
  virtual void ZeroTheDataRec();
  // Converts the entry's 8-bit strings from a code page; nothing in the base.
  virtual void ConvertEntryToUnicode(uint32_t codePage);
  // Whether the two entries have the same word, prefix and suffix, exactly.
  virtual bool IsDuplicateOf(const TCVBaseListObject& other) const;
  virtual int32_t FrequencyNum() const { return MainWordFrequency(); }
  // The parent list's number for the cell.
  virtual float GetAValueAsSingle(int32_t row, int32_t column) const;
  virtual float GetDispersion() const { return 0; }
  // The value a joined entry contributes to its head (its frequency).
  virtual int32_t JoinedWordDatum() const { return MainWordFrequency(); }
  virtual std::u16string MainWordOnly() const { return {}; }
  virtual std::u16string MainWordPrefix() const { return {}; }
  virtual std::u16string MainWordSuffix() const { return {}; }
  // The main column gives the word, a set column the category; other columns nothing.
  virtual std::u16string GetAWordAsString(int32_t row, int32_t column) const;
  // The main column gives prefix, word and suffix joined; others as GetAWordAsString.
  virtual std::u16string GetAWordPlusAffixesAsString(int32_t row, int32_t column) const;
  // A set column sets the category; descendants set their words.
  virtual void SetAWordAsString(int32_t row, int32_t column, std::u16string_view value);
  virtual std::u16string GetAPrefixAsString(int32_t row, int32_t column) const;
  virtual void SetAPrefixAsString(int32_t row, int32_t column, std::u16string_view value);
  virtual std::u16string GetASuffixAsString(int32_t row, int32_t column) const;
  virtual void SetASuffixAsString(int32_t row, int32_t column, std::u16string_view value);
  // The entry's own record; the base has none (true, nothing moved).
  virtual bool ReadFromStream(TStream& s);
  virtual bool SaveToStream(TStream& s);
  virtual int32_t ThisListsConcordanceMidpoint() const { return 0; }
  virtual const std::u16string* MainWordAsPointer() const { return nullptr; }
  // The parent list's main-word column (1 without a parent).
  virtual int32_t ThisListsMainWordColumn() const;
  virtual int32_t MainNTexts() const { return 0; }
  virtual int32_t MainWordFrequency() const { return 0; }
  // Length of prefix, word and suffix joined.
  virtual int32_t MainWordLength() const;
  // A new entry of the same list with the same record and category (no states, no joined
  // entries). The base copies the record through the entry's own stream form in its newest
  // layout; entries whose record cannot go that way override it.
  virtual std::unique_ptr<TCVBaseListObject> Clone();

  TCVBaseDataClass* Parent() const { return fParent; }
  TCVBaseHolder* Holder() const { return fHolder; }
  // Moves the entry, and the entries joined under it, to another list and its holder.
  void SetParentAs(TCVBaseDataClass* list);

  TCVPrivateEntryData& EnsurePrivateObjExists();
  bool PrivateObjExists() const { return fPrivate != nullptr; }
  TCVPrivateEntryData* PrivateObj() { return fPrivate.get(); }
  const TCVPrivateEntryData* PrivateObj() const { return fPrivate.get(); }
  // Whether the list stream needs a private part for the entry: it has a private object or a
  // stored state.
  bool PrivatePartWanted() const { return fPrivate != nullptr || (fStates & kStoredEntryStates) != 0; }
  // Int32 version, Byte states, Int32 category colour, the category (counted string).
  bool SavePrivateToStream(const TCVBaseDataClass& list, TStream& s, const TStoredListInfoHolder& info) const;
  bool ReadPrivateFromStream(TCVBaseDataClass& list, TStream& s, TStoredListInfoHolder& info);
  void AddPrivateJoinInstance(std::unique_ptr<TCVBaseListObject> joined);

  std::u16string GetCategory() const;
  void SetCategoryString(std::u16string_view text);
  int32_t GetCategoryColour() const { return fPrivate ? fPrivate->fCategoryColour : 0; }
  void SetCategoryColour(int32_t colour) { EnsurePrivateObjExists().fCategoryColour = colour; }

  uint8_t States() const { return fStates; }
  bool HasState(TEntryState s) const { return (fStates & s) != 0; }
  void SetState(TEntryState s, bool on) { fStates = on ? (fStates | s) : (fStates & ~s); }
  bool HasJoined() const { return fPrivate != nullptr && !fPrivate->fJoined.empty(); }
  // The joined entries; an empty list when there are none.
  const TJoinList& JoinList() const;
  // The sum of the joined entries' JoinedWordDatum.
  int64_t TotalJoinedDatum() const;

private:
  TCVBaseDataClass* fParent;
  TCVBaseHolder* fHolder;  // not owned
  uint8_t fStates = 0;
  std::unique_ptr<TCVPrivateEntryData> fPrivate;
};

}  // namespace corvane
