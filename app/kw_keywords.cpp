// corvane-kw keywords: the key words of study word lists against a reference word list, with the
// settings of the store overridden by options for this run only; the grid goes to standard output.
#include "app/kw_keywords.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/progress_class.h"
#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/globals.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingsstore.h"

namespace corvane {
namespace {

using K = CV_keywords_settings_type32;

// The user's store seen through a layer of this process: reads fall through, writes stay here,
// so options and the run's own bookkeeping never change the user's settings.
class TOverlaySettingsStore : public TSettingsStore {
public:
  // Computes key words and key-word databases from the command line, and prints key-words files
  // that exist already. Both computing commands first bind the process to a layer over the user's
  // settings store, read the stored settings through it, apply the options and write the result
  // back into the layer. The document then computes without being handed those settings, so the
  // layer is what carries the options to it. Grids go to standard output as tabbed lines, messages
  // to the error stream.
  explicit TOverlaySettingsStore(std::shared_ptr<TSettingsStore> base) : fBase(std::move(base)) {}

  std::optional<TSettingsBytes> Get(std::string_view key) override {
    std::lock_guard<std::mutex> lock(fMutex);
    return GetLocked(key);
  }
  // The lock is held from the read to the write, so two updates of one key cannot lose each
  // other's change. The change function must not call back into this store, because the mutex is
  // not recursive and the call would deadlock.
  TStatus Update(std::string_view key, const TChange& change) override {
    if (!ValidKey(key)) return TStatus::Fail("invalid settings key");
    std::lock_guard<std::mutex> lock(fMutex);
    std::optional<TSettingsBytes> value = GetLocked(key);
    // The function sees the current value, or nothing, and edits it in place. Leaving it empty
    // deletes the key.
    change(value);
    // An emptied value is stored too, not erased from the map: if the base holds the key, erasing
    // the entry would let the base value show again.
    fLocal[std::string(key)] = std::move(value);
    return TStatus();
  }
  // The base must stay as it is, so clearing hides its keys: with a and b in the base and c
  // written here, c is dropped and a and b get empty entries, after which Keys() answers nothing.
  TStatus Clear() override {
    std::lock_guard<std::mutex> lock(fMutex);
    fLocal.clear();
    for (const std::string& k : fBase->Keys()) fLocal[k] = std::nullopt;
    return TStatus();
  }
  // Base keys go in first and the layer's entries overwrite them. With a and b in the base, b
  // deleted here and c added, the answer is a and c. The map also gives sorted keys without
  // duplicates.
  std::vector<std::string> Keys() override {
    std::lock_guard<std::mutex> lock(fMutex);
    std::map<std::string, bool> keys;
    for (const std::string& k : fBase->Keys()) keys[k] = true;
    for (const auto& [k, v] : fLocal) keys[k] = v.has_value();
    std::vector<std::string> out;
    for (const auto& [k, present] : keys)
      if (present) out.push_back(k);
    return out;
  }

private:
  // The caller must hold fMutex. An entry in the layer settles the matter even when it is empty,
  // since that means deleted; only a key with no entry is asked of the base.
  std::optional<TSettingsBytes> GetLocked(std::string_view key) {
    const auto it = fLocal.find(std::string(key));
    if (it != fLocal.end()) return it->second;
    return fBase->Get(key);
  }

  std::shared_ptr<TSettingsStore> fBase;
  // A key is in one of three states: no entry means the base decides, an empty entry means deleted
  // in this process, and a value replaces that of the base.
  std::map<std::string, std::optional<TSettingsBytes>> fLocal;
  std::mutex fMutex;
};

void KeywordsUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw keywords --reference REF.lst [options] STUDY.lst|STUDY.zip...\n"
               "  computes the key words of each study word list against the reference word list and\n"
               "  prints the key-word grid as tab-separated text (headings, then one row per key word)\n"
               "options (each overrides the stored key-words settings for this run):\n"
               "  --min-frequency N      least study frequency (1 to 32767)\n"
               "  --max-p P              largest p value (above 0, at most 1)\n"
               "  --max-wanted N         most key words kept (at least 1)\n"
               "  --min-log-ratio X      least log ratio of positive key words\n"
               "  --min-bic X            least BIC score of positive key words\n"
               "  --min-texts-percent X  least share of the study texts a word occurs in (0 to 100)\n"
               "  --exclude-negatives    leave negative key words out\n"
               "  --texts-not-tokens     compare numbers of texts, not running words\n"
               "  --batch DIR            save each study list's key words as DIR/NAME.kws\n"
               "  -o FILE.kws            save the key-words document (of the last study list)\n");
}

