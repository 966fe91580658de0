// The state of one key-words run over many study lists, shared by the document's run and batch
// sources.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keywords/keywordcomputation.h"
#include "keywords/wholekeywordsholder.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {

// One word of the batch workbook's summary.
struct TKWExcelRec {
  std::u16string wd;
  int32_t freq = 0;     // the sum of its frequencies over the texts
  int32_t filenum = 0;  // the last sheet counter that counted it
  int32_t n_files = 0;  // texts whose key words hold it
};

struct T_WholeKeywordsHolder::TRun {
  TCVComputeResultRec result;
  std::unique_ptr<T_WholeWordlistHolder> referenceDocument;  // owns the reference list
  TCVWordList* reference = nullptr;
  TKeyWordsRunState state;
  std::unique_ptr<TKeyWordComputation> computation;
  uint8_t batchMode = 0;
  uint8_t handleAmount = 0;
  int32_t listType = kListKeyWords;
  bool canWarn = false;
  int32_t filesToProcess = 0;
  int32_t listsRead = 0;
  int32_t listsComputed = 0;
  int32_t sheetCounter = 0;
  // Batch results saved and not yet put into an archive, the archive names used in the run
  // (lower case) and the study files, which no archive may replace.
  std::vector<std::string> pendingBatchFiles;
  std::vector<std::string> usedZipNames;
  std::vector<std::string> studyFiles;
  // SetBatchZipName's archive name for the suggestion, with "_2" and so on before ".zip" until
  // it is neither an archive of this run nor a study file; the name is then used.
  std::string ZipNameFor(std::string_view suggestion, std::string_view exts);
  std::vector<std::u16string> sheetNames;
  // The workbook summary, by word.
  std::map<std::u16string, TKWExcelRec> excelTree;
};

}  // namespace corvane
