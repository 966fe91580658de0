// corvane-kw wordlist TEXT... -o FILE.lst [--tsv] [options]: makes the word list of the texts
// (files, folders and zip archives) and saves it as a word-list file; --tsv also prints it. With
// --batch N it makes one list per text (or per folder) into the folder named by -o, zipped.
#include "app/kw_wordlist.h"
#include "app/kw_common.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "foundation/chosen_file_rec.h"
#include "foundation/chosen_zip.h"
#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/identity.h"
#include "platform/runtime/perusedir.h"
#include "platform/runtime/ustring.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settings.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

// A saved list's document outlives the command: the program ends with it, and its memory goes
// back with the process rather than entry by entry.
T_WholeWordlistHolder* gKeptDocument = nullptr;

namespace fs = std::filesystem;

void WordlistUsage(FILE* to) {
  std::fprintf(to,
               "usage: corvane-kw wordlist TEXT... -o FILE.lst [options]\n"
               "       corvane-kw wordlist --batch N TEXT... -o FOLDER [--no-zip] [options]\n"
               "  TEXT                 a text file, a folder (read with its sub-folders) or a .zip archive\n"
               "  -o, --output FILE    the word-list file to write\n"
               "  --tsv                also print the list as tab-separated text (word, frequency, texts,\n"
               "                       dispersion), most frequent first\n"
               "  --case-sensitive     keep upper and lower case apart (default: capitalise)\n"
               "  --min-length N       leave out words shorter than N characters\n"
               "  --max-length N       cut words longer than N characters (N - 1 and \"+\")\n"
               "  --numbers            keep numbers (default: each counts as \"#\")\n"
               "  --min-freq N         leave out words of frequency below N\n"
               "  --stoplist FILE      leave out the words of this stop list\n"
               "  --batch N            1: one list per text, all zipped into FOLDER/<FOLDER's name>.zip;\n"
               "                       2: one list per text, zipped per folder; 3: one list per folder\n"
               "  --no-zip             in a batch, leave the lists in FOLDER unzipped\n");
}

// Judges by the name alone and ignores case, so "Texts.ZIP" counts. The lambda takes unsigned char
// because tolower is undefined for negative values, which a plain char above 127 may have.
bool IsZip(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".zip";
}

// The file's identity (device and inode), 0 when it cannot be looked at.
struct TFileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool known = false;
  // An unknown identity equals nothing, not even another unknown one. Without the known flags two
  // default records, both 0 and 0, would match, and a zip entry would be taken for an output file
  // that does not exist yet.
  bool operator==(const TFileId& o) const { return known && o.known && dev == o.dev && ino == o.ino; }
};

// stat follows symbolic links, so a link and the file it points to get the same identity.
TFileId FileId(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, true};
}

// A plain text of the run, with its identity; one look at the file. The working folder is looked
// up once by the caller (fs::absolute would ask for it for every text).
TChosenFileDetailsFullRec PlainFile(const fs::path& cwd, const std::string& path, TFileId* id = nullptr) {
  const fs::path given(path);
  // The path is tidied as text, without asking the disk: with a working folder of "/data",
  // "a/../b.txt" becomes "/data/b.txt", giving the folder "/data" and the short name "b.txt".
  const fs::path p = (given.is_absolute() ? given : cwd / given).lexically_normal();
  TChosenFileDetailsFullRec r;
  r.folder = p.parent_path().string();
  r.short_name = p.filename().string();
  struct stat st {};
  const bool seen = ::stat(p.c_str(), &st) == 0;
  // A file that cannot be looked at, or is not a regular one, gets size 0 and stays in the list;
  // no error is raised here.
  r.size = seen && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size) : 0;
  if (id) *id = seen ? TFileId{st.st_dev, st.st_ino, true} : TFileId{};
  return r;
}

