// One text's statistics record and the statistics-list entry.
#include "foundation/stats_entry.h"

#include <cmath>

#include "foundation/chosen_file_rec.h"
#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"
#include "platform/runtime/juliandates.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"

namespace corvane {
namespace {

using R = TOne_text_stats_rec;

// Moves one text's statistics between memory, a fixed byte layout and a stream, and keeps its file
// name as a bare name plus an index into the owning list's folder table. Reading runs from
// ReadFromStream through ReadRecord to GetShared, with the name read after the record; writing
// runs from SaveToStream through WriteRecord to ToRaw. The list's version picks the layout, so it
// has to be known before entries are read. Full names are put together through the parent list, so
// they follow changes to its folder table.
constexpr size_t kShortStringSize = 256;  // the old short strings: a length byte and 255 characters

// The view is passed by value but writes into the caller's record. A triplet takes 12 bytes:
// sentences at 12 put their mean at 16 and their deviation at 20.
void PutTriplet(TRecordView v, size_t at, const TStatsTriplet& t) {
  v.SetInt32(at, t.count);
  v.SetSingle(at + 4, t.mean);
  v.SetSingle(at + 8, t.std_dev);
}

TStatsTriplet GetTriplet(const TRecordView& v, size_t at) { return {v.Int32(at), v.Single(at + 4), v.Single(at + 8)}; }

// The fields both layouts share: every offset below kOldSize.
void PutShared(TRecordView v, const TOne_text_stats_rec& r) {
  PutTriplet(v, R::kTokensUsedAt, r.tokens_used);
  PutTriplet(v, R::kSentencesAt, r.sentences);
  PutTriplet(v, R::kParagraphsAt, r.paragraphs);
  PutTriplet(v, R::kHeadingsAt, r.headings);
  PutTriplet(v, R::kSectionsAt, r.sections);
  v.SetInt32(R::kTokensAt, r.tokens);
  v.SetInt32(R::kStopListTokensRemovedAt, r.stoplist_tokens_removed);
  v.SetInt32(R::kStopListTypesRemovedAt, r.stoplist_types_removed);
  v.SetInt32(R::kNumbersRemovedAt, r.numbers_removed);
  v.SetInt32(R::kTypesAt, r.types);
  v.SetInt32(R::kSTTRBasisAt, r.sttr_basis);
  v.SetInt32(R::kSumOfRunningWordsUsedAt, r.sum_of_running_words_used);
  v.SetDouble(R::kTextualDateAt, r.textual_date);
  v.SetByte(R::kFileFoundAt, r.file_found);
  v.SetUInt32(R::kTextSizeAt, r.text_size);
  PutTriplet(v, R::kSTTRSegmentsAt, r.sttr);
  // The 51 lengths fill bytes 116 to 319: index 50 lands at 116 + 200 = 316. A longer array would
  // run into the folder index at 324.
  for (size_t i = 0; i < r.word_lengths.size(); ++i) v.SetInt32(R::kWordLengthsAt + 4 * i, r.word_lengths[i]);
  v.SetInt32(R::kFolderIndexAt, r.folder_index);
}

// Mirrors PutShared field for field; a field added to one has to be added to the other.
// Centrality, sentinel and file name keep their defaults and are left to the caller.
TOne_text_stats_rec GetShared(const TRecordView& v) {
  TOne_text_stats_rec r;
  r.tokens_used = GetTriplet(v, R::kTokensUsedAt);
  r.sentences = GetTriplet(v, R::kSentencesAt);
  r.paragraphs = GetTriplet(v, R::kParagraphsAt);
  r.headings = GetTriplet(v, R::kHeadingsAt);
  r.sections = GetTriplet(v, R::kSectionsAt);
  r.tokens = v.Int32(R::kTokensAt);
  r.stoplist_tokens_removed = v.Int32(R::kStopListTokensRemovedAt);
  r.stoplist_types_removed = v.Int32(R::kStopListTypesRemovedAt);
  r.numbers_removed = v.Int32(R::kNumbersRemovedAt);
  r.types = v.Int32(R::kTypesAt);
  r.sttr_basis = v.Int32(R::kSTTRBasisAt);
  r.sum_of_running_words_used = v.Int32(R::kSumOfRunningWordsUsedAt);
  r.textual_date = v.Double(R::kTextualDateAt);
  r.file_found = v.Byte(R::kFileFoundAt);
  r.text_size = v.UInt32(R::kTextSizeAt);
  r.sttr = GetTriplet(v, R::kSTTRSegmentsAt);
  for (size_t i = 0; i < r.word_lengths.size(); ++i) r.word_lengths[i] = v.Int32(R::kWordLengthsAt + 4 * i);
  r.folder_index = v.Int32(R::kFolderIndexAt);
  return r;
}

// A deviation from a sum of squared deviations over count items.
float FinishedSD(int32_t count, float sum) {
  // Written as !(sum > 0) so that a NaN sum also gives 0. Count 5 with sum 40 gives √(40 / 4) ≈
  // 3.16.
  if (count < 2 || !(sum > 0)) return 0;
  return static_cast<float>(std::sqrt(static_cast<double>(sum) / (count - 1)));
}

}  // namespace

// --- The record ---

TOne_text_stats_rec::TRaw TOne_text_stats_rec::ToRaw() const {
  TRaw raw;
  TRecordView v = raw.View();
  PutShared(v, *this);
  v.SetSingle(kCentralityMeanAt, centrality.mean);
  v.SetSingle(kCentralitySDAt, centrality.std_dev);
  v.SetInt32(kSentinelAt, sentinel);
  return raw;
}

TOne_text_stats_rec TOne_text_stats_rec::FromRaw(const TRaw& raw) {
  const TRecordView v = raw.View();
  TOne_text_stats_rec r = GetShared(v);
  r.centrality = {v.Single(kCentralityMeanAt), v.Single(kCentralitySDAt)};
  r.sentinel = v.Int32(kSentinelAt);
  return r;
}

TOne_text_stats_rec OneTextStatsRecFromOld(const TOne_text_stats_rec::TOldRaw& old) {
  TOne_text_stats_rec r = GetShared(old.View());
  r.sentinel = TOne_text_stats_rec::sentinel_const;
  return r;
}

// Run it once per counted text: a second run would take the finished deviations for sums and
// shrink or distort them. The tokens_used triplet is left as it is.
void FinaliseTextStatsSDs(TOne_text_stats_rec& rec) {
  for (TStatsTriplet* t : {&rec.sentences, &rec.paragraphs, &rec.headings, &rec.sections, &rec.sttr})
    t->std_dev = FinishedSD(t->count, t->std_dev);
}

// "a/b/c.txt" gives "a/b" and "c.txt". The view must not point into the strings passed as folder
// or name, since name is overwritten while full is still being read.
void SplitStatsFilename(std::u16string_view full, std::u16string& folder, std::u16string& name) {
  const size_t slash = full.rfind(u'/');
  if (slash == std::u16string_view::npos) {
    folder.clear();
    name = std::u16string(full);
    return;
  }
  name = std::u16string(full.substr(slash + 1));
  size_t end = slash;
  while (end > 0 && full[end - 1] == u'/') --end;  // "a//b" keeps "a"
  // Nothing left before the delimiters means the root: "/c.txt" has its slash at 0 and gives "/",
  // which keeps it apart from a name without a folder.
  folder = end == 0 ? std::u16string(u"/") : std::u16string(full.substr(0, end));
}

std::u16string JoinedStatsFilename(std::u16string_view folder, std::u16string_view name) {
  std::u16string full(folder);
  // An empty folder adds no delimiter, so a bare name does not turn into a path under the root;
  // "/" and "c.txt" join to "/c.txt", not "//c.txt".
  if (!full.empty() && full.back() != u'/') full += u'/';
  full += name;
  return full;
}

// --- The entry ---

TStatsEntry::TStatsEntry(TCVBaseDataClass* list, TCVBaseHolder* holder) : TCVBaseListObject(list, holder) {}

TStatsEntry::TStatsEntry(const TOne_text_stats_rec& d, TCVStatsList* owned, bool clear_folderlist)
    : TCVBaseListObject(owned, owned ? owned->Holder() : nullptr) {
  // Clearing comes before SetDataFormatted, which adds this text's folder; the other way round the
  // new index would point at an emptied table. Entries already in the list lose their folders by
  // it.
  if (owned && clear_folderlist) owned->ClearFolders();
  SetDataFormatted(d);
}

// Null both without a parent and with a parent of another kind, so callers test it before use.
TCVStatsList* TStatsEntry::StatsList() const { return dynamic_cast<TCVStatsList*>(Parent()); }

std::u16string TStatsEntry::Folder() const {
  const TCVStatsList* list = StatsList();
  return list ? list->FolderOf(fdata.folder_index) : std::u16string();
}

std::u16string TStatsEntry::FullFilename() const { return JoinedStatsFilename(Folder(), fdata.filename); }

TOne_text_stats_rec TStatsEntry::DataFormatted() const {
  // Works on a copy, so the entry keeps its bare name. The copied folder index belongs to this
  // entry's list and means nothing in another one.
  TOne_text_stats_rec d = fdata;
  d.filename = FullFilename();
  return d;
}

void TStatsEntry::SetDataFormatted(const TOne_text_stats_rec& d) {
  // The copy brings along d's folder index, which may come from another list; both paths below
  // replace it.
  fdata = d;
  if (fdata.textual_date == 0) fdata.textual_date = JulianNow();
  TCVStatsList* list = StatsList();
  if (list == nullptr) {
    // FolderOf answers "" for -1, so the full name kept in filename gets no folder put before it.
    fdata.folder_index = -1;
    return;
  }
  std::u16string folder;
  SplitStatsFilename(d.filename, folder, fdata.filename);
  fdata.folder_index = list->FolderIndexOf(folder);
}

TChosenFileDetailsFullRec TStatsEntry::DataAsChosenFileRec() const {
  std::u16string folder, name;
  // Joining and splitting again also serves an entry without a list, whose filename still holds
  // the whole path.
  SplitStatsFilename(FullFilename(), folder, name);
  TChosenFileDetailsFullRec r(TChosenFile_BaseRec::NewFile(), U8(folder));
  r.folder_index = -1;
  r.size = fdata.text_size;
  r.textual_date = fdata.textual_date;
  r.wanted = kWantedMet;
  r.jumps.clear();
  r.short_name = U8(name);
  return r;
}

void TStatsEntry::ZeroTheDataRec() {
  TCVBaseListObject::ZeroTheDataRec();
  fdata = TOne_text_stats_rec();
}

std::u16string TStatsEntry::GetAWordAsString(int32_t row, int32_t column) const {
  TCVBaseDataClass* list = Parent();
  if (list == nullptr) return {};
  TGrid_data_rec cell;
  // Takes the text from the cell the grid would draw. A TCVStatsList puts its numeric columns in
  // fValue and leaves the text empty, so those answer "" here.
  list->DrawgridDataRec(column, row, cell, list->GridKind());
  return cell.fText;
}

bool TStatsEntry::WriteRecord(TStream& s, const TOne_text_stats_rec& rec) {
  TOne_text_stats_rec r = rec;
  r.sentinel = TOne_text_stats_rec::sentinel_const;
  return r.ToRaw().WriteTo(s);
}

bool TStatsEntry::ReadRecord(TStream& s, int32_t listVersion, TOne_text_stats_rec& rec) {
  TOne_text_stats_rec r;
  // Everything is read into a local record; rec is assigned only at the end, so a failed read
  // leaves the caller's record untouched.
  if (listVersion >= TCVStatsList::kListVersion) {
    TOne_text_stats_rec::TRaw raw;
    if (!raw.ReadFrom(s)) return false;
    r = TOne_text_stats_rec::FromRaw(raw);
    // The sentinel is always written: a record without it is not where the stream says.
    if (r.sentinel != TOne_text_stats_rec::sentinel_const) return false;
  } else {
    TOne_text_stats_rec::TOldRaw raw;
    if (!raw.ReadFrom(s)) return false;
    r = OneTextStatsRecFromOld(raw);
  }
  // With a basis of 0 the list shows no standardised ratio, as it divides by the basis.
  if (r.sttr_basis == 0) r.sttr_basis = GetWordlistSettings().Get(TWordlist_settings_rec::STTRTokensPerWindow);
  rec = std::move(r);
  return true;
}

bool TStatsEntry::ReadStatsString(TStream& s, int32_t listVersion, uint32_t codePage, std::u16string& text) {
  if (listVersion >= TCVStatsList::kCountedStringsVersion) return ReadAString(s, text);
  std::string bytes;
  if (!ReadShortString(s, bytes, kShortStringSize)) return false;
  // Bytes that do not convert from the code page fail the whole read, and text keeps its old
  // value.
  TResult<std::u16string> converted = ConvertedToString(bytes, codePage);
  if (!converted) return false;
  text = std::move(converted.Value());
  return true;
}

bool TStatsEntry::SaveToStream(TStream& s) {
  fdata.sentinel = TOne_text_stats_rec::sentinel_const;
  // The name goes out as held, without its folder, so the folder table has to be stored with the
  // list for the index to mean something.
  return WriteRecord(s, fdata) && WriteAString(s, fdata.filename);
}

bool TStatsEntry::ReadFromStream(TStream& s) {
  // An entry without a parent is read in the current layout. The code page matters only for names
  // stored as short strings.
  const int32_t version = Parent() ? Parent()->GetVersionNumber() : TCVStatsList::kListVersion;
  const uint32_t codePage = Holder() ? Holder()->CodePage() : 1252;
  TOne_text_stats_rec r;
  std::u16string name;
  // The record must be read before the name that follows it in the stream; when the record fails,
  // the name is not tried.
  if (!ReadRecord(s, version, r) || !ReadStatsString(s, version, codePage, name)) {
    fdata = TOne_text_stats_rec();
    return false;
  }
  r.filename = std::move(name);
  fdata = std::move(r);
  return true;
}

}  // namespace corvane
