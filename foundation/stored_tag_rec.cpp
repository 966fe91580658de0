// Stream forms of stored tags and entity translations, and the display parts of a tag.
#include "foundation/stored_tag_rec.h"

#include "platform/runtime/records.h"
#include "platform/runtime/stringforms.h"
#include "platform/runtime/strutils.h"

namespace corvane {

// Converts stored tags and entity translations to and from their stream forms, and splits a tag
// into what is needed to display it. A stored tag is a block of raw bytes at fixed offsets
// followed by two strings; writer and reader must agree on every offset. Both readers fill local
// values first and assign them at the end, so a failed read leaves the record as it was.
bool TStoredTagRec::SaveToStream(TStream& s, size_t raw_size) const {
  TFixedRecord<kRawSize> raw;
  TRecordView v = raw.View();
  v.SetByte(0, tag_type);
  v.SetInt16(1, partner);
  v.SetBool(3, isMediaTag);
  v.SetInt32(4, foreground_colour);
  v.SetInt32(8, background_colour);
  v.SetBool(12, isTagForTagStringOnlyDisplay);
  // The spare bytes fill the rest of the block exactly: 13 + 7 = 20 and 20 + 64 = 84. Another
  // field has to be taken out of them, not added behind.
  for (size_t i = 0; i < bools.size(); ++i) v.SetByte(13 + i, bools[i]);
  for (size_t i = 0; i < extras.size(); ++i) v.SetByte(20 + i, extras[i]);
  // With the oldest size of 12 the block ends after the background colour, so the flag at 12 and
  // the spare bytes are not written.
  if (raw_size > kRawSize) raw_size = kRawSize;
  return s.WriteExact(raw.bytes.data(), raw_size) && WriteAString(s, tag) && WriteAString(s, description);
}

bool TStoredTagRec::ReadFromStream(TStream& s, size_t raw_size) {
  // The size must be the one used in writing, since the strings start directly behind the raw
  // bytes.
  if (raw_size > kRawSize) raw_size = kRawSize;
  TFixedRecord<kRawSize> raw;
  if (!s.ReadExact(raw.bytes.data(), raw_size)) return false;
  TStoredTagRec r;
  if (!ReadAString(s, r.tag) || !ReadAString(s, r.description)) return false;
  const TRecordView v = raw.View();
  r.tag_type = static_cast<TTag_OnOffUnique>(v.Byte(0));
  r.partner = v.Int16(1);
  r.isMediaTag = v.Bool(3);
  r.foreground_colour = v.Int32(4);
  r.background_colour = v.Int32(8);
  r.isTagForTagStringOnlyDisplay = v.Bool(12);
  for (size_t i = 0; i < r.bools.size(); ++i) r.bools[i] = v.Byte(13 + i);
  for (size_t i = 0; i < r.extras.size(); ++i) r.extras[i] = v.Byte(20 + i);
  *this = std::move(r);
  return true;
}

bool TTranslateTagRec::SaveToStream(TStream& s) const {
  return s.WriteUInt16(static_cast<uint16_t>(short_form)) && s.WriteUInt16(short_C1) && WriteAString(s, long_form);
}

bool TTranslateTagRec::ReadFromStream(TStream& s) {
  uint16_t sf = 0, c1 = 0;
  std::u16string lf;
  if (!s.ReadUInt16(sf) || !s.ReadUInt16(c1) || !ReadAString(s, lf)) return false;
  short_form = static_cast<char16_t>(sf);
  short_C1 = c1;
  long_form = std::move(lf);
  return true;
}

void TagRecToDisplayParts(const TStoredTagRec& tag, TString2IntegersAndStringArrayrec& parts) {
  parts.foreground = tag.foreground_colour;
  parts.background = tag.background_colour;
  // Without this test a tag with no description would be shown with an empty pair of brackets.
  parts.bracketed_description = tag.description.empty() ? std::u16string() : Angle_Bracketed(tag.description);
  parts.words = StringArrayFromString(tag.tag, u' ');
}

}  // namespace corvane
