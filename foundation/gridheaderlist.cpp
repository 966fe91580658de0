// Grid headings and the standard headings of every list type.
#include "foundation/gridheaderlist.h"

#include <initializer_list>

#include "platform/runtime/identity.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// How a standard column shows.
enum TColumnStyle : uint8_t {
  kText,     // left-aligned text
  kCount,    // a whole number
  kReal,     // a number with two decimals
  kShare,    // a share of a total, two decimals
  kSet,      // the set (category) column
  kPlot,     // drawn positions
  kLine,     // a concordance line
  kTiny,     // a probability, many decimals
};

// A column's place in its table below becomes its true column number, so inserting or moving an
// entry renumbers the ones after it.
struct TColumn {
  const char16_t* name;
  TColumnStyle style;
};

// Starts from the defaults of TGrid_head32 (visible, width 60, no decimals, value kind 0) and sets
// what the style changes, so a field left out of a case keeps its default.
TGrid_head32 Heading(int32_t column, const TColumn& c) {
  TGrid_head32 h;
  h.fName = c.name;
  h.fColumn = column;
  switch (c.style) {
    case kText:
      h.fAlignment = 1;
      h.fCaseApplies = true;
      h.fWidth = 140;
      break;
    case kCount:
      h.fAlignment = 2;
      h.fNumeric = true;
      h.fValueKind = 1;
      break;
    // The two styles differ in fShare alone, which tells a part of a total from a plain measure.
    case kReal:
    case kShare:
      h.fAlignment = 3;
      h.fNumeric = true;
      h.fDecimals = 2;
      h.fShare = c.style == kShare;
      h.fValueKind = 1;
      break;
    case kTiny:
      h.fAlignment = 3;
      h.fNumeric = true;
      h.fDecimals = 10;
      h.fValueKind = 1;
      h.fWidth = 100;
      break;
    // The column holds text (value kind 0), yet fCaseApplies stays false, unlike kText: its
    // letters do not follow fCase.
    case kSet:
      h.fAlignment = 1;
      h.fSetColumn = true;
      h.fWidth = 40;
      break;
    case kPlot:
      h.fAlignment = 0;
      h.fValueKind = 2;
      h.fWidth = 200;
      break;
    // 6 is kDataConcordanceLine from the cells' data kinds, not a TGridValueKind, whose values end
    // at 4.
    case kLine:
      h.fAlignment = 0;
      h.fValueKind = 6;
      h.fCaseApplies = true;
      h.fWidth = 500;
      break;
  }
  return h;
}

using TColumns = std::initializer_list<TColumn>;

// Names can repeat, as "%" does at columns 3 and 5, so a column has to be found by number and not
// by name. An initializer_list only points at its array, which here lives as long as the constant
// itself.
const TColumns kWordList = {{u"N", kCount},     {u"Word", kText},       {u"Freq.", kCount},
                            {u"%", kShare},     {u"Texts", kCount},     {u"%", kShare},
                            {u"Dispersion", kReal}, {u"Lemmas", kText}, {u"Set", kSet}};
const TColumns kKeyWords = {{u"N", kCount},     {u"Key word", kText},   {u"Freq.", kCount},   {u"%", kShare},
                            {u"Texts", kCount}, {u"RC. Freq.", kCount}, {u"RC. %", kShare},   {u"BIC", kReal},
                            {u"Keyness", kReal}, {u"Log_R", kReal},     {u"P", kTiny},        {u"Lemmas", kText},
                            {u"Set", kSet}};
// The share heading keeps its word before the "%", which the number display replaces.
const TColumns kKWDatabase = {{u"N", kCount},        {u"Key word", kText}, {u"Texts", kCount},
                              {u"Texts %", kShare},  {u"Freq.", kCount},   {u"Associates", kCount},
                              {u"Related clusters / associates", kText}, {u"Set", kSet}};
const TColumns kRelations = {{u"N", kCount},      {u"Text 1", kText},  {u"Types", kCount}, {u"Text 2", kText},
                             {u"Types", kCount},  {u"Shared", kCount}, {u"Relation", kReal}, {u"Set", kSet}};
const TColumns kConsistency = {{u"N", kCount},     {u"Word", kText},   {u"Total", kCount},
                               {u"Texts", kCount}, {u"Lemmas", kText}, {u"Set", kSet}};
// Texts, Total, Left and Right carry the share style, so their headings get two decimals and
// fShare, although the names read like counts. Set stands before them at column 14, not at the
// end.
const TColumns kCollocates = {{u"N", kCount},       {u"Word", kText},       {u"With", kText},
                              {u"Dice", kReal},     {u"MI", kReal},         {u"MI3", kReal},
                              {u"Z", kReal},        {u"Log L", kReal},      {u"T", kReal},
                              {u"Log R", kReal},    {u"Cond. P 1", kReal},  {u"Cond. P 2", kReal},
                              {u"Delta P 1", kReal}, {u"Delta P 2", kReal}, {u"Set", kSet},
                              {u"Texts", kShare},   {u"Total", kShare},     {u"Left", kShare},
                              {u"Right", kShare}};
