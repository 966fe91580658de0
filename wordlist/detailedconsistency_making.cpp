// Making a detailed-consistency list: the chosen word-list files (and the word lists inside zip
// archives) read one by one and merged by word in a counting tree; the detailed-consistency
// settings of the shared settings.
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "foundation/chosen_zip.h"
#include "platform/runtime/fileheader.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/streams.h"
#include "platform/runtime/strutils.h"
#include "platform/runtime/ustring.h"
#include "platform/runtime/yield.h"
#include "platform/settings/settings.h"
#include "platform/stats/keyness.h"
#include "platform/stats/shares.h"
#include "wordlist/detailedconsistency_tree.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSettingsKey = "detailed-consistency-settings";
constexpr int64_t kMaxMemberBytes = int64_t{1} << 30;
constexpr int32_t kRowsPerProgress = 1024;
constexpr size_t kDescriptionChars = 200;

TDetConsistSettings DefaultDetailedConsistencySettings() {
  TDetConsistSettings s;
  s.SetMinTotalFreq(1);
  s.SetMinTexts(1);
  return s;
}

bool IsFile(const std::string& name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(name, ec);
}

// Languages agree when their LCIDs share the primary language (the low ten bits).
bool SamePrimaryLanguage(uint32_t a, uint32_t b) { return (a & 0x3FF) == (b & 0x3FF); }

// "ddmmhhnn" of the present time.
std::string DayMonthHourMinute() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  char buf[16];
  std::strftime(buf, sizeof buf, "%d%m%H%M", &t);
  return buf;
}

// One word list found among the chosen files: a file, or a member of a zip archive.
struct TChosenList {
  std::string fName;     // what the messages call it
  std::string fArchive;  // the archive, for a member
  int32_t fEntry = 0;    // the member's entry (1-based); 0 for a file
  std::string fShortName;
  bool fExists = true;
};

// The chosen files' lists in order; the members of an archive sorted by name, empty ones left
// out. An archive that cannot be listed is left out with its reason (ahead of the others).
std::vector<TChosenList> ChosenLists(const std::vector<std::string>& files,
                                     std::vector<TConsistencySkippedFile>& skipped) {
  std::vector<TChosenList> lists;
  for (const std::string& f : files) {
    // A file that is missing is named when its turn comes.
    if (!IsFile(f) || !IsAZipFile(f)) {
      lists.push_back({f, {}, 0, fs::path(f).filename().string(), IsFile(f)});
      continue;
    }
    TResult<std::vector<TZipMember>> members = ListZipMembers(f);
    if (!members) {
      skipped.push_back({f, members.Message()});
      continue;
    }
    std::vector<TZipMember>& m = members.Value();
    std::stable_sort(m.begin(), m.end(), [](const TZipMember& a, const TZipMember& b) { return a.name < b.name; });
    for (const TZipMember& z : m) {
      if (z.size <= 0) continue;
      std::string shortName = SafeZipMemberBaseName(z.name);
      if (shortName.empty()) shortName = "entry_" + std::to_string(z.entry);
      lists.push_back({f + "/" + z.name, f, z.entry, shortName, true});
    }
  }
  return lists;
}

std::string NameWithoutExtension(const std::string& name) { return fs::path(name).stem().string(); }

// The files named as the notes describe them: their names, at most about 200 characters.
std::u16string ChosenFilesDescription(const std::vector<std::string>& files) {
  std::u16string text;
  for (const std::string& f : files) {
    if (text.size() >= kDescriptionChars) {
      text += u", ...";
      break;
    }
    AddToListWithSeparatorIfNeeded(text, U16(fs::path(f).filename().string()), u", ");
  }
  return text;
}

}  // namespace

TDetConsistSettings GetDetailedConsistencySettings() {
  const std::optional<TSettingsBytes> v = SharedSettingsStore().Get(kSettingsKey);
  if (!v || v->size() != TDetConsistSettings::kStoredSize) return DefaultDetailedConsistencySettings();
  TDetConsistSettings s;
  std::copy(v->begin(), v->end(), s.fixed.bytes.begin());
  return s;
}

void SetDetailedConsistencySettings(const TDetConsistSettings& settings) {
  TDetConsistSettings s = settings;
  s.SetNTexts(0);
  if (TStatus st = SharedSettingsStore().Set(kSettingsKey, s.fixed.bytes); !st) ReportSettingsMessage(st.Message());
}

namespace {

// What a run keeps besides the tree and the new lists.
struct TConsistencyRun {
  int32_t listsCounted = 0;
  int32_t listsDone = 0;
  bool reliable = true;  // the numbers of texts can be summed over the lists
  bool first = true;
  uint32_t firstLCID = 0;
  bool caseSensitive = false;
  TTextsett_rec32 textSettings;
  std::set<std::u16string> textNames;  // the texts of the lists taken so far
  std::vector<std::u16string> columnNames;  // the lists' names without extension
  std::vector<int32_t> runningWords;
};

}  // namespace

