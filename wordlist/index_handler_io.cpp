// The index handler: opening and saving the index's four files.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/progress_class.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/fileops.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/yield.h"
#include "platform/settings/recordcalls.h"
#include "wordlist/index_handler.h"

namespace corvane {

namespace {

using S = TWordlist_index_settings_rec;

// The error code form does not throw; a path that cannot be examined counts as not there.
bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Whether the file begins with a valid index header.
bool HasIndexHeader(const std::string& path) {
  TFileReadStream f;
  // A file that cannot be opened gives the same false as one with a wrong header. LoadedTheFiles
  // therefore asks Exists as well, to tell a missing file from a foreign one.
  if (!f.Open(path)) return false;
  TIndexFileHeader h;
  return h.ReadFrom(f) && h.IsValid();
}

// The stored n: -(n + 1) in the current layout.
int32_t StoredCount(int32_t raw) { return raw < 0 ? -(raw + 1) : raw; }

// The temporary files of a save, renamed over the old ones only when every one was written. The
// old files are kept under other names (hard links, else copies) until all are renamed, so that
// a rename failing halfway puts back the ones renamed before it.
struct TSaveSet {
  struct TOne {
    std::string path;
    TAtomicFileStream stream;
    std::string backup;  // "" when there was no old file
  };
  std::vector<std::unique_ptr<TOne>> files;

  // Removes the backups still named here, after a success as well as after a failure. Commit
  // empties the name of a backup that must survive or has been moved back.
  ~TSaveSet() {
    for (const auto& f : files)
      if (!f->backup.empty()) FileOps().Unlink(f->backup);
  }

  // The caller gets a plain pointer to the stream. It stays valid while more files are opened,
  // because the vector holds pointers and not the entries themselves, but it ends with the set.
  // When opening fails nothing is added and the caller's pointer is not changed.
  TStatus Open(const std::string& path, TAtomicFileStream*& stream) {
    auto one = std::make_unique<TOne>();
    one->path = path;
    if (TStatus s = one->stream.Open(path); !s) return s;
    stream = &one->stream;
    files.push_back(std::move(one));
    return {};
  }