const TColumns kConcordance = {{u"N", kCount},        {u"Concordance", kLine}, {u"Set", kSet},
                               {u"Tag", kText},       {u"Word #", kCount},     {u"Sent.", kCount},
                               {u"Sent. Pos.", kShare}, {u"Para.", kCount},    {u"Para. Pos.", kShare},
                               {u"Head.", kCount},    {u"Head. Pos.", kShare}, {u"Sect.", kCount},
                               {u"Sect. Pos.", kShare}, {u"File", kText},      {u"Date", kText},
                               {u"%", kShare}};
const TColumns kKWPlot = {{u"N", kCount},       {u"Key word", kText}, {u"Dispersion", kReal}, {u"Keyness", kReal},
                          {u"Links", kCount},   {u"Hits", kCount},    {u"Plot", kPlot}};
const TColumns kConcPlot = {{u"N", kCount},      {u"File", kText}, {u"Words", kCount}, {u"Hits", kCount},
                            {u"Per 1,000", kReal}, {u"Dispersion", kReal}, {u"Plot", kPlot}};
const TColumns kConcClusters = {{u"N", kCount}, {u"Cluster", kText}, {u"Freq.", kCount},
                                {u"Set", kSet}, {u"Length", kCount}, {u"Related", kText}};
// The centre is column 6 and the places count out from it: Ln is column 6 - n and Rn is column 6 +
// n, so L2 is column 4 and R5 is column 11.
const TColumns kPatterns = {{u"N", kCount},  {u"L5", kText}, {u"L4", kText}, {u"L3", kText},
                            {u"L2", kText},  {u"L1", kText}, {u"Centre", kText}, {u"R1", kText},
                            {u"R2", kText},  {u"R3", kText}, {u"R4", kText}, {u"R5", kText}};
const TColumns kAssociates = {{u"N", kCount},     {u"Word", kText}, {u"Strength", kReal},
                              {u"Texts", kCount}, {u"%", kShare},   {u"Set", kSet}};
const TColumns kFilenames = {{u"N", kCount}, {u"File", kText}};
const TColumns kLinks = {{u"N", kCount},    {u"Key word", kText}, {u"Links", kCount},
                         {u"Hits", kCount}, {u"Linked words", kText}};
// Has the same styles in the same places as kConcPlot, with a word in column 1 instead of a file.
// The plot heading therefore carries value kind 2, not kCellTimeLine.
const TColumns kTimeLine = {{u"N", kCount},      {u"Word", kText}, {u"Words", kCount}, {u"Hits", kCount},
                            {u"Per 1,000", kReal}, {u"Dispersion", kReal}, {u"Plot", kPlot}};
const TColumns kClusters = {{u"N", kCount}, {u"Cluster", kText}, {u"Freq.", kCount}};
const TColumns kRelationships = {
    {u"N", kCount},          {u"Word 1", kText},      {u"Freq.", kCount},     {u"Word 2", kText},
    {u"Freq.", kCount},      {u"Texts", kCount},      {u"Gap", kCount},       {u"Joint", kCount},
    {u"MI", kReal},          {u"Z", kReal},           {u"MI3", kReal},        {u"Log L", kReal},
    {u"T", kReal},           {u"Dice", kReal},        {u"Log R", kReal},      {u"Cond. P 1", kReal},
    {u"Cond. P 2", kReal},   {u"Delta P 1", kReal},   {u"Delta P 2", kReal},  {u"Set", kSet}};
// These 28 columns take the numbers 0 to 27. CopyOfBaseHeadings appends the word-length columns
// straight after them, so a column added here moves those too.
const TColumns kStatistics = {
    {u"N", kCount},          {u"Text file", kText},    {u"File size", kCount},   {u"Tokens", kCount},
    {u"Tokens used", kCount}, {u"Sum of entries", kCount}, {u"Types", kCount},   {u"TTR", kReal},
    {u"STTR", kReal},        {u"STTR std.dev.", kReal}, {u"STTR basis", kCount}, {u"Mean word length", kReal},
    {u"Word length std.dev.", kReal}, {u"Sentences", kCount}, {u"Mean (sentences)", kReal},
    {u"Std.dev. (sentences)", kReal}, {u"Paragraphs", kCount}, {u"Mean (paragraphs)", kReal},
    {u"Std.dev. (paragraphs)", kReal}, {u"Headings", kCount}, {u"Mean (headings)", kReal},
    {u"Std.dev. (headings)", kReal}, {u"Sections", kCount}, {u"Mean (sections)", kReal},
    {u"Std.dev. (sections)", kReal}, {u"Numbers removed", kCount}, {u"Stop-list tokens removed", kCount},
    {u"Stop-list types removed", kCount}};
