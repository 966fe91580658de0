// The relationship statistics of node and collocate for every row of a collocate list, measured
// against a reference word list, with an optional tab-separated details file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cvbasedataclass.h"

namespace corvane {

class TCollocateList;
class TCVStatsList;
class TCVWordList;

// The frequency of a phrase that the word list does not hold (0: not known).
using TGetUserSpecifiedFrequencyEvent = std::function<int64_t(std::u16string_view phrase)>;

struct TCollocateRelationshipsResult {
  int32_t code = 0;        // kNodeNotInReferenceList when the one node is not in the word list
  bool computed = false;   // some row got its statistics
  int32_t rows_counted = 0;
};

inline constexpr int32_t kNodeNotInReferenceList = 4700;

// For each row of collocates with a joint frequency above 0 (the count behind the joint column's
// cell), the eleven statistics of its node (the row's search word) and its word, with the
// reference list's frequencies and its running words (the recomputed tokens when the word-list
// index settings ask for them). A node missing from the list ends the computation with code
// 4700 when there is one search word, else its rows are passed over; a collocate missing from
// it keeps its row's values. horizons: words left in the low 16 bits, right in the high 16.
// With a details file name whose folder exists, the lines go to that name with the extension
// ".details.txt" (UTF-16), which then becomes detailsFile; otherwise detailsFile is emptied.
void ComputeCollocateRelationships(TCVWordList& wordlist, const TCVStatsList& stats, TCollocateList& collocates,
                                   TCollocateRelationshipsResult& result, std::string& detailsFile,
                                   const TGetUserSpecifiedFrequencyEvent& userFrequency, bool fullLemmaProcessing,
                                   TCaseSensitivity cs, int32_t jointColumn, int32_t horizons,
                                   const std::vector<std::u16string>& searchWords);

}  // namespace corvane