// The texts of one argument, in name order; false with a message when it cannot be listed.
bool AddTexts(const fs::path& cwd, const std::string& arg, std::vector<TChosenFileDetailsFullRec>& out,
              std::vector<TFileId>& ids, std::string& error) {
  // The error-code forms of the file tests answer false instead of throwing, so an argument that
  // cannot be looked at ends in the "cannot read" message below.
  std::error_code ec;
  if (fs::is_directory(arg, ec)) {
    std::vector<std::string> files;
    TPeruseDir walk("*", "*", true, false);
    walk.OnFile = [&files](const TPeruseFile& f) {
      // Names beginning with a dot are left out of a folder's texts. The rule applies to this walk
      // only: such a file named as an argument is still taken.
      if (!f.name.empty() && f.name.front() != '.') files.push_back(f.FullName());
      return true;
    };
    if (TStatus s = walk.Walk(fs::absolute(arg).lexically_normal().string()); !s) {
      error = s.Message();
      return false;
    }
    // Sorting the full paths byte by byte makes the order of texts independent of how the disk
    // lists them; capitals come before small letters.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      // Every text added to out gets one entry in ids, so ids[i] belongs to files[i] in the
      // caller. emplace_back answers a reference to the new entry, and PlainFile fills it in from
      // the same look at the file that gives the size.
      out.push_back(PlainFile(cwd, f, &ids.emplace_back()));
    }
    return true;
  }
  if (!fs::is_regular_file(arg, ec)) {
    error = "corvane-kw wordlist: cannot read \"" + arg + "\": no such file or folder.";
    return false;
  }
  if (!IsZip(arg)) {
    out.push_back(PlainFile(cwd, arg, &ids.emplace_back()));
    return true;
  }
  const std::string archive = fs::absolute(arg).lexically_normal().string();
  const auto members = ListZipMembers(archive);
  if (!members) {
    error = members.Message();
    return false;
  }
  for (const TZipMember& m : members.Value()) {
    // Members without a safe_path are passed over, and no entry is added to either list for them.
    if (m.safe_path.empty()) continue;
    TChosenFileDetailsFullRec r;
    const fs::path inner(m.safe_path);
    // The archive acts as a folder: "a/b.txt" in "/d/x.zip" gets the folder "/d/x.zip/a" and the
    // short name "b.txt", while a member at the top gets "/d/x.zip" itself.
    r.folder = inner.has_parent_path() ? archive + "/" + inner.parent_path().string() : archive;
    r.short_name = inner.filename().string();
    r.zip_entry = m.entry;
    r.size = m.size;
    r.contents_kind = kContentsZipEntry;
    out.push_back(std::move(r));
    // The blank identity keeps ids in step with out; being unknown, it can never match the output
    // file.
    ids.emplace_back();
  }
  return true;
}

}  // namespace
}  // namespace corvane

