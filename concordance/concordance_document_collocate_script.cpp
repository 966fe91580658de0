// The collocates of every word of a word list, each word's saved as a text file of its own.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "concordance/concordance_document.h"
#include "foundation/cv_file_details.h"
#include "foundation/statslist.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "platform/stats/relationships.h"
#include "wordlist/cvwordlist.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The relationship column the collocates are sorted by before they are written.
constexpr int32_t kScriptSortColumn = 7;
// Bytes kept of a word's file name, leaving room for a "_<n>" and the extension within the
// 255 bytes a name may take.
constexpr size_t kMaxNameBytes = 200;
// The most files of one name tried before the word is given up.
constexpr int32_t kMaxNameTries = 10000;

bool ChecksSet(const TSpanlinkMutualChecks& limits) {
  return limits != TSpanlinkMutualChecks{INT32_MAX, 0, INT32_MAX, 0, INT32_MAX, 0};
}

std::u16string ChecksText(const TSpanlinkMutualChecks& l) {
  return U16("length " + std::to_string(l[1]) + "-" + std::to_string(l[0]) + ", frequency " + std::to_string(l[3]) +
             "-" + std::to_string(l[2]) + ", texts " + std::to_string(l[5]) + "-" + std::to_string(l[4]));
}

bool SameWordIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && Capitalised(0, a) == Capitalised(0, b);
}

// The word as a file name of folder: no path delimiters or control characters, no leading dot,
// cut on a character boundary, and "_" when nothing is left.
std::string WordFileStem(std::u16string_view word) {
  std::string stem = AcceptableFilename(U8(word));
  if (stem.size() > kMaxNameBytes) {
    size_t cut = kMaxNameBytes;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  // A leading dot would hide the file, and dots alone name the folder or its parent.
  if (stem.empty() || stem[0] == '.') stem = "_" + stem;
  return stem;
}

// "<stem>.txt" in folder, or "<stem>_2.txt" and onwards when taken; "" when all are taken.
std::string FreeFileName(const fs::path& folder, const std::string& stem) {
  for (int32_t n = 1; n <= kMaxNameTries; ++n) {
    const fs::path p = folder / (stem + (n == 1 ? "" : "_" + std::to_string(n)) + ".txt");
    std::error_code ec;
    if (fs::symlink_status(p, ec).type() == fs::file_type::not_found) return p.string();
  }
  return {};
}

std::u16string ThreeDecimals(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v));
  return U16(buf);
}

// The columns written: every column but the "with" text and the relationship columns, whose
// values follow at the end with three decimals.
bool WrittenColumn(int32_t column) {
  return column != TCollocateList::kColWith &&
         (column < TCollocateList::kColFirstRelationship || column > TCollocateList::kColLastRelationship);
}

std::vector<std::u16string> CollocateLines(TCollocateList& list, std::u16string_view word,
                                           const TCollocateScriptSettings& script,
                                           const TSpanlinkMutualChecks& checks) {
  std::vector<std::u16string> lines;
  std::vector<int32_t> columns;
  std::u16string heading;
  const TGridHeaderList& heads = list.GridHeadings();
  for (int32_t i = 0; i < heads.Count(); ++i) {
    const TGrid_head32 h = heads.GetDatum(i);
    if (!WrittenColumn(h.fColumn)) continue;
    columns.push_back(h.fColumn);
    if (!heading.empty()) heading += u'\t';
    heading += h.fName;
  }
  for (int32_t s = 0; s < kRelationshipStatsCount; ++s) heading += u"\t" + RelationshipAsString(s);
  lines.push_back(heading);
  for (int32_t row = 0; row < list.Count(); ++row) {
    const TCollocateEntryRec32 rec = list.CollocateData(row);
    if (SameWordIgnoringCase(rec.word, word) || rec.total < script.min_collocate_frequency ||
        rec.total > script.max_collocate_frequency || !rec.AnyRelationship() ||
        !T_WholeLinevueHolder::PassesRelationshipThresholdTests(checks, rec))
      continue;
    std::u16string line;
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) line += u'\t';
      TGrid_data_rec cell;
      list.DrawgridDataRec(columns[c], row, cell, TCollocateList::kGridKind);
      if (cell.fValueKind == kCellNumber && static_cast<float>(cell.fValue) == kZeroPositionBlank) continue;
      line += list.DoExportaCellToTXT(cell, row, columns[c]);
    }
    for (int32_t s = 0; s < kRelationshipStatsCount; ++s) line += u"\t" + ThreeDecimals(rec.Relationship(s));
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

