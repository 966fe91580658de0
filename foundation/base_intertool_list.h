// The frame of every list that one tool hands to another through a binary file in the private
// temp folder: the descendant's preliminaries, Int32 number of items (not negative), then each
// item as the descendant writes it.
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

class TBaseInterToolList;

class TInterToolListObj {
public:
  explicit TInterToolListObj(TBaseInterToolList* APertenceA) : PertenceA(APertenceA) {}
  virtual ~TInterToolListObj() = default;

  TBaseInterToolList* PertenceA;  // the owning list
};

class TBaseInterToolList {
public:
  TBaseInterToolList(uint8_t AcreateTool, uint8_t AuseTool) : fCreateTool(AcreateTool), fUseTool(AuseTool) {}
  virtual ~TBaseInterToolList() = default;
  TBaseInterToolList(const TBaseInterToolList&) = delete;
  TBaseInterToolList& operator=(const TBaseInterToolList&) = delete;

  // Empties the list.
  virtual void Clear() { fItems.clear(); }
  virtual bool ReadPreliminaries(TStream& s) = 0;
  // Reads item `index`, which is already in the list as a blank item.
  virtual bool ReadAnItem(TStream& s, size_t index) = 0;
  virtual bool SavedPreliminaries(TStream& s) = 0;
  virtual bool SavedAnItem(TStream& s, size_t index) = 0;
  // The list's file, in the private temp folder (see TempFolderFile).
  virtual TResult<std::string> TempFilename() const = 0;

  // Writes the file atomically (mode 0600): nothing is written unless every part succeeds.
  bool SavedToTempfile();
  // Reads the file; on failure the list keeps the items it had. A missing file answers false;
  // a damaged one is also reported through the message sink.
  bool ReadFromTempfile();
  TStatus SaveToFile(const std::string& path);
  TStatus ReadFromFile(const std::string& path);
  bool SaveToStream(TStream& s);
  TStatus ReadFromStream(TStream& s, const std::string& name);

  uint8_t CreateTool() const { return fCreateTool; }
  uint8_t UseTool() const { return fUseTool; }
  size_t Count() const { return fItems.size(); }
  TInterToolListObj& Item(size_t i) { return *fItems[i]; }
  const TInterToolListObj& Item(size_t i) const { return *fItems[i]; }
  void Add(std::unique_ptr<TInterToolListObj> item) { fItems.push_back(std::move(item)); }

  // A file of that name in the private temp folder.
  static TResult<std::string> TempFolderFile(std::string_view name);

protected:
  // A blank item of the list's entries class.
  virtual std::unique_ptr<TInterToolListObj> NewBlankItem() = 0;
  // The fewest bytes an item takes in the file (to check the count read).
  virtual size_t MinItemSize() const { return 1; }

  uint8_t fCreateTool;
  uint8_t fUseTool;
  std::vector<std::unique_ptr<TInterToolListObj>> fItems;
};

}  // namespace corvane