const TColumns kOther = {{u"N", kCount}, {u"Text", kText}};

// Answers a reference to one of the constants above, never an empty table: an unknown type gets
// kOther. Several types share a table, so an edit to kWordList reaches six list types and one to
// kAssociates reaches two.
const TColumns& ColumnsOf(int32_t listType) {
  switch (listType) {
    case kListWordList:
    case kListWordListKind6:
    case kListWordListKind7:
    case kListWordListKind8:
    case kListWordListKind9:
    case kListIndex: return kWordList;
    case kListKeyWords: return kKeyWords;
    case kListKWDatabase: return kKWDatabase;
    case kListConsistencyRelations: return kRelations;
    case kListDetailedConsistency: return kConsistency;
    case kListCollocates: return kCollocates;
    case kListConcordance: return kConcordance;
    case kListKWPlot: return kKWPlot;
    case kListConcPlot: return kConcPlot;
    case kListConcClusters: return kConcClusters;
    case kListPatterns: return kPatterns;
    case kListAssociates:
    case kListClumps: return kAssociates;
    case kListFilenames: return kFilenames;
    case kListLinks: return kLinks;
    case kListStatistics: return kStatistics;
    case kListTimeLine: return kTimeLine;
    case kListClusters: return kClusters;
    case kListRelationships: return kRelationships;
    default: return kOther;
  }
}

// CopyOfBaseHeadings and OfficialStandardNOfHeaders both use this number; their results would part
// if only one of them changed.
constexpr int32_t kWordLengthColumns = 50;  // the statistics list's words of 1 to 50 letters

}  // namespace

// Hands out a copy, so changes to it do not reach the list. Outside the list the copy is a default
// heading, visible and 60 wide, whereas Visible and Width answer false and 0 there.
TGrid_head32 TGridHeaderList::GetDatum(int32_t i) const {
  const TGrid_head32* h = Datum(i);
  return h ? *h : TGrid_head32{};
}

// The pointer goes into the vector's storage: a later Add may move the headings and Clear removes
// them, so it must not be kept across either.
TGrid_head32* TGridHeaderList::Datum(int32_t i) {
  return i >= 0 && i < Count() ? &fHeads[static_cast<size_t>(i)] : nullptr;
}

const TGrid_head32* TGridHeaderList::Datum(int32_t i) const {
  return i >= 0 && i < Count() ? &fHeads[static_cast<size_t>(i)] : nullptr;
}

// Searches by true column number, which need not equal the position that Datum takes. With
// duplicate numbers the first one in the list wins.
const TGrid_head32* TGridHeaderList::OfColumn(int32_t column) const {
  for (const TGrid_head32& h : fHeads)
    if (h.fColumn == column) return &h;
  return nullptr;
}

// Keeps the caller's fColumn as given and does not check for a number already present.
void TGridHeaderList::Add(TGrid_head32 heading) { fHeads.push_back(std::move(heading)); }

bool TGridHeaderList::Visible(int32_t i) const {
  const TGrid_head32* h = Datum(i);
  return h != nullptr && h->fVisible;
}

void TGridHeaderList::SetVisible(int32_t i, bool visible) {
  if (TGrid_head32* h = Datum(i)) h->fVisible = visible;
}

int32_t TGridHeaderList::Width(int32_t i) const {
  const TGrid_head32* h = Datum(i);
  return h ? h->fWidth : 0;
}

void TGridHeaderList::SetWidth(int32_t i, int32_t pixels) {
  if (TGrid_head32* h = Datum(i)) h->fWidth = pixels;
}

TGridHeaderList CopyOfBaseHeadings(int32_t listType, int32_t timeLineBase, int32_t rounding) {
  // The time line names its periods in its own top row; the base and rounding only matter there.
  (void)timeLineBase;
  (void)rounding;
  TGridHeaderList list(listType);
  int32_t column = 0;
  // Position and true column number start out equal, as both count from 0 in table order.
  for (const TColumn& c : ColumnsOf(listType)) list.Add(Heading(column++, c));
  if (listType == kListStatistics) {
    // n = 1 becomes column 28, "1-letter words", and n = 50 becomes column 77.
    for (int32_t n = 1; n <= kWordLengthColumns; ++n) {
      const std::u16string name = Utf8ToUtf16(std::to_string(n)) + u"-letter words";
      TGrid_head32 h = Heading(column++, {u"", kCount});
      h.fName = name;
      list.Add(std::move(h));
    }
  }
  return list;
}

// Counts without building the headings, and has to agree with the Count() of what
// CopyOfBaseHeadings returns. A word list gives 9; the statistics list gives 28 + 50 = 78, so the
// first computed column there is number 78.
int32_t OfficialStandardNOfHeaders(int32_t listType) {
  const int32_t n = static_cast<int32_t>(ColumnsOf(listType).size());
  return listType == kListStatistics ? n + kWordLengthColumns : n;
}

}  // namespace corvane