bool T_WholeLinevueHolder::PassesRelationshipThresholdTests(const std::array<int32_t, 6>& limits,
                                                            const TCollocateEntryRec32& rec) {
  const int64_t length = static_cast<int64_t>(rec.word.size());
  return length <= limits[0] && length >= limits[1] && rec.total <= limits[2] && rec.total >= limits[3] &&
         rec.texts <= limits[4] && rec.texts >= limits[5];
}

std::string T_WholeLinevueHolder::CollocateFileNameInFolder(const std::string& folder, std::u16string_view word) {
  return FreeFileName(folder, WordFileStem(word));
}

int32_t T_WholeLinevueHolder::ComputeAndSaveCollocatesForWholeWordList(const std::string& folder,
                                                                       TCVWordList& wordlist,
                                                                       const TCVStatsList& stats,
                                                                       const TCollocateScriptProgress& progress) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) return 0;
  const TCollocateScriptSettings script = GetCollocateScriptSettings();
  const TSpanlinkMutualChecks checks = GetSpanlinkMutualChecks();
  TCVFileDetails chosen(false, {}, current_tool_var);
  if (!stats.BuildCVFileDetails(&chosen) || chosen.FileCount() == 0) return 0;

  // The words first: the relationship computation re-sorts the word list.
  const int32_t total = wordlist.Count();
  std::vector<std::u16string> words;
  for (int32_t row = 0; row < total; ++row) {
    const TWordlist_entry_rec w = wordlist.WordlistData(false, row);
    if (!w.fWord.empty() && w.fFreq >= script.min_word_frequency && w.fFreq <= script.max_word_frequency)
      words.push_back(w.fWord);
  }

  int32_t saved = 0;
  for (const std::u16string& word : words) {
    MyYieldProcess();
    if (GetPanicState() != kRunOn) break;
    std::vector<std::u16string> lines{U16(FormatResource(R::CVCollocatesOfX, U8(word)))};
    if (ChecksSet(checks)) lines.push_back(U16(FormatResource(R::CVRequirementsEqX, U8(ChecksText(checks)))));
    auto doc = std::make_unique<T_WholeLinevueHolder>(kListConcordance, TextTranslateTagHandler, TextTagHandler);
    if (!doc->SetSearchWords({word})) continue;
    TConcordanceRunRequest request;
    request.list_texts = false;
    request.timeline_wanted = false;
    int32_t converted = 0;
    const bool made = doc->MakeConcordance(chosen, request, converted);
    if (GetPanicState() != kRunOn) break;
    if (!made) continue;
    if (!doc->work_done.Collocates_computed) doc->ComputeCollocates();
    TCollocateList& list = *doc->fCollocateList;
    if (list.Count() < script.min_collocates || list.Count() > script.max_collocates) continue;
    TCollocateRelationshipsResult result;
    std::string details;
    const TSpanEnds span = list.Span();
    const int32_t horizons = ((span.right - NodePosition) << 16) | (NodePosition - span.left);
    ComputeCollocateRelationships(wordlist, stats, list, result, details, {}, false, kCaseInsensitive,
                                  TCollocateList::kColTotal, horizons, doc->TypedSearchWords());
    if (!result.computed) continue;
    list.Set1Sort(0, kScriptSortColumn);
    list.SetSortAscending(0, false);
    list.Set1Sort(1, TCollocateList::kSortWord);
    list.SetSortAscending(1, true);
    list.CompleteResort(doc->LCID(), kScriptSortColumn);
    const std::vector<std::u16string> rows = CollocateLines(list, word, script, checks);
    // Saved only with a collocate row under the headings (the requirements line is no row).
    if (rows.size() < 2) continue;
    lines.insert(lines.end(), rows.begin(), rows.end());

    const std::string name = CollocateFileNameInFolder(folder, word);
    if (name.empty()) continue;
    std::u16string text;
    for (const std::u16string& l : lines) text += l + u"\r\n";
    if (const TStatus st = AtomicWriteUTF16Text(name, text); !st) {
      if (global_keeping_log) AddToLogFile(st.Message());
      continue;
    }
    ++saved;
    if (progress) progress(saved, total, U16(FormatResource(R::CVXSavedOK, U8(word))));
  }
  return saved;
}

}  // namespace corvane
