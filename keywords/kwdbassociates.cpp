// Associates of the key-word database: the associate records and lists, the computation over
// all entries, follow-up words and per-text sums of a word set; the clumps list.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <span>
#include <unordered_set>
#include <utility>

#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "keywords/kwdblist.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/displaycalls.h"
#include "platform/stats/association.h"
#include "platform/stats/keyness.h"
#include "platform/stats/relationships.h"
#include "platform/stats/shares.h"

namespace corvane {
namespace {

using S = TKeyWord_Database_settings;

// Index of value in an ascending array of n values; −1 when absent or when n is 0.
int32_t FindIntInSortedArray(int32_t value, const int32_t* a, int32_t n) {
  // The search finds the first value not below the one wanted. In {2, 5, 9} a search for 5 gives
  // 1, while 6 lands on the 9 and gives -1.
  if (n <= 0) return -1;
  const int32_t* it = std::lower_bound(a, a + n, value);
  return it != a + n && *it == value ? static_cast<int32_t>(it - a) : -1;
}

// The text numbers of an entry that count: its first n_files.
int32_t TextCount(const TKWDB_entry_rec& d) {
  // n_files and the array are separate, so the count is held to both: 5 with three numbers stored
  // gives 3, and a negative count gives 0. Loops over the numbers use this result and stay inside
  // the array.
  return static_cast<int32_t>(
      std::clamp<int64_t>(d.n_files, 0, static_cast<int64_t>(d.KWDB_file_numbers_1Based.size())));
}

// ROUND: halves to even.
int32_t Rounded(double v) {
  // NaN is the one value unequal to itself. It is caught here because clamping would let it
  // through to the cast, where it has no defined result.
  if (!(v == v)) return 0;
  // Clamping comes before the cast, as a double outside the int32 range cannot be converted. 2.5
  // gives 2 and 3.5 gives 4.
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The association statistic numbered as RelationshipAsString numbers them, over two key key
// words key in n1 and n2 texts, k of them shared, of total texts. Texts have no joint window and
// no total for the log ratio, so it takes the three-count form. Any other number gives 0, and so
// does a result that is not finite.
float AssociationStrength(int32_t procedure, int64_t n1, int64_t n2, int64_t k, int64_t total) {
  float s = 0;
  switch (procedure) {
    case kRelDice: s = Dice_Coefficient(k, n1, n2); break;
    case kRelMutualInformation: s = SpecificMutualInformation(n1, n2, k, total); break;
    case kRelMI3: s = MI3(n1, n2, k, total); break;
    case kRelZScore: s = Z_Score(n1, n2, k, total); break;
    case kRelLogLikelihood: s = Log_Likelihood(n1, n2, k, total); break;
    case kRelTScore: s = T_Score(n1, n2, k, total); break;
    case kRelLogRatio: s = Log_Ratio(n1, n2, k); break;
    case kRelConditionalProbabilityOfFirst: s = ConditionalProbability(n1, k); break;
    case kRelConditionalProbabilityOfSecond: s = ConditionalProbability(n2, k); break;
    case kRelDeltaPOfFirst: s = DeltaP_Gries(k, n1, n2, total); break;
    // The same formula serves both directions; swapping n1 and n2 makes the second word the one it
    // starts from.
    case kRelDeltaPOfSecond: s = DeltaP_Gries(k, n2, n1, total); break;
    default: return 0;
  }
  // Infinity and NaN become 0 so that the strengths can be ordered: a NaN would break the
  // comparisons used in sorting.
  return std::isfinite(s) ? s : 0.0f;
}

bool DirectionDependent(int32_t procedure) {
  // The range test depends on the directional statistics standing next to each other in the enum.
  return procedure >= kRelConditionalProbabilityOfFirst && procedure <= kRelDeltaPOfSecond;
}

// The strength on one word's record of a pair: a direction-dependent statistic takes that word
// as the first; the others take the pair's first entry (the earlier alphabetically) as first, so
// both records carry the same value.
float RecordStrength(int32_t procedure, int64_t self, int64_t other, bool selfFirst, int64_t k, int64_t total) {
  // Take an earlier word in 10 texts and a later one in 4. With a symmetric statistic both records
  // are worked out from (10, 4); with a directional one the later word's record uses (4, 10).
  if (selfFirst || DirectionDependent(procedure)) return AssociationStrength(procedure, self, other, k, total);
  return AssociationStrength(procedure, other, self, k, total);
}

// For each text, the rows (ascending) of the entries key in it.
class TTextIndex {
public:
  // A first pass finds the number of postings and the lowest and highest text number. These choose
  // between two layouts, a bucket for each number or a sorted list of the numbers in use, and
  // RowsOf hides the difference.
  explicit TTextIndex(const std::vector<TKWDBEntry*>& rows) {
    int64_t postings = 0;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (const TKWDBEntry* e : rows) {
      const int32_t n = TextCount(e->data);
      for (int32_t i = 0; i < n; ++i) {
        lo = std::min(lo, e->data.KWDB_file_numbers_1Based[static_cast<size_t>(i)]);
        hi = std::max(hi, e->data.KWDB_file_numbers_1Based[static_cast<size_t>(i)]);
      }
      postings += n;
    }
    // With no postings the arrays stay empty and the scattered form is in force, so RowsOf finds
    // nothing and returns an empty span.
    if (postings == 0) return;
    // Widening to 64 bits first matters, since the gap between two int32 values may not fit in 32.
    const int64_t range = static_cast<int64_t>(hi) - lo + 1;
    fRows.resize(static_cast<size_t>(postings));
    // The limit keeps the bucket array in proportion to the data: 100 postings allow a range of up
    // to 4,496 numbers, and a wider one goes to the sorted form.
    if (range <= postings * 4 + 4096) {
      // Text numbers in a narrow range: a bucket per number.
      fDense = true;
      fLow = lo;
      fStart.assign(static_cast<size_t>(range) + 1, 0);
      // Counts go one place above their bucket so that the running sum turns them into starts. For
      // texts 3, 3 and 5 with fLow 3, the counts 0, 2, 0, 1 become 0, 2, 2, 3: text 3 has places 0
      // and 1, text 4 none, text 5 place 2.
      for (const TKWDBEntry* e : rows)
        for (int32_t i = 0, n = TextCount(e->data); i < n; ++i)
          ++fStart[static_cast<size_t>(e->data.KWDB_file_numbers_1Based[static_cast<size_t>(i)] - lo) + 1];
      for (size_t b = 1; b < fStart.size(); ++b) fStart[b] += fStart[b - 1];
      // The write positions are a separate copy because they move as rows are placed, while fStart
      // must keep the bucket limits.
      std::vector<int64_t> fill(fStart.begin(), fStart.end() - 1);
      // Taking the rows in ascending order leaves each bucket ascending.
      // TAssociateGatherer::Buckets relies on that when it cuts a bucket by binary search.
      for (size_t r = 0; r < rows.size(); ++r)
        for (int32_t i = 0, n = TextCount(rows[r]->data); i < n; ++i)
          fRows[static_cast<size_t>(
              fill[static_cast<size_t>(rows[r]->data.KWDB_file_numbers_1Based[static_cast<size_t>(i)] - lo)]++)] =
              static_cast<int32_t>(r);
      return;
    }
    // Scattered numbers: (text, row) pairs in order.
    std::vector<std::pair<int32_t, int32_t>> pairs;
    pairs.reserve(static_cast<size_t>(postings));
    for (size_t r = 0; r < rows.size(); ++r)
      for (int32_t i = 0, n = TextCount(rows[r]->data); i < n; ++i)
        pairs.emplace_back(rows[r]->data.KWDB_file_numbers_1Based[static_cast<size_t>(i)], static_cast<int32_t>(r));
    // Pairs sort by text and then by row, which gives the same ascending rows within a text as the
    // dense form.
    std::sort(pairs.begin(), pairs.end());
    for (size_t p = 0; p < pairs.size(); ++p) {
      // A change of text number opens a new bucket, so fTexts and fStart grow together and share
      // an index.
      if (p == 0 || pairs[p].first != pairs[p - 1].first) {
        fTexts.push_back(pairs[p].first);
        fStart.push_back(static_cast<int64_t>(p));
      }
      fRows[p] = pairs[p].second;
    }
    // This closing entry gives the last text an end, as RowsOf reads the start of the bucket after
    // it.
    fStart.push_back(static_cast<int64_t>(pairs.size()));
  }

  // The span points into fRows, so it is good for as long as the index lives. A text number that
  // is not indexed gives an empty span.
  std::span<const int32_t> RowsOf(int32_t text) const {
    int64_t b = -1;
    if (fDense) {
      b = static_cast<int64_t>(text) - fLow;
      // fStart has one entry more than there are buckets, hence the b + 1 in the upper test.
      if (b < 0 || b + 1 >= static_cast<int64_t>(fStart.size())) return {};
    } else {
      const auto it = std::lower_bound(fTexts.begin(), fTexts.end(), text);
      if (it == fTexts.end() || *it != text) return {};
      b = it - fTexts.begin();
    }
    const int64_t from = fStart[static_cast<size_t>(b)], to = fStart[static_cast<size_t>(b) + 1];
    return {fRows.data() + from, static_cast<size_t>(to - from)};
  }

private:
  bool fDense = false;
  int32_t fLow = 0;
  std::vector<int32_t> fTexts;  // scattered form: the distinct text numbers
  std::vector<int64_t> fStart;  // bucket b holds fRows[fStart[b], fStart[b + 1])
  std::vector<int32_t> fRows;
};

// Gathers one entry's associate records from the text index: the same records, in the same
// order, as pairing the entry with every other entry by ComputeAssociateMatchesIn in row order.
class TAssociateGatherer {
public:
  TAssociateGatherer(const std::vector<TKWDBEntry*>& rows, const TTextIndex& index, int32_t procedure,
                     int32_t total)
      : fRows(rows),
        fIndex(index),
        fProcedure(procedure),
        fTotal(total),
        fCount(rows.size(), 0),
        fSlot(rows.size(), -1),
        fCache(kCacheSize) {
    // The counts are copied out so that the inner loop reads one compact array instead of visiting
    // each partner's entry. The rows and the index are held by reference and must outlive the
    // gatherer.
    fNFiles.reserve(rows.size());
    for (const TKWDBEntry* e : rows) fNFiles.push_back(e->data.n_files);
  }

  struct TPartner {
    int32_t row;
    int32_t k;
    float strength;
  };

  // The partners of row x among rows [0, limit) other than x, in row order, with their shared
  // text counts and strengths.
  const std::vector<TPartner>& Gather(int32_t x, int32_t limit) {
    // The returned reference is to this vector, so the next call overwrites the partners, and
    // pointers to them must be used up before then.
    fPartners.clear();
    fTouched.clear();
    // A new generation makes the whole cache stale without clearing its 4,096 slots. That is
    // needed because a cached strength depends on this entry's own text count, which is not part
    // of the key.
    ++fGeneration;
    const TKWDB_entry_rec& d = fRows[static_cast<size_t>(x)]->data;
    int64_t visits = 0;
    Buckets(x, limit, visits);
    if (visits == 0) return fPartners;
    // With many partners a scan of the rows finds them in order; with few a sort is cheaper.
    const bool scan = visits >= limit / 8;
    for (const std::span<const int32_t>& b : fBuckets) {
      // The running total carries over from call to call, so control is yielded after some 65,000
      // row visits, however they are spread over the entries.
      if ((fVisits += static_cast<uint32_t>(b.size())) > 0xFFFF) {
        fVisits = 0;
        MyYieldProcess();
      }
      if (scan) {
        for (int32_t y : b) ++fCount[static_cast<size_t>(y)];
      } else {
        // A count going up from 0 marks the first meeting with a row, so the row is noted once
        // however many texts are shared.
        for (int32_t y : b)
          if (fCount[static_cast<size_t>(y)]++ == 0) fTouched.push_back(y);
      }
    }
    // Clearing its count keeps the entry out of its own partners in the scan below. The sorted
    // path has already noted it, so it is removed there by value. With x at or above the limit it
    // was not counted at all.
    if (x < limit) fCount[static_cast<size_t>(x)] = 0;  // the entry itself is in each of its texts
    if (scan) {
      // Going through the rows by number gives row order without a sort, at the cost of visiting
      // the rows that share nothing.
      for (int32_t y = 0; y < limit; ++y)
        if (fCount[static_cast<size_t>(y)] > 0) fTouched.push_back(y);
    } else {
      std::sort(fTouched.begin(), fTouched.end());
      if (x < limit) fTouched.erase(std::remove(fTouched.begin(), fTouched.end(), x), fTouched.end());
    }
    fPartners.reserve(fTouched.size());
    for (int32_t y : fTouched) {
      int32_t& c = fCount[static_cast<size_t>(y)];
      // The test x < y tells which of the pair comes first, so rows must already be in
      // alphabetical order when the gatherer is built.
      fPartners.push_back({y, c, Strength(d.n_files, fNFiles[static_cast<size_t>(y)], x < y, c)});
      // c refers into fCount. Resetting it here leaves the array all zeros for the next call,
      // without a pass over all the rows.
      c = 0;
    }
    return fPartners;
  }

  // The records of the chosen partners of x (from the last Gather of x, with its limit), in the
  // order given.
  std::vector<TKWDBAssociate_rec> Records(int32_t x, int32_t limit, const std::vector<const TPartner*>& chosen) {
    std::vector<TKWDBAssociate_rec> out(chosen.size());
    for (size_t c = 0; c < chosen.size(); ++c) {
      TKWDBAssociate_rec& r = out[c];
      // Records name the partner by its base word number and not by its row, because rows change
      // when the database is sorted again.
      r.parent_base_word_entry_number = fRows[static_cast<size_t>(chosen[c]->row)]->data.base_word_entry_number;
      r.n_text_files = chosen[c]->k;
      r.association_strength = chosen[c]->strength;
      r.linked_file_numbers.reserve(static_cast<size_t>(chosen[c]->k));
      // The slot leads from a row to its place in the output, so one walk through the buckets can
      // fill all the chosen records together.
      fSlot[static_cast<size_t>(chosen[c]->row)] = static_cast<int32_t>(c);
    }
    // The shared texts in x's order, which is ascending (x itself is never chosen).
    if (!chosen.empty()) {
      const TKWDB_entry_rec& d = fRows[static_cast<size_t>(x)]->data;
      int64_t visits = 0;
      Buckets(x, limit, visits);
      // Buckets adds a span for each text of x, empty ones included, so position i is the same
      // text in fBuckets and in the entry's numbers.
      for (size_t i = 0; i < fBuckets.size(); ++i) {
        const int32_t t = d.KWDB_file_numbers_1Based[i];
        for (int32_t y : fBuckets[i])
          if (const int32_t c = fSlot[static_cast<size_t>(y)]; c >= 0)
            out[static_cast<size_t>(c)].linked_file_numbers.push_back(t);
      }
    }
    // The slots used are put back to -1, so that the next call does not take these rows for chosen
    // ones.
    for (const TPartner* p : chosen) fSlot[static_cast<size_t>(p->row)] = -1;
    return out;
  }

private:
  static constexpr size_t kCacheSize = 4096;

  // For each text of x, in order, the rows below limit key in it.
  void Buckets(int32_t x, int32_t limit, int64_t& visits) {
    const TKWDB_entry_rec& d = fRows[static_cast<size_t>(x)]->data;
    const int32_t n = TextCount(d);
    // When the limit takes in all the rows the buckets can be used whole, which saves a search in
    // each.
    const bool all = limit >= static_cast<int32_t>(fRows.size());
    fBuckets.clear();
    for (int32_t i = 0; i < n; ++i) {
      std::span<const int32_t> b = fIndex.RowsOf(d.KWDB_file_numbers_1Based[static_cast<size_t>(i)]);
      // The rows of a bucket ascend, so those below the limit are its front part: {1, 4, 7} with
      // limit 5 becomes {1, 4}.
      if (!all) b = b.first(static_cast<size_t>(std::lower_bound(b.begin(), b.end(), limit) - b.begin()));
      // The sum is added to what the caller passes in, so it must begin at 0.
      visits += static_cast<int64_t>(b.size());
      fBuckets.push_back(b);
    }
  }

  // Generation 0 marks an unused slot, as Gather raises its number to 1 before the first look-up.
  struct TCached {
    uint64_t key = 0;
    uint32_t generation = 0;
    float strength = 0;
  };

  // Strengths of one entry's partners repeat with their text counts: a small cache per entry.
  float Strength(int64_t self, int64_t other, bool selfFirst, int32_t k) {
    // The order flag takes bit 0, the shared count the 32 bits above it and the partner's text
    // count the rest, so the parts do not overlap. The entry's own count is left out and covered
    // by the generation.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(other)) << 33) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(k)) << 1) | (selfFirst ? 1u : 0u);
    // The shift by 52 leaves the top 12 bits of the product, a number from 0 to 4,095, which
    // matches the size of the cache.
    TCached& slot = fCache[static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 52) & (kCacheSize - 1)];
    // The full key is compared, so two keys that fall on one slot cost a new calculation but
    // cannot give a wrong strength.
    if (slot.generation != fGeneration || slot.key != key) {
      slot.key = key;
      slot.generation = fGeneration;
      slot.strength = RecordStrength(fProcedure, self, other, selfFirst, k, fTotal);
    }
    return slot.strength;
  }

  const std::vector<TKWDBEntry*>& fRows;
  const TTextIndex& fIndex;
  int32_t fProcedure;
  int32_t fTotal;
  std::vector<int32_t> fNFiles;  // per row: its n_files
  std::vector<int32_t> fCount;   // per row: texts shared with the entry being gathered
  std::vector<int32_t> fSlot;    // per row: its place among the chosen partners, −1 when not chosen
  // Rows that share a text with the entry being gathered; their counts are the ones to reset
  // afterwards.
  std::vector<int32_t> fTouched;
  std::vector<std::span<const int32_t>> fBuckets;
  std::vector<TPartner> fPartners;
  std::vector<TCached> fCache;
  uint32_t fGeneration = 0;
  // Row visits since control was last yielded.
  uint32_t fVisits = 0;
};

// An entry's finished list: its room cut to its rows; sorted by strength, strongest first, and
// cut when it had more than one row.
void SortAndCut(TKWDBAssociateList& list, int32_t max_associates, bool severalRows) {
  list.FitRoomToRows();
  // A lone row is neither sorted nor cut, so it stays even when max_associates is 0.
  if (!severalRows) return;
  // The default sort is by strength, strongest first. It must be in force before ReduceTo, which
  // simply keeps the rows at the front.
  list.SetSortSettingsToDefault(false);
  list.DoASort(TKWDBAssociateList::kColStrength, 0, list.Count() - 1);
  list.ReduceTo(max_associates);
}

// The category with its colour, as one text that sorts by category, then colour.
std::u16string CategorySortText(const TCVBaseListObject& e) {
  char colour[16];
  // Eight digits with leading zeros give all colours the same width, so the text order of the
  // digits is also their order as numbers. The digits and the closing null need 9 of the 16
  // places.
  std::snprintf(colour, sizeof colour, "%08X", static_cast<uint32_t>(e.GetCategoryColour()));
  return e.GetCategory() + u'\x01' + U16(colour);
}

// The word is taken by value and turned round in place, which leaves the caller's text alone.
// Entry and base must both pass through here for the reversed sort to compare like with like.
std::u16string Reversed(std::u16string w) {
  std::reverse(w.begin(), w.end());
  return w;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Associate entries

TKWDBAssociateEntry::TKWDBAssociateEntry(TCVBaseDataClass* parent, TKWDBAssociate_rec d)
    : TCVBaseListObject(parent, parent ? parent->Holder() : nullptr), data(std::move(d)) {}

void TKWDBAssociateEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TKWDBAssociate_rec();
}

float TKWDBAssociateEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  // The value comes from the parent list because a share also needs the text count of the base
  // word, which the entry does not hold.
  auto* list = dynamic_cast<TKWDBAssociateList*>(Parent());
  return list ? list->NumericalValue(column, row) : kNoValue;
}

std::u16string TKWDBAssociateEntry::GetAWordAsString(int32_t row, int32_t column) const {
  // The capitals are for the text given back; the stored word keeps its own form.
  if (column == TKWDBAssociateList::kColWord) return Capitalised(Holder() ? Holder()->LCID() : 0, MainWordOnly());
  if (column == TKWDBAssociateList::kColSet) return GetCategory();
  return TCVBaseListObject::GetAWordAsString(row, column);
}

void TKWDBAssociateEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  if (column == TKWDBAssociateList::kColWord) {
    auto* list = dynamic_cast<TKWDBAssociateList*>(Parent());
    // The word belongs to the database, so a change here goes to the shared base word and shows in
    // the other associate entries with the same number.
    if (list && list->fpatraoList) list->fpatraoList->SetBaseWord(data.parent_base_word_entry_number, value);
    return;
  }
  if (column == TKWDBAssociateList::kColSet) {
    SetCategoryString(value);
    return;
  }
  TCVBaseListObject::SetAWordAsString(row, column, value);
}

