// One text's statistics record, and the entry of the statistics list that holds it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/cvbaselemmamatchcapablelist.h"
#include "foundation/cvbaselistobject.h"
#include "platform/runtime/records.h"
#include "platform/runtime/streams.h"
#include "platform/stats/meanandstddev.h"

namespace corvane {

class TCVStatsList;
struct TChosenFileDetailsFullRec;

// A count with the mean and standard deviation of what it counts (sentence lengths and the like).
// While a text is being counted the deviation field holds the running sum of squared deviations;
// FinaliseTextStatsSDs turns it into the deviation.
struct TStatsTriplet {
  int32_t count = 0;
  float mean = 0;
  float std_dev = 0;

  TTextStatsTriplet AsTextStats() const { return {count, mean, std_dev}; }
  static TStatsTriplet From(const TTextStatsTriplet& t) { return {t.count, t.mean, t.std_dev}; }
  friend bool operator==(const TStatsTriplet&, const TStatsTriplet&) = default;
};

// The key-word database's centrality of a text: the mean and deviation of its key words'
// importance.
struct TCentralityScore {
  float mean = 0;
  float std_dev = 0;
  friend bool operator==(const TCentralityScore&, const TCentralityScore&) = default;
};

// The statistics of one text (or, as a list's overall row, of all its texts). Stored as 360 bytes,
// little-endian, at the offsets below, then the file name as a counted string.
struct TOne_text_stats_rec {
  static constexpr size_t kSize = 360;
  // The record of lists of version 21 and older: the first 328 bytes of this one.
  static constexpr size_t kOldSize = 328;
  // Stored at kSentinelAt of every record written ("CVST").
  static constexpr int32_t sentinel_const = 0x54535643;

  static constexpr size_t kTokensUsedAt = 0;         // Int32 tokens used for the list
  static constexpr size_t kTokensUsedMeanAt = 4;     // Single, merged with the count; nothing sets it here
  static constexpr size_t kTokensUsedSDAt = 8;       // Single, likewise
  static constexpr size_t kSentencesAt = 12;         // Int32 sentences
  static constexpr size_t kSentenceMeanAt = 16;      // Single mean length in words
  static constexpr size_t kSentenceSDAt = 20;        // Single standard deviation
  static constexpr size_t kParagraphsAt = 24;
  static constexpr size_t kParagraphMeanAt = 28;
  static constexpr size_t kParagraphSDAt = 32;
  static constexpr size_t kHeadingsAt = 36;
  static constexpr size_t kHeadingMeanAt = 40;
  static constexpr size_t kHeadingSDAt = 44;
  static constexpr size_t kSectionsAt = 48;
  static constexpr size_t kSectionMeanAt = 52;
  static constexpr size_t kSectionSDAt = 56;
  static constexpr size_t kTokensAt = 60;                  // Int32 running words in the text
  static constexpr size_t kStopListTokensRemovedAt = 64;   // Int32
  static constexpr size_t kStopListTypesRemovedAt = 68;    // Int32
  static constexpr size_t kNumbersRemovedAt = 72;          // Int32
  static constexpr size_t kTypesAt = 76;                   // Int32
  static constexpr size_t kSTTRBasisAt = 80;               // Int32 words per segment
  static constexpr size_t kSumOfRunningWordsUsedAt = 84;   // Int32
  static constexpr size_t kTextualDateAt = 88;             // Double, Julian day
  static constexpr size_t kFileFoundAt = 96;               // Byte, then 3 zero bytes
  static constexpr size_t kTextSizeAt = 100;               // UInt32 bytes
  static constexpr size_t kSTTRSegmentsAt = 104;           // Int32
  static constexpr size_t kSTTRAt = 108;                   // Single mean types per segment
  static constexpr size_t kSTTRSDAt = 112;                 // Single
  static constexpr size_t kWordLengthsAt = 116;            // 51 × Int32, index n = n letters
  static constexpr size_t kUnused320At = 320;              // 4 zero bytes
  static constexpr size_t kFolderIndexAt = 324;            // Int32 into the list's folder table
  static constexpr size_t kCentralityMeanAt = 328;         // Single
  static constexpr size_t kCentralitySDAt = 332;           // Single
  static constexpr size_t kSentinelAt = 336;               // Int32 sentinel_const
  static constexpr size_t kUnused340At = 340;              // 20 zero bytes

  using TRaw = TFixedRecord<kSize>;
  using TOldRaw = TFixedRecord<kOldSize>;

