// The word list of an index.
#include "wordlist/index_wordlist.h"

#include "platform/lemmatiser/lemmatiser.h"
#include "platform/runtime/lemmakinds.h"
#include "wordlist/wholewordlistholder.h"

namespace corvane {

// Turns an index into the rows of a word list. OpenAnIndexAndLoadWords loads the index files, has
// LoadedIndexData add a row per type, passing over stop-list words if asked, and then gives the
// document the index's settings, notes and headings before handing the index to the caller.
bool LoadedIndexData(TCVWordList& list, TTypeIndexTree& types, const TWordClusterSettingsRec& cluster_settings,
                     bool uses_stoplist, int32_t tool) {
  list.fClusterSettings = cluster_settings;
  list.ResetFrequencyRange();
  types.Traverse([&](TIndexTypeRec& t) {
    if (uses_stoplist && FoundInTheList(tool, t.w, true, kStopList) != nullptr) return;
    list.AddWord(t.w, t.freq, t.n_texts);
  });
  return true;
}

bool OpenAnIndexAndLoadWords(T_WholeWordlistHolder& document, const std::string& filename,
                             std::unique_ptr<TIndexHandler>& handler, std::string& error) {
  auto index = std::make_unique<TIndexHandler>(document.fStats.get(), kIndexReadOnly, filename,
                                               document.TextSettings(), document.Using_Stoplist);
  // Until the files have loaded, the work stays in the local index; the document's words, name and
  // notes are changed only below this point.
  if (!index->fOk || !index->LoadedTheFiles()) {
    error = index->LastError();
    return false;
  }
  TCVWordList& words = *document.fIndexWords;
  words.Clear();
  LoadedIndexData(words, index->TypeIndexTree, index->IndexSettings.ClusterSettings(), document.Using_Stoplist);
  document.MainFile.SetListType(kListIndex);
  document.SetTextSettings(index->TextSettings());
  document.SetCVBaseListsLCIDToTextSettingsLCID();
  document.OpenedFilename = filename;
  document.fNotes.AddStrings(index->Notes);
  if (!index->Headings.Empty()) words.SetGridHeadings(index->Headings);
  words.EnsureAlphabeticalAscendingSort();
  // Comes after the filling, heading and sorting steps, so that a freshly opened list does not
  // start out as modified.
  words.ClearModificationFlags();
  handler = std::move(index);
  error.clear();
  return true;
}

}  // namespace corvane
