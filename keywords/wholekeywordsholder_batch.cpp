// The key-words document's batch output: the workbook of a batch with its summary sheets and one
// sheet per text.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "foundation/batch_procs.h"
#include "foundation/chosen_zip.h"
#include "keywords/wholekeywordsholder_run.h"
#include "platform/excel/excelfile.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;
namespace fs = std::filesystem;

std::u16string Capitals(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

// A name safe as a file's base name: no folders, no leading dots or control characters.
std::string SafeBaseName(std::string_view name) {
  std::string base = SafeZipMemberBaseName(name);
  return base;
}

std::u16string TitleCased(R id) {
  // Each word's first letter in capitals.
  std::u16string s = U16(Res(id));
  bool start = true;
  for (char16_t& c : s) {
    if (start && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
    start = c == u' ';
  }
  return s;
}

}  // namespace

bool T_WholeKeywordsHolder::DoStartAnExcelFile(TExcel_job_task disambiguator, TCVBaseLemmaMatchCapableList* aList) {
  if (!TCorvaneholder::DoStartAnExcelFile(disambiguator, aList)) return false;
  if (disambiguator != exc_in_kw_batch) return true;
  while (ExcelSheetCount() < 3) AddASheet();
  const R names[] = {R::CVFrequency, R::CVAlphabetical, R::CVDetails};
  for (int32_t sheet = 1; sheet <= 3; ++sheet) {
    SetAnActiveSheet(sheet);
    SetAnActiveSheetname(TitleCased(names[sheet - 1]));
  }
  SetAnActiveSheet(1);
  return true;
}


std::vector<std::u16string> T_WholeKeywordsHolder::GridHeadingTexts(TCVBaseDataClass& list) {
  std::vector<std::u16string> headings;
  const TGridHeaderList& h = list.GridHeadings();
  for (int32_t i = 0; i < h.Count(); ++i) {
    const TGrid_head32* head = h.Datum(i);
    if (!head->fVisible) continue;
    TGrid_data_rec cell;
    list.DrawgridDataRec(head->fColumn, -1, cell, list.GridKind());
    headings.push_back(!cell.fText.empty() ? cell.fText : (!cell.fHeading.empty() ? cell.fHeading : head->fName));
  }
  return headings;
}

std::vector<std::u16string> T_WholeKeywordsHolder::GridAsTabbedLines(TCVBaseDataClass& list) {
  std::vector<std::u16string> lines;
  std::u16string heading;
  for (const std::u16string& h : GridHeadingTexts(list)) {
    if (!heading.empty()) heading += u'\t';
    heading += h;
  }
  lines.push_back(heading);
  for (int32_t row = 0; row < list.Count(); ++row) lines.push_back(list.EntryDetailsAsString(row));
  return lines;
}

bool T_WholeKeywordsHolder::SavedBatchText(TRun& run, const std::u16string& sourceName, int32_t fileNumber,
                                           double fileDate) {
  // The holder's saving: the text's name with the list type's extension, made unique in the
  // folder and among the results waiting for an archive, so that none replaces another or a file
  // already there (the results go once zipped).
  if (!BatchSaveToTempDir(U8(sourceName), fileNumber, run.filesToProcess, fileDate)) return false;
  run.pendingBatchFiles.push_back(OneBatchFname);
  return true;
}

std::string T_WholeKeywordsHolder::TRun::ZipNameFor(std::string_view suggestion, std::string_view exts) {
  SetBatchZipName(suggestion, exts);
  const fs::path named(BatchProcedures().ZipShortFilename);
  const std::string folder = BatchProcedures().BatchRootFolder;
  const auto lower = [](std::string t) {
    for (char& c : t)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
  };
  // A study archive of the run is never replaced by results, nor one archive of the run by another.
  const auto taken = [&](const std::string& name) {
    if (std::find(usedZipNames.begin(), usedZipNames.end(), lower(name)) != usedZipNames.end()) return true;
    std::error_code ec;
    const fs::path path = fs::path(folder) / name;
    for (const std::string& study : studyFiles)
      if (fs::equivalent(path, study, ec)) return true;
    return false;
  };
  std::string chosen = named.string();
  for (int32_t k = 2; taken(chosen); ++k)
    chosen = named.stem().string() + "_" + std::to_string(k) + named.extension().string();
  usedZipNames.push_back(lower(chosen));
  return chosen;
}

bool T_WholeKeywordsHolder::ZippedBatchTexts(TRun& run, std::string_view suggestion) {
  if (run.pendingBatchFiles.empty()) return true;
  TBatchProceduresRec& rec = BatchProcedures();
  const std::string ext = DefaultExtFromListType(kListKeyWords);
  const std::string name = run.ZipNameFor(suggestion, ext);
  const bool zipped = TCorvaneholder::BatchZipFromTempDir(ext, name, static_cast<int32_t>(fNamesComputed.size()));
  // Results the archive did not take (a failure, or an older archive the user would not have
  // replaced) stay in the batch folder, and no later archive of the run takes them.
  const std::vector<std::string> pending = std::exchange(run.pendingBatchFiles, {});
  std::erase_if(rec.BatchTempFileNames, [&pending](const std::string& f) {
    return std::find(pending.begin(), pending.end(), f) != pending.end();
  });
  return zipped;
}

void T_WholeKeywordsHolder::WriteTextKWSheet(TRun& run) {
  if (!ExcelFileAssigned()) return;
  ++run.sheetCounter;
  const int32_t sheet = run.sheetCounter + 3;
  const K& s = fKWList->KWSettings;
  const std::u16string textName =
      Capitals(U16(SafeBaseName(U8(s.Get(K::source_name)))));
  while (ExcelSheetCount() < sheet - 1) AddASheet();
  if (ExcelSheetCount() < sheet) AddASheet(textName);
  SetAnActiveSheet(sheet);
  if (ExcelSheetCount() >= sheet && ExcelSheetName(sheet) != textName) SetAnActiveSheetname(textName);
  // The sheet's name as the workbook made it valid and unique.
  const std::u16string sheetName = ExcelSheetName(sheet);
  run.sheetNames.push_back(sheetName);

  TKeyWordList& list = *fKWList;
  const TGridHeaderList& heads = list.GridHeadings();
  const std::vector<std::u16string> headings = GridHeadingTexts(list);
  const int32_t columns = std::max<int32_t>(1, static_cast<int32_t>(headings.size()));
  SetACellString(1, 1, textName);
  MergeCells(1, 1, 1, columns);
  for (int32_t c = 0; c < static_cast<int32_t>(headings.size()); ++c) SetACellString(2, c + 1, headings[static_cast<size_t>(c)]);
  for (int32_t row = 0; row < list.Count(); ++row) {
    int32_t col = 0;
    for (int32_t i = 0; i < heads.Count(); ++i) {
      const TGrid_head32* head = heads.Datum(i);
      if (!head->fVisible) continue;
      ++col;
      TGrid_data_rec cell;
      list.DrawgridDataRec(head->fColumn, row, cell, list.GridKind());
      if (cell.fValueKind == kCellNumber) SetACellDouble(row + 3, col, cell.fValue);
      else SetACellString(row + 3, col, cell.fPrefix + cell.fText + cell.fSuffix);
    }
    const TKeyword_entry_rec d = list.KeywordData(row);
    if (d.word.empty() || d.Freq() <= 0) continue;
    TKWExcelRec& rec = run.excelTree[d.word];
    if (rec.wd.empty()) {
      rec.wd = d.word;
      rec.freq = d.Freq();
      rec.filenum = run.sheetCounter;
      rec.n_files = 1;
    } else {
      rec.freq += d.Freq();
      if (rec.filenum < run.sheetCounter) {
        ++rec.n_files;
        rec.filenum = run.sheetCounter;
      }
    }
  }
  // The Details sheet: one column of this text's key words in alphabetical order.
  std::vector<std::u16string> words = list.KWSAsStringList();
  list.Set1Sort(0, TKeyWordList::kKWSortWord);
  list.SetSortAscending(0, true);
  list.DoASort(0, 0, list.Count() - 1);
  words = list.KWSAsStringList();
  SetAnActiveSheet(3);
  SetACellString(2, run.sheetCounter + 1, sheetName);
  for (size_t i = 0; i < words.size(); ++i) SetACellString(static_cast<int32_t>(i) + 3, run.sheetCounter + 1, words[i]);
  SetAnActiveSheet(1);
}

void T_WholeKeywordsHolder::WriteExcelSummary(TRun& run) {
  if (!ExcelFileAssigned()) return;
  std::vector<TKWExcelRec> lines;
  for (const auto& [word, rec] : run.excelTree)
    if (rec.freq > 0) lines.push_back(rec);
  if (!lines.empty()) {
    const auto title = [](R kind) {
      return Capitals(U16(Res(R::CVSort)) + u": " + U16(Res(kind)));
    };
    const auto listSheet = [&](int32_t sheet, R kind) {
      SetAnActiveSheet(sheet);
      SetACellString(1, 1, title(kind));
      MergeCells(1, 1, 1, 4);
      SetACellString(2, 2, TitleCased(R::CVWords));
      SetACellString(2, 3, TitleCased(R::CVFrequency));
      SetACellString(2, 4, TitleCased(R::CVTexts));
      for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t row = static_cast<int32_t>(i) + 3;
        SetACellString(row, 2, lines[i].wd);
        SetACellInt(row, 3, lines[i].freq);
        SetACellInt(row, 4, lines[i].n_files);
      }
    };
    // The map holds the words in alphabetical order.
    listSheet(2, R::CVAlphabetical);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TKWExcelRec& a, const TKWExcelRec& b) { return a.freq > b.freq; });
    listSheet(1, R::CVFrequency);
    SetAnActiveSheet(3);
    SetACellString(1, 1, Capitals(U16(Res(R::CVDetails))));
    MergeCells(1, 1, 1, 4);
    SetAnActiveSheet(1);
  }
  DoCloseAnExcelfile(ResultsToExcelFilename, 0);
}

}  // namespace corvane
