// Builds a concordance line around a hit in a text buffer: copies a window of the text with its
// character kinds, hides mark-up not to be shown, compacts white space and control characters
// in place, finds the node's index in the line (its midpoint), works out the word at each word
// position with its start, length, break and tag, collects the tags inside the line and finds
// the hit's tag context. The one-text search owns one assembler and reuses its arrays from hit
// to hit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "concordance/linevue_entry_rec.h"
#include "foundation/charkinds.h"

namespace corvane {

class TTextTagHandler;
class TSectionStartsList;

// The two ends of a horizon as word positions (0..101); 50 and 50 for none.
struct TSpanEnds {
  int32_t left = NodePosition;
  int32_t right = NodePosition;
};

// What line assembly reads from the run's settings when the run starts.
struct TLineAssemblySettings {
  int32_t fCharactersToSaveonDisk = 100;  // line width
  TSpanEnds context_spans;                // context-word horizon
  TSpanEnds colloc_spans;                 // collocation horizon
  TSpanEnds exclusion_spans;              // window of the exclusion words
  bool tags_wanted = false;               // tag-file tags are marked in each window
  bool first_ignore_pair_set = false;     // hidden mark-up is filled in each line
  int32_t tag_clearing_max = 1000;        // longest tag, in characters
  bool replace_tags_with_descriptions = false;
  int32_t base_tag_text_colour = 0x000000;  // colours of tags the tag handler does not know
  int32_t base_tag_background_colour = 0xFFFFFF;
};

// Where the search found a word in the buffer.
struct TFoundHit {
  int64_t position = 0;       // index of the hit's first character in the buffer
  int32_t length = 0;         // the hit's characters
  int32_t inner_spaces = 0;   // spaces inside the search word itself
  bool begins_with_tag = false;  // the search word's format begins with a tag
};

// A line's text as built.
struct TBuiltLine {
  std::u16string text;       // the compacted line, two spaces at its end
  int32_t midpoint = 0;      // the node's index in text
  int32_t pad_count = 0;     // characters missing before the window at the buffer's start
  int32_t node_index = 0;    // the hit's index in the window before compaction
  int32_t extra_spaces = 0;  // white space inside the hit beyond the search word's own
};

// The tag context of a hit.
struct TTagContextOfHit {
  std::u16string text;
  int32_t distance = 0;  // characters (a tag in the line) or bytes (a section start) before the hit
  int32_t place = 0;
};

// Kinds that line assembly gives characters.
inline constexpr TCharKind kKindHiddenInHit = 0x0400;  // hidden mark-up kept inside a hit (tag 1024)
inline constexpr char16_t kDroppedChar = 1;            // written over hidden mark-up; compaction drops it

class TConcordanceLineAssembler {
public:
  // The tag handler is the caller's and may be nullptr (no tag-file tags).
  TConcordanceLineAssembler(const TLineAssemblySettings& settings, TTextTagHandler* tagHandler);

  // Line width; sizes the line-kind array (width + 2 entries).
  void SetCharactersToSaveOnDisk(int32_t width);
  int32_t CharactersToSaveOnDisk() const { return fSettings.fCharactersToSaveonDisk; }

  // The line around hit in buffer (kinds has validChars + 2 entries); the line's kinds are left
  // in ftemp_wchar_kinds. False when no character of the window lies in the buffer.
  bool BuildConcordanceLine(char16_t* buffer, TCharKind* kinds, size_t validChars, const TFoundHit& hit,
                            TBuiltLine& out);
  // The word positions of the line in ftemp_wchar_kinds (built by BuildConcordanceLine): 45..55 in
  // the fixed array, the rest of the horizons in the overflow lists.
  void ComputeWordPositionsAroundHit(int32_t nodeIndex, int32_t extraSpaces, int32_t lineChars, const TFoundHit& hit,
                                     TLinevueEntryRec& line);
  // The tags among the first n line kinds, with their colours; notes whether any is a tag-file tag.
  void CollectTagPositions(TTagPositionsList& tags, const TCharKind* kinds, size_t n);
  bool LineHasColouredTags() const { return fLineHasColouredTags; }
  // The tag number of the hit's tag context (0 for none), its text, distance and place: the last
  // section start not after the hit when the buffer has section or media tags, else the last
  // tag-file tag of the line not after the midpoint.
  int32_t TagContextOfHit(const TTagPositionsList& tags, int32_t midpoint, bool hasSectionOrMediaTags,
                          const TSectionStartsList* sectionStarts, int64_t bytePosition, TTagContextOfHit& out) const;

  // ---- steps
  static int32_t CopyTextAndKinds(const TCharKind* kindsFrom, TCharKind* kindsTo, const char16_t* charsFrom,
                                  char16_t* charsTo, int32_t n);
  // Hidden mark-up (kind 0x0800) inside the node keeps its characters as kind 0x0400, hidden
  // mark-up elsewhere has its characters replaced by kDroppedChar.
  static void FillCharsOfKind(int32_t nodeStart, char16_t* line, TCharKind* kinds, int32_t nodeLength, int32_t n);
  // Compacts the first n characters of the line in place and adds two spaces; answers the node's
  // new index and counts the white space inside [nodeStart, nodeEnd). kinds holds n + 2 entries;
  // those from the line's new end on become 0.
  static int32_t CopyLineTextFromBuffer(int32_t nodeStart, int32_t nodeEnd, std::u16string& line, int32_t& extraSpaces,
                                        TCharKind* kinds, int32_t n);
  void ComputeWordPositions(int32_t nodeIndex, int32_t extraSpaces, int32_t lineChars, const TFoundHit& hit,
                            int32_t low, int32_t high);
  // Break kind of a text-unit marker number: 15, 17, 19, 21 give 2, 3, 4, 5; others 0.
  static Tcollocates_stop_at BreakLevelOfKind(int32_t marker);
  // The break a character gives: punctuation 1, an end marker its level, others 0.
  static Tcollocates_stop_at BreakOfKind(TCharKind k);

  // The line's kinds (width + 2 entries) and the 102 word positions, reused from hit to hit.
  std::vector<TCharKind> ftemp_wchar_kinds;
  std::array<TSortInfoRec, kHighestSpanPosition + 1> fTempSortPositionsArray{};

private:
  // The kind at i of the line, 0 outside it.
  TCharKind KindAt(int32_t i) const;
  int32_t WalkLeftWords(int32_t nodeIndex, int32_t low, bool beginsWithTag);
  void WalkRightWords(int32_t nodeIndex, int32_t nodeStart, int32_t high, int32_t hitLength, int32_t extraSpaces);
  struct TBackwardCount {
    int32_t letters = 0, tagChars = 0, tagNumber = 0;
    bool hasTag = false, secondTag = false;
  };
  TBackwardCount CountWordCharsBackward(int32_t& i) const;
  void CountWordCharsForward(int32_t& i) const;
  Tcollocates_stop_at StrongestBreakBackward(int32_t& i) const;
  // Also the number of the last kept-tag character met; false when the gap reaches kind 0.
  bool StrongestBreakForward(int32_t& i, Tcollocates_stop_at& level, int32_t& tagNumber) const;

  TLineAssemblySettings fSettings;
  TTextTagHandler* fTagHandler;
  bool fLineHasColouredTags = false;
};

}  // namespace corvane
