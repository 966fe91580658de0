// The stream form of a concordance line: the newest layout, and the older ones it reads.
#include <exception>
#include <string>

#include "concordance/concordance_entry.h"
#include "concordance/concordance_line_owner.h"
#include "concordance/concordance_line_positions.h"
#include "concordance/linevue_filenames.h"
#include "foundation/cvbaseholder.h"
#include "platform/runtime/errordialogs.h"
#include "platform/runtime/fileutils.h"
#include "platform/runtime/messages.h"
#include "platform/runtime/resources.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/ustring.h"

namespace corvane {
namespace {

// Writes a concordance line in the newest layout and reads that layout or older ones into the same
// record. Reading peeks at the first Int32 and uses it with the list's version to choose the
// layout, then takes the base, the extra record, the two texts and the position lists in stream
// order. Missing values are filled in from the line's owner on the way. Both directions turn
// failures and exceptions into false, and a failed read leaves a blank line. The fields carry no
// names or tags, so the order of the writes must match the order of the reads.
constexpr int32_t kFormAnsi = 0;
constexpr int32_t kFormUnicode = 1;
// The bytes of the oldest layout that stand where context-word positions are now.
constexpr int64_t kV4ContextBytes = 60;

// Whether the first Int32 of a line marks the layouts with a sentinel.
bool KnownSentinel(int32_t v) { return v == 0 || v == TLinevueEntryRecBase::kSentinel || v == -TLinevueEntryRecBase::kSentinel; }

// The count is written even when it is 0, because ReadList expects an Int32 in any case.
bool WriteList(TStream& s, const TSortInfoRecList& list) { return s.WriteInt32(list.Count()) && list.SaveToStream(s); }

// Int32 n and, when n > 0, n positions.
bool ReadList(TStream& s, int32_t version, TSortInfoRecList& list) {
  int32_t n = 0;
  if (!s.ReadInt32(n)) return false;
  return n <= 0 || list.ReadFromStream(n, version, s);
}

}  // namespace

bool TConcordanceEntry::SaveToStream(TStream& s) {
  try {
    if (!fData.pExtraBase) return false;  // "pExtraBase not assigned!"
    // Both marks are stamped just before the base is written, whatever the record held, so that
    // ReadLine finds a known sentinel when it peeks.
    fData.base.sentinel = TLinevueEntryRecBase::kSentinel;
    fData.base.ExtraLinevueEntryDatNum = TLinevueEntryRecBase::kExtraKind;
    const int32_t form = UnicodeText() ? kFormUnicode : kFormAnsi;
    if (!fData.base.SaveToStream(s) || !fData.pExtraBase->WriteTo(s) ||
        !WriteUnknownLengthPointer(s, fData.conc_line, form) || !WriteUnknownLengthPointer(s, fData.tag_context, form) ||
        !WriteList(s, fData.other_context_words))
      return false;
    TTagPositionsList& tags = fData.tag_positions_in_line;
    // The tag count is stored negated: 3 tags are written as -3. ReadLine tests for non-zero and
    // hands the signed number to the tag list.
    if (!s.WriteInt32(-tags.Count())) return false;
    if (!tags.Empty() && !tags.SaveToStream(s)) return false;
    return WriteList(s, fData.other_left_collocs) && WriteList(s, fData.other_right_collocs);
  } catch (const std::exception&) {
    return false;
  }
}

// Asks the user whether the texts are Unicode, naming the first text as the example, and stores
// the answer in the document. The owner is then marked as holding old data, so ReadLine does not
// ask again for each further line.
void TConcordanceEntry::AskAboutOldLayout(TConcordanceLineOwner* owner) {
  ShowNotice(TMessageKind::kInformation, std::string(Res(R::CVANoLongerCurre)));
  const TLinevueFilenamelist* texts = owner->SourceTexts();
  const std::u16string first = texts ? texts->GetFullFilename(0, false) : std::u16string();
  const bool unicode = Corvane_error_dlgs_1::AssumeTextFileXIsInUnicodeQ(nullptr, U8(first));
  if (Holder()) Holder()->SetUnicode(unicode);
  ShowNotice(TMessageKind::kInformation, FormatResource(R::CVTryingX, Res(unicode ? R::CVUnicode : R::CVAnsi)));
  owner->SetHoldsCV4Data();
}

void TConcordanceEntry::FillInFromOwner(TLinevueEntryRec& line, TConcordanceLineOwner* owner) const {
  TLinevueEntryRecBase& b = line.base;
  const TLinevueFilenamelist* texts = owner ? owner->SourceTexts() : nullptr;
  const int32_t nTexts = texts ? texts->Count() : 0;
  // File numbers are 1-based. A known text implies that owner and texts are both non-null, which
  // the code below relies on.
  const bool textKnown = b.filename_num_original >= 1 && b.filename_num_original <= nTexts;
  if (!textKnown && owner) owner->NoteDudFilenamesFound();
  // A size of 0 stands for "not stored". The real file size is looked up when the text is known
  // and its file exists; otherwise kUnknownFileSize stays.
  if (b.byte_size_of_file == 0) {
    b.byte_size_of_file = kUnknownFileSize;
    if (textKnown && owner->AtLeastOneTextFileInPlace()) {
      const std::string name = U8(texts->GetFullFilename(b.filename_num_original - 1, false));
      if (DriveAndFileExist(name)) b.byte_size_of_file = FileSize(name);
    }
  }
  if (owner && !owner->SearchWordTagFlagsStored() && b.sw_number >= 0 && b.sw_number < owner->SearchWordCount())
    b.sw_contains_a_tag = owner->SearchWordContainsTag(b.sw_number);
}

bool TConcordanceEntry::ReadLine(TStream& s, TLinevueEntryRec& line) {
  const int32_t version = ListVersion();
  TConcordanceLineOwner* owner = Owner();
  int32_t first = 0;
  // The first Int32 is only peeked at: the position is restored because the same bytes are read
  // again as part of the base.
  const int64_t start = s.Position();
  if (!s.ReadInt32(first) || !s.Seek(start)) return false;  // "concordance entry read problem!"
  bool oldLayout = owner && owner->HoldsCV4Data();
  if (!KnownSentinel(first)) {
    if (owner && !oldLayout) AskAboutOldLayout(owner);
    oldLayout = true;
  }

  TLinevueEntryRecBase& b = line.base;
  if (version >= kRawBaseVersion) {
    if (!b.ReadFromStream(s)) return false;
  } else if (oldLayout) {
    if (!b.ReadV4FromStream(s)) return false;
  } else if (!s.Skip(TLinevueEntryRecBase::kSize)) {  // a layout of its own, not converted
    return false;
  }
  // The extra record is created even for versions that do not store one, since SaveToStream
  // refuses a line without it.
  line.pExtraBase.emplace();
  if (version >= kExtraRecordVersion && !line.pExtraBase->ReadFrom(s)) return false;
  if (version < kSinglePercentVersion) b.percent_of_file = b.spare_percent_of_file;
  // Must follow the base, whose file and search word numbers it uses, and come before the test of
  // sw_contains_a_tag at the end.
  FillInFromOwner(line, owner);

  if (!ReadUnknownLengthText(s, line.conc_line) || !ReadUnknownLengthText(s, line.tag_context)) return false;
  if (version < kLineCharsStoredVersion) b.conc_line_chars = static_cast<int32_t>(line.conc_line.size());

  line.tag_positions_in_line.Clear();
  line.tag_positions_in_line.extrainfo.centre_sw_position = b.midpoint + b.Node().start_position;
  // The oldest layout has a fixed block here instead of a counted list, so it is stepped over and
  // other_context_words stays empty.
  if (oldLayout) {
    if (!s.Skip(kV4ContextBytes)) return false;
  } else if (!ReadList(s, version, line.other_context_words)) {
    return false;
  }

  int32_t nTags = 0;
  if (!s.ReadInt32(nTags)) return false;
  if (nTags != 0) {
    if (!line.tag_positions_in_line.ReadFromStream(nTags, s)) return false;
    // A node sort number of 0 is taken to mean that the stream held no sort numbers, so they are
    // worked out from the line.
    if (line.tag_positions_in_line.extrainfo.tag_sort_numbers_1Based[NodePosition - kFirstFixedPosition] == 0)
      RecomputeTagSortNumbers(line);
    if (owner) owner->NoteTagFileData();
  }
  if (!ReadList(s, version, line.other_left_collocs) || !ReadList(s, version, line.other_right_collocs)) return false;

  // A hit with a tag may come with a negative node length; the hit's own character count replaces
  // it.
  if (b.sw_contains_a_tag && b.Node().coll_length < 0) b.Node().coll_length = static_cast<int16_t>(b.hit_characters);
  return true;
}

bool TConcordanceEntry::ReadFromStream(TStream& s) {
  ClearHighlight();
  try {
    // The line is read into a local record and moved into fData only on success, so a stream that
    // breaks off midway cannot leave a half-filled line.
    TLinevueEntryRec line;
    const bool ok = ReadLine(s, line);
    fData = ok ? std::move(line) : TLinevueEntryRec::Blank();
    return ok;
  } catch (const std::exception&) {
    fData = TLinevueEntryRec::Blank();
    return false;
  }
}

}  // namespace corvane