// Answers 2 for a command line that cannot be carried out as given, 1 when reading, making or
// saving fails, and 0 for success or help. Options and inputs are checked before a list is made.
int RunWordlistCommand(int argc, char** argv) {
  using namespace corvane;
  std::vector<std::string> inputs;
  std::string output, stoplist;
  bool tsv = false, zip = true;
  int32_t batch = 0;
  SetupShareboxSharing(kToolWordList);
  SetCurrentTool(kToolWordList);
  // The current settings are the starting point and the options change these two local records, so
  // what the command line leaves unsaid keeps its current value. They reach the document further
  // down, just before the maker is set up.
  TWordlist_settings_rec wl = GetWordlistSettings();
  TTextsett_rec32 text = GetTextSettings();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Steps i past the value, so the loop does not read it again as an option or a text. A null
    // answer means the message has been printed and the caller need only return 2.
    auto needValue = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "corvane-kw wordlist: %s needs a value\n", what);
        return nullptr;
      }
      return argv[++i];
    };
    int32_t n = 0;
    if (a == "-h" || a == "--help") {
      WordlistUsage(stdout);
      return 0;
    } else if (a == "-o" || a == "--output") {
      const char* v = needValue("-o");
      if (!v) return 2;
      output = v;
    } else if (a == "--tsv") {
      tsv = true;
    } else if (a == "--no-zip") {
      zip = false;
    } else if (a == "--batch") {
      const char* v = needValue("--batch");
      if (!v) return 2;
      if (!ParseCount(v, 1, 3, batch)) {
        std::fprintf(stderr, "corvane-kw wordlist: --batch wants 1, 2 or 3, not \"%s\"\n", v);
        return 2;
      }
    } else if (a == "--case-sensitive") {
      wl.Set(wl.CaseSensitive, 1);
    } else if (a == "--numbers") {
      text.Set(text.NumbersIncluded, true);
    } else if (a == "--min-length" || a == "--max-length" || a == "--min-freq") {
      const char* v = needValue(a.c_str());
      if (!v) return 2;
      // The upper bounds keep the casts to uint8_t below lossless: a frequency of 256 would turn
      // into 0. Lengths stop earlier, at 50.
      if (!ParseCount(v, 1, a == "--min-freq" ? 255 : 50, n)) {
        std::fprintf(stderr, "corvane-kw wordlist: %s wants a whole number from 1 to %d, not \"%s\"\n", a.c_str(),
                     a == "--min-freq" ? 255 : 50, v);
        return 2;
      }
      if (a == "--min-length") wl.Set(wl.MinWordLength, static_cast<uint8_t>(n));
      else if (a == "--max-length") wl.Set(wl.MaxWordLength, static_cast<uint8_t>(n));
      else wl.Set(wl.MinFrequency, static_cast<uint8_t>(n));
    } else if (a == "--stoplist") {
      const char* v = needValue("--stoplist");
      if (!v) return 2;
      stoplist = v;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "corvane-kw wordlist: unknown option \"%s\"\n", a.c_str());
      WordlistUsage(stderr);
      return 2;
    } else {
      inputs.push_back(a);
    }
  }
  if (inputs.empty() || output.empty()) {
    // Missing texts are reported ahead of a missing output, and the wording of the latter depends
    // on whether a batch was asked for.
    std::fprintf(stderr, "corvane-kw wordlist: %s\n",
                 inputs.empty() ? "no texts given" : batch ? "no batch folder (-o FOLDER)" : "no output file (-o FILE.lst)");
    WordlistUsage(stderr);
    return 2;
  }
  if (batch != 0 && tsv) {
    std::fprintf(stderr, "corvane-kw wordlist: --tsv prints one list and cannot go with --batch\n");
    return 2;
  }
  std::vector<TChosenFileDetailsFullRec> files;
  std::vector<TFileId> ids;  // per text; unknown for zip entries
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  // The first argument that cannot be listed ends the run, before anything is written.
  for (const auto& in : inputs) {
    std::string error;
    if (!AddTexts(cwd, in, files, ids, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  }
  // The texts are only read: the list never goes over one of them.
  const TFileId outputId = FileId(output);
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].zip_entry == 0 && ids[i] == outputId) {
      std::fprintf(stderr, "corvane-kw wordlist: the output file \"%s\" is one of the texts\n", output.c_str());
      return 2;
    }
  // Reached when the arguments were readable but gave nothing, such as an empty folder or an
  // archive without usable members.
  if (files.empty()) {
    std::fprintf(stderr, "corvane-kw wordlist: the folders hold no texts\n");
    return 1;
  }
  const bool withStops = !stoplist.empty();
  // Runs only when --stoplist was given. An answer other than 1 ends the command here, so a list
  // is not made without the stop words that were asked for; the reason comes from the lemmatiser's
  // last load report.
  if (withStops && LoadedOne(kToolWordList, stoplist, kStopList, {}, {},
                             static_cast<uint32_t>(text.Get(text.LCID)), true) != 1) {
    std::fprintf(stderr, "corvane-kw wordlist: cannot load the stop list \"%s\": %s\n", stoplist.c_str(),
                 TLemmatiser::Global().LastLoadReport(kToolWordList, kStopList).fMessage.c_str());
    return 1;
  }

  // Held by a smart pointer so that each early return below destroys the document, while the
  // successful path can give it up.
  auto owned = std::make_unique<T_WholeWordlistHolder>(kListWordList, nullptr, nullptr, false, withStops);
  T_WholeWordlistHolder& doc = *owned;
  doc.WordlistSettings = wl;
  doc.SetTextSettings(text);
  TWordlistMaker maker(doc, nullptr);
  // A text that cannot be used is named on standard error and does not by itself end the command.
  // The closing summary then shows fewer texts read than were given.
  maker.OnBadFile = [](const TChosenFileDetailsFullRec&, const std::string& why) {
    std::fprintf(stderr, "corvane-kw wordlist: %s (left out)\n", why.c_str());
  };
  int32_t converted = 0;
  if (batch != 0) {
    // A folder that does not exist yet is let through; only an existing path of another kind is
    // refused.
    if (fs::exists(output, ec) && !fs::is_directory(output, ec)) {
      std::fprintf(stderr, "corvane-kw wordlist: the batch folder \"%s\" is a file\n", output.c_str());
      return 2;
    }
    // The folder and the zip choice are members of the maker and not arguments, so they have to be
    // set before MakeWordlist is called.
    maker.BatchFolder = fs::absolute(output).lexically_normal().string();
    maker.ZipToo = zip;
    const bool ok = maker.MakeWordlist(files, batch, converted);
    // What the maker recorded is printed before ok is looked at, so a batch that fails part of the
    // way still names those archives and lists.
    for (const auto& z : maker.BatchZips) std::printf("%s\n", z.c_str());
    for (const auto& l : maker.BatchLists) std::printf("%s\n", l.c_str());
    if (!ok) {
      std::fprintf(stderr, "corvane-kw wordlist: %s\n", maker.LastError.c_str());
      return 1;
    }
    std::fprintf(stderr, "corvane-kw wordlist: lists of %d of %zu texts into %s\n", maker.TextsRead, files.size(),
                 maker.BatchFolder.c_str());
    return 0;
  }
  // Mode 0 makes a single list in doc, in contrast to the batch modes 1 to 3 above.
  if (!maker.MakeWordlist(files, 0, converted)) {
    std::fprintf(stderr, "corvane-kw wordlist: %s\n", maker.LastError.c_str());
    return 1;
  }
  // The counts and notes are held by the maker, so they are copied into the document before
  // SaveToFile runs.
  doc.WordlistCounts = maker.WordlistCounts;
  for (const auto& note : maker.Notes) doc.AddDocumentNote(note);
  if (!doc.SaveToFile(output, 0, 0, 0)) {
    std::fprintf(stderr, "corvane-kw wordlist: cannot save \"%s\"\n", output.c_str());
    return 1;
  }
  // Letting go of ownership destroys nothing, so doc stays a valid reference for the lines below.
  // The failing returns above never get here and free the document in the usual way.
  gKeptDocument = owned.release();
  TCVWordList& list = *doc.fWLWords;
  if (tsv) {
    // Row numbers are sorted in place of the entries, so the document's own order is untouched.
    // The sort is stable, so words of equal frequency keep their list order: frequencies 3, 7, 3
    // print as rows 1, 0, 2.
    std::vector<int32_t> rows(static_cast<size_t>(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) rows[static_cast<size_t>(i)] = i;
    std::stable_sort(rows.begin(), rows.end(),
                     [&list](int32_t a, int32_t b) { return list.At(a)->data.fFreq > list.At(b)->data.fFreq; });
    std::printf("Word\tFreq\tTexts\tDispersion\n");
    for (int32_t r : rows) {
      const auto& d = list.At(r)->data;
      // The word is printed with its prefix and suffix joined on, converted as one string.
      std::printf("%s\t%d\t%d\t%.2f\n", U8(d.fPrefix + d.fWord + d.fSuffix).c_str(), d.fFreq, d.fNTexts,
                  static_cast<double>(d.fDispersion));
    }
  }
  // Sent to standard error, so it does not mix with the table that --tsv prints. The two text
  // figures differ when texts were left out.
  std::fprintf(stderr, "corvane-kw wordlist: %d words (%d running words) from %d of %zu texts into %s\n", list.Count(),
               maker.WordlistCounts[0], maker.TextsRead, files.size(), output.c_str());
  return 0;
}