  TStatus Commit() {
    // Write failures are looked for in the whole set before any old file is linked, copied or
    // replaced.
    for (const auto& f : files)
      if (f->stream.Failed()) return TStatus::Fail(f->path + " could not be written.");
    namespace fs = std::filesystem;
    for (const auto& f : files) {
      std::error_code ec;
      if (!fs::exists(f->path, ec)) continue;
      // The backup lies beside its file, so putting it back is a rename within one directory.
      const std::string backup = TempNameBeside(f->path) + ".old";
      fs::create_hard_link(f->path, backup, ec);
      // Some file systems have no hard links; a full copy then serves instead.
      if (ec) {
        ec.clear();
        fs::copy_file(f->path, backup, ec);
      }
      if (ec) return TStatus::Fail("The old " + f->path + " cannot be kept while the index is saved: " + ec.message());
      // Set only once the backup exists. An empty name later tells the rollback that there was no
      // old file, so the new one is to be deleted.
      f->backup = backup;
    }
    for (size_t i = 0; i < files.size(); ++i) {
      if (TStatus s = files[i]->stream.Commit(); !s) {
        std::string message = s.Message();
        // If the third of four files fails (i = 2), files 0 and 1 are undone here; files 2 and 3
        // still have their old content.
        for (size_t j = 0; j < i; ++j) {
          TOne& done = *files[j];
          if (done.backup.empty()) {
            FileOps().Unlink(done.path);
          } else if (FileOps().Rename(done.backup, done.path) == 0) {
            // The rename has used up the backup, so the destructor has nothing left to delete.
            done.backup.clear();
          } else {
            // Kept where it is, for the user to put back.
            message += " The old " + done.path + " is kept as " + done.backup + ".";
            // With the name emptied the destructor does not delete what is now the only copy of
            // the old file.
            done.backup.clear();
          }
        }
        return TStatus::Fail(message);
      }
    }
    return {};
  }
};

}  // namespace

// Puts the handler back to the state before reading. A failed read may already have filled the
// trees and opened the streams, and a later try must not add to them.
void TIndexHandler::ForgetLoaded() {
  TokenIndexTree.ClearAndSeed();
  TypeIndexTree.ClearTypes();
  fTokenFileStream.Close();
  fTypeFileStream.Close();
  fDiskTokens = 0;
  fPatchedNext.clear();
  fNewTokens.clear();
  overall_index_types = 0;
  TotalTokensInIndex = 0;
  fTextsInIndex = 0;
  fLastRunningWord = 0;
  // Starts at the highest value because reading takes the minimum over the types it shows.
  least_frequent_entry_showing = INT32_MAX;
  fLoaded = false;
}

// Opens the index once; later calls return at once while it is loaded. Two valid files are read,
// no files at all make a new index unless the mode is read-only, and other combinations fail.
bool TIndexHandler::LoadedTheFiles() {
  fLastError.clear();
  if (!fOk) return Fail(FormatResource(R::CVFailedToReadX, Res(R::CVIndex)) + " The index has no name.");
  if (fLoaded) return true;
  const bool typesExist = Exists(TypesFileName), tokensExist = Exists(TokensFileName);
  const bool typesValid = typesExist && HasIndexHeader(TypesFileName);
  const bool tokensValid = tokensExist && HasIndexHeader(TokensFileName);
  // The types and tokens files are only usable as a pair, so one valid file with a missing or
  // faulty partner is an error, not a new index.
  if (typesValid != tokensValid) return Fail(FormatResource(R::CVXORYNotFoundOrFaulty, TypesFileName, TokensFileName));
  if (!typesValid) {
    // Files of these names without an index header stop the opening; otherwise a later save would
    // write over somebody's other data.
    if (typesExist || tokensExist)
      return Fail(FormatResource(R::CVFailedToReadX, fFilename) + " " + (typesExist ? TypesFileName : TokensFileName) +
                  " is not an index file of this tool.");
    if (fIndexMode == kIndexReadOnly) return Fail(FormatResource(R::CVXORYNotFoundOrFaulty, TypesFileName, TokensFileName));
    // A new index; a statistics file left without its index is replaced when the index is saved.
    fIndexMode = kIndexCreate;
    fLoaded = true;
    return true;
  }
  // An existing index is added to, never replaced.
  if (fIndexMode == kIndexCreate) fIndexMode = kIndexAddTexts;
  ProgressClass().ProgressShortMessage(Res16(R::CVReadingIndex));
  const bool ok = ReadFilesInto();
  ProgressClass().ClearBarsOnly();
  if (!ok) {
    ForgetLoaded();
    return false;
  }
  fLoaded = true;
  // The settings kept in the index become the current ones, but only after the whole read has
  // succeeded.
  SetWordlistIndexSettings(IndexSettings);
  return true;
}

// Reads and checks the files in turn, holding most results in local variables until the end. The
// two trees, the streams and the lowest frequency shown are changed on the way, so the caller must
// call ForgetLoaded when this returns false.
bool TIndexHandler::ReadFilesInto() {
  const std::string failed = FormatResource(R::CVFailedToReadX, fFilename) + " ";
  if (TStatus s = fTokenFileStream.Open(TokensFileName); !s) return Fail(failed + s.Message());
  S stored;
  if (!fTokenFileStream.ReadSettings(stored)) return Fail(failed + TokensFileName + " is cut short.");
  // The current layout stores a count of 5 as -6 and a count of 0 as -1, so a value of zero or
  // more can only come from the older one.
  if (stored.Get(S::StoredN) >= 0) return Fail(failed + TokensFileName + " is an index of an older layout, which cannot be read.");
  TTextsett_rec32 text = stored.TextSettings();
  // Without the saved flag the index has no text settings of its own and takes the current ones; a
  // text limit of zero or less then becomes no limit.
  if (!text.Get(TTextsett_rec32::SavedFlag)) {
    text = GetTextSettings();
    if (text.Get(TTextsett_rec32::MaxTexts) <= 0) text.Set(TTextsett_rec32::MaxTexts, INT32_MAX);
  }
  const S current = GetWordlistIndexSettings();
  // Zero means that the index holds no value for the setting, so the current one is used.
  if (stored.Get(S::MinTypeFrequency) == 0) stored.Set(S::MinTypeFrequency, current.Get(S::MinTypeFrequency));
  if (stored.Get(S::ClusterMinFrequency) == 0) stored.Set(S::ClusterMinFrequency, current.Get(S::ClusterMinFrequency));
  if (stored.Get(S::RelationMinJointFrequency) == 0)
    stored.Set(S::RelationMinJointFrequency, current.Get(S::RelationMinJointFrequency));
  const int32_t tokens = fTokenFileStream.Count();
  const uint32_t lcid = static_cast<uint32_t>(text.Get(TTextsett_rec32::LCID));
  TypeIndexTree.fLCID = TokenIndexTree.fLCID = lcid;

  if (TStatus s = fTypeFileStream.Open(TypesFileName); !s) return Fail(failed + s.Message());
  const int32_t types = fTypeFileStream.Count();
  const bool readOnly = fIndexMode == kIndexReadOnly;
  const int32_t minimum = std::max(1, stored.Get(S::MinTypeFrequency));
  int64_t tokensOfTypes = 0;
  int32_t lastRunningWord = 0;
  TokenIndexTree.fTotal_tokens = 0;
  // Called for the type records as they are read. A failure returned from here makes the whole
  // read fail.
  const auto each = [&](TIndexTypeRec& t) -> TStatus {
    const std::string which = TypesFileName + " is damaged: type " + std::to_string(t.word_type_num);
    // A type occurs at least once in each text it is counted for, so it cannot have more texts
    // than tokens.
    if (t.freq <= 0 || t.n_texts <= 0 || t.n_texts > t.freq) return TStatus::Fail(which + " has no tokens.");
    if (t.first_token_place < 0 || t.last_token_place < t.first_token_place || t.last_token_place >= tokens)
      return TStatus::Fail(which + " has tokens outside " + TokensFileName + ".");
    // Both totals are taken before the minimum is applied, so that types left out below still
    // count when the sum is compared with the token file.
    tokensOfTypes += t.freq;
    lastRunningWord = std::max(lastRunningWord, t.last_running_word_count);
    // A read-only index puts its types straight into TypeIndexTree and leaves out the rare ones:
    // with a minimum of 5, a type of 3 tokens is counted but not added. Otherwise the types go
    // into TokenIndexTree, without a minimum, because Save writes from there and would lose what
    // was left out.
    if (readOnly) {
      if (t.freq < minimum) return {};
      least_frequent_entry_showing = std::min(least_frequent_entry_showing, t.freq);
      TypeIndexTree.fTotal_tokens += t.freq;
      TypeIndexTree.Add_One(t);
      return {};
    }
    if (!TokenIndexTree.AddReadType(t)) return TStatus::Fail(TypesFileName + " is damaged: the word of type " +
                                                            std::to_string(t.word_type_num) + " is there twice.");
    return {};
  };
  // The place in the types file where the records stop and the headings and notes begin.
  // SaveReadOnly later copies the records up to this place.
  int64_t recordsEnd = 0;
  if (TStatus s = fTypeFileStream.ReadAllTypes(each, recordsEnd); !s) return Fail(failed + s.Message());
  // Every token is a token of one type.
  if (tokensOfTypes != tokens)
    return Fail(failed + TypesFileName + " and " + TokensFileName + " do not match: the types have " +
                std::to_string(tokensOfTypes) + " tokens, the token file " + std::to_string(tokens) + ".");
  TGridHeaderList headings(kListIndex);
  TMyStreamableStringlist notes;
  if (TStatus s = fTypeFileStream.ReadHeadingsAndNotes(recordsEnd, headings, notes); !s) return Fail(failed + s.Message());
  // The types are in memory now; the token file stays open because its tokens are read when
  // needed.
  fTypeFileStream.Close();
  int32_t texts = 0;
  // Text numbers start at 1 and rise through the file, so the last token's number is the number of
  // texts. An index without tokens has none.
  if (tokens > 0) {
    TTokensFileRec last;
    if (!fTokenFileStream.Read(tokens - 1, last) || last.file_number < 1)
      return Fail(failed + TokensFileName + " is damaged: its last token belongs to no text.");
    texts = last.file_number;
  }
  TIndexSectionStarts markup;
  if (Exists(MarkupFileName))
    if (TStatus s = ReadIndexMarkup(MarkupFileName, markup); !s) return Fail(failed + s.Message());
  // The statistics last: once they are read nothing more can fail.
  if (fStats != nullptr) {
    if (Exists(StatsFileName)) {
      // The statistics list has shown why already.
      if (!fStats->ReadFromFile(StatsFileName)) return Fail(failed + fStats->LastError(), false);
    } else if (fTokenFileStream.SeekPastSettings() > 0) {
      // An older index keeps its statistics after the settings.
      TStream& s = fTokenFileStream.Stream();
      const int64_t at = s.Position();
      // The statistics go into a trial list first, so damaged ones leave the real list as it was.
      // The stream then returns to the same place and they are read again into the real list.
      TCVStatsList trial(nullptr, fStats->Signature());
      if (!trial.ReadFromStream(s) || !s.Seek(at) || !fStats->ReadFromStream(s))
        return Fail(failed + "The statistics after the settings of " + TokensFileName + " are damaged.");
    }
  }
  // Reached only when nothing failed.
  IndexSettings = stored;
  fTextSettings = text;
  fDiskTokens = tokens;
  TotalTokensInIndex = tokens;
  overall_index_types = types;
  fTextsInIndex = texts;
  fLastRunningWord = lastRunningWord;
  fTypeRecordsEnd = recordsEnd;
  fMarkupSectionStarts = std::move(markup);
  Headings = std::move(headings);
  Notes = std::move(notes);
  return true;
}

S TIndexHandler::SettingsToStore() const {
  S s = IndexSettings;
  s.Set(S::SavedMark, std::max(1, s.Get(S::SavedMark)));
  // The cap keeps n + 1 from overflowing. A stored -6 gives 5 and is written as -6 again, so
  // repeated saves do not shift the count.
  const int32_t n = std::min(StoredCount(s.Get(S::StoredN)), INT32_MAX - 1);
  s.Set(S::StoredN, -(n + 1));
  TTextsett_rec32 text = fTextSettings;
  // Tells the next read to use these text settings and not the program's current ones.
  text.Set(TTextsett_rec32::SavedFlag, true);
  s.SetTextSettings(text);
  s.Set(S::IndexInUTF16, 1);
  return s;
}

// An index in read-only mode gets new headings, notes, statistics and markup only. Otherwise the
// types are copied into TypeIndexTree, the files are written under temporary names and put in
// place together, and the handler goes on in read-only mode with the saved index.
bool TIndexHandler::Save(const TMyStreamableStringlist& notes, const TGridHeaderList& headings) {
  fLastError.clear();
  const std::string failed = FormatResource(R::CVFailedToSaveX, Res(R::CVIndex)) + " ";
  if (!fOk || !fLoaded) return Fail(failed + "The index " + fFilename + " is not open.");
  ProgressClass().ProgressShortMessage(Res16(R::CVSaving));
  if (fIndexMode == kIndexReadOnly) {
    if (!SaveReadOnly(notes, headings)) return false;
    ProgressClass().ProgressShortMessage(Res16(R::CVDone));
    return true;
  }
  TypeIndexTree.ClearTypes();
  TokenIndexTree.CopyTypesInto(TypeIndexTree);
  dud_seeds = TokenIndexTree.DudSeeds;
  // Up to the commit only TypeIndexTree has been refilled. Emptying it keeps the types, new tokens
  // and changed links as they were, so the save can be tried again.
  const auto undo = [this](const std::string& why) {
    TypeIndexTree.ClearTypes();
    return Fail(why);
  };
  // Type numbers were given out up to overall_index_types; a different number of types in the tree
  // would leave tokens pointing at no type or at a wrong one.
  if (TypeIndexTree.Count() != overall_index_types)
    return undo(failed + "The index holds " + std::to_string(TypeIndexTree.Count()) + " types but numbered " +
                std::to_string(overall_index_types) + ".");
  TSaveSet set;
  TAtomicFileStream *types = nullptr, *tokens = nullptr, *stats = nullptr, *markup = nullptr;
  // Without a statistics list of its own the index keeps the ".stats" it has.
  const std::pair<const std::string*, TAtomicFileStream**> opened[] = {
      {&TypesFileName, &types}, {&TokensFileName, &tokens}, {&MarkupFileName, &markup}, {&StatsFileName, &stats}};
  for (const auto& [path, stream] : opened)
    if (stream != &stats || fStats != nullptr)
      if (TStatus s = set.Open(*path, *stream); !s) return undo(failed + s.Message());
  if (TStatus s = TTypeFileStream::Write(*types, TypeIndexTree, headings, notes); !s) return undo(failed + s.Message());
  const int32_t count = TokenCount();
  // The header holds the final count, so it covers the tokens of the file and the new ones before
  // either is written.
  bool ok = TTokenFileStream::WriteHeader(*tokens, count);
  // The tokens of the file, with the links changed since, then the new ones.
  std::vector<TTokensFileRec> block;
  for (int32_t first = 0; ok && first < fDiskTokens; first += 4096) {
    block.clear();
    // Changed links are kept by place in the whole index: in the block starting at 4096, the token
    // at k = 10 is looked up as 4106.
    const int32_t n = std::min(4096, fDiskTokens - first);
    ok = fTokenFileStream.ReadRange(first, n, block);
    for (int32_t k = 0; ok && k < n; ++k)
      if (const auto it = fPatchedNext.find(first + k); it != fPatchedNext.end())
        block[static_cast<size_t>(k)].next_known_token = it->second;
    ok = ok && TTokenFileStream::WriteTokens(*tokens, block);
    ProgressClass().OverallPercent(static_cast<int32_t>(int64_t{first} * 100 / std::max(1, count)));
  }
  // The settings must follow the last token, where reading looks for them.
  ok = ok && TTokenFileStream::WriteTokens(*tokens, fNewTokens) && SettingsToStore().WriteTo(*tokens);
  if (!ok) return undo(failed + TokensFileName + " could not be written.");
  if (fStats != nullptr &&
      (!MakeCheckSignature(current_tool_var, kListStatistics, 0, 0, 0).WriteTo(*stats) || !fStats->SaveToStream(*stats)))
    return undo(failed + StatsFileName + " could not be written.");
  if (!WriteIndexMarkup(*markup, fMarkupSectionStarts)) return undo(failed + MarkupFileName + " could not be written.");
  if (TStatus s = set.Commit(); !s) return undo(failed + s.Message());
  // The index as saved, read from now on.
  TokenIndexTree.ClearAndSeed();
  // These tokens and links are in the file now. Left here, the tokens would be counted a second
  // time after those of the file.
  fNewTokens.clear();
  fPatchedNext.clear();
  // Cleared before the reopening, so that a failure does not leave a count for a file that cannot
  // be read. The index is saved by then; fOk only stops further use of this handler.
  fDiskTokens = 0;
  if (TStatus s = fTokenFileStream.Open(TokensFileName); !s) {
    fOk = false;
    return Fail(FormatResource(R::CVFailedToReadX, TokensFileName) + " " + s.Message());
  }
  fDiskTokens = fTokenFileStream.Count();
  // Works out where the type records end without reading the file back: the header, four bytes per
  // type, then for each record its fixed part, four bytes and two per UTF-16 unit. A word of 5
  // units adds kSize + 14. This must agree with what TTypeFileStream::Write puts out.
  int64_t end = TIndexFileHeader::kSize + int64_t{4} * overall_index_types;
  TypeIndexTree.Traverse([&end](TIndexTypeRec& t) { end += TIndexTypeRec::kSize + 4 + 2 * static_cast<int64_t>(t.w.size()); });
  fTypeRecordsEnd = end;
  fIndexMode = kIndexReadOnly;
  Notes = notes;
  Headings = headings;
  ProgressClass().ProgressShortMessage(Res16(R::CVDone));
  return true;
}

// Copies the type records from the old file as they are, because TypeIndexTree may lack the types
// below the minimum. The tokens file is not touched.
bool TIndexHandler::SaveReadOnly(const TMyStreamableStringlist& notes, const TGridHeaderList& headings) {
  const std::string failed = FormatResource(R::CVFailedToSaveX, Res(R::CVIndex)) + " ";
  if (TStatus s = fTypeFileStream.Open(TypesFileName); !s) return Fail(failed + s.Message());
  // fTypeRecordsEnd was worked out for the file as read; with another number of types it could cut
  // a record in two.
  if (fTypeFileStream.Count() != overall_index_types) {
    fTypeFileStream.Close();
    return Fail(failed + TypesFileName + " has changed since it was read.");
  }
  TSaveSet set;
  TAtomicFileStream *types = nullptr, *stats = nullptr, *markup = nullptr;
  bool ok = set.Open(TypesFileName, types).Ok() && set.Open(MarkupFileName, markup).Ok() &&
            (fStats == nullptr || set.Open(StatsFileName, stats).Ok());
  ok = ok && fTypeFileStream.CopyRecordsTo(*types, fTypeRecordsEnd) &&
       TTypeFileStream::WriteHeadingsAndNotes(*types, headings, notes);
  // Closed whether or not the copying worked, and before the commit renames the new file over this
  // one.
  fTypeFileStream.Close();
  ok = ok && (fStats == nullptr || (MakeCheckSignature(current_tool_var, kListStatistics, 0, 0, 0).WriteTo(*stats) &&
                                    fStats->SaveToStream(*stats)));
  ok = ok && WriteIndexMarkup(*markup, fMarkupSectionStarts);
  if (!ok) return Fail(failed + "The files of " + fFilename + " could not be written.");
  if (TStatus s = set.Commit(); !s) return Fail(failed + s.Message());
  // Taken over only after the commit, so that memory and files agree when a save fails.
  Notes = notes;
  Headings = headings;
  return true;
}

// The new notes are added to those the index has, and the whole list is saved. The progress bars
// are cleared after a failure too.
bool TIndexHandler::ProcessAfterWordHandling(const std::vector<std::u16string>& notes) {
  if (fIndexMode == kIndexAddTexts && fAddedTexts) Notes.Add(Res16(R::CVAddingToIndex));
  for (const std::u16string& n : notes) Notes.Add(n);
  const bool ok = Save(Notes, Headings);
  ProgressClass().ClearBarsOnly();
  return ok;
}

}  // namespace corvane
