// Conditions on the cells of a result list: the 23 conditions and their texts, the condition
// records the condition dialogs build, and their evaluation over the rows (find, find all,
// delete, colour categories).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/gridheaderlist.h"

namespace corvane {

class TCVBaseDataClass;

// Option flags that FlagsFromSW takes off a typed text.
enum TSearchTextFlag : uint8_t {
  kTextAnyStart = 0x01,   // began with "*": the text may be preceded by more
  kTextAnyEnd = 0x02,     // ended with "*": the text may be followed by more
  kTextExactCase = 0x04,  // typed in double quotes: compared as typed, not upper-cased
};

enum TSearchConditionNumber : uint8_t {
  kConditionNone = 0,
  kConditionEquals = 1,
  kConditionContains = 2,
  kConditionBeginsWith = 3,
  kConditionBetween = 4,
  kConditionGreater = 5,
  kConditionLess = 6,
  kConditionEndsWith = 7,
  kConditionWithinWords = 8,     // X within N words of W, either side
  kConditionFollowedBy = 9,      // W comes 1..N words after X
  kConditionPrecededBy = 10,     // W comes 1..N words before X
  kConditionExactlyBefore = 11,  // X exactly N words before W
  kConditionExactlyAfter = 12,   // X exactly N words after W
  kConditionAtLeastApart = 13,   // X and W at least N words apart
  kConditionLongerThan = 14,     // more than X characters
  kConditionShorterThan = 15,    // fewer than X characters
  kConditionMoreWordsThan = 16,  // more than X words
  kConditionEmpty = 17,
  kConditionWholeNumber = 18,
  kConditionCapitalised = 19,
  kConditionAllCapitals = 20,
  kConditionDeletedRow = 21,
  kConditionJoinedRow = 22,
};
inline constexpr int32_t kConditionCount = 23;

// The kind byte of a data column.
enum TColumnKindByte : uint8_t { kColumnKindText = 0, kColumnKindNumber = 1 };
uint8_t ColumnKindOf(const TGrid_head32& heading);

// How the additional requirement joins the main one.
enum TSearchLink : uint8_t { kLinkAnd = 0, kLinkOr = 1, kLinkButNot = 2, kLinkOther = 3 };

// The action of the condition window.
inline constexpr int32_t kActionDeleteIf = 85;
inline constexpr int32_t kActionFind = 170;
inline constexpr int32_t kActionColourCategories = 194;

struct TSearchRequirementRec {
  int32_t fColumn = -1;  // true column
  uint8_t fColumnKind = kColumnKindText;
  uint8_t fCondition = kConditionNone;
  bool fNegative = false;
  std::u16string fText1;  // X
  float fValue1 = 0;
  uint8_t fFlags1 = 0;
  std::u16string fText2;  // Y ("up to")
  float fValue2 = 0;
  uint8_t fFlags2 = 0;
  int32_t fNWords = 0;
  std::u16string fWord2;  // W
  uint8_t fWord2Flags = 0;
  bool fOtherColumn = false;  // X is the data of another column of the row
  int32_t fColumn2 = -1;
  uint8_t fColumn2Kind = kColumnKindText;
  bool fActive = false;
  int32_t fHits = -1;  // -1: not searched yet
  float fShare = 0;    // hits as a per cent of the rows
  int32_t fColour = 0; // 0xRRGGBB of a colour category
};

struct TDoubleSearchCategoryRec {
  TSearchRequirementRec fMain;
  TSearchRequirementRec fAdditional;
  std::u16string fGoal1, fGoal2;
  uint8_t fLink = kLinkAnd;
};

// The condition's text in the condition list ("is greater than !X!C"): "!X", "!Y" and "!W" stand
// for the texts, "99999" for the number of words, "!C" marks a condition that may take another
// column's data. "" when the condition is not offered for the column kind.
std::u16string ConditionDropdownOption(int32_t number, uint8_t columnKind);
bool ConditionTakesFirstText(int32_t number);   // 1 to 16
bool ConditionTakesOtherColumn(int32_t number); // 1, 5 and 6
bool ConditionTakesSecondText(int32_t number);  // 4
bool ConditionTakesWords(int32_t number);       // 8 to 13

// Takes the option flags off a typed text (blanks trimmed, a leading and a trailing "*", then
// enclosing double quotes) and answers them.
uint8_t FlagsFromSW(std::u16string& text);
// The text as a real number, or as a whole number; 0 when it is neither.
float ValueFromText(std::u16string_view text);

// The goal text of a requirement: the column's caption and the condition with its texts.
std::u16string SearchRequirementToText(const TSearchRequirementRec& r, std::u16string_view caption,
                                       std::u16string_view otherCaption);
// Whether two requirements ask the same (hits, share, colour and the active flag aside).
bool IdenticalSearchRequirements(const TSearchRequirementRec& a, const TSearchRequirementRec& b);

// A requirement made ready for evaluation: flags taken off its texts, the texts upper-cased unless
// typed in quotes, their values read.
void PrepareRequirementForSearch(TSearchRequirementRec& r, uint32_t lcid);

// Whether row of the list meets a prepared requirement, or a pair of them.
bool RequirementMet(TCVBaseDataClass& list, const TSearchRequirementRec& r, int32_t row);
bool CategoryMet(TCVBaseDataClass& list, const TDoubleSearchCategoryRec& rec, int32_t row);

struct TConditionSearch {
  int32_t fStart = 0;        // the first row looked at by a find next
  bool fUpwards = false;
  bool fFindNext = false;    // stop at the first row that matches
  int32_t fSelected = -1;    // the record a colour-mode find next uses (-1: the first)
  int32_t fActionTag = kActionFind;
};

// Evaluates the records over the list's rows. Find next: the first matching row from fStart on
// (upwards: back to 0) goes into found and 1 is answered, or -1 and 0. Otherwise every row is
// tested: action 85 deletes each matching row, 194 gives each row the colour of the first record
// it meets and counts its hits and share in that record; the rows found go into rows when given.
// Answers the number of matching rows; stops early (with the count so far) when a stop is asked.
int32_t CheckAllForCondition(TCVBaseDataClass& list, std::vector<TDoubleSearchCategoryRec>& records,
                             const TConditionSearch& how, int32_t& found, std::vector<int32_t>* rows = nullptr);

// Removes every row's colour category.
void ClearColourCategories(TCVBaseDataClass& list);

}  // namespace corvane