  TStatsTriplet tokens_used;  // count: the tokens used for the list
  TStatsTriplet sentences;    // count, mean length in words, deviation
  TStatsTriplet paragraphs;
  TStatsTriplet headings;
  TStatsTriplet sections;
  int32_t tokens = 0;  // running words in the text
  int32_t stoplist_tokens_removed = 0;
  int32_t stoplist_types_removed = 0;
  int32_t numbers_removed = 0;
  int32_t types = 0;
  int32_t sttr_basis = 0;  // words per standardised type/token ratio segment
  int32_t sum_of_running_words_used = 0;
  double textual_date = 0;  // Julian day; 0 unknown
  uint8_t file_found = 0;   // set by FilesStillExisting
  uint32_t text_size = 0;   // bytes
  TStatsTriplet sttr;       // segments, mean types per segment, deviation
  TStatsWordLengths word_lengths{};
  int32_t folder_index = 0;
  TCentralityScore centrality;
  int32_t sentinel = 0;
  std::u16string filename;  // an entry's name without folder; the overall row's caption

  // The 360 bytes (the sentinel as held); the file name is not part of them.
  TRaw ToRaw() const;
  // The fields of the 360 bytes; the file name is left empty.
  static TOne_text_stats_rec FromRaw(const TRaw& raw);

  friend bool operator==(const TOne_text_stats_rec&, const TOne_text_stats_rec&) = default;
};

// The record of an old list: every field of its 328 bytes as in the current layout; the
// centrality scores, which came later, are 0 and the sentinel is set.
TOne_text_stats_rec OneTextStatsRecFromOld(const TOne_text_stats_rec::TOldRaw& old);

// After a text is counted: the deviation fields of the sentence, paragraph, heading, section and
// standardised-ratio triplets hold sums of squared deviations; each becomes √(sum / (count − 1)),
// or 0 when the count is below 2 (or the sum below 0).
void FinaliseTextStatsSDs(TOne_text_stats_rec& rec);

class TStatsEntry : public TCVBaseListObject {
public:
  TStatsEntry(TCVBaseDataClass* list, TCVBaseHolder* holder);
  // The entry of a text of owned (not yet added to it): the list's folder table is emptied first
  // when asked, then d, whose file name is the full name, is stored as DataFormatted.
  TStatsEntry(const TOne_text_stats_rec& d, TCVStatsList* owned, bool clear_folderlist);

  TOne_text_stats_rec fdata;  // file name without folder; folder_index into the list's table

  const TOne_text_stats_rec& BaseData() const { return fdata; }
  TOne_text_stats_rec& BaseData() { return fdata; }
  // The record with the full file name: the folder and a delimiter before the name when the
  // folder index is valid and the folder not empty, else the name alone.
  TOne_text_stats_rec DataFormatted() const;
  // Splits d's full name into folder and name, keeps the name, and stores the folder's index in
  // the list's table (adding the folder when new). A date of 0 becomes today. Without a list the
  // full name is kept as it is.
  void SetDataFormatted(const TOne_text_stats_rec& d);
  double TextualDate() const { return fdata.textual_date; }
  // The folder of the text; "" when it has none.
  std::u16string Folder() const;
  std::u16string FullFilename() const;
  // The text as a chosen file: folder index −1, size, date, wanted, no jumps, name and folder.
  TChosenFileDetailsFullRec DataAsChosenFileRec() const;

  void ZeroTheDataRec() override;
  // The cell text of the list's grid.
  std::u16string GetAWordAsString(int32_t row, int32_t column) const override;
  std::u16string MainWordOnly() const override { return FullFilename(); }
  // The sentinel, the 360 bytes, then the name (counted).
  bool SaveToStream(TStream& s) override;
  // The record in the layout of the list's version (the old 328 bytes up to version 21), a basis
  // of 0 taken from the word-list settings, then the name (a short string up to version 10). A
  // record that cannot be read whole leaves the entry zeroed.
  bool ReadFromStream(TStream& s) override;

  // The record of a stream of the given list version, with a basis of 0 taken from the settings.
  static bool ReadRecord(TStream& s, int32_t listVersion, TOne_text_stats_rec& rec);
  // The record with its sentinel set, 360 bytes.
  static bool WriteRecord(TStream& s, const TOne_text_stats_rec& rec);
  // A string of a stream of the given list version: counted UTF-16 from version 11 on, before
  // that a 256-byte short string of the code page.
  static bool ReadStatsString(TStream& s, int32_t listVersion, uint32_t codePage, std::u16string& text);

private:
  TCVStatsList* StatsList() const;
};

// Splits a full name at its last delimiter: the folder without trailing delimiter ("/" for the
// root, "" when there is none) and the name.
void SplitStatsFilename(std::u16string_view full, std::u16string& folder, std::u16string& name);
// The folder, a delimiter unless the folder is empty or ends in one, and the name.
std::u16string JoinedStatsFilename(std::u16string_view folder, std::u16string_view name);

}  // namespace corvane
