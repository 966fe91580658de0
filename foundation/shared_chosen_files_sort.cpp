// Chosen files: sorting and duplicates.
#include <algorithm>
#include <bit>
#include <random>
#include <unordered_set>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include "foundation/shared_chosen_files.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/ustring.h"

namespace corvane {

namespace {

// Orders the chosen files by a main and a second key and drops repeated entries. SetSortTo stores
// the keys and DoASort the direction; SortByKeys then rearranges the owning pointers in fFiles, so
// the holders themselves stay where they are. CheckDuplicates and RemoveDuplicates rebuild that
// same list through a hash set, lower the totals by the bytes dropped, and may sort again with the
// stored direction.
int Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

// Names that differ only in case compare as equal, so "Report.txt" and "report.TXT" form one run
// and the second key decides between them.
int CompareNames(const std::string& a, const std::string& b) {
  const std::u16string ua = U16(a), ub = U16(b);
  UErrorCode err = U_ZERO_ERROR;
  const int r = u_strCaseCompare(reinterpret_cast<const UChar*>(ua.data()), static_cast<int32_t>(ua.size()),
                                 reinterpret_cast<const UChar*>(ub.data()), static_cast<int32_t>(ub.size()),
                                 U_FOLD_CASE_DEFAULT, &err);
  return Sign(r);
}

// Answers in ascending sense; SortByKeys reverses its own test for a descending sort.
int CompareBy(TChosenFileSort_type key, const TChosenFile_BaseRec& a, const TChosenFile_BaseRec& b) {
  switch (key) {
    // Widening to 64 bits before subtracting keeps the sign right for indexes far apart.
    case chosen_caminho:
      // Folder first, then the zip entry, so that the files of one folder stay together.
      if (a.folder_index != b.folder_index) return Sign(int64_t{a.folder_index} - b.folder_index);
      return Sign(int64_t{a.zip_entry} - b.zip_entry);
    case chosen_nome_arquivo: return CompareNames(a.short_name, b.short_name);
    case chosen_tamanho: return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    case chosen_palavras: return Sign(int64_t{a.words} - b.words);
    case chosen_tipo_de_arquivo: return Sign(int{a.contents_kind} - int{b.contents_kind});
    case chosen_data_textual: return CompareJulianDates(a.textual_date, b.textual_date);
    case chosen_whether_unwanted: return Sign(int{a.wanted} - int{b.wanted});
    // Random order has no comparison; SortByKeys shuffles instead.
    case chosen_randomico: return 0;
  }
  return 0;
}

// The raw bytes serve only as an in-memory key, so their byte order does not matter.
void AppendBytes(std::string& key, const void* p, size_t n) { key.append(static_cast<const char*>(p), n); }

}  // namespace

// Nothing moves until DoASort runs.
void TSharedChosenFilesClass::SetSortTo(const TChosenFileStage& Value) { CurrentSort = Value; }

void TSharedChosenFilesClass::DoASort(bool main_sort_ascending) {
  SortsAscending[0] = main_sort_ascending;
  SortByKeys(main_sort_ascending);
}

// With fewer than two files it returns before touching Has_Sorted.
void TSharedChosenFilesClass::SortByKeys(bool main_sort_ascending) {
  auto& items = fFiles.Items();
  if (items.size() < 2) return;
  Sorting = true;
  const TChosenFileSort_type main = CurrentSort.keys[0];
  if (main == chosen_randomico) {
    std::mt19937_64 gen(std::random_device{}());
    std::shuffle(items.begin(), items.end(), gen);
  } else {
    // A descending sort tests c > 0 rather than negating c < 0, because the comparison must answer
    // false for equal files.
    std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) {
      const int c = CompareBy(main, a->data, b->data);
      return main_sort_ascending ? c < 0 : c > 0;
    });
    const TChosenFileSort_type second = CurrentSort.keys[1];
    // A second key equal to the main one could not separate files that already tie on it.
    if (second != main && second != chosen_randomico) {
      // Each run of equal main keys by the second key, ascending.
      for (size_t start = 0; start < items.size();) {
        // With main values 5, 5, 7 the first run is [0, 2) and is sorted again; the second, [2,
        // 3), has one file and is left alone.
        size_t end = start + 1;
        while (end < items.size() && CompareBy(main, items[start]->data, items[end]->data) == 0) ++end;
        if (end - start > 1)
          std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(start),
                           items.begin() + static_cast<std::ptrdiff_t>(end), [&](const auto& a, const auto& b) {
                             return CompareBy(second, a->data, b->data) < 0;
                           });
        start = end;
      }
    }
  }
  Has_Sorted = true;
  Sorting = false;
}

void TSharedChosenFilesClass::CheckDuplicates() {
  // Every later copy goes, wherever it stands: a hash of the whole identity, not a look at
  // neighbours after a sort.
  std::unordered_set<std::string> seen;
  auto& items = fFiles.Items();
  std::vector<std::unique_ptr<TChosenFileHolder>> kept;
  kept.reserve(items.size());
  int64_t removed_bytes = 0;
  for (auto& h : items) {
    const TChosenFile_BaseRec& r = h->data;
    std::string key;
    // The date enters by its bit pattern, so only identical bits count as the same time.
    const uint64_t when = std::bit_cast<uint64_t>(r.last_write);
    AppendBytes(key, &r.size, sizeof r.size);
    AppendBytes(key, &when, sizeof when);
    AppendBytes(key, &r.zip_entry, sizeof r.zip_entry);
    AppendBytes(key, &r.folder_index, sizeof r.folder_index);
    // The name comes last, after fixed-width fields, so it needs no separator.
    key += r.short_name;
    if (seen.insert(std::move(key)).second)
      kept.push_back(std::move(h));
    else
      removed_bytes += r.size;
  }
  items = std::move(kept);
  AddToTotals(-removed_bytes);
  check_duplicates_needed = false;
  // A random order is left as it stands, since sorting by it again would reshuffle the survivors.
  if (Has_Sorted && CurrentSort.keys[0] != chosen_randomico) SortByKeys(SortsAscending[0]);
}

// Compares folders by their text instead of their index and ignores the date: equal files under
// indexes 0 and 3 are duplicates here if both folders read the same, though CheckDuplicates keeps
// both.
void TSharedChosenFilesClass::RemoveDuplicates() {
  std::unordered_set<std::string> seen;
  auto& items = fFiles.Items();
  std::vector<std::unique_ptr<TChosenFileHolder>> kept;
  kept.reserve(items.size());
  int64_t removed_bytes = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const TChosenFile_BaseRec& r = items[i]->data;
    std::string key;
    AppendBytes(key, &r.size, sizeof r.size);
    AppendBytes(key, &r.zip_entry, sizeof r.zip_entry);
    if (r.folder_index >= 0 && r.folder_index < FolderCount()) key += fFolders[static_cast<size_t>(r.folder_index)];
    key.push_back('\0');  // a folder name never holds NUL, so folder and name cannot run together
    key += r.short_name;
    if (seen.insert(std::move(key)).second)
      kept.push_back(std::move(items[i]));
    else
      removed_bytes += r.size;
  }
  items = std::move(kept);
  AddToTotals(-removed_bytes);
  // The main key is replaced for later sorts too; the second key stays.
  CurrentSort.keys[0] = chosen_tamanho;
  SortByKeys(SortsAscending[0]);
}

}  // namespace corvane
