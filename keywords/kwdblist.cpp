// The key-word database: its entries, building from key-word lists, stream form, merging and
// the export as text.
#include "keywords/kwdblist.h"

#include <algorithm>
#include <map>

#include "foundation/cvbaseholder.h"
#include "foundation/gridheaderlist.h"
#include "foundation/statslist.h"
#include "keywords/keywordlist.h"
#include "platform/lemmatiser/wordkeymaker.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

using S = TKeyWord_Database_settings;

// Reads n Int32 values after checking that they fit in what remains.
bool ReadInt32Array(TStream& s, int32_t n, std::vector<int32_t>& out) {
  // The count is checked before the vector is sized, so a damaged count in the stream fails here
  // and does not ask for a huge block of memory.
  if (!s.CountFits(n, 4)) return false;
  out.assign(static_cast<size_t>(n), 0);
  return s.ReadInt32s(out);
}

// The first n values, zeros past the end of values.
bool WriteInt32Array(TStream& s, const std::vector<int32_t>& values, size_t n) {
  // Starts as n zeros and then takes what values has, so the stream holds exactly n numbers even
  // when the vector is shorter. With n = 3 and values {7, 9}, it writes 7, 9, 0.
  std::vector<int32_t> first(n, 0);
  std::copy_n(values.begin(), std::min(n, values.size()), first.begin());
  return s.WriteInt32s(first);
}

// Strictly ascending numbers in 1..last.
// Hides the progress reporter for a while and gives it back its own state.
struct THiddenProgress {
  // Read by the member initialiser, which runs before the constructor body hides the reporter.
  // Nested uses therefore restore the state each one found, and an early return or an exception
  // restores it too.
  bool was = ProgressClass().Hidden();
  THiddenProgress() { ProgressClass().SetHidden(true); }
  ~THiddenProgress() { ProgressClass().SetHidden(was); }
};

// A text's share of a total, in per cent, without overflow.
int32_t PerCent(int64_t part, int64_t total) { return total > 0 ? static_cast<int32_t>(part * 100 / total) : 0; }