bool TKWDBAssociateEntry::ReadFromStream(TStream& s) {
  try {
    // Fields are read into a local record and moved over at the end, so a stream that stops short
    // leaves the entry's old data untouched.
    TKWDBAssociate_rec r;
    int32_t n = 0;
    if (!s.ReadInt32(r.parent_base_word_entry_number) || !s.ReadInt32(r.n_text_files) ||
        !s.ReadSingle(r.association_strength) || !s.ReadInt32(n))
      return false;
    // The count comes from the stream and is checked against the room for 4-byte numbers before
    // memory is asked for; a damaged count could otherwise demand a huge array.
    if (!s.CountFits(n, 4)) return false;
    r.linked_file_numbers.assign(static_cast<size_t>(n), 0);
    if (!s.ReadInt32s(r.linked_file_numbers)) return false;
    data = std::move(r);
    return true;
  } catch (...) {
    return false;
  }
}

bool TKWDBAssociateEntry::SaveToStream(TStream& s) {
  try {
    // The order of the fields must match ReadFromStream. The last count is the size of the array
    // and not n_text_files, as it tells the reader how many numbers follow.
    if (!s.WriteInt32(data.parent_base_word_entry_number) || !s.WriteInt32(data.n_text_files) ||
        !s.WriteSingle(data.association_strength) ||
        !s.WriteInt32(static_cast<int32_t>(data.linked_file_numbers.size())))
      return false;
    return s.WriteInt32s(data.linked_file_numbers);
  } catch (...) {
    return false;
  }
}

