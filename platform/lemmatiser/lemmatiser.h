// The lemmatiser: lemma, match and stop lists (and a fourth kind) loaded per tool and list kind.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "platform/lemmatiser/lemmamatchstopentry.h"
#include "platform/lemmatiser/lemmamatchstoplist.h"
#include "platform/lemmatiser/listtext.h"

namespace corvane {

// Called once a file is decoded: its number of lines and the list's name (the file name, at most
// 100 characters).
using TLineCountCallback = std::function<void(int32_t lines, const std::u16string& listName)>;
// Called every 256 lines and at the end with the lines read so far.
using TProgressCallback = std::function<void(int32_t linesDone)>;
// One call per traversed item: the entry, the word (a lemma's form, else the entry's word), the
// case sensitivity for looking it up (false: the lists ignore case), the total and the index of
// the item, the form flag (false: the words are plain words) and the Unicode flag (true: UTF-16).
using TTraverseCallback = std::function<void(const TLemmaMatchStopEntry& entry, const std::u16string& word,
                                             bool caseSensitive, int32_t total, int32_t index, bool formFlag,
                                             bool unicode)>;

// How the last load of a tool's list kind went.
struct TLoadReport {
  bool fLoaded = false;
  std::string fMessage;  // why it was not loaded; empty after a load
  std::string fFile;
  TListEncoding fEncoding = TListEncoding::kUtf8;
  TListLoadCounts fCounts;  // lines, entries, clashes and the like of the file read
};

class TLemmatiser {
public:
  // Files larger than this are refused.
  static constexpr int64_t kMaxListFileBytes = int64_t{256} << 20;

  TLemmatiser();
  ~TLemmatiser();
  TLemmatiser(const TLemmatiser&) = delete;
  TLemmatiser& operator=(const TLemmatiser&) = delete;

  // The lemmatiser of this program, which the free functions below use.
  static TLemmatiser& Global();

  // Reads a list file for a tool and kind (0 lemma, 1 match, 2 stop, 3 the fourth list), with
  // case-ignoring keys in the locale of lcid; switchedOn is kept with the list. Answers 1 when the
  // list is loaded, 0 when not: a missing, unreadable, foreign or empty file, a cancelled load,
  // or a load of the same list already in progress. A list that is not loaded leaves the one
  // loaded before as it was; LastLoadReport tells why.
  int32_t LoadedOne(int32_t tool, const std::string& file, int32_t kind, const TLineCountCallback& onLines,
                    const TProgressCallback& onProgress, uint32_t lcid, bool switchedOn, int32_t = 0);
  // Stops a load in progress of that list between two lines; nothing when none is in progress.
  void CancelOne(int32_t tool, int32_t kind);
  // Unloads the list (and cancels a load of it in progress).
  void ClearOne(int32_t tool, int32_t kind);

  // The entry holding word as its head word or as a form, ignoring case; null when the list is
  // not loaded or lacks the word. unicode false: the word's units are Windows-1252 bytes.
  std::shared_ptr<const TLemmaMatchStopEntry> FoundInTheList(int32_t tool, std::u16string_view word, bool unicode,
                                                             int32_t kind) const;

  // Walks a list in file order: a lemma list by (form, head) pairs, the others word by word.
  void TraverseLemmasDoing(int32_t tool, const TTraverseCallback& callback) const;
  void TraverseMatchesDoing(int32_t tool, const TTraverseCallback& callback) const;
  void TraverseStopsDoing(int32_t tool, const TTraverseCallback& callback) const;
  void TraverseDoing(int32_t tool, int32_t kind, const TTraverseCallback& callback) const;

  bool IsLoaded(int32_t tool, int32_t kind) const;
  bool IsSwitchedOn(int32_t tool, int32_t kind) const;
  TLoadReport LastLoadReport(int32_t tool, int32_t kind) const;
  // The loaded list itself, for loops that look up many words; null when none is loaded.
  std::shared_ptr<const TLemmaMatchStopList> List(int32_t tool, int32_t kind) const;

private:
  struct TSlot;
  using TKey = std::pair<int32_t, int32_t>;

  TSlot* FindSlot(int32_t tool, int32_t kind) const;  // with fLock held
  TLoadReport Load(TSlot& slot, const std::string& file, int32_t kind, const TLineCountCallback& onLines,
                   const TProgressCallback& onProgress, uint32_t lcid, bool switchedOn);

  mutable std::mutex fLock;
  std::map<TKey, std::unique_ptr<TSlot>> fSlots;
};

// The call sites' forms, on TLemmatiser::Global().
int32_t LoadedOne(int32_t tool, const std::string& file, int32_t kind, const TLineCountCallback& onLines,
                  const TProgressCallback& onProgress, uint32_t lcid, bool switchedOn, int32_t = 0);
void CancelOne(int32_t tool, int32_t kind);
void ClearOne(int32_t tool, int32_t kind);
std::shared_ptr<const TLemmaMatchStopEntry> FoundInTheList(int32_t tool, std::u16string_view word, bool unicode,
                                                           int32_t kind);
void TraverseLemmasDoing(int32_t tool, const TTraverseCallback& callback);
void TraverseMatchesDoing(int32_t tool, const TTraverseCallback& callback);
void TraverseStopsDoing(int32_t tool, const TTraverseCallback& callback);

}  // namespace corvane
