// The common base of the three mark-up lists (tags to keep, tags to exclude, entities to
// translate): the users' tag files they are parsed from, and the binary swap files through which
// the tools of the suite share them.
//
// Swap file, little-endian: Int32 minus the number of items n, Int32 version (at least 1), then
// the n items. An old file begins with the count itself (not negative) and no version: it is read
// as version 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/result.h"
#include "platform/runtime/streams.h"

namespace corvane {

class TBaseSwapList;

// One item of a swap list.
class TTagListObj {
public:
  explicit TTagListObj(TBaseSwapList* Aparent) : papai(Aparent) {}
  virtual ~TTagListObj() = default;
  // Read and write the item at the owning list's version.
  virtual bool ReadFromStream(TStream& s) = 0;
  virtual bool SaveToStream(TStream& s) const = 0;

  TBaseSwapList* papai;
};

class TBaseSwapList {
public:
  TBaseSwapList(uint32_t anLCID, uint16_t aCodepage);
  virtual ~TBaseSwapList() = default;
  TBaseSwapList(const TBaseSwapList&) = delete;
  TBaseSwapList& operator=(const TBaseSwapList&) = delete;

  // Empties the list; the version stays.
  virtual void Clear();
  // Parses one trimmed, non-empty line of a user's file.
  virtual void AddALine(std::u16string_view line) = 0;
  // Reads item `index` (appending it) and writes item `index`.
  virtual bool ReadAnItem(TStream& s, size_t index);
  virtual bool SavedAnItem(TStream& s, size_t index) const;
  // The swap file's name in the private temp folder.
  virtual std::string_view SwapFileName() const = 0;
  // Parses a user's tag file into the list (adding to what it holds). Fails, with the list as it
  // was, when the file is missing, unreadable or too large, or the user declines to go on past a
  // zero byte. Lines that do not fit are counted in BadLines (the first 5 of a reading warned).
  virtual TStatus ReadFromUserSpecifiedFile(const std::string& filename);

  // The swap file's full name in the private temp folder.
  TResult<std::string> TempFilename() const;
  // Loads the swap file: false when it does not exist; a damaged file (short, a count that does
  // not fit, bytes left over) is reported through the message sink and answers false. On failure
  // the list is left as it was.
  bool LoadFromTempFile();
  // Writes the swap file atomically (mode 0600); the version is raised to at least 1.
  bool SavedToTempfile();
  // The same on a named file, with the reason on failure.
  TStatus LoadFromFile(const std::string& path);
  TStatus SaveToFile(const std::string& path);
  // Stream forms of the whole list.
  TStatus ReadFromStream(TStream& s, const std::string& name);
  bool SaveToStream(TStream& s);

  // Counts a bad line; the first 5 of a reading are shown as warnings.
  void TryToFuss(std::u16string_view line);

  size_t Count() const { return fItems.size(); }
  int32_t BadLines() const { return bad_lines; }
  uint32_t LCID() const { return fLCID; }
  uint16_t Codepage() const { return fCodepage; }
  int32_t Version() const { return fVersion; }
  void SetVersion(int32_t v) { fVersion = v; }

  static constexpr int32_t kMinSwapVersion = 1;

protected:
  // A blank item of the list's entries class.
  virtual std::unique_ptr<TTagListObj> NewBlankItem() = 0;
  // The fewest bytes an item takes at the given version (to check counts read from files).
  virtual size_t MinItemSize(int32_t version) const = 0;

  std::vector<std::unique_ptr<TTagListObj>> fItems;
  int32_t fVersion = 0;
  int32_t quotes = 0;
  int32_t bad_lines = 0;
  uint32_t fLCID;
  uint16_t fWrong_Format_strs = 0;  // warnings shown in this reading
  uint16_t fCodepage;
  std::u16string CurrentTagType;  // the kind of list, shown in warnings
};

}  // namespace corvane