// The way to the database leads through the parent list; an entry in no associate list gets null,
// and then has no word and is not worthy of display.
const TKWDBList* TKWDBAssociateEntry::Database() const {
  auto* list = dynamic_cast<const TKWDBAssociateList*>(Parent());
  return list ? list->fpatraoList : nullptr;
}

// Entries hold a number instead of a word, so this is a pointer to the database's own text. The
// caller must not free it or keep it beyond a change to the base words.
const std::u16string* TKWDBAssociateEntry::MainWordAsPointer() const {
  const TKWDBList* db = Database();
  return db ? db->BaseWordPointer(data.parent_base_word_entry_number) : nullptr;
}

std::u16string TKWDBAssociateEntry::MainWordOnly() const {
  const std::u16string* w = MainWordAsPointer();
  return w ? *w : std::u16string();
}

int32_t TKWDBAssociateEntry::MainWordLength() const {
  const std::u16string* w = MainWordAsPointer();
  return w ? static_cast<int32_t>(w->size()) : 0;
}

std::unique_ptr<TCVBaseListObject> TKWDBAssociateEntry::Clone() {
  // The constructor takes the record alone, so category and colour are copied after it. The copy
  // names the same parent but is not added to the parent's list.
  auto copy = std::make_unique<TKWDBAssociateEntry>(Parent(), data);
  copy->SetCategoryString(GetCategory());
  copy->SetCategoryColour(GetCategoryColour());
  return copy;
}

