// The texts without hits of a concordance.
#include "concordance/unused_file_list.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/stringforms.h"

namespace corvane {

namespace {

// Zero means equal under case folding. Lengths are passed explicitly, so the views need no
// terminating zero.
int32_t CompareNoCase(std::u16string_view a, std::u16string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  return u_strCaseCompare(reinterpret_cast<const UChar*>(a.data()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.data()), static_cast<int32_t>(b.size()),
                          U_FOLD_CASE_DEFAULT, &status);
}

// Names stop at their first zero unit, as the stream form cannot hold one.
std::u16string_view StoredName(const std::u16string& name) {
  // When no zero is found, npos makes substr take the whole name. The view points into name and
  // must not outlive it.
  const size_t zero = name.find(u'\0');
  return std::u16string_view(name).substr(0, zero);
}

}  // namespace

// The holder must not be null, as the search, sort and save loops use each one without a test.
int32_t TUnusedFileList::Add(std::unique_ptr<TUnusedFileFrecHolder> holder) {
  fItems.push_back(std::move(holder));
  return Count() - 1;
}

TUnusedFileFrecHolder* TUnusedFileList::Get(int32_t i) const {
  return i >= 0 && i < Count() ? fItems[static_cast<size_t>(i)].get() : nullptr;
}

void TUnusedFileList::Clear() {
  // A version of 0 becomes 1, while a higher one is kept.
  fversion_num = std::max(fversion_num, 1);
  fItems.clear();
}

TUnusedFileRec TUnusedFileList::GetFileRec(int32_t i) const {
  const TUnusedFileFrecHolder* h = Get(i);
  return h ? h->fRec : TUnusedFileRec();
}

int32_t TUnusedFileList::IndexOfAFilename(std::u16string_view name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareNoCase(fItems[static_cast<size_t>(i)]->fRec.filename, name) == 0) return i;
  return -1;
}

void TUnusedFileList::SortAlphabetically() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
    const int32_t c = CompareNoCase(a->fRec.filename, b->fRec.filename);
    // Names equal but for case are ordered by code unit, so "A.txt" comes before "a.txt" whatever
    // their order was before.
    return c != 0 ? c < 0 : a->fRec.filename < b->fRec.filename;
  });
}

bool TUnusedFileList::SaveToStream(TStream& s, bool) {
  // Names are written for every entry, and the reader looks for them only when the version is
  // above 0.
  fversion_num = std::max(fversion_num, 1);
  // The minus sign tells the reader that a version follows: three texts give -3. Zero cannot carry
  // a sign, hence the marker for an empty list.
  const int32_t n = fItems.empty() ? kEmptyListMarker : -Count();
  if (!s.WriteInt32(n) || !s.WriteInt32(fversion_num)) return false;
  for (const auto& h : fItems)
    if (!h->fRec.old.WriteTo(s) || !StreamWritePchar(s, StoredName(h->fRec.filename))) return false;
  return true;
}

bool TUnusedFileList::ReadFromStream(TStream& s, bool) {
  int32_t n = 0;
  if (!s.ReadInt32(n)) return false;
  int32_t version = 0;
  if ((n == kEmptyListMarker || n < 0) && !s.ReadInt32(version)) return false;
  // Widening before taking the absolute value lets the lowest Int32 become 2,147,483,648 instead
  // of overflowing.
  const int64_t count = n == kEmptyListMarker ? 0 : std::llabs(static_cast<int64_t>(n));
  // Each entry takes its 56 bytes and, with names, at least their terminating zero.
  const int64_t entrySize = static_cast<int64_t>(TUnusedFileRecOLd::kSize) + (version > 0 ? 2 : 0);
  if (!s.CountFits(count, entrySize)) return false;
  // Entries gather here first, so a short read leaves the list untouched.
  std::vector<std::unique_ptr<TUnusedFileFrecHolder>> read;
  read.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    auto h = std::make_unique<TUnusedFileFrecHolder>();
    if (!h->fRec.old.ReadFrom(s)) return false;
    if (version > 0 && !StreamReadPchar(s, h->fRec.filename)) return false;
    read.push_back(std::move(h));
  }
  for (auto& h : read) fItems.push_back(std::move(h));
  // The version read replaces the present one, so the oldest layout leaves 0 until the list is
  // saved or cleared.
  fversion_num = version;
  return true;
}

}  // namespace corvane