// Starting previous at 0 lets one comparison reject zero, negatives, repeats and descending
// numbers. With last = 5, {1, 3, 5} passes, {1, 3, 3} fails at the second 3 and {2, 6} fails at 6.
// An empty list passes.
bool ValidTextNumbers(const std::vector<int32_t>& numbers, int32_t last) {
  int32_t previous = 0;
  for (int32_t t : numbers) {
    if (t <= previous || t > last) return false;
    previous = t;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries

TKWDBEntry::TKWDBEntry(TCVBaseDataClass* parent, TCVBaseHolder* holder)
    : TCVBaseListObject(parent, holder),
      associates(std::make_unique<TKWDBAssociateList>(holder, dynamic_cast<TKWDBList*>(parent))) {}

// Delegates to the other constructor so that the associates list exists before the record is taken
// over. A null parent is accepted and gives a null holder.
TKWDBEntry::TKWDBEntry(TCVBaseDataClass* parent, TKWDB_entry_rec d)
    : TKWDBEntry(parent, parent ? parent->Holder() : nullptr) {
  data = std::move(d);
}

TKWDBEntry::~TKWDBEntry() = default;

// Null when the entry has no parent or its parent is another kind of list, so callers test the
// result before using it.
TKWDBList* TKWDBEntry::Database() const { return dynamic_cast<TKWDBList*>(Parent()); }

void TKWDBEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  data = TKWDB_entry_rec();
}

// The value is worked out by the database, which takes the column first and the row second, the
// reverse of the order here.
float TKWDBEntry::GetAValueAsSingle(int32_t row, int32_t column) const {
  TKWDBList* db = Database();
  return db ? db->NumericalValue(column, row) : kNoValue;
}

std::u16string TKWDBEntry::GetAWordAsString(int32_t row, int32_t column) const {
  if (column == TKWDBList::kColWord) return MainWordOnly();
  if (column == TKWDBList::kColSet) return GetCategory();
  return TCVBaseListObject::GetAWordAsString(row, column);
}

void TKWDBEntry::SetAWordAsString(int32_t row, int32_t column, std::u16string_view value) {
  if (column == TKWDBList::kColWord) {
    // The word is held once in the database's word table and entries refer to it by number. An
    // edit here therefore shows in whatever else carries the same number, associates included.
    if (TKWDBList* db = Database()) db->SetBaseWord(data.base_word_entry_number, value);
    return;
  }
  if (column == TKWDBList::kColSet) {
    SetCategoryString(value);
    return;
  }
  TCVBaseListObject::SetAWordAsString(row, column, value);
}

// Points into the database's word vector, so the pointer must not be kept across anything that
// adds to or replaces BaseWords. MainWordOnly returns a copy instead.
const std::u16string* TKWDBEntry::MainWordAsPointer() const {
  TKWDBList* db = Database();
  return db ? db->BaseWordPointer(data.base_word_entry_number) : nullptr;
}

std::u16string TKWDBEntry::MainWordOnly() const {
  const std::u16string* w = MainWordAsPointer();
  return w ? *w : std::u16string();
}

int32_t TKWDBEntry::MainWordLength() const { return static_cast<int32_t>(MainWordOnly().size()); }

// The copy has the same parent but its own associates list, filled item by item, because a
// unique_ptr cannot be shared. Category text and colour are not part of the data record and are
// set separately.
std::unique_ptr<TCVBaseListObject> TKWDBEntry::Clone() {
  auto copy = std::make_unique<TKWDBEntry>(Parent(), data);
  for (int32_t i = 0; i < associates->Count(); ++i) copy->associates->AddAssociate(associates->AssociateData(i));
  copy->SetCategoryString(GetCategory());
  copy->SetCategoryColour(GetCategoryColour());
  return copy;
}

// Fields are read in the order SaveToStream writes them, and the parent's version number decides
// which optional blocks are present. A change to one method needs the same change in the other.
// The new record is built in r and replaces data only when all of it has been read.
bool TKWDBEntry::ReadFromStream(TStream& s) {
  TKWDBList* db = Database();
  const int32_t version = Parent() ? Parent()->GetVersionNumber() : TKWDBList::kListVersion;
  try {
    TKWDB_entry_rec r;
    // A new list, so that reading into an entry already in use does not add to its old associates.
    associates = std::make_unique<TKWDBAssociateList>(Holder(), db);
    if (!s.ReadInt32(r.base_word_entry_number) || !s.ReadInt32(r.n_files) || !s.ReadInt32(r.overall_tokenfreq))
      return false;
    if (!ReadInt32Array(s, r.n_files, r.KWDB_file_numbers_1Based)) return false;
    if (version >= TKWDBList::kRelatedClustersVersion && !r.related_clusters.ReadFromStream(s)) return false;
    if (version >= TKWDBList::kFrequenciesVersion && r.n_files > 0) {
      if (!ReadInt32Array(s, r.n_files, r.KW_freqs_0Based)) return false;
    } else {
      // Streams without frequencies still get one zero per text, which keeps the two arrays
      // parallel. Without this, FileNumbersAndFreqOfARow would return no pairs, since it stops at
      // the shorter array.
      r.KW_freqs_0Based.assign(static_cast<size_t>(r.n_files), 0);
    }
    bool ok = false;
    {
      // The block ends the hiding before the overall percentage is reported below, so reading the
      // associates does not disturb the bar but this entry's own report is shown.
      THiddenProgress hidden;
      ok = associates->ReadFromStream(s);
    }
    if (!ok) return false;
    data = std::move(r);
    if (db) {
      // Each entry adds its clusters to a running total. The list's ReadFromStream sets the total
      // to zero before the entries are read and afterwards uses it to decide whether clusters are
      // shown.
      db->fSettings.Set(S::related_cluster_count,
                        db->fSettings.Get(S::related_cluster_count) + data.related_clusters.Count());
      // The mask lets one entry in 256 update the bar: entries 256, 512 and so on.
      if ((++db->fEntriesStreamed & 0xFF) == 0 && db->Count() > 0)
        ProgressClass().OverallPercent(PerCent(db->fEntriesStreamed, db->Count()));
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool TKWDBEntry::SaveToStream(TStream& s) {
  const int32_t version = Parent() ? Parent()->GetVersionNumber() : TKWDBList::kListVersion;
  try {
    // A negative count is treated as zero here, so the conversion to size_t cannot turn it into an
    // enormous array length.
    const size_t n = static_cast<size_t>(std::max(data.n_files, 0));
    if (!s.WriteInt32(data.base_word_entry_number) || !s.WriteInt32(data.n_files) ||
        !s.WriteInt32(data.overall_tokenfreq) || !WriteInt32Array(s, data.KWDB_file_numbers_1Based, n))
      return false;
    if (version >= TKWDBList::kRelatedClustersVersion && !data.related_clusters.SaveToStream(s)) return false;
    if (version >= TKWDBList::kFrequenciesVersion && n > 0 && !WriteInt32Array(s, data.KW_freqs_0Based, n))
      return false;
    bool ok = false;
    {
      THiddenProgress hidden;
      ok = associates->SaveToStream(s);
    }
    if (TKWDBList* db = Database(); db && (++db->fEntriesStreamed & 0xFF) == 0 && db->Count() > 0)
      ProgressClass().OverallPercent(PerCent(db->fEntriesStreamed, db->Count()));
    return ok;
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// The counting tree

TKWDBTree::TKWDBTree(TKWDBList* AKWDBase) : KWDBlist(AKWDBase) { SetTreeInUnicode(true); }

TKWDBTree::~TKWDBTree() { Clear(); }

// Orders by UTF-16 code units, then puts a seed before a real word with the same text. The two
// compare as different, so a key word that happens to equal a seed gets a node of its own and is
// not lost when the seeds are skipped in Do_In_Order.
int TKWDBTree::Compare(const TKWDB_tree_rec& a, const TKWDB_tree_rec& b) const {
  const int c = a.w.compare(b.w);
  if (c != 0) return c < 0 ? -1 : 1;
  return a.is_seed == b.is_seed ? 0 : (a.is_seed ? -1 : 1);
}

// Adds the tree's current frequency and text number to a word already counted. Only the last text
// number is compared, which is enough because texts are added in rising order; that also keeps the
// numbers ascending, as ValidTextNumbers requires. A word found in text 3 with frequency 4 and
// again in text 3 with 2 has one text with frequency 6; found next in text 5, it gains a second
// text.
void TKWDBTree::Do_Found_Match(TKWDB_tree_rec& item) {
  SetTreeModified(true);
  item.overall_freq += new_one_freq;
  // A word twice in one list counts its text once.
  if (!item.zipfile_nums_1Based.empty() && item.zipfile_nums_1Based.back() == current_KWDB_filenum) {
    item.KW_freqs_0Based.back() += current_KW_freq;
    return;
  }
  ++item.n_text_files;
  item.zipfile_nums_1Based.push_back(current_KWDB_filenum);
  item.KW_freqs_0Based.push_back(current_KW_freq);
}

// Turns one tree node into a database entry, unless it is a seed or occurs in fewer than min_texts
// texts. With min_texts = 2, a word found only in text 5 is dropped and gets no number in the word
// table.
void TKWDBTree::Do_In_Order(TKWDB_tree_rec& item) {
  if (!item.is_seed && KWDBlist && item.n_text_files >= KWDBlist->fSettings.Get(S::min_texts)) {
    TKWDB_entry_rec d;
    // Taken before the word is appended, so it is the index the word is about to have. Words are
    // numbered in the order of the traversal.
    d.base_word_entry_number = static_cast<int32_t>(KWDBlist->BaseWords.size());
    KWDBlist->BaseWords.push_back(std::move(item.w));
    d.n_files = item.n_text_files;
    d.overall_tokenfreq = item.overall_freq;
    d.KWDB_file_numbers_1Based = std::move(item.zipfile_nums_1Based);
    d.KW_freqs_0Based = std::move(item.KW_freqs_0Based);
    KWDBlist->Add(std::make_unique<TKWDBEntry>(KWDBlist, std::move(d)));
  }
  // The node's word and arrays may have been moved out, so it is emptied. The tree can no longer
  // be searched after this, and FinishedTheDatabase frees it straight after the traversal.
  item = TKWDB_tree_rec();
}

// Seeds carry text number 0, which no real text has since numbering starts at 1, and the is_seed
// mark that keeps them out of the finished database.
void TKWDBTree::Seed_Tree() {
  for (std::u16string_view seed : kSeedKeysUnicode) {
    TKWDB_tree_rec r;
    r.w = std::u16string(seed);
    r.is_seed = true;
    r.KW_freqs_0Based = {0};
    r.zipfile_nums_1Based = {0};
    Add_One(std::move(r));
  }
}

// ---------------------------------------------------------------------------------------------
// The database

TKWDBList::TKWDBList(TCVBaseHolder* APatrao, TCVStatsList* AStatsList)
    : TCVBaseLemmaMatchCapableList(APatrao, EntryFactoryOf<TKWDBEntry>(), CurrentSignature(current_tool_var),
                                   kListKWDatabase, kGridKind),
      fStatsFileList(AStatsList) {
  fClumpsList = std::make_unique<TKWDBClumpsList>(APatrao, this);
  fShowingAssociatesList = std::make_unique<TKWDBAssociateList>(APatrao, this);
  fShowingAssociatesList->SetGridHeadings(CopyOfBaseHeadings(kListAssociates));
  GetSettingsFromTEXTBUF();
  TreeList = std::make_unique<TKWDBTree>(this);
  SetSortSettingsToDefault(true);
}

TKWDBList::~TKWDBList() {
  // The tree holds a plain pointer back to this list, so it goes first, while the list is still
  // complete.
  TreeList.reset();
  Clear();
}

std::u16string TKWDBList::BaseWord(int32_t index) const {
  const std::u16string* w = BaseWordPointer(index);
  return w ? *w : std::u16string();
}

// Indexes count from 0. A number outside the table gives null, which BaseWord turns into an empty
// string.
const std::u16string* TKWDBList::BaseWordPointer(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= BaseWords.size()) return nullptr;
  return &BaseWords[static_cast<size_t>(index)];
}

void TKWDBList::SetBaseWord(int32_t index, std::u16string_view word) {
  if (index < 0 || static_cast<size_t>(index) >= BaseWords.size()) return;
  // Stored in the same normalised form that AddToDatabase uses, because IndexOfBaseWord looks for
  // an exact match.
  BaseWords[static_cast<size_t>(index)] = TWordKeyMaker::Normalised(word);
  // Needed because replacing a word leaves the table's size unchanged, and size is all that
  // IndexOfBaseWord compares when deciding whether to rebuild its index.
  InvalidateWordIndex();
  SetModified(kModifiedEdited);
}

int32_t TKWDBList::IndexOfBaseWord(std::u16string_view word) const {
  if (fWordIndex.size() != BaseWords.size()) {
    fWordIndex.clear();
    // Filled from the end so that the lowest index is written last and wins: if a word stands at 4
    // and 9, the result is 4.
    for (size_t i = BaseWords.size(); i-- > 0;) fWordIndex[BaseWords[i]] = static_cast<int32_t>(i);
  }
  const auto it = fWordIndex.find(std::u16string(word));
  return it == fWordIndex.end() ? -1 : it->second;
}

// Loads the current settings over the old ones but keeps three values that belong to this database
// and not to the user's choices: the number of texts, the cluster count and whether clusters are
// shown.
void TKWDBList::GetSettingsFromTEXTBUF() {
  const S old = fSettings;
  fSettings = GetKeywordsDatabaseSettings();
  fSettings.Set(S::kwdb_total_texts, database_total_text_files);
  fSettings.Set(S::related_clusters_shown, old.Get(S::related_clusters_shown));
  fSettings.Set(S::related_cluster_count, old.Get(S::related_cluster_count));
}

int32_t TKWDBList::RejectedFileCount() const {
  return static_cast<int32_t>(
      std::count_if(fComputeKWDBFiles.begin(), fComputeKWDBFiles.end(), [](const auto& f) { return f.fObject == -1; }));
}

bool TKWDBList::BeganTheDatabase() {
  Clear();
  BaseWords.clear();
  InvalidateWordIndex();
  fComputeKWDBFiles.clear();
  if (fStatsFileList) fStatsFileList->Clear();
  ForgetShownAssociates();
  // Must be zero before the settings are fetched, since GetSettingsFromTEXTBUF copies it into
  // them. The cluster values are reset after that call because it carries the old ones over.
  database_total_text_files = 0;
  GetSettingsFromTEXTBUF();
  fSettings.Set(S::related_clusters_shown, false);
  fSettings.Set(S::related_cluster_count, 0);
  // A fresh tree every time: a finished computation has freed the last one.
  TreeList = std::make_unique<TKWDBTree>(this);
  TreeList->Seed_Tree();
  return true;
}

void TKWDBList::CheckSeed(bool /*in_unicode*/) {
  if (!TreeList) TreeList = std::make_unique<TKWDBTree>(this);
  // Discards whatever has been counted so far and leaves only the seeds.
  TreeList->Clear();
  // Words are held as UTF-16 whatever form the documents read were in.
  TreeList->SetTreeInUnicode(true);
  TreeList->Seed_Tree();
}

void TKWDBList::ForgetShownAssociates() {
  fShowingAssociatesList->Clear();
  fShowingAssociatesList->order_in_ParentList = -1;
  fShowingAssociatesList->Base_KWDB_entry_rec = TKWDBAssociateList::TShownRow();
}

// Counts one key-word list as one text of the database. False means there was nothing to work
// with: no statistics or no tree. A list from which no word could be used is recorded as rejected
// and still returns true.
bool TKWDBList::AddToDatabase(TKeyWordList& aList, const std::u16string& aFullFilename) {
  const TCVStatsList& stats = aList.KWStats();
  // A finished database has no tree to add to.
  if (stats.Count() == 0 || !TreeList) return false;
  const TOne_text_stats_rec first = stats.GetFilenameRec(0);
  bool anyAdded = false;
  for (int32_t i = 0; i < aList.Count(); ++i) {
    TKeyWordEntry* e = aList.At(i);
    // Joined entries are left out, and so are negative key words.
    if (!e || aList.GetJoinedElsewhere(i) || e->data.Negative()) continue;
    MyYieldProcess();
    // The total rises only after the loop, so all words of this list share one number. With 4
    // texts held, this list is text 5; if it is rejected, the next list becomes text 5 and the
    // numbering has no gap.
    TreeList->current_KWDB_filenum = database_total_text_files + 1;
    // Do_Found_Match reads these fields and not the new record, so they must be set before
    // Add_One. The record r carries the same values for a word that is not in the tree yet.
    TreeList->new_one_freq = TreeList->current_KW_freq = e->data.Freq();
    TKWDB_tree_rec r;
    r.n_text_files = 1;
    r.overall_freq = e->data.Freq();
    r.KW_freqs_0Based = {e->data.Freq()};
    r.zipfile_nums_1Based = {database_total_text_files + 1};
    // One Unicode form for every word, whatever document it came from.
    r.w = TWordKeyMaker::Normalised(e->data.word);
    if (r.w.empty()) continue;
    TreeList->Add_One(std::move(r));
    anyAdded = true;
  }
  if (anyAdded) {
    // The statistics row and the total must grow together, because text n is taken to be
    // statistics row n - 1 when the database is read or exported.
    if (fStatsFileList) fStatsFileList->AddEntry(first);
    ++database_total_text_files;
  } else {
    AddRejectedFile(aFullFilename);
  }
  return true;
}

// Moves the counted words from the tree into entries, frees the tree so that AddToDatabase refuses
// further lists, and then computes the associates. The order matters: the associates work on the
// finished entries. It returns false, without computing them, when no word met the minimum or
// total_texts is not positive.
bool TKWDBList::FinishedTheDatabase(int32_t total_texts) {
  if (TreeList) {
    TreeList->Traverse([this](TKWDB_tree_rec& r) { TreeList->Do_In_Order(r); });
    TreeList.reset();
  }
  InvalidateWordIndex();
  const bool result = Count() > 0 && total_texts > 0;
  if (result) ComputeAllAssociates(total_texts);
  ProgressClass().ProgressLongMessage(U16(FormatResource(R::CVXKWsInDatabase, Count())));
  return result;
}

TKWDB_entry_rec TKWDBList::KWDBData(int32_t ARow) const {
  const TKWDBEntry* e = At(ARow);
  return e ? e->data : TKWDB_entry_rec();
}

std::vector<TKWDBFileAndFreqRec> TKWDBList::FileNumbersAndFreqOfARow(int32_t aDataRow) const {
  std::vector<TKWDBFileAndFreqRec> out;
  const TKWDBEntry* e = At(aDataRow);
  if (!e) return out;
  const auto& d = e->data;
  // The shortest of the three lengths is used, so a record with uneven arrays cannot be read past
  // its end: 3 texts with 2 frequencies give 2 pairs.
  const size_t n = std::min({static_cast<size_t>(std::max(d.n_files, 0)), d.KWDB_file_numbers_1Based.size(),
                             d.KW_freqs_0Based.size()});
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back({d.KWDB_file_numbers_1Based[i], 0, d.KW_freqs_0Based[i]});
  return out;
}

std::vector<std::u16string> TKWDBList::WordNumbersToStringList(const std::vector<int32_t>& word_numbers) const {
  std::vector<std::u16string> out;
  out.reserve(word_numbers.size());
  // A number outside the table gives an empty string, not a gap, so the result stays parallel to
  // word_numbers.
  for (int32_t n : word_numbers) out.push_back(BaseWord(n));
  return out;
}

// Searches row by row and returns the first match, or -1. The cost grows with the database, which
// matters if it is called inside a loop.
int32_t TKWDBList::RowOfBaseWordNumber(int32_t n) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (const TKWDBEntry* e = At(i); e && e->data.base_word_entry_number == n) return i;
  return -1;
}

int64_t TKWDBList::EntryMinimumStreamSize() const { return static_cast<int64_t>(TKWDB_entry_rec::kHeadSize); }

// ---------------------------------------------------------------------------------------------
// Stream form

bool TKWDBList::SaveToStream(TStream& s) {
  try {
    // Entries look at the list's version number to choose which fields to write, so it has to be
    // raised before any of them is saved.
    RaiseVersionNumber(kListVersion);
    // The total travels inside the settings block, and ReadFromStream takes it from there.
    fSettings.Set(S::kwdb_total_texts, database_total_text_files);
    fEntriesStreamed = 0;
    // The reader expects the parts in this order: a spare byte, the settings, the entries, the
    // statistics and last the word table.
    if (!s.WriteUInt8(0) || !s.WriteExact(fSettings.bytes.data(), fSettings.bytes.size())) return false;
    if (!TCVBaseLemmaMatchCapableList::SaveToStream(s)) return false;
    if (fStatsFileList) {
      if (!fStatsFileList->SaveToStream(s)) return false;
    } else {
      // An empty list keeps the layout the same when there are no statistics. Without it the
      // reader would take the word table for statistics.
      TCVStatsList none(Holder(), Signature());
      if (!none.SaveToStream(s)) return false;
    }
    TMyStreamableStringlist words;
    words.Assign(BaseWords);
    return words.SaveToStream(s);
  } catch (...) {
    return false;
  }
}

bool TKWDBList::ReadFromStream(TStream& s) {
  try {
    uint8_t spare = 0;
    // Read into a local first, so a short stream or a total out of range returns before this
    // list's own settings are replaced.
    S settings;
    if (!s.ReadUInt8(spare) || !s.ReadExact(settings.bytes.data(), settings.bytes.size())) return false;
    const int32_t total = settings.Get(S::kwdb_total_texts);
    if (total < 0 || total > kMaxCount) return false;
    fSettings = settings;
    database_total_text_files = total;
    // The saved count is dropped because each entry adds its own clusters while it is read;
    // keeping it would count them twice.
    fSettings.Set(S::related_cluster_count, 0);
    fEntriesStreamed = 0;
    BaseWords.clear();
    InvalidateWordIndex();
    ForgetShownAssociates();
    if (!TCVBaseLemmaMatchCapableList::ReadFromStream(s)) return false;
    if (!fStatsFileList || !fStatsFileList->ReadFromStream(s)) return false;
    // Comes after the entries, since only then is the cluster count complete.
    fSettings.Set(S::related_clusters_shown, fSettings.Get(S::related_cluster_count) > 0);
    if (Holder()) Holder()->SetUnicode(true);
    TMyStreamableStringlist words;
    if (!words.ReadFromStream(s)) return false;
    BaseWords = words.Lines();
    // Every number the entries carry must point into the word table and the texts.
    const int32_t words_n = static_cast<int32_t>(BaseWords.size());
    // Text n is statistics row n − 1: no number may point past the statistics.
    const int32_t texts_n = fStatsFileList->Count();
    if (database_total_text_files > texts_n) return false;
    // The checks wait until here because the word table comes last in the stream, so the entries
    // are read before it is known which word numbers exist. With 10 words, 9 is the highest number
    // allowed; with 4 texts, 4 is.
    for (int32_t i = 0; i < Count(); ++i) {
      const TKWDBEntry* e = At(i);
      if (!e) return false;
      const auto& d = e->data;
      if (d.base_word_entry_number < 0 || d.base_word_entry_number >= words_n) return false;
      if (!ValidTextNumbers(d.KWDB_file_numbers_1Based, texts_n)) return false;
      for (int32_t a = 0; a < e->associates->Count(); ++a) {
        const TKWDBAssociateEntry* x = e->associates->At(a);
        if (!x || x->data.parent_base_word_entry_number < 0 || x->data.parent_base_word_entry_number >= words_n ||
            !ValidTextNumbers(x->data.linked_file_numbers, texts_n))
          return false;
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Merging

bool TKWDBList::MergeWith(TCVBaseLemmaMatchCapableList& AnotherList) {
  // Merges in two stages: first it maps the other database's texts and words to numbers in this
  // one and prepares the results, then it applies them. On success the other database is left
  // empty.
  auto* another = dynamic_cast<TKWDBList*>(&AnotherList);
  if (!another || another == this || !DonePreMergeChecks(AnotherList)) return false;
  // Another's texts as rows of the merged statistics, found by name: the statistics merge keeps
  // a text both held (or two of the same name) once. A text that cannot be found is dropped (0).
  const int32_t theirTexts = another->fStatsFileList ? another->fStatsFileList->Count() : 0;
  std::vector<int32_t> textMap(static_cast<size_t>(theirTexts), 0);
  for (int32_t k = 0; k < theirTexts && fStatsFileList; ++k) {
    const std::u16string name = another->fStatsFileList->GetFilenameRec(k).filename;
    const int32_t row = fStatsFileList->Find_WordStr(name, kCaseInsensitive);
    // Rows count from 0 and text numbers from 1. If their text 2 is found at row 6 here,
    // textMap[1] becomes 7. Zero is free to mean "dropped" because it is no text's number.
    textMap[static_cast<size_t>(k)] = row >= 0 ? row + 1 : 0;
  }
  const int32_t mergedTexts = fStatsFileList ? fStatsFileList->Count() : database_total_text_files;
  const auto mapped = [&textMap](int32_t k) {
    return k >= 1 && static_cast<size_t>(k) <= textMap.size() ? textMap[static_cast<size_t>(k - 1)] : 0;
  };
  // Texts and frequencies in text order, each text once (its frequencies added).
  const auto ordered = [](std::map<int32_t, int32_t>& byText, TKWDB_entry_rec& d) {
    d.KWDB_file_numbers_1Based.clear();
    d.KW_freqs_0Based.clear();
    int64_t sum = 0;
    for (const auto& [text, freq] : byText) {
      d.KWDB_file_numbers_1Based.push_back(text);
      d.KW_freqs_0Based.push_back(freq);
      // Summed in 64 bits and cut off at the largest Int32, so a very large total does not wrap to
      // a negative number.
      sum += freq;
    }
    d.n_files = static_cast<int32_t>(byText.size());
    d.overall_tokenfreq = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
  };

  // Everything is worked out first, so a stop leaves both databases as they were.
  std::vector<int32_t> wordMap(another->BaseWords.size(), -1);
  std::vector<std::u16string> newWords;
  for (size_t i = 0; i < another->BaseWords.size(); ++i) {
    // Looks for a stop request once in 256 words, which keeps the cost of yielding low.
    if (i % 256 == 0) {
      MyYieldProcess();
      if (GetPanicState() != kRunOn) return false;
    }
    int32_t r = IndexOfBaseWord(another->BaseWords[i]);
    if (r < 0) {
      const auto found = std::find(newWords.begin(), newWords.end(), another->BaseWords[i]);
      // New words are numbered as if already appended. With 100 words here, the third new word has
      // index 2 and becomes 102. For a word not seen before, found is the end of newWords, which
      // is the index it gets when pushed next; the number is computed first because push_back may
      // invalidate found.
      r = static_cast<int32_t>(BaseWords.size() + static_cast<size_t>(found - newWords.begin()));
      if (found == newWords.end()) newWords.push_back(another->BaseWords[i]);
    }
    wordMap[i] = r;
  }
  const auto mappedWord = [&wordMap](int32_t w) {
    return w >= 0 && static_cast<size_t>(w) < wordMap.size() ? wordMap[static_cast<size_t>(w)] : -1;
  };
  // The row that holds each word, or -1 for a word in the table without an entry. If two rows
  // carry the same word, the first one is kept.
  std::vector<int32_t> rowOfWord(BaseWords.size(), -1);
  for (int32_t i = 0; i < Count(); ++i)
    if (const TKWDBEntry* e = At(i); e && e->data.base_word_entry_number >= 0 &&
                                     static_cast<size_t>(e->data.base_word_entry_number) < rowOfWord.size() &&
                                     rowOfWord[static_cast<size_t>(e->data.base_word_entry_number)] < 0)
      rowOfWord[static_cast<size_t>(e->data.base_word_entry_number)] = i;

  struct TJoined {
    int32_t row;
    std::vector<int32_t> texts, freqs;
  };
  std::vector<TJoined> joined;
  std::vector<std::unique_ptr<TKWDBEntry>> moved;
  for (int32_t q = 0; q < another->Count(); ++q) {
    ShowThisPercent(PerCent(q, another->Count()));
    MyYieldProcess();
    if (GetPanicState() != kRunOn) return false;
    const TKWDBEntry* e = another->At(q);
    if (!e) continue;
    const int32_t w = mappedWord(e->data.base_word_entry_number);
    if (w < 0) continue;
    std::vector<int32_t> texts;
    for (int32_t k : e->data.KWDB_file_numbers_1Based) texts.push_back(mapped(k));
    // Words new to this database have numbers beyond rowOfWord, so the size test sends them down
    // the path that makes a new entry.
    const int32_t row = static_cast<size_t>(w) < rowOfWord.size() ? rowOfWord[static_cast<size_t>(w)] : -1;
    if (row >= 0) {
      // Only noted for now. Changing the row here would leave it half merged if a stop came at a
      // later entry.
      joined.push_back({row, std::move(texts), e->data.KW_freqs_0Based});
      continue;
    }
    std::map<int32_t, int32_t> byText;
    for (size_t i = 0; i < texts.size(); ++i)
      if (texts[i] > 0) byText[texts[i]] += i < e->data.KW_freqs_0Based.size() ? e->data.KW_freqs_0Based[i] : 0;
    // None of its texts could be found, so no entry is made. If the word is new it still goes into
    // the table, which keeps the numbers given to later words correct.
    if (byText.empty()) continue;
    TKWDB_entry_rec d;
    d.base_word_entry_number = w;
    ordered(byText, d);
    auto copy = std::make_unique<TKWDBEntry>(this, std::move(d));
    copy->SetCategoryString(e->GetCategory());
    copy->SetCategoryColour(e->GetCategoryColour());
    moved.push_back(std::move(copy));
  }

  // Now the changes, which cannot stop halfway.
  for (TJoined& j : joined) {
    TKWDB_entry_rec& d = At(j.row)->data;
    std::map<int32_t, int32_t> byText;
    for (size_t i = 0; i < d.KWDB_file_numbers_1Based.size(); ++i)
      byText[d.KWDB_file_numbers_1Based[i]] = i < d.KW_freqs_0Based.size() ? d.KW_freqs_0Based[i] : 0;
    // A text this database held already counts once; two of Another's texts that became one
    // row add up.
    std::map<int32_t, int32_t> theirs;
    for (size_t i = 0; i < j.texts.size(); ++i)
      if (j.texts[i] > 0) theirs[j.texts[i]] += i < j.freqs.size() ? j.freqs[i] : 0;
    for (const auto& [text, freq] : theirs) byText.emplace(text, freq);
    ordered(byText, d);
  }
  // Appended in the order they were found, because wordMap and the new entries already use the
  // resulting indexes.
  for (auto& w : newWords) BaseWords.push_back(std::move(w));
  InvalidateWordIndex();
  for (auto& e : moved) {
    e->associates->Clear();
    Add(std::move(e));
  }
  database_total_text_files = mergedTexts;
  fSettings.Set(S::kwdb_total_texts, database_total_text_files);
  SetModified(kModifiedEntries);
  another->Clear();
  another->BaseWords.clear();
  another->InvalidateWordIndex();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Export as text

bool TKWDBList::ExportAsText(const std::string& fname) {
  // Reloads the settings before the export, keeping this database's own text total and cluster
  // values.
  GetSettingsFromTEXTBUF();
  ProgressClass().ClearBarsOnly();
  // Sorts the database itself, not a copy, so the rows stay in this order after the export.
  DoAlphabeticalAscendingSort();
  std::vector<std::u16string> lines;
  lines.push_back(Res16(R::CVTexts));
  const int32_t texts = fStatsFileList ? fStatsFileList->Count() : 0;
  // Counts from 1 so that the number printed beside each file name is the one used in the word
  // lines further down.
  for (int32_t n = 1; n <= texts; ++n) {
    const std::u16string name = fStatsFileList->GetFilenameRec(n - 1).filename;
    lines.push_back(u"\t" + U16(FormatResource(R::CVTextX, " (" + std::to_string(n) + ") " + U8(name))));
  }
  lines.emplace_back();
  lines.push_back(Res16(R::CVKeyWordDatabase));
  lines.push_back(U16(FormatResource(R::CVNmanyWords, static_cast<double>(Count()))));
  for (int32_t n = 1; n <= Count(); ++n)
    lines.push_back(u"\t" + U16(FormatResource(R::CVWordNIs, static_cast<double>(n), WordOf(*At(n - 1)))));
  lines.emplace_back();
  lines.push_back(U16(FormatResource(R::CVNmanyWords, Count())) + u": " + Res16(R::CVTextFile) + u" (" +
                  Res16(R::CVFrequency) + u")");
  // A stop ends the loop but not the export: the lines gathered so far are still written.
  for (int32_t row = 0; row < Count() && GetPanicState() < kStopNow; ++row) {
    MyYieldProcess();
    ProgressClass().OverallPercent(PerCent(row, Count()));
    const TKWDBEntry* e = At(row);
    const std::u16string word = WordOf(*e);
    if ((row & 0xFF) == 0) ProgressClass().ProgressLongMessage(word);
    lines.push_back(word);
    std::u16string pairs = u"\t";
    for (const TKWDBFileAndFreqRec& f : FileNumbersAndFreqOfARow(row)) {
      // The string starts with one tab, so a length above 1 means a pair is already there and a
      // separator is needed. Two texts give a tab, "3 (5)", a tab and "7 (2)".
      if (pairs.size() > 1) pairs += u'\t';
      pairs += U16(std::to_string(f.file_number_1Based) + " (" + std::to_string(f.token_freq) + ")");
    }
    lines.push_back(std::move(pairs));
  }
  std::u16string text;
  for (const std::u16string& line : lines) text += line + u"\r\n";
  return AtomicWriteUTF16Text(fname, text).Ok();
}

}  // namespace corvane