bool TKWDBAssociateEntry::WorthyOfDisplay() const {
  const TKWDBList* db = Database();
  if (db == nullptr) return false;
  // The two limits differ at the edge: the least number of texts is enough, but the strength must
  // be above its minimum. With a minimum of 3, an associate of exactly 3 is not shown.
  return data.n_text_files >= db->fSettings.Get(S::min_associate_texts) &&
         data.association_strength > db->fSettings.Get(S::min_associate_strength);
}

// ---------------------------------------------------------------------------------------------
// Associate lists

TKWDBAssociateList::TKWDBAssociateList(TCVBaseHolder* APatrao, TKWDBList* patraoList)
    : TCVBaseLemmaMatchCapableList(APatrao, EntryFactoryOf<TKWDBAssociateEntry>(), CurrentSignature(current_tool_var),
                                   kListAssociates, kGridKind),
      fpatraoList(patraoList) {
  SetSortSettingsToDefault(true);
  // -1 means that no base word has been set yet; FillAListOfAssociatesOf_KKWDnumber puts in a real
  // number.
  Base_KWDB_entry_rec.base_word_entry_number = -1;
}

// Clearing here lets the entries go while the members of this class still exist, before the base
// destructor runs.
TKWDBAssociateList::~TKWDBAssociateList() { Clear(); }

int32_t TKWDBAssociateList::AddAssociate(TKWDBAssociate_rec d) {
  return Add(std::make_unique<TKWDBAssociateEntry>(this, std::move(d)));
}

TKWDBAssociate_rec TKWDBAssociateList::AssociateData(int32_t ARow) const {
  const TKWDBAssociateEntry* e = At(ARow);
  return e ? e->data : TKWDBAssociate_rec();
}

std::vector<int32_t> TKWDBAssociateList::RelevantFilenumbers(int32_t ARow) const {
  const TKWDBAssociateEntry* e = At(ARow);
  return e ? e->data.linked_file_numbers : std::vector<int32_t>();
}

std::u16string TKWDBAssociateList::GetParentPromptWD() const {
  return fpatraoList ? fpatraoList->BaseWord(Base_KWDB_entry_rec.base_word_entry_number) : std::u16string();
}

// n is a base word number, not a row. The search is linear and gives the first match, so its cost
// grows with the list.
int32_t TKWDBAssociateList::RowOfAssociate(int32_t n) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const TKWDBAssociateEntry* e = At(i); e && e->data.parent_base_word_entry_number == n) return i;
  return -1;
}

float TKWDBAssociateList::StrengthOfAssociate(int32_t n) const {
  const TKWDBAssociateEntry* e = At(RowOfAssociate(n));
  // The -1 for an absent word is also a value that some statistics can reach, so a caller that
  // must tell them apart asks RowOfAssociate first.
  return e ? e->data.association_strength : -1.0f;
}

void TKWDBAssociateList::ReduceTo(int32_t n) {
  // A negative number counts as 0 and empties the list.
  n = std::max(n, 0);
  if (n >= Count()) return;
  // The rows kept are the first n in the present order, so the list must be sorted before it is
  // cut. The entry count is adjusted after the entries have gone.
  fEntries.resize(static_cast<size_t>(n));
  SetModified(kModifiedEntries);
  AdjustEntryCount();
}

std::u16string TKWDBAssociateList::WordOf(const TKWDBAssociateEntry& e) const {
  return fpatraoList ? fpatraoList->BaseWord(e.data.parent_base_word_entry_number) : std::u16string();
}