// Both ends of the range are allowed unless lowOpen shuts out the lower one: for --max-p, "1"
// passes and "0" does not. The value is written only on success.
bool ParseReal(const char* text, double low, double high, bool lowOpen, double& value) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an older error would
  // otherwise make a good number fail.
  errno = 0;
  const double v = std::strtod(text, &end);
  // strtod also accepts "nan" and "inf". The test for finite values has to come before the range
  // test, because every comparison with a NaN is false and it would slip through.
  if (end == text || *end != 0 || errno != 0 || !std::isfinite(v)) return false;
  if (v > high || v < low || (lowOpen && v == low)) return false;
  value = v;
  return true;
}

void PrintLines(const std::vector<std::u16string>& lines) {
  for (const std::u16string& line : lines) std::printf("%s\n", U8(line).c_str());
}

// Binds the process to the user's store behind a layer of its own.
void BindOverlaidSettings() {
  // The first binding makes the user's store available, so that the next line has something to
  // wrap.
  SetupShareboxSharing(kToolKeyWords);
  auto overlay = std::make_shared<TOverlaySettingsStore>(SharedSettingsStorePtr());
  // The layer has to be in place before the second binding below. Both computing commands come
  // through here on ordinary runs, whatever the name of the call suggests.
  SetSettingsStoreForTests(overlay);
  // Lets go of the first binding, so that the call after it binds afresh, this time to the layer.
  UnbindSharedSettings();
  SetupShareboxSharing(kToolKeyWords);
}

// The events are empty and the pointers null because a command has no window to answer them. The
// caller owns the document; listType says which kind of list it is made for.
std::unique_ptr<T_WholeKeywordsHolder> NewKeyWordsDocument(int32_t listType) {
  return std::make_unique<T_WholeKeywordsHolder>(TGetCentreOfMainFormEvent{}, TOnMainListEntriesKnown{},
                                                 TOnFileInformation{}, listType, false, false, nullptr, nullptr);
}

}  // namespace
}  // namespace corvane

// Reads the settings without the overlay, since it takes no options to keep apart. Answers 1 when
// the file cannot be read or the output cannot be flushed.
int ShowKeyWordsFile(const std::string& file, int32_t listType) {
  using namespace corvane;
  auto doc = NewKeyWordsDocument(listType);
  if (!doc->ReadWholeFromFile(file, kToolKeyWords).read_ok) {
    std::fprintf(stderr, "corvane-kw show: %s: damaged or truncated key-words file\n", file.c_str());
    return 1;
  }
  // The type is asked of the document after reading, not taken from listType, so what was read
  // decides which grid is printed.
  if (doc->MainFile.ListType() == kListKWDatabase) PrintLines(T_WholeKeywordsHolder::GridAsTabbedLines(doc->KWDBList()));
  else PrintLines(T_WholeKeywordsHolder::GridAsTabbedLines(doc->KWs()));
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "corvane-kw show: %s: the list could not be written out\n", file.c_str());
    return 1;
  }
  return 0;
}

