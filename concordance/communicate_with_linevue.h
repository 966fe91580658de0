// The request file to the suite's concordancer: the words whose concordance is wanted, with their
// details, optional context words and jump positions, and optionally the statistics list of the
// texts they come from. The key-words tool writes it; the concordancer reads it with the same
// classes and turns it into chosen files.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/base_intertool_list.h"
#include "foundation/cvbaseholder.h"
#include "foundation/cvbaselemmamatchcapablelist.h"
#include "platform/runtime/records.h"

namespace corvane {

class TCVFileDetails;

// The request's header (40 bytes, stored as it is).
struct TLinevueInclusionsRec : TFixedRecord<40> {
  static constexpr size_t kContextExactGapAt = 0;   // Int32
  static constexpr size_t kContextHorsAt = 4;       // two Int16 collocation horizons as one UInt32
  static constexpr size_t kVersionNumeroAt = 24;    // Int32
  static constexpr size_t kCalledByAt = 28;         // Byte: the requesting tool
  static constexpr size_t kDriveLetterAt = 30;      // one UTF-16 character
  static constexpr size_t kFreeStatsAt = 35;        // Boolean
  static constexpr size_t kIncludeContextWordsAt = 36;
  static constexpr size_t kIncludeStatsAt = 37;
  static constexpr size_t kIncludeJumpsAt = 38;

  uint32_t context_hors() const { return View().UInt32(kContextHorsAt); }
  void set_context_hors(uint32_t v) { View().SetUInt32(kContextHorsAt, v); }
  uint8_t called_by() const { return View().Byte(kCalledByAt); }
  void set_called_by(uint8_t v) { View().SetByte(kCalledByAt, v); }
  bool free_stats() const { return View().Bool(kFreeStatsAt); }
  void set_free_stats(bool v) { View().SetBool(kFreeStatsAt, v); }
  bool include_context_words() const { return View().Bool(kIncludeContextWordsAt); }
  void set_include_context_words(bool v) { View().SetBool(kIncludeContextWordsAt, v); }
  bool include_stats() const { return View().Bool(kIncludeStatsAt); }
  void set_include_stats(bool v) { View().SetBool(kIncludeStatsAt, v); }
  bool include_jumps() const { return View().Bool(kIncludeJumpsAt); }
  void set_include_jumps(bool v) { View().SetBool(kIncludeJumpsAt, v); }
};

// One occurrence to jump to: a text (a row of the attached statistics list) and a byte position.
struct TLinevueJumpTo {
  int32_t file_number = 0;
  uint32_t byte_position = 0;
  friend bool operator==(const TLinevueJumpTo&, const TLinevueJumpTo&) = default;
};

// The jumps of one requested word.
class TLinevueJumpToList {
public:
  std::vector<TLinevueJumpTo> Items;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  void Add(const TLinevueJumpTo& j) { Items.push_back(j); }
  void Clear() { Items.clear(); }
  // Int32 count, then 8 bytes per jump; more than one jump is sorted first by unsigned position.
  bool SaveToStream(TStream& s);
  // False on a short read or a count that cannot fit in what remains.
  bool ReadFromStream(TStream& s);
  // The distinct text numbers, in order of first occurrence.
  std::vector<int32_t> Filenumbers() const;
};

// The context words of one requested word.
class TContextWideStringList {
public:
  std::vector<std::u16string> Items;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Int32 count, then counted strings.
  bool SaveToStream(TStream& s) const;
  bool ReadFromStream(TStream& s);
};

// Three strings that describe a word, as a grid cell gives them.
struct TPalavraStr {
  std::array<std::u16string, 3> s;
  bool AnyNonEmpty() const { return !s[0].empty() || !s[1].empty() || !s[2].empty(); }
};

struct TLinevueInfoRec {
  // The stored head: tag number, 20 spare bytes, 3 spare bytes, case, instances, texts.
  static constexpr size_t kHeadSize = 36;
  int32_t tag_number1Based = 0;
  uint8_t case_sensitivity = 0;  // TCaseSensitivity
  int32_t instances_to_find = 0;
  int32_t n_texts_to_get = 0;
  TPalavraStr word_details;
  std::unique_ptr<TContextWideStringList> context_words;  // owned; may be null
  std::unique_ptr<TLinevueJumpToList> jumplist;            // owned; may be null
};

class TTellLinevueList;

class TLinevueInfoClass : public TInterToolListObj {
public:
  // A blank item with two empty lists.
  explicit TLinevueInfoClass(TTellLinevueList* owner);
  // An item on rec, whose lists it takes over (null ones included).
  TLinevueInfoClass(TLinevueInfoRec rec, TTellLinevueList* owner);

  TLinevueInfoRec data;

  void ClearLists();
  // Head, the context words and jumps when the owner's header includes them, the three strings.
  bool SaveToStream(TStream& s);
  bool ReadFromStream(TStream& s);

private:
  TTellLinevueList* Owner() const;
};

class TTellLinevueList : public TBaseInterToolList {
public:
  // The suite's concordancer.
  static constexpr uint8_t kConcordanceTool = 1;

  TTellLinevueList(uint8_t createTool, uint8_t useTool);
  ~TTellLinevueList() override;

  TLinevueInclusionsRec inclusions;
  // The attached statistics list; owned only when inclusions.free_stats().
  TCVBaseLemmaMatchCapableList* TellLinevueStats = nullptr;

  TLinevueInfoClass& InfoItem(size_t i) { return static_cast<TLinevueInfoClass&>(Item(i)); }
  // Attaches a list (not owned): a statistics list, or a concordance's source-text list; nullptr
  // detaches.
  void AttachStats(TCVBaseLemmaMatchCapableList* stats);
  // The header zeroed, with the collocation horizons from the settings.
  void ResetHeader();
  // Adds an item for rec when one of its word strings is not empty; true when added.
  bool AddWord(TLinevueInfoRec rec);

  // Frees every item; the header and the attached list stay.
  void Clear() override;
  // "<temp folder>/<create tool>_<use tool>.tell_linevue".
  TResult<std::string> TempFilename() const override;
  bool SavedPreliminaries(TStream& s) override;
  bool ReadPreliminaries(TStream& s) override;
  bool SavedAnItem(TStream& s, size_t index) override;
  bool ReadAnItem(TStream& s, size_t index) override;

  // −1 without an attached list; the number of texts found when all of them are (and some
  // exist); 0 after a notice when none is found; otherwise the user is asked and 0 means cancel.
  int32_t CheckWhetherAllFilesExist();

  // The reading tool: the request's texts as chosen files (with their jump positions when the
  // request has jumps).
  std::unique_ptr<TCVFileDetails> OtherToolRequestFiles();
  // The texts of one jump list.
  std::unique_ptr<TCVFileDetails> SubSetOfOtherToolRequestFiles(const TLinevueJumpToList& jumpList);

protected:
  std::unique_ptr<TInterToolListObj> NewBlankItem() override;
  size_t MinItemSize() const override { return TLinevueInfoRec::kHeadSize + 3 * 4; }

private:
  std::unique_ptr<TCVFileDetails> NewFileDetails();
  void AddRequestFile(TCVFileDetails& details, int32_t row, bool withJump, uint32_t position);
  void FreeOwnedStats();

  TCVBaseHolder fCreateToolHolder;
  std::unique_ptr<TCVBaseLemmaMatchCapableList> fOwnedStats;
};

}  // namespace corvane