std::vector<std::u16string> TKWDBAssociateList::SelectedStatsFilenames(int32_t OfADataRow) const {
  std::vector<std::u16string> result = TCVBaseLemmaMatchCapableList::SelectedStatsFilenames();
  const TCVStatsList* stats = fpatraoList ? fpatraoList->fStatsFileList : nullptr;
  if (stats == nullptr) return result;
  std::unordered_set<std::u16string> names;
  // A negative row asks for all the rows; otherwise the loop covers the one row, or nothing when
  // it lies past the end.
  const int32_t first = OfADataRow >= 0 ? OfADataRow : 0;
  const int32_t last = OfADataRow >= 0 ? std::min(OfADataRow, Count() - 1) : Count() - 1;
  for (int32_t row = first; row <= last; ++row) {
    const TKWDBAssociateEntry* e = At(row);
    if (e == nullptr) continue;
    const std::vector<int32_t>& texts = e->data.linked_file_numbers;
    for (size_t m = 0; m < texts.size(); ++m) {
      const int32_t k = texts[m];
      // Text numbers start at 1 and the rows of the statistics at 0, hence k - 1.
      const std::u16string name = stats->GetFilenameRec(k - 1).filename;
      // The set holds the names already listed, so a text linked to several associates appears
      // once, under the first row that has it.
      if (name.empty() || !names.insert(name).second) continue;
      // The label gives the text's place in the row's list and then its number: the second text of
      // a row, numbered 15, is shown as "2 (15) " before its name.
      result.push_back(U16(std::to_string(m + 1) + " (" + NumberWithSeparators(static_cast<double>(k), 0) + ") ") +
                       name);
    }
  }
  return result;
}

std::u16string TKWDBAssociateList::CheckedPPMFormatHeading(int32_t column, std::u16string_view heading) const {
  if (column != kColShare) return std::u16string(heading);
  return HeadingWithNumberType(heading, GetDisplayWordsPerMillion());
}

int32_t TKWDBAssociateList::CompareWordsReverse(const TCVBaseListObject& entry) const {
  return TCVBaseLemmaMatchCapableList::CompareWordsReverse(entry);
}

void TKWDBAssociateList::NumericalData(int32_t trueColumn, int32_t row, TNumericalData& result) {
  // The base goes first because it supplies the computed columns; the switch then sets the values
  // of the list's own columns.
  TCVBaseLemmaMatchCapableList::NumericalData(trueColumn, row, result);
  const TKWDBAssociateEntry* e = At(row);
  if (e == nullptr) return;
  switch (trueColumn) {
    case kColRow: result.fValue = static_cast<float>(row + 1); break;
    case kColWord:
    case kColSet: result.fValue = 1; break;
    case kColStrength:
      result.fValue = e->data.association_strength;
      result.fHasDecimals = true;
      break;
    case kColTexts: result.fValue = static_cast<float>(e->data.n_text_files); break;
    case kColShare:
      result.fDisplayMode = GetDisplayWordsPerMillion();
      result.fLabel = Res16(R::CVTextFiles);
      result.fRaw = e->data.n_text_files;
      // The share is of the texts in which the base word is key: 5 shared out of 20 is 25 per
      // cent. Base_KWDB_entry_rec must therefore be filled before the list is shown.
      result.fTotal = Base_KWDB_entry_rec.n_files;
      result.fHasDecimals = true;
      result.fValue = static_cast<float>(
          AsPercentOrPPMOfTotal(e->data.n_text_files, Base_KWDB_entry_rec.n_files, result.fDisplayMode));
      break;
    default: break;  // computed columns: the list base gave their values
  }
}

void TKWDBAssociateList::DrawgridDataRec(int32_t column, int32_t row, TGrid_data_rec& cell, int32_t gridKind) {
  TCVBaseLemmaMatchCapableList::DrawgridDataRec(column, row, cell, gridKind);
  if (!cell.fVisible || cell.fFilled) return;
  // Marking the cell before looking for the row leaves it blank, but dealt with, when there is no
  // entry.
  cell.fFilled = true;
  const TKWDBAssociateEntry* e = At(row);
  if (e == nullptr) return;
  if (column == kColWord) {
    cell.fText = WordOf(*e);
    return;
  }
  if (column == kColSet || IsASetColumnColumn(column)) {
    cell.fText = e->GetCategory();
    return;
  }
  NumberCellOfData(column, row, cell);
  // The colour depends on the number, so it is chosen after NumberCellOfData has set it; a cell
  // without a value is left uncoloured.
  if (column == kColShare && cell.fValue != kNoValue && GetShouldColourPercentages())
    cell.fBackgroundColour = GetAPercentageColour(static_cast<int32_t>(std::lround(cell.fValue)));
}

int32_t TKWDBAssociateList::Find_Word(std::u16string_view word) {
  // The base search turns the sign itself when the list's word order is descending.
  SetSearchComparison([this, w = std::u16string(word)](const TCVBaseListObject& e) {
    return BaseStringComparison(e.MainWordOnly(), w, kCaseInsensitive);
  });
  return BaseSearch();
}

TCloudDatum TKWDBAssociateList::GetNextCloudDatum() {
  const int32_t row = CloudCursor();
  // The cursor moves on before the row is checked, so repeated calls walk through the list. Past
  // the end they give an empty datum.
  SetCloudCursor(row + 1);
  const TKWDBAssociateEntry* e = At(row);
  if (e == nullptr) return {};
  return {WordOf(*e), static_cast<double>(e->data.n_text_files), row + 1};
}

int32_t TKWDBAssociateList::HeaderColumnToSortNeeded(int32_t level, int32_t trueColumn) const {
  if (IsASetColumnColumn(trueColumn)) return kSortCategory;
  switch (trueColumn) {
    // A word column shown reversed sorts by its reversed text, so the order agrees with what the
    // column shows.
    case kColWord: return fWordColumnDisplay == kWordsReversed ? kSortReversed : kSortWord;
    case kColStrength: return kSortStrength;
    case kColTexts:
    case kColShare: return kSortTexts;
    default: return TCVBaseLemmaMatchCapableList::HeaderColumnToSortNeeded(level, trueColumn);
  }
}

TEntryCompare TKWDBAssociateList::ComparisonFor(int32_t sort) const { return ComparisonFor(sort, 0); }

