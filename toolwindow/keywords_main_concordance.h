// The concordance request of the key-words window: the selected rows of a key-words, database,
// associates, clusters, plot or links grid become the words of a request file to the suite's
// concordancer, with the texts it may search, and the controller is told.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "concordance/communicate_with_linevue.h"
#include "foundation/cvbaseholder.h"
#include "foundation/statslist.h"

namespace corvane {

class TCV_Grid;
class TKeyWordList;
class TKWDBList;

// What the request needs of the key-words window (its document, lists, the framework's request
// list and the controller).
class TKeyWordsConcordanceWindow {
public:
  virtual ~TKeyWordsConcordanceWindow() = default;
  virtual bool HasDocument() const = 0;
  // The current key-word list (nullptr: none).
  virtual TKeyWordList* CurrentKeyWordList() = 0;
  // The key-word database of the document (nullptr: none).
  virtual TKWDBList* KeyWordDatabase() = 0;
  // The framework's request list, prepared for the current tool (its items cleared).
  virtual TTellLinevueList* PrepareConcordanceRequest() = 0;
  // The document's text settings go to the settings before the request is announced.
  virtual void StoreTextSettings() {}
  // Tells the controller that a request is ready (command 50); false when it could not.
  virtual bool TellControllerRequestReady();
};

class TKeyWordsConcordanceRequest {
public:
  static constexpr uint16_t kRequestReadyCommand = 50;
  static constexpr int32_t kAllInstances = 2147483647;

  explicit TKeyWordsConcordanceRequest(TKeyWordsConcordanceWindow& window) : fWindow(window) {}

  // The request of the grid's selected rows. Answers whether a request file was written and the
  // controller told; nothing is written when the texts are all missing, no row gives a word or
  // the file cannot be written.
  bool CComputeConcordance(TCV_Grid& grid);
  // The items of one grid row (the heading being row 0) of the grid being requested.
  void AddConcordanceRequestRow(TCV_Grid& grid, int32_t row);
  // Merges 1-based text numbers into the request's and rebuilds its statistics list from the
  // database's texts of those numbers (numbers outside it skipped). That list is kept here and
  // attached to the request list, so this object must live as long as the request list uses it.
  void SetRequestTextsFromNumbers(const std::vector<int32_t>& numbers);

  const std::vector<int32_t>& AccumulatedNumbers() const { return fNumbers; }

private:
  TKeyWordsConcordanceWindow& fWindow;
  TTellLinevueList* fRequest = nullptr;
  std::vector<int32_t> fNumbers;
  TCVBaseHolder fStatsHolder;
  std::unique_ptr<TCVStatsList> fNumberedStats;
};

// Whether value occurs in values.
bool IsInIntArray(int32_t value, const std::vector<int32_t>& values);

}  // namespace corvane
