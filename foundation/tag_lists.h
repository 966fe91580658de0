// The three mark-up lists: tags to keep (shown in colour), tags to exclude (whole elements
// blanked out) and entities to translate into characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/base_swap_list.h"
#include "foundation/stored_tag_rec.h"

namespace corvane {

// The colours of a tag whose line gives none (0xRRGGBB).
inline constexpr int32_t kDefaultTagTextColour = 0x0000C0;
inline constexpr int32_t kDefaultTagBackgroundColour = 0xFFFFFF;

class TTagStringItem : public TTagListObj {
public:
  explicit TTagStringItem(TBaseSwapList* Aparent) : TTagListObj(Aparent) {}
  TTagStringItem(const TStoredTagRec& e, TBaseSwapList* Aparent) : TTagListObj(Aparent), data(e) {}
  // 84 raw bytes, or 12 while the list's version is 0, then tag and description.
  bool ReadFromStream(TStream& s) override;
  bool SaveToStream(TStream& s) const override;

  TStoredTagRec data;
};

class TTranslateTagStringItem : public TTagListObj {
public:
  explicit TTranslateTagStringItem(TBaseSwapList* Aparent) : TTagListObj(Aparent) {}
  TTranslateTagStringItem(const TTranslateTagRec& e, TBaseSwapList* Aparent) : TTagListObj(Aparent), data(e) {}
  bool ReadFromStream(TStream& s) override { return data.ReadFromStream(s); }
  bool SaveToStream(TStream& s) const override { return data.SaveToStream(s); }

  TTranslateTagRec data;
};

// What the keep and exclude lists share: items that hold a stored tag, and access to them.
class TStoredTagSwapList : public TBaseSwapList {
public:
  using TBaseSwapList::TBaseSwapList;

  void Add(const TStoredTagRec& tag);
  // Index must be in range.
  const TStoredTagRec& Tag(size_t i) const { return static_cast<const TTagStringItem&>(*fItems[i]).data; }
  // A copy of item i's record; all zeros when i is out of range.
  TStoredTagRec GetRec(int64_t i) const;
  // Ignored when i is out of range.
  void PutRec(int64_t i, const TStoredTagRec& tag);
  void SetTagType(int64_t i, TTag_OnOffUnique t);
  int16_t Partner(int64_t i) const;  // 0 when out of range
  void SetPartner(int64_t i, int16_t partner);
  // The first item equal in type, partner, media flag, tag, description and both colours; -1.
  int64_t IndexOf(const TStoredTagRec& tag) const;

protected:
  std::unique_ptr<TTagListObj> NewBlankItem() override { return std::make_unique<TTagStringItem>(this); }
  size_t MinItemSize(int32_t version) const override;
  bool InRange(int64_t i) const { return i >= 0 && static_cast<size_t>(i) < fItems.size(); }
  TStoredTagRec& MutableTag(size_t i) { return static_cast<TTagStringItem&>(*fItems[i]).data; }
};

// Tags to keep: one tag a line, "<" to ">", with the options
//   /colour="name" or /color="name" (also "fore ON back"), /description "text", /play media,
//   /tagstring_only.
class TTagsToKeepList : public TStoredTagSwapList {
public:
  TTagsToKeepList(uint32_t anLCID, uint16_t aCodepage);

  void AddALine(std::u16string_view line) override;
  std::string_view SwapFileName() const override { return "tags_to_keep.dat"; }
  // The base reading, then CheckTagPartners.
  TStatus ReadFromUserSpecifiedFile(const std::string& filename) override;
  // Pairs opening and closing tags that differ only by "/" (and blanks and "*"): types 1 (on) and
  // 2 (off), each the other's partner unless it has one already.
  void CheckTagPartners();
};

// Tags to exclude: "<open>...</close>" elements (a "*" between the two tags is dropped), with the
// option /description "text". A line without "/" is dropped.
class TTagsToDeleteList : public TStoredTagSwapList {
public:
  TTagsToDeleteList(uint32_t anLCID, uint16_t aCodepage);

  void AddALine(std::u16string_view line) override;
  std::string_view SwapFileName() const override { return "tags_to_exclude.dat"; }
};

// Entities to translate: "&entity; c", where c is the character itself, or "#" or "{" and its
// code (decimal, or hexadecimal after "x", "$" or "U+"; a closing "}" or ";" may follow).
class TTagsToTranslateList : public TBaseSwapList {
public:
  TTagsToTranslateList(uint32_t anLCID, uint16_t aCodepage);

  void AddALine(std::u16string_view line) override;
  std::string_view SwapFileName() const override { return "entity_tags.dat"; }

  void Add(const TTranslateTagRec& t);
  const TTranslateTagRec& Item(size_t i) const { return static_cast<const TTranslateTagStringItem&>(*fItems[i]).data; }
  // The first item with equal short form, kind and long form; -1.
  int64_t IndexOf(const TTranslateTagRec& t) const;

protected:
  std::unique_ptr<TTagListObj> NewBlankItem() override { return std::make_unique<TTranslateTagStringItem>(this); }
  size_t MinItemSize(int32_t) const override { return TTranslateTagRec::kRawSize + 4; }
};

// The code after "#" or "{" in an entity line; -1 when it is not a number.
int64_t EntityLineNumber(std::u16string_view s);

}  // namespace corvane
