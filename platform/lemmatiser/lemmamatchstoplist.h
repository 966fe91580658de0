// One loaded lemma, match or stop list: its entries in file order and a case-ignoring index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/lemmatiser/lemmamatchstopentry.h"
#include "platform/lemmatiser/wordkeymaker.h"
#include "platform/runtime/result.h"

namespace corvane {

// What a load found, line by line.
struct TListLoadCounts {
  int32_t fLines = 0;       // lines in the file
  int32_t fEntries = 0;     // entries kept
  int32_t fPairs = 0;       // lemma (form, head) pairs kept; the entries in the other lists
  int32_t fClashes = 0;     // lemma words already taken by an earlier head word (the first one kept)
  int32_t fDuplicates = 0;  // words repeated in a stop or match list, or under their own head
  int32_t fBadLines = 0;    // lemma-list lines without an arrow or with no single head word
};

class TLemmaMatchStopList {
public:
  using TProgress = std::function<void(int32_t linesDone)>;
  using TCancelled = std::function<bool()>;
  // entry, word (a lemma's form, or the entry's word), index and total of the visit
  using TVisit = std::function<void(const TLemmaMatchStopEntry&, const std::u16string&, int32_t, int32_t)>;

  TLemmaMatchStopList() = default;

  // Builds a list from the text of a list file (the format is in lemmamatchstoplist.cpp).
  // kind 0 reads lemma lines, the others word lines; locale decides the case-ignoring keys.
  // progress is called every 256 lines and at the end; cancelled is asked between lines.
  // Fails when cancelled or when the text holds no entry.
  static TResult<TLemmaMatchStopList> FromText(std::u16string_view text, int32_t kind, std::string_view locale,
                                               const TProgress& progress = {}, const TCancelled& cancelled = {});

  // The entry whose head word or form equals word, ignoring case; nullptr when there is none.
  const TLemmaMatchStopEntry* Find(std::u16string_view word) const;

  // Visits every (form, head) pair of a lemma list, or every word of the other lists, in file order.
  void Traverse(const TVisit& visit) const;
  int32_t TraverseTotal() const { return fCounts.fPairs; }

  const std::vector<TLemmaMatchStopEntry>& Entries() const { return fEntries; }
  const TListLoadCounts& Counts() const { return fCounts; }
  int32_t Kind() const { return fKind; }
  const std::string& Locale() const { return fLocale; }

private:
  class TBuilder;

  int32_t fKind = kStopList;
  std::string fLocale;
  TWordKeyMaker fKeys;
  std::vector<TLemmaMatchStopEntry> fEntries;
  std::unordered_map<std::u16string, int32_t> fIndex;  // upper-cased word -> entry index
  TListLoadCounts fCounts;
};

}  // namespace corvane
