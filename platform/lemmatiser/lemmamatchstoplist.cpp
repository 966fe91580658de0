// Reading lemma, match and stop lists from plain text.
//
// The text is one entry per line (line ends CR LF, LF or CR); see docs/formats.md.
//   lemma list (kind 0):  head -> form, form, form     ("go->went", "go ->went", "go → went" too)
//   other lists:          word[, word ...]             (words separated by commas or blanks)
// Blank lines, lines starting with ";" and lines starting with "#" and a blank are skipped; a "#"
// followed by anything else is a word (the number pattern of match and stop lists).
// Words are kept in NFC; look-ups ignore case through TWordKeyMaker. A word already taken by an
// earlier head word stays with the first one and counts as a clash.
#include "platform/lemmatiser/lemmamatchstoplist.h"

#include <cassert>
#include <limits>

#include <unicode/uchar.h>

namespace corvane {
namespace {

constexpr int32_t kProgressEvery = 256;

bool IsBlank(char16_t c) { return c == u'\uFEFF' || u_isUWhiteSpace(c); }

bool IsSeparator(char16_t c) { return c == u',' || c == u'\uFF0C' || c == u'\u3001' || IsBlank(c); }

std::u16string_view Trimmed(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool IsComment(std::u16string_view line) {
  if (line.empty() || line[0] == u';') return true;
  return line[0] == u'#' && line.size() > 1 && IsBlank(line[1]);
}

// Calls take(word) for each run of characters between separators.
template <class F>
void ForEachWord(std::u16string_view s, F take) {
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSeparator(s[i])) ++i;
    size_t b = i;
    while (i < s.size() && !IsSeparator(s[i])) ++i;
    if (i > b) take(s.substr(b, i - b));
  }
}

// Where the arrow of a lemma line starts and how long it is; npos when there is none.
std::pair<size_t, size_t> FindArrow(std::u16string_view line) {
  size_t ascii = line.find(u"->");
  size_t sign = line.find(u'\u2192');
  if (ascii == std::u16string_view::npos && sign == std::u16string_view::npos) return {std::u16string_view::npos, 0};
  if (sign < ascii) return {sign, 1};
  return {ascii, 2};
}

}  // namespace

class TLemmaMatchStopList::TBuilder {
public:
  explicit TBuilder(TLemmaMatchStopList& list) : fList(list) {}

  void LemmaLine(std::u16string_view line) {
    auto [at, width] = FindArrow(line);
    if (at == std::u16string_view::npos) {
      ++fList.fCounts.fBadLines;
      return;
    }
    std::u16string_view head = Trimmed(line.substr(0, at));
    bool oneWord = !head.empty();
    for (char16_t c : head)
      if (IsSeparator(c)) oneWord = false;
    if (!oneWord) {
      ++fList.fCounts.fBadLines;
      return;
    }
    std::u16string headKey = fList.fKeys.Key(head);
    int32_t e = -1;
    if (auto it = fList.fIndex.find(headKey); it == fList.fIndex.end()) {
      e = NewEntry(head);
      fList.fIndex.emplace(headKey, e);
    } else if (fList.fKeys.Key(fList.fEntries[static_cast<size_t>(it->second)].fHead) == headKey) {
      e = it->second;  // the head again: its forms join the first line's
    } else {
      ++fList.fCounts.fClashes;  // the head is a form of an earlier head word
      e = NewEntry(head);
    }
    ForEachWord(line.substr(at + width), [&](std::u16string_view form) {
      fList.fKeys.MakeKey(form, fKey);
      if (fKey == headKey) {
        ++fList.fCounts.fDuplicates;
        return;
      }
      auto [it, added] = fList.fIndex.emplace(fKey, e);
      if (!added) {
        ++(it->second == e ? fList.fCounts.fDuplicates : fList.fCounts.fClashes);
        return;
      }
      fList.fEntries[static_cast<size_t>(e)].fForms.push_back(TWordKeyMaker::Normalised(form));
      ++fList.fCounts.fPairs;
    });
  }

  void WordLine(std::u16string_view line) {
    ForEachWord(line, [&](std::u16string_view word) {
      fList.fKeys.MakeKey(word, fKey);
      if (fList.fIndex.contains(fKey)) {
        ++fList.fCounts.fDuplicates;
        return;
      }
      fList.fIndex.emplace(fKey, NewEntry(word));
      ++fList.fCounts.fPairs;
    });
  }

private:
  int32_t NewEntry(std::u16string_view head) {
    assert(fList.fEntries.size() < static_cast<size_t>(std::numeric_limits<int32_t>::max()));
    fList.fEntries.push_back(TLemmaMatchStopEntry{TWordKeyMaker::Normalised(head), {}});
    return static_cast<int32_t>(fList.fEntries.size() - 1);
  }

  TLemmaMatchStopList& fList;
  std::u16string fKey;
};

TResult<TLemmaMatchStopList> TLemmaMatchStopList::FromText(std::u16string_view text, int32_t kind,
                                                           std::string_view locale, const TProgress& progress,
                                                           const TCancelled& cancelled) {
  TLemmaMatchStopList list;
  list.fKind = kind;
  list.fLocale = std::string(locale);
  list.fKeys = TWordKeyMaker(locale);
  TBuilder builder(list);
  int32_t lines = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (cancelled && cancelled()) return TResult<TLemmaMatchStopList>::Fail("loading was cancelled");
    size_t end = i;
    while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
    std::u16string_view line = Trimmed(text.substr(i, end - i));
    i = end;
    if (i < text.size() && text[i] == u'\r') ++i;
    if (i < text.size() && text[i] == u'\n') ++i;  // CR LF is one line end
    if (lines < std::numeric_limits<int32_t>::max()) ++lines;
    if (!IsComment(line)) {
      if (kind == kLemmaList) builder.LemmaLine(line);
      else builder.WordLine(line);
    }
    if (progress && lines % kProgressEvery == 0) progress(lines);
  }
  list.fCounts.fLines = lines;
  list.fCounts.fEntries = static_cast<int32_t>(list.fEntries.size());
  if (progress) progress(lines);
  if (list.fEntries.empty()) return TResult<TLemmaMatchStopList>::Fail("the list holds no words");
  return list;
}

const TLemmaMatchStopEntry* TLemmaMatchStopList::Find(std::u16string_view word) const {
  if (word.empty()) return nullptr;
  thread_local std::u16string key;
  fKeys.MakeKey(word, key);
  auto it = fIndex.find(key);
  return it == fIndex.end() ? nullptr : &fEntries[static_cast<size_t>(it->second)];
}

void TLemmaMatchStopList::Traverse(const TVisit& visit) const {
  int32_t total = TraverseTotal();
  int32_t index = 0;
  for (const TLemmaMatchStopEntry& entry : fEntries) {
    if (fKind == kLemmaList) {
      for (const std::u16string& form : entry.fForms) visit(entry, form, index++, total);
    } else {
      visit(entry, entry.fHead, index++, total);
    }
  }
}

}  // namespace corvane