TEntryCompare TKWDBAssociateList::ComparisonFor(int32_t sort, int32_t level) const {
  // The level is used as an index into fSortText and fSortBase, so it is held within their range.
  // The lambdas read those arrays when called and thus follow each new base.
  const size_t l = static_cast<size_t>(std::clamp(level, 0, TSortSettings::kLevels - 1));
  switch (sort) {
    case kSortWord:
      return [this, l](const TCVBaseListObject& e) {
        // The base word comes from fSortText, where SetBase put it, which saves fetching it from
        // the database for each comparison.
        return BaseStringComparison(e.MainWordOnly(), fSortText[l], kCaseSensitive);
      };
    case kSortStrength:
      return [this, l](const TCVBaseListObject& e) {
        const auto* a = dynamic_cast<const TKWDBAssociateEntry*>(&e);
        const TKWDBAssociateEntry* b = fSortBase[l];
        return a && b ? FloatComparison(a->data.association_strength, b->data.association_strength) : 0;
      };
    case kSortTexts:
    case kSortTexts2:
      return [this, l](const TCVBaseListObject& e) {
        const auto* a = dynamic_cast<const TKWDBAssociateEntry*>(&e);
        const TKWDBAssociateEntry* b = fSortBase[l];
        return a && b ? IntegerComparison(a->data.n_text_files, b->data.n_text_files) : 0;
      };
    case kSortCategory:
      return [this, l](const TCVBaseListObject& e) {
        return BaseStringComparison(CategorySortText(e), fSortText[l], kCaseSensitive);
      };
    case kSortReversed:
      return [this, l](const TCVBaseListObject& e) {
        return BaseStringComparison(Reversed(e.MainWordOnly()), fSortText[l], kCaseSensitive);
      };
    // An unknown key gives an empty function, which must not be called. Set1Sort avoids it by
    // checking the range first.
    default: return {};
  }
}

void TKWDBAssociateList::Set1Sort(int32_t level, int32_t sort) {
  if (level < 0 || level >= TSortSettings::kLevels) return;
  TCVBaseLemmaMatchCapableList::Set1Sort(level, sort);
  // The test depends on the keys from kSortWord to kSortReversed being consecutive. Other keys
  // keep the comparison that the base set.
  if (sort >= kSortWord && sort <= kSortReversed) SetStageComparison(level, ComparisonFor(sort, level));
}

void TKWDBAssociateList::SetBase(const TCVBaseListObject& entry, int32_t stage) {
  TCVBaseLemmaMatchCapableList::SetBase(entry, stage);
  if (stage < 0 || stage >= TSortSettings::kLevels) return;
  const size_t l = static_cast<size_t>(stage);
  fSortBase[l] = dynamic_cast<const TKWDBAssociateEntry*>(&entry);
  // The text stored must suit the level's sort key, so the key has to be set before the base.
  // Strength and text counts are read from fSortBase and need no text.
  switch (GetSortSystem(stage)) {
    case kSortWord: fSortText[l] = entry.MainWordOnly(); break;
    case kSortCategory: fSortText[l] = CategorySortText(entry); break;
    case kSortReversed: fSortText[l] = Reversed(entry.MainWordOnly()); break;
    default: fSortText[l].clear(); break;
  }
}

void TKWDBAssociateList::SetSortSettingsToDefault(bool clearing) {
  TCVBaseLemmaMatchCapableList::SetSortSettingsToDefault(clearing);
  Set1Sort(0, kSortStrength);
  SetSortAscending(0, false);
}

// ---------------------------------------------------------------------------------------------
// The clumps list

TKWDBClumpsList::TKWDBClumpsList(TCVBaseHolder* APatrao, TKWDBList* ApatraoList)
    : TCVBaseLemmaMatchCapableList(APatrao, EntryFactoryOf<TKWDBClumpEntry>(), CurrentSignature(current_tool_var),
                                   kListClumps, kGridKind),
      fpatraoList(ApatraoList) {}

// ---------------------------------------------------------------------------------------------
// Follow-up word records

void TWord_string_numsList::SingleSort(int32_t i) {
  // i picks one of the five numbers in a record; other values leave the order alone.
  if (i < 0 || i >= 5) return;
  // The order is ascending, and records with equal numbers keep their places.
  std::stable_sort(Items.begin(), Items.end(), [i](const TWord_string_nums& a, const TWord_string_nums& b) {
    return a.v[static_cast<size_t>(i)] < b.v[static_cast<size_t>(i)];
  });
}

int32_t TWord_string_numsList::CopiedToStringlist(std::u16string_view PromptWd, std::vector<std::u16string>* aList,
                                                  const std::vector<std::u16string>* BaseWords) const {
  if (aList == nullptr || BaseWords == nullptr) return 0;
  const std::u16string kwdb = u" (" + Res16(R::CVKWDB) + u")";
  aList->push_back(u"\t//\t" + TitleCasedString(U16(FormatResource(R::CVAssociatesOfS, Capitalised(0, PromptWd)))));
  aList->push_back(u"\t//\t" + TitleCasedString(Res16(R::CVRow) + kwdb) + u"\t" +
                   TitleCasedString(Res16(R::CVStrength)) + u"\t" + TitleCasedString(Res16(R::CVFrequency) + kwdb) +
                   u"\t" + TitleCasedString(Res16(R::CVTexts) + kwdb));
  // For each word two lines are added, the word with "=" and then its figures in the order of the
  // heading. v[1] is an index into BaseWords, and a record whose index lies outside is passed
  // over.
  for (const TWord_string_nums& item : Items) {
    const int32_t w = item.v[1];
    if (w < 0 || static_cast<size_t>(w) >= BaseWords->size()) continue;
    aList->push_back((*BaseWords)[static_cast<size_t>(w)] + u"=");
    // v[0] holds the strength times 1,000, so 12,340 is written as 12.34.
    aList->push_back(U16("\t\t//\t" + std::to_string(item.v[4]) + "\t" + NumberWithSeparators(item.v[0] / 1000.0, 2) +
                         "\t" + std::to_string(item.v[2]) + "\t" + std::to_string(item.v[3])));
  }
  // The result is the size of the whole list, which includes the two headings and anything it held
  // before.
  return static_cast<int32_t>(aList->size());
}

// ---------------------------------------------------------------------------------------------
// The database's associates

void TKWDBEntry::ComputeAssociateMatchesIn(TKWDBEntry& Another) {
  TKWDBList* db = Database();
  if (db == nullptr || &Another == this) return;
  // TextCount and not n_files guards the loops; with a text on each side, b[0] below can be read.
  const int32_t nA = TextCount(data), nB = TextCount(Another.data);
  if (nA == 0 || nB == 0) return;
  MyYieldProcess();
  const int32_t* b = Another.data.KWDB_file_numbers_1Based.data();
  std::vector<int32_t> shared;
  for (int32_t i = 0; i < nA; ++i) {
    MyYieldProcess();
    const int32_t t = data.KWDB_file_numbers_1Based[static_cast<size_t>(i)];
    // The comparison with b[0] spares a search for texts below the other's first one. The search
    // needs Another's numbers in ascending order, and the shared texts come out in this entry's
    // order.
    if (t >= b[0] && FindIntInSortedArray(t, b, nB) >= 0) shared.push_back(t);
  }
  if (shared.empty()) return;
  const int32_t k = static_cast<int32_t>(shared.size());
  const int32_t procedure = db->fSettings.Get(S::associate_procedure);
  const int32_t total = db->database_total_text_files;
  TKWDBAssociate_rec a, other;
  a.parent_base_word_entry_number = Another.data.base_word_entry_number;
  a.n_text_files = k;
  // Passing true here and false for the other record treats this entry as the earlier of the two,
  // so the method must be called on the alphabetically first entry.
  a.association_strength = RecordStrength(procedure, data.n_files, Another.data.n_files, true, k, total);
  a.linked_file_numbers = shared;
  other.parent_base_word_entry_number = data.base_word_entry_number;
  other.n_text_files = k;
  other.association_strength = RecordStrength(procedure, Another.data.n_files, data.n_files, false, k, total);
  // The shared texts are moved here, after the first record has taken its copy; in the reverse
  // order that record would be left without texts.
  other.linked_file_numbers = std::move(shared);
  associates->AddAssociate(std::move(a));
  Another.associates->AddAssociate(std::move(other));
}