// Answers 2 for a refused command line. A run that skips files or fails to save still prints what
// it has, but answers 1, so a script can tell a partial result from a full one.
int RunKeywordsCommand(int argc, char** argv) {
  using namespace corvane;
  // Has to be the first step: the settings read and written below go through whatever store is
  // bound at the time.
  BindOverlaidSettings();
  SetCurrentTool(kToolKeyWords);
  ProgressClass().SetHidden(true);
  K k = GetKeywordsSettings();
  std::string reference, output, batch;
  std::vector<std::string> studies;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument as it stands, so a negative number works as a value: "--min-bic -2"
    // gives -2, not an unknown option.
    auto needValue = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw keywords: %s needs a value\n", a.c_str());
        return nullptr;
      }
      return argv[++i];
    };
    // Prints the complaint and answers the exit code, so a caller can report and leave in one
    // statement.
    auto bad = [&](const char* v, const char* wanted) {
      std::fprintf(stderr, "corvane-kw keywords: %s wants %s, not \"%s\"\n", a.c_str(), wanted, v);
      return 2;
    };
    double x = 0;
    if (a == "-h" || a == "--help") {
      KeywordsUsage(stdout);
      return 0;
    } else if (a == "--reference" || a == "-o" || a == "--output" || a == "--batch") {
      const char* v = needValue();
      if (!v) return 2;
      (a == "--reference" ? reference : a == "--batch" ? batch : output) = v;
    } else if (a == "--min-frequency") {
      const char* v = needValue();
      if (!v) return 2;
      // Whole numbers go through the real-number parser and are then compared with their floor, so
      // "1e3" counts as 1000 and "2.5" is refused. The upper limit is the largest 16-bit signed
      // value, which keeps the cast exact.
      if (!ParseReal(v, 1, 32767, false, x) || x != std::floor(x)) return bad(v, "a whole number from 1 to 32767");
      k.Set(K::min_frequency, static_cast<int16_t>(x));
    } else if (a == "--max-wanted") {
      const char* v = needValue();
      if (!v) return 2;
      // The limit is the largest 32-bit signed value, which a double holds exactly, so the cast
      // cannot overflow.
      if (!ParseReal(v, 1, 2147483647.0, false, x) || x != std::floor(x)) return bad(v, "a whole number of 1 or more");
      k.Set(K::max_wanted, static_cast<int32_t>(x));
    } else if (a == "--max-p") {
      const char* v = needValue();
      if (!v) return 2;
      if (!ParseReal(v, 0, 1, true, x)) return bad(v, "a number above 0 and at most 1");
      k.Set(K::max_p_value, static_cast<float>(x));
    } else if (a == "--min-log-ratio" || a == "--min-bic") {
      const char* v = needValue();
      if (!v) return 2;
      // The wide limits still lie within the range of a float, so the cast below cannot overflow.
      if (!ParseReal(v, -1e30, 1e30, false, x)) return bad(v, "a number");
      k.Set(a == "--min-bic" ? K::min_BIC : K::min_log_ratio, static_cast<float>(x));
    } else if (a == "--min-texts-percent") {
      const char* v = needValue();
      if (!v) return 2;
      if (!ParseReal(v, 0, 100, false, x)) return bad(v, "a number from 0 to 100");
      k.Set(K::min_texts_percent, static_cast<float>(x));
    } else if (a == "--exclude-negatives") {
      k.Set(K::exclude_negatives, true);
    } else if (a == "--texts-not-tokens") {
      k.Set(K::texts_not_tokens, true);
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw keywords: unknown option \"%s\"\n", a.c_str());
      KeywordsUsage(stderr);
      return 2;
    } else {
      studies.push_back(a);
    }
  }
  // The reference is tested first, so when both are missing the message names only the reference.
  if (reference.empty() || studies.empty()) {
    std::fprintf(stderr, "corvane-kw keywords: %s\n", reference.empty() ? "no reference list (--reference REF.lst)"
                                                                        : "no study list given");
    KeywordsUsage(stderr);
    return 2;
  }
  // ComputeKWs is not given k, so without this call the options would have no effect. The write
  // lands in the layer.
  SetKeywordsSettings(k);

  auto doc = NewKeyWordsDocument(kListKeyWords);
  // A folder after --batch is what turns batch mode on; it also changes what is printed and
  // whether -o is acted on.
  const uint8_t batchMode = batch.empty() ? 0 : 1;
  const TCVComputeResultRec r = doc->ComputeKWs(studies, reference, batch, batchMode, 0, kListKeyWords, false);
  // Tested before the general failure, because it has a more exact message.
  if (r.insufficient_texts) {
    std::fprintf(stderr, "corvane-kw keywords: the reference list or the first study list cannot be found\n");
    return 1;
  }
  // A failure after some lists were computed does not stop here: those results are still printed
  // and the exit code becomes 1 further down.
  if (!r.OK && doc->NamesComputed().empty()) {
    std::fprintf(stderr, "corvane-kw keywords: %s\n",
                 r.zip_failure ? "a zip archive could not be read" : "the key words could not be computed");
    return 1;
  }
  // A batch run prints the names computed, one to a line; otherwise the grid of the document is
  // printed.
  if (batchMode != 0) {
    for (const std::u16string& name : doc->NamesComputed()) std::printf("%s\n", U8(name).c_str());
  } else {
    PrintLines(T_WholeKeywordsHolder::GridAsTabbedLines(doc->KWs()));
  }
  int code = r.OK ? 0 : 1;
  // Skipped files make the code 1 even when the computation itself reports success.
  if (r.files_skipped > 0) {
    std::fprintf(stderr, "corvane-kw keywords: %d file(s) skipped\n", r.files_skipped);
    code = 1;
  }
  // With --batch this save is not done, as the lists go to the batch folder. A failed save is
  // reported after the grid is out and only changes the exit code.
  if (!output.empty() && batchMode == 0 && !doc->SaveToFile(output, 0, 0, 0)) {
    std::fprintf(stderr, "corvane-kw keywords: %s\n", doc->LastError().c_str());
    code = 1;
  }
  if (std::fflush(stdout) != 0) code = 1;
  return code;
}

namespace corvane {
namespace {

void DatabaseUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw database [options] LIST.kws|LISTS.zip... [-o FILE.kdb]\n"
               "  gathers the key words of many key-word lists into a key-word database and prints\n"
               "  its grid as tab-separated text (headings, then one row per key key word)\n"
               "options (each overrides the stored database settings for this run):\n"
               "  --min-texts N               least texts a word must be key in (at least 1)\n"
               "  --min-kws-per-text N        least key words of an accepted list (at least 0)\n"
               "  --procedure N               association statistic of the associates (0 to 10)\n"
               "  --max-associates N          most associates kept per word (at least 1)\n"
               "  --min-associate-texts N     least shared texts of a shown associate\n"
               "  --min-associate-strength X  least strength of a shown associate\n"
               "  -o FILE.kdb                 save the database\n");
}

}  // namespace
}  // namespace corvane

