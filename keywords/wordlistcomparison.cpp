// The key words of one word-list file against another, installed for the word-list document.
#include "keywords/wordlistcomparison.h"

#include <memory>
#include <string>

#include "keywords/keywordcomputation.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/globals.h"

namespace corvane {

TKeyWordsComparison KeyWordsOfWordListFiles(const TKeyWordsComparisonRequest& request) {
  TKeyWordsComparison answer;
  auto doc = std::make_unique<T_WholeKeywordsHolder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                                     request.fOnDudFile, kListKeyWords, false, false,
                                                     request.fTextTagHandler, request.fTranslateTagHandler);
  const uint8_t handling = request.fHandlingAmount == kw_handle_both_ways ? kw_handle_both_ways : kw_handle_study_list;
  const TCVComputeResultRec r =
      doc->ComputeKWs({request.fStudyFile}, request.fReferenceFile, "", 0, handling, kListKeyWords, false);
  const std::string failure = Global_FailureMessage.Get();
  const std::string what = "Key words of " + request.fStudyFile + " against " + request.fReferenceFile;
  if (r.insufficient_texts) {
    answer.fError = what + " cannot be computed: both word-list files must exist.";
  } else if (r.suspended) {
    answer.fError = what + " were not computed: the computation was stopped.";
  } else if (!r.OK || r.files_skipped > 0 || doc->NamesComputed().empty()) {
    // A study list that could not be read leaves an empty list behind a run that went on.
    answer.fError = what + " could not be computed" + (failure.empty() ? "." : ": " + failure);
  } else {
    answer.fList = &doc->KWs();
    answer.fDocument = std::move(doc);
  }
  return answer;
}

void InstallKeyWordsComparison() { SetKeyWordsComparisonProc(&KeyWordsOfWordListFiles); }

}  // namespace corvane