void TKWDBList::ComputeAllAssociates(int32_t total_texts) {
  // The settings are fetched first, since the statistic and the number of associates to keep are
  // read from them further on.
  GetSettingsFromTEXTBUF();
  fSettings.Set(S::related_clusters_shown, false);
  ProgressClass().ClearBarsOnly();
  const int32_t n = Count();
  for (int32_t i = 0; i < n; ++i) {
    // The product is formed in 64 bits, as i * 100 would pass the int32 limit beyond 21 million
    // entries.
    if ((i & 0xFF) == 0) ProgressClass().ThisPercent(static_cast<int32_t>(int64_t{i} * 100 / n));
    TKWDBEntry* e = At(i);
    if (e == nullptr) continue;
    if (!e->associates) e->associates = std::make_unique<TKWDBAssociateList>(Holder(), this);
    // Old associates go before the new ones are computed; otherwise a second run would add to
    // them.
    e->associates->Clear();
    e->associates->fpatraoList = this;
  }
  // This sort must come before the rows are gathered: a row's place decides which word of a pair
  // counts as first and which of two equal strengths is kept.
  DoAlphabeticalAscendingSort();

  // Each entry's records come from the texts it shares with the others, found through an index
  // of texts to entries: the records and their order are those of pairing every entry with each
  // later one (ComputeAssociateMatchesIn), without looking at pairs that share no text.
  std::vector<TKWDBEntry*> rows;
  rows.reserve(static_cast<size_t>(Count()));
  for (int32_t i = 0; i < Count(); ++i)
    if (TKWDBEntry* e = At(i)) rows.push_back(e);
  // The threshold affects the progress display alone, naming the words in more than this many
  // texts. 1,000 texts give 5; 100 give 0.5, which rounds to 0 and is raised to 2.
  const int32_t threshold = std::max(Rounded(total_texts / 200.0), 2);
  const int32_t max_associates = fSettings.Get(S::max_associates);
  // The index stores positions in rows, so rows must not change while the index or the gatherer is
  // in use.
  const TTextIndex index(rows);
  TAssociateGatherer gatherer(rows, index, fSettings.Get(S::associate_procedure), database_total_text_files);
  const int32_t count = static_cast<int32_t>(rows.size());
  int32_t done = 0;
  std::vector<const TAssociateGatherer::TPartner*> order;
  // done counts the finished entries, and after a stop it marks where the second loop takes over.
  while (done < count && GetPanicState() < kStopNow) {
    const int32_t i = done;
    MyYieldProcess();
    if ((i & 0xFF) == 0) ProgressClass().OverallPercent(static_cast<int32_t>(int64_t{i} * 100 / count));
    TKWDBEntry& e = *rows[static_cast<size_t>(i)];
    if (e.data.n_files > threshold) ProgressClass().ProgressLongMessage(WordOf(e));
    const auto& partners = gatherer.Gather(i, count);
    // Only the rows the sort and cut would keep are made.
    order.clear();
    for (const auto& p : partners) order.push_back(&p);
    if (order.size() > 1) {
      // The first rows of the list's stable sort: strongest first, equal strengths in row order.
      const size_t keep = std::min(order.size(), static_cast<size_t>(std::max(max_associates, 0)));
      const auto before = [](const auto* a, const auto* b) {
        return a->strength > b->strength || (a->strength == b->strength && a->row < b->row);
      };
      const auto cut = order.begin() + static_cast<std::ptrdiff_t>(keep);
      // This moves the strongest to the front in no special order, which costs less than sorting
      // them all; the sort after it then has just the kept ones to arrange.
      if (cut != order.end()) std::nth_element(order.begin(), cut, order.end(), before);
      order.resize(keep);
      std::sort(order.begin(), order.end(), before);
    }
    e.associates->ReserveRows(static_cast<int32_t>(order.size()));
    for (TKWDBAssociate_rec& r : gatherer.Records(i, count, order)) e.associates->AddAssociate(std::move(r));
    // The test is on the partners found, not on those kept: with 50 found and a maximum of 1, the
    // list holds one row but still counts as having had several.
    SortAndCut(*e.associates, max_associates, partners.size() > 1);
    ++done;
  }
  // After a stop, the entries not reached hold what the entries before them gave them.
  for (int32_t x = done; done < count && x < count; ++x) {
    TKWDBAssociateList& list = *rows[static_cast<size_t>(x)]->associates;
    // The limit is done, so this entry is paired with finished entries alone. Its records stay in
    // row order, neither sorted by strength nor cut.
    const auto& partners = gatherer.Gather(x, done);
    order.clear();
    for (const auto& p : partners) order.push_back(&p);
    list.ReserveRows(static_cast<int32_t>(order.size()));
    for (TKWDBAssociate_rec& r : gatherer.Records(x, done, order)) list.AddAssociate(std::move(r));
  }

  // The database ends up sorted by texts, highest first, so the rows used above no longer apply.
  // The records are unharmed, as they hold base word numbers.
  Set1Sort(0, kSortTexts);
  SetSortAscending(0, false);
  DoASort(kColTexts, 0, Count() - 1);
  ProgressClass().ClearBarsOnly();
}

int32_t TKWDBList::FillAListOfAssociatesOf_KKWDnumber(TKWDBAssociateList& aList, int32_t n) const {
  const TKWDBEntry* e = At(n);
  // -1 is returned before aList is touched, so it still holds its earlier rows; 0 means that the
  // entry exists but has no associate to show.
  if (e == nullptr) return -1;
  aList.ClearButNotGridHeadings();
  aList.order_in_ParentList = n;
  // These fields tell aList whose associates it holds; its prompt word and its share column are
  // worked out from them.
  aList.Base_KWDB_entry_rec.base_word_entry_number = e->data.base_word_entry_number;
  aList.Base_KWDB_entry_rec.n_files = e->data.n_files;
  aList.Base_KWDB_entry_rec.overall_tokenfreq = e->data.overall_tokenfreq;
  for (int32_t i = 0; i < e->associates->Count(); ++i) {
    MyYieldProcess();
    const TKWDBAssociateEntry* a = e->associates->At(i);
    // The records are copied, so the database keeps its full list and aList gets those that pass
    // the display limits.
    if (a && a->WorthyOfDisplay()) aList.AddAssociate(a->data);
  }
  return aList.Count();
}