bool T_WholeWordlistHolder::MakeDetailedConsistencyList(const std::vector<std::string>& files) {
  return MakeDetailedConsistencyList(files, GetDetailedConsistencySettings());
}

bool T_WholeWordlistHolder::MakeDetailedConsistencyList(const std::vector<std::string>& files,
                                                        const TDetConsistSettings& settings) {
  struct TBusy {
    TBusy() { Global_Busy_Dont_Show_Data = true; }
    ~TBusy() { Global_Busy_Dont_Show_Data = false; }
  } busy;
  Global_FailureMessage.Clear();
  StartTiming();
  SetPanicState(kRunOn);
  ConsistencySkippedFiles.clear();
  dud_source_Files.Clear();

  TConsistencyRun run;
  run.caseSensitive = WordlistSettings.Get(TWordlist_settings_rec::CaseSensitive) != 0;
  run.textSettings = ftextsettings;
  const std::vector<TChosenList> lists = ChosenLists(files, ConsistencySkippedFiles);
  run.listsCounted =
      static_cast<int32_t>(std::count_if(lists.begin(), lists.end(), [](const TChosenList& c) { return c.fExists; }));
  if (const auto first = std::find_if(lists.begin(), lists.end(), [](const TChosenList& c) { return c.fExists; });
      first != lists.end()) {
    const TChosenList& c = *first;
    const fs::path at = fs::path(c.fArchive.empty() ? c.fName : c.fArchive).parent_path();
    const std::string folder = at.empty() ? std::string() : (at / "").string();
    SuggestedFilename = folder + std::string(Res(R::CVConsistency)) + "_(" + std::to_string(run.listsCounted) + "_" +
                        std::string(Res(R::CVFiles)) + ")_" + DayMonthHourMinute();
  }

  // The new lists replace the document's only when a list was taken.
  auto list = std::make_unique<TDetailedConsistencyList>(this, CurrentSignature(kToolWordList));
  auto stats = std::make_unique<TCVStatsList>(this, CurrentSignature(kToolWordList));
  TDetailedConsistencyTree tree(*list);

  auto skip = [this](const TChosenList& c, std::string reason) {
    ConsistencySkippedFiles.push_back({c.fName, std::move(reason)});
  };
  for (const TChosenList& c : lists) {
    if (GetPanicState() != kRunOn) break;
    MyYieldProcess();
    if (GetPanicState() >= kStopNow) break;
    // The list's bytes: the file itself, or the member read into memory.
    std::unique_ptr<TStream> stream;
    if (!c.fExists) {
      skip(c, "It does not exist.");
      continue;
    }
    if (c.fEntry == 0) {
      auto f = std::make_unique<TFileReadStream>();
      if (TStatus st = f->Open(c.fName); !st) {
        skip(c, st.Message());
        continue;
      }
      stream = std::move(f);
    } else {
      TResult<std::vector<uint8_t>> bytes = ReadZipEntry(c.fArchive, c.fEntry, kMaxMemberBytes);
      if (!bytes) {
        skip(c, bytes.Message());
        continue;
      }
      stream = std::make_unique<TMemoryStream>(std::move(bytes.Value()));
    }
    TCheckSignature header;
    if (!ReadCheckSignature(*stream, header)) {
      skip(c, "It is shorter than the header of a results file.");
      continue;
    }
    if (!IsACorvane32BitFileForTool(header, kToolWordList) || DiskFileType(header) != kListWordList) {
      skip(c, "It is not a word list.");
      continue;
    }
    // A new document resets the stop state; the run's must survive it.
    const uint8_t stop = GetPanicState();
    auto doc = std::make_unique<T_WholeWordlistHolder>(kListWordList, TextTranslateTagHandler, TextTagHandler);
    SetPanicState(stop);
    doc->fCheck = header;
    bool read = false;
    try {
      read = doc->ReadWholeFromStream(*stream);
    } catch (...) {
      read = false;
    }
    TCVWordList* words = read && doc->MainFile.ListType() == kListWordList ? doc->GetWordList(kListWordList) : nullptr;
    if (words == nullptr || !doc->fStats) {
      skip(c, "It is damaged or truncated.");
      continue;
    }
    const auto lcid = static_cast<uint32_t>(doc->TextSettings().Get(TTextsett_rec32::LCID));
    if (run.first) {
      run.firstLCID = lcid;
      run.textSettings = doc->TextSettings();
    } else if (!SamePrimaryLanguage(run.firstLCID, lcid)) {
      dud_source_Files.Add(c.fName);
      skip(c, "Its language is not that of the first list.");
      continue;
    }
    if (!doc->Unicode()) doc->SetUnicode(true);

    // The numbers of texts add up only while no text is in two lists.
    for (int32_t i = 0; i < doc->fStats->Count(); ++i) {
      const std::u16string name = doc->fStats->GetFilenameRec(i).filename;
      if (!name.empty() && !run.textNames.insert(name).second) run.reliable = false;
    }

    ProgressClass().ProgressLongMessage(U16(c.fName));
    if (run.listsCounted > 0) ProgressClass().OverallPercent(run.listsDone * 100 / run.listsCounted);
    const auto column = static_cast<int32_t>(run.columnNames.size());
    const uint32_t capitalising = static_cast<uint32_t>(run.textSettings.Get(TTextsett_rec32::LCID));
    const bool oneText = words->BasedOnOneTextFile();
    const int32_t rows = words->Count();
    for (int32_t i = 0; i < rows; ++i) {
      if (i % kRowsPerProgress == 0) {
        ProgressClass().ThisPercent(static_cast<int32_t>(int64_t{i} * 100 / rows));
        MyYieldProcess();
      }
      const TWordlistEntry* e = words->At(i);
      // Rows deleted or joined under a head are no words of the list (a joined row's frequency
      // counts with its head).
      if (e == nullptr || words->GetDeleted(i)) continue;
      const int64_t joined = e->TotalJoinedDatum();
      const int64_t nFiles = run.reliable && (!e->HasJoined() || oneText) ? NFilesCorrected(e->data.fNTexts, oneText)
                                                                          : kDCUnknownTextsMark;
      tree.AddRow(column, run.caseSensitive ? e->data.fWord : corvane::Capitalised(capitalising, e->data.fWord),
                  words->CorrectFreq(i, true), nFiles, joined);
    }
    run.columnNames.push_back(U16(NameWithoutExtension(c.fShortName)));
    int64_t running = doc->fStats->Overall_stats.tokens;
    if (running <= 0) running = words->ComputedCurrentTokens();
    run.runningWords.push_back(static_cast<int32_t>(std::clamp<int64_t>(running, 0, INT32_MAX)));
    stats->MergeWith(*doc->fStats, 0, WordlistSettings.Get(TWordlist_settings_rec::STTRTokensPerWindow),
                     doc->WordlistSettings.Get(TWordlist_settings_rec::STTRTokensPerWindow));
    run.first = false;
    ++run.listsDone;
  }
  ProgressClass().ThisPercent(0);

  const auto texts = static_cast<int32_t>(run.columnNames.size());
  if (texts == 0) {
    std::string why = "No word list could be read";
    if (!ConsistencySkippedFiles.empty())
      why += ": " + ConsistencySkippedFiles.front().fName + ": " + ConsistencySkippedFiles.front().fReason;
    Global_FailureMessage = why;
    Failed(why);
    return false;
  }

  // The rows, then every pair of texts with its shared types and Dice coefficient.
  list->DetConsistSettings = settings;
  list->SetNTexts(texts);
  list->fTextNames = run.columnNames;
  list->DetConsistSettings.running_words = run.runningWords;
  const std::vector<int32_t> types =
      tree.BuildRows(texts, std::max(settings.MinTotalFreq(), 0), std::max(settings.MinTexts(), 0));
  TDetailedConsistencyRelationsList& relations = list->Relations();
  for (int32_t i = 0; i < texts; ++i)
    for (int32_t j = i + 1; j < texts; ++j) {
      TDetailedConsistencyRelationsEntry* e =
          relations.At(TDetailedConsistencyRelationsList::TriangularIndex(i, j, texts));
      if (e == nullptr) continue;
      TInterFileRelation& r = e->dcr_data;
      r.file1_name = run.columnNames[static_cast<size_t>(i)];
      r.file2_name = run.columnNames[static_cast<size_t>(j)];
      r.file1_Total = types[static_cast<size_t>(i)];
      r.file2_total = types[static_cast<size_t>(j)];
      r.relation = Dice_Coefficient(r.word_type_matches, r.file1_Total, r.file2_total);
    }
  list->FinalUpdate(texts);
  list->fNTextsChecked = run.reliable;

  fDetailedConsistencyList = std::move(list);
  fStats = std::move(stats);
  fKeywordsList->SetDocumentStats(fStats.get());
  ReRegisterLists();
  SetTextSettings(run.textSettings);
  SetCVBaseListsLCIDToTextSettingsLCID();
  SetUnicode(true);
  MainFile.SetListType(kListDetailedConsistency);
  SetAllGridHeadings();

  StopTiming(kListDetailedConsistency);
  StartStandardNotes(0, kListDetailedConsistency, Res16(R::CVDetailedConsistencyList),
                     U16(FormatResource(R::CVBasedOnStr, ChosenFilesDescription(files))));
  AddATimingNote(kListDetailedConsistency);
  for (const TConsistencySkippedFile& f : ConsistencySkippedFiles)
    fNotes.Add(u"\t" + U16(FormatResource(R::CVFailedToReadX, f.fName) + " " + f.fReason));

  TDetailedConsistencyList& dc = *fDetailedConsistencyList;
  dc.DoASort(1, 0, dc.Count() - 1);
  if (Using_Lemmalist) dc.CheckLemmas(false);
  if (Using_Stoplist) dc.CheckStops();
  fStats->SetStopListInfo(dc.stoplist_types, dc.stoplist_tokens, dc.stoplist_wordlengths);
  MarkListsUnmodified(false, false);
  fDetailedConsistencyList->SetModified(kModifiedEntries);
  return true;
}

}  // namespace corvane
