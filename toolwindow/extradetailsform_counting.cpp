// The details window's counting: one text made into a word list and the words looked up.
#include "toolwindow/extradetailsform_counting.h"

#include <filesystem>

#include "foundation/chosen_file_rec.h"
#include "foundation/cvbaseholder.h"
#include "foundation/languages.h"
#include "foundation/statslist.h"
#include "platform/runtime/identity.h"
#include "platform/settings/recordcalls.h"
#include "platform/settings/settingsrecords.h"
#include "wordlist/cvwordlist.h"
#include "wordlist/wordlistmaker.h"

namespace corvane {

namespace {

namespace fs = std::filesystem;

// Counts chosen words in one text by building a word list of the whole text and looking each word
// up in it. The path is first turned into a file record; the maker then goes through its start,
// one-file and finish steps in that order, and the lookups begin once all have succeeded. The
// holder, statistics and list are local to the call, so each call counts afresh.
TChosenFileDetailsFullRec ChosenFileOf(const std::string& name) {
  const fs::path p(name);
  TChosenFileDetailsFullRec r;
  r.folder = p.parent_path().string();
  r.short_name = p.filename().string();
  std::error_code ec;
  const auto size = fs::file_size(p, ec);
  // On failure file_size gives the largest unsigned value, which would turn into -1 here, so an
  // unreadable size is stored as 0.
  r.size = ec ? 0 : static_cast<int64_t>(size);
  return r;
}

}  // namespace

std::optional<std::vector<std::pair<std::u16string, int64_t>>> WordFrequenciesInText(
    const std::string& name, const std::vector<std::u16string>& words, TTextTagHandler* tags) {
  std::error_code ec;
  if (!fs::is_regular_file(name, ec)) return std::nullopt;
  // Declared before the statistics and the list, which are given its address, so that it is
  // destroyed after them.
  TCVBaseHolder holder;
  TCVStatsList stats(&holder, CurrentSignature(kToolWordList));
  TCVWordList list(&holder, kListWordList, CurrentSignature(kToolWordList));
  TTextsett_rec32 settings = GetTextSettings();
  // A language written with combining characters is read folded to precomposed ones.
  if (LanguageHasCombiningCharacters(static_cast<uint32_t>(settings.Get(TTextsett_rec32::LCID))))
    settings.Set(TTextsett_rec32::RequirePrecomposed, true);
  TWordlistMaker maker(list, stats, tags, settings, DefaultWordlistSettings());
  maker.PrepareAhead = false;
  const TChosenFileDetailsFullRec file = ChosenFileOf(name);
  maker.StartRun({file});
  if (!maker.MadeOneFileWordlist(0, 1, file) || !maker.FinishWordlistFromTree()) return std::nullopt;
  list.EnsureAlphabeticalAscendingSort();
  std::vector<std::pair<std::u16string, int64_t>> found;
  for (const std::u16string& w : words) {
    const int32_t row = list.Find_WordStr(w, static_cast<TCaseSensitivity>(0));
    // A word that is not found adds no pair, so the result can be shorter than words.
    if (row >= 0) found.emplace_back(w, list.CorrectFreq(row, false));
  }
  return found;
}

}  // namespace corvane