std::u16string TKWDBList::GenerateAssocFollowupWords(TWord_string_numsList& wd_string_nums) {
  std::u16string answer;
  const TKWDBAssociateList& shown = *fShowingAssociatesList;
  if (shown.Count() == 0) return answer;
  // The flag is set after the early return above, so leaving with an empty list does not leave it
  // on.
  Global_Busy_Dont_Show_Data = true;
  const float min_strength = fSettings.Get(S::min_associate_strength);
  struct TWordAndStrength {
    int32_t word;
    float strength;
  };
  std::vector<TWordAndStrength> strong, followup;
  answer = shown.GetParentPromptWD();
  // First step: collect the words strong enough in the shown list. Here a strength equal to the
  // minimum is accepted.
  for (int32_t r = 0; r < shown.Count() && GetPanicState() == kRunOn; ++r) {
    MyYieldProcess();
    const TKWDBAssociateEntry* a = shown.At(r);
    if (a && a->data.association_strength >= min_strength)
      strong.push_back({a->data.parent_base_word_entry_number, a->data.association_strength});
  }
  std::unordered_set<int32_t> strongWords, followupWords;
  for (const auto& s : strong) strongWords.insert(s.word);
  {
    TKWDBAssociateList temporary(Holder(), this);
    // Second step: look at the associates of each strong word for further words. One temporary
    // list serves them all and is refilled each time.
    for (size_t item = 0; item < strong.size() && GetPanicState() == kRunOn; ++item) {
      ProgressClass().ThisPercent(static_cast<int32_t>(item * 100 / strong.size()));
      MyYieldProcess();
      int32_t n = -1;
      if (const int32_t row = RowOfBaseWordNumber(strong[item].word); row >= 0)
        n = FillAListOfAssociatesOf_KKWDnumber(temporary, row);
      // Without a row of its own the word has no associates (the list still holds the last ones).
      if (n <= 0) continue;
      // c counts how many of this word's associates are strong words themselves: 3 out of 12 make
      // 25 per cent. Below min_followup_percent the word's associates are not followed.
      int32_t c = 0;
      for (int32_t i = 0; i < temporary.Count(); ++i)
        if (strongWords.count(temporary.At(i)->data.parent_base_word_entry_number)) ++c;
      const float d = static_cast<float>(c) * 100.0f / static_cast<float>(n);
      if (d < fSettings.Get(S::min_followup_percent)) continue;
      for (int32_t i = 0; i < temporary.Count(); ++i) {
        const TKWDBAssociate_rec& b = temporary.At(i)->data;
        const int32_t w = b.parent_base_word_entry_number;
        // A new word must be strong here and also appear in the shown list at half the minimum or
        // more. With a minimum of 4, a word that has 2.5 in the shown list can come in this way,
        // though it was too weak for the first step.
        if (b.association_strength >= min_strength && !strongWords.count(w) && !followupWords.count(w) &&
            shown.RowOfAssociate(w) >= 0 && shown.StrengthOfAssociate(w) >= min_strength / 2) {
          // The strength stored is the link to this strong word, not to the prompt word. The first
          // strong word that brings the word in decides it.
          followup.push_back({w, b.association_strength});
          followupWords.insert(w);
        }
      }
    }
  }
  for (const auto* list : {&strong, &followup})
    for (const auto& s : *list) {
      TWord_string_nums item;
      // The records hold whole numbers, so three decimals are kept by scaling: 3.4567 becomes
      // 3457.
      item.v[0] = Rounded(static_cast<double>(s.strength) * 1000.0);
      item.v[1] = s.word;
      wd_string_nums.Add(item);
    }
  wd_string_nums.SingleSort(0);
  // SingleSort orders upwards, so turning the records round puts the strongest first, ready for
  // the cut that follows.
  std::reverse(wd_string_nums.Items.begin(), wd_string_nums.Items.end());
  const int32_t max_words = std::max(fSettings.Get(S::max_followup_words), 0);
  if (wd_string_nums.Count() > max_words) wd_string_nums.Items.resize(static_cast<size_t>(max_words));
  for (TWord_string_nums& item : wd_string_nums.Items) {
    const int32_t r = RowOfBaseWordNumber(item.v[1]);
    // The row is valid for the database's present order. ComputeFilenumbersOfAssocClump reads it
    // later, so the database must not be sorted in between.
    item.v[4] = r;
    if (r < 0) {
      item.v[2] = TWord_string_numsList::kNoRowFrequency;
    } else {
      // v[3] gets the number of texts and v[2] the token frequency, the order in which
      // CopiedToStringlist writes them.
      item.v[3] = At(r)->data.n_files;
      item.v[2] = At(r)->data.overall_tokenfreq;
    }
  }
  Global_Busy_Dont_Show_Data = false;
  return answer;
}

void TKWDBList::ComputeFilenumbersOfAssocClump(const TWord_string_numsList& wd_string_nums,
                                               std::vector<TKWDBClumpFileInfo>& file_info_1Based) const {
  // Without a text list there are 0 texts, so no records are made and the later loops have nothing
  // to do in them.
  const int32_t texts = fStatsFileList ? fStatsFileList->Count() : 0;
  file_info_1Based.clear();
  for (int32_t t = 1; t <= texts; ++t) {
    ProgressClass().ThisPercent(static_cast<int32_t>(int64_t{t} * 100 / texts));
    MyYieldProcess();
    if (GetPanicState() != kRunOn) break;
    // Text t goes to index t - 1. A word count of -999 marks a text in which no word of the set is
    // key; the first word found lifts it to 1.
    file_info_1Based.push_back({t, -999, 0, 0});
  }
  for (const TWord_string_nums& item : wd_string_nums.Items) {
    MyYieldProcess();
    for (const TKWDBFileAndFreqRec& f : FileNumbersAndFreqOfARow(item.v[4])) {
      MyYieldProcess();
      // The upper bound is the number of records made and not the number of texts, because a stop
      // can leave the array short.
      if (f.file_number_1Based < 1 || static_cast<size_t>(f.file_number_1Based) > file_info_1Based.size()) continue;
      TKWDBClumpFileInfo& info = file_info_1Based[static_cast<size_t>(f.file_number_1Based - 1)];
      // One more word of the set key in the text.
      info.word_count = std::max(info.word_count, 0) + 1;
      info.frequency += f.token_freq;
    }
  }
  const size_t records = file_info_1Based.size();
  for (size_t i = 0; i < records; ++i) {
    // The bar runs down here, from 100 towards 0.
    ProgressClass().ThisPercent(static_cast<int32_t>((records - i) * 100 / records));
    MyYieldProcess();
    TKWDBClumpFileInfo& info = file_info_1Based[i];
    // The summed frequency of the set is taken as a per cent of the tokens in the text.
    // fStatsFileList is used without a test, since records exist just when it does.
    info.per_cent = static_cast<float>(
        IntegerAsPercent(false, info.frequency, fStatsFileList->GetTokensOfRow(info.file_number_1Based - 1)));
  }
}

}  // namespace corvane
