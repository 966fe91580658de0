// Quick key words of a plain text.
#include "keywords/quickkeywords.h"

#include <filesystem>
#include <system_error>

#include "keywords/wholekeywordsholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/identity.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/toolcalls.h"
#include "wordlist/wholewordlistholder.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using K = CV_keywords_settings_type32;

// Puts the maximum wanted and the minimal-processing flag back when it goes out of scope.
class TRestoredSettings {
public:
  // Both settings are read here, so the object must be built before the run changes them. Built
  // later, it would store the run's own values and put those back.
  TRestoredSettings()
      : fMaxWanted(GetKeywordsSettings().Get(K::max_wanted)), fMinimal(GetFastMinimalProcessing(kToolKeyWords)) {}
  ~TRestoredSettings() {
    SetKeyWordsSettingsMaxWanted(fMaxWanted);
    SetFastMinimalProcessing(kToolKeyWords, fMinimal);
  }
  // A copy would write the settings back a second time, at a moment of its own.
  TRestoredSettings(const TRestoredSettings&) = delete;
  TRestoredSettings& operator=(const TRestoredSettings&) = delete;

private:
  int32_t fMaxWanted;
  bool fMinimal;
};

// Compares the files themselves, not the spelling of their paths, so a link or a relative path to
// the same file counts as the same. Both must exist, so a word list that has yet to be written
// never matches. A file-system error reads as not the same instead of throwing.
bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

TQuickKeyWordsResult QuickKeyWords(T_WholeKeywordsHolder& document, const std::string& text_file,
                                   const std::string& word_list_file) {
  TQuickKeyWordsResult result;
  const std::string reference = GetKeywordsSettingsReferenceCorpus();
  std::error_code ec;
  if (reference.empty() || !fs::is_regular_file(reference, ec)) {
    Corvane_error_dlgs_1::NoReferenceCorpus(nullptr, reference);
    result.fMessage = reference.empty() ? "No reference corpus is set in the key-words settings."
                                        : "The reference corpus \"" + reference + "\" does not exist.";
    return result;
  }
  if (!fs::is_regular_file(text_file, ec)) {
    result.fMessage = "Cannot make quick key words of \"" + text_file + "\": there is no such file.";
    return result;
  }
  // Made absolute first, so that a bare name such as "a.txt" still has a parent folder to hand to
  // the word-list maker below.
  const fs::path text = fs::absolute(text_file).lexically_normal();
  std::string listFile = word_list_file;
  if (listFile.empty())
    listFile = (fs::path(GetDefaultFolder(kToolWordList)) /
                (text.stem().string() + DefaultExtFromListType(kListWordList)))
                   .string();
  // Checked before anything is made or saved, because SaveToFile further down writes to listFile.
  if (SameFile(listFile, text.string()) || SameFile(listFile, reference)) {
    result.fMessage = "Cannot save the word list of \"" + text_file + "\" as \"" + listFile +
                      "\": that would replace " + (SameFile(listFile, reference) ? "the reference corpus." : "the text.");
    return result;
  }

  // Must stand above the two setters. From here on, each return passes through its destructor.
  const TRestoredSettings restore;
  SetKeyWordsSettingsMaxWanted(5000);
  SetFastMinimalProcessing(kToolKeyWords, true);

  T_WholeWordlistHolder words(kListWordList);
  TWordlistMaker maker(words, nullptr);
  TChosenFileDetailsFullRec file;
  file.folder = text.parent_path().string();
  file.short_name = text.filename().string();
  file.size = static_cast<int64_t>(fs::file_size(text, ec));
  int32_t converted = 0;
  if (!maker.MakeWordlist({file}, 0, converted)) {
    result.fMessage = maker.LastError;
    return result;
  }
  // The holder takes the maker's counts and notes before SaveToFile, while the list to be saved is
  // still being put together.
  words.WordlistCounts = maker.WordlistCounts;
  for (const auto& note : maker.Notes) words.AddDocumentNote(note);
  if (!words.SaveToFile(listFile, 0, 0, 0)) {
    result.fMessage = "Cannot save the word list \"" + listFile + "\"" +
                      (words.LastError().empty() ? std::string(".") : ": " + words.LastError());
    return result;
  }
  // Filled in once the save has succeeded, so a caller can still find the word list when the
  // key-word step after it fails.
  result.fWordListFile = listFile;
  const TCVComputeResultRec r = document.ComputeKWs({listFile}, reference, "", 0, 0, kListKeyWords, false);
  result.OK = r.OK;
  result.fKeyWords = document.KWs().Count();
  if (!r.OK) result.fMessage = "The key words of \"" + listFile + "\" against \"" + reference + "\" were not computed.";
  return result;
}

}  // namespace corvane