// Takes the same path as RunKeywordsCommand: bind the layer, read the stored settings, apply the
// options, write them back and compute. Answers 2 for a refused command line and 1 when no
// database results, the save fails or the output cannot be flushed.
int RunDatabaseCommand(int argc, char** argv) {
  using namespace corvane;
  using D = TKeyWord_Database_settings;
  BindOverlaidSettings();
  SetCurrentTool(kToolKeyWords);
  ProgressClass().SetHidden(true);
  D d = GetKeywordsDatabaseSettings();
  std::string output;
  std::vector<std::string> lists;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto needValue = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw database: %s needs a value\n", a.c_str());
        return nullptr;
      }
      return argv[++i];
    };
    auto bad = [&](const char* v, const char* wanted) {
      std::fprintf(stderr, "corvane-kw database: %s wants %s, not \"%s\"\n", a.c_str(), wanted, v);
      return 2;
    };
    // Joins needValue, the parser and the complaint for whole-number options. It answers 0 with
    // out set, or 2 with the message already printed and out unchanged, so callers only test for a
    // nonzero result.
    auto whole = [&](double low, double high, int32_t& out) -> int {
      const char* v = needValue();
      if (!v) return 2;
      double x = 0;
      if (!ParseReal(v, low, high, false, x) || x != std::floor(x)) return bad(v, "a whole number in range");
      out = static_cast<int32_t>(x);
      return 0;
    };
    int32_t n = 0;
    if (a == "-h" || a == "--help") {
      DatabaseUsage(stdout);
      return 0;
    } else if (a == "-o" || a == "--output") {
      const char* v = needValue();
      if (!v) return 2;
      output = v;
    } else if (a == "--min-texts") {
      if (whole(1, 2147483647.0, n) != 0) return 2;
      d.Set(D::min_texts, n);
    } else if (a == "--min-kws-per-text") {
      if (whole(0, 2147483647.0, n) != 0) return 2;
      d.Set(D::min_kws_per_text, n);
    } else if (a == "--procedure") {
      // The range 0 to 10 also keeps the cast to 8 bits exact.
      if (whole(0, 10, n) != 0) return 2;
      d.Set(D::associate_procedure, static_cast<uint8_t>(n));
    } else if (a == "--max-associates") {
      if (whole(1, 2147483647.0, n) != 0) return 2;
      d.Set(D::max_associates, n);
    } else if (a == "--min-associate-texts") {
      if (whole(0, 2147483647.0, n) != 0) return 2;
      d.Set(D::min_associate_texts, n);
    } else if (a == "--min-associate-strength") {
      const char* v = needValue();
      double x = 0;
      if (!v) return 2;
      if (!ParseReal(v, -1e30, 1e30, false, x)) return bad(v, "a number");
      d.Set(D::min_associate_strength, static_cast<float>(x));
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw database: unknown option \"%s\"\n", a.c_str());
      DatabaseUsage(stderr);
      return 2;
    } else {
      lists.push_back(a);
    }
  }
  if (lists.empty()) {
    std::fprintf(stderr, "corvane-kw database: no key-word list given\n");
    DatabaseUsage(stderr);
    return 2;
  }
  // ComputeKWDatabase gets only the file names, so the options reach it through the settings layer
  // and must be written there first.
  SetKeywordsDatabaseSettings(d);

  auto doc = NewKeyWordsDocument(kListKWDatabase);
  const bool ok = doc->ComputeKWDatabase(lists);
  // Rejected lists are marked with -1. They are named before the result is tested, so the user
  // sees them also when too few lists remain for a database.
  for (const TStringAndObject& f : doc->KWDBList().fComputeKWDBFiles)
    if (f.fObject == -1) std::fprintf(stderr, "corvane-kw database: %s: rejected\n", U8(f.fText).c_str());
  if (!ok) {
    std::fprintf(stderr, "corvane-kw database: no word is key in enough of the lists\n");
    return 1;
  }
  PrintLines(T_WholeKeywordsHolder::GridAsTabbedLines(doc->KWDBList()));
  int code = 0;
  // The grid is already printed, so a failed save is reported and changes the exit code but takes
  // nothing away from the output.
  if (!output.empty() && !doc->SaveToFile(output, 0, 0, 0)) {
    std::fprintf(stderr, "corvane-kw database: %s\n", doc->LastError().c_str());
    code = 1;
  }
  // Catches output that was buffered but could not be written, which the print calls above do not
  // check.
  if (std::fflush(stdout) != 0) code = 1;
  return code;
}
