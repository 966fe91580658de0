// Which commands of the shared menu a page shows.
#include "toolwindow/menufitting.h"

#include "platform/runtime/logging.h"
#include "platform/runtime/resources.h"

namespace corvane {

// Decides which menu commands a page shows, in two stages. MenuTagsForListType builds a tag set
// from the list type, the grid kind and a small context of tool and flags; FitMenuItemOf then
// judges each item against that set, applies the exceptions for single tags and supplies special
// captions. Most list types start from the common and base sets and add or remove tags, while some
// are derived from another type's finished set. The flag here is read through
// CurrentMenuSetContext.
std::atomic<bool> Global_Reserved_For_Next_version{false};

namespace {

using S = TMenuTagSet;

constexpr int32_t kTagClusters = 42;
constexpr int32_t kTagRelationships = 53;
constexpr int32_t kTagSpecificToTool = 66;
constexpr int32_t kTagShowRelatedTexts = 75;
constexpr int32_t kTagSaveAsSameType = 79;
constexpr int32_t kTagMovingWindow = 151;
constexpr int32_t kTagExportData = 175;
constexpr int32_t kTagActiveColumn = 207;

// Commands of lemma joining and marking, kept only for lemmatisable lists.
const S& LemmaTags() {
  static const S set = TagSetOf({{18, 20}, 47, 167, 208});
  return set;
}

const S& NotForNotesAndTexts() {
  static const S set = TagSetOf({24, 28, 164});
  return set;
}

// Some types call this function again for a related type and adjust the outcome: 28 goes to 23,
// which goes to 0. Each inner call has already applied the lemma rule at the end for its own type,
// and the outer call applies it again for t. New links between types must not form a circle.
S ForListType(int32_t t, int32_t k, const TMenuSetContext& c) {
  const S base = BaseMenuTagSet(c);
  S s = CommonMenuTagSet() | base;
  switch (t) {
    case 0: case 6: case 7: case 8: case 9:
      s |= TagSetOf({7, 23, 25, 40, 42, {48, 50}, {52, 53}, 72, 90, 93, {104, 108}, 114, {156, 158}, 162, 175, 179, 193,
                     201, {209, 210}, {219, 221}, 223});
      // Tag 194 comes in with the common set and is dropped here, then put back for grid kinds 6
      // and 7. The removal must stay ahead of those two lines. The grid kind matters in this
      // branch alone, though types 3, 4, 23 and 28 reach it through their calls for type 0.
      RemoveTag(s, 194);
      if (k == 7) s |= TagSetOf({89, 194});
      if (k == 6) s |= TagSetOf({89, {96, 99}, 112, {126, 127}, 194, 202});
      break;
    case 1: case 11: case 16: case 18: case 24:
      s |= TagSetOf({7, 23, 25, {38, 42}, 50, 52, 72, 90, {96, 99}, {105, 108}, 114, {126, 127}, {156, 158}, 179, 193,
                     209, {219, 221}, 223});
      if (t == 11) s |= TagSetOf({46, 195});
      if (t == 1) AddTag(s, 194);
      break;
    case 2:
      s = TagSetOf({45, {105, 108}, 175, 211}) | ForListType(1, k, c);
      RemoveTag(s, 164);
      break;
    case 3:
      s = ForListType(0, k, c);
      break;
    case 4: {
      S inner = TagSetOf({{105, 108}, 196}) | ForListType(0, k, c);
      // Tag 104 came in with type 0, so it has to be removed after that call and not before.
      RemoveTag(inner, 104);
      s = TagSetOf({53, 194, 195}) | inner;
      break;
    }
    case 5:
      s |= TagSetOf({7, 25, 34, 38, 44, {52, 53}, {96, 99}, 105, 108, 114, {126, 127}, 150, {155, 158}, 179, 193,
                     {209, 210}, {219, 221}, 223});
      RemoveTag(s, 194);
      break;
    case 10:
      s |= TagSetOf({{30, 31}, 34, {39, 40}, 42, 44, 58, 73, 75, 77, {86, 87}, 95, {100, 101}, 105, 108, 112, 114,
                     {117, 121}, 138, {141, 143}, 154, 163, 165, {181, 183}, 197, {199, 200}});
      break;
    case 12:
      s |= TagSetOf({39, 46, 55, 58, {105, 108}, 114, 195});
      RemoveTag(s, 194);
      break;
    case 13:
      s |= TagSetOf({42, 58, 179});
      break;
    case 14:
      s |= TagSetOf({44, 58, 150, 179});
      RemoveTag(s, 194);
      break;
    case 15:
      s = TagSetOf({43}) | ForListType(1, k, c);
      break;
    case 17:
      // Removal comes before addition, so a tag named in both steps would end up shown.
      s &= ~TagSetOf({{10, 15}, 194});
      s |= TagSetOf({17, 23, 40, 58});
      break;
    case 19:
      s |= TagSetOf({{105, 108}, 162, 195});
      RemoveTag(s, 194);
      break;
    case 20:
      AddTag(s, 58);
      RemoveTag(s, 194);
      break;
    case 21: case 22: case 29:
      s &= ~TagSetOf({{4, 6}, 8, {10, 15}, 24, 28, 37, 54, 66, 69, 81, 180, 194});
      s |= TagSetOf({17, 20, 23, 32, 70, 73});
      if (t == 22) RemoveTag(s, 2);
      if (t == 21) AddTag(s, 130);
      break;
    case 23:
      s = TagSetOf({38, 42, 50, 53, 151, 175, 194}) | ForListType(0, k, c);
      s &= ~TagSetOf({164, 201});
      break;
    case 25:
      // Assigns instead of adding, which discards the common set gathered above; such a page
      // starts from the base tags alone.
      s = base & ~NotForNotesAndTexts();
      if (c.tool == 5) s &= ~TagSetOf({2, 6, 8, {10, 15}, 37, 54, 66, 69, 81, 180});
      break;
    case 26:
      s = (TagSetOf({26}) | base) & ~NotForNotesAndTexts();
      break;
    case 27:
      s = (TagSetOf({2, 4, 22, 26, 40, 57}) | base) & ~NotForNotesAndTexts();
      break;
    case 28:
      s = ForListType(23, k, c);
      break;
    case 30: {
      S without_language = base;
      RemoveTag(without_language, 164);
      s = TagSetOf({0, {2, 3}, 22, 24, 26, 28, 38, 51, {60, 65}, 71, {80, 81}, 91, 103, 160}) | without_language;
      break;
    }
    case 31: case 32: case 41:
      s.reset();
      break;
    case 33:
      s |= TagSetOf({44, 50, 96, {98, 99}, {126, 127}, 179});
      break;
    case 34:
      s |= TagSetOf({44, 50, 179});
      break;
    default:
      break;
  }
  // Runs after the switch so that it overrides the cases: type 0, for example, adds 48, and a type
  // that is not lemmatisable loses it again here. Types 21, 22 and 29 are exempt because their
  // case adds tag 20 on purpose, and 20 is one of the lemma tags.
  if (IsLemmatisableListType(t)) {
    s |= LemmaTags();
  } else if (t != 21 && t != 22 && t != 29) {
    s &= ~LemmaTags();
    RemoveTag(s, 48);
  }
  return s;
}

// Can hide an item but never reveal one that the set has left out.
bool InAlso(bool visible, bool condition) { return visible && condition; }

}  // namespace

// Takes one snapshot of the global settings, so a whole fitting works with the same values even if
// a flag changes meanwhile. The values fill the struct by position and must keep its member order.
TMenuSetContext CurrentMenuSetContext() {
  return {current_tool_var, global_keeping_log.load(), Global_Reserved_For_Next_version.load()};
}

const TMenuTagSet& CommonMenuTagSet() {
  // Includes 0, the tag MenuTagOf gives an action without one, so untagged items stay visible on
  // pages built from this set.
  static const S set = TagSetOf({{0, 6}, 8, {10, 15}, 17, {21, 22}, 24, 26, {28, 29}, 33, 37, 54, {60, 65}, 69, 71,
                                 {78, 83}, 85, 91, 103, {110, 111}, 164, 166, 170, {176, 178}, 180, 184, 186, 194,
                                 198});
  return set;
}

// Built anew on each call, unlike the common set, because its content depends on the context.
TMenuTagSet BaseMenuTagSet(const TMenuSetContext& context) {
  S s = TagSetOf({3, 8, {60, 66}, 69, 71, 80, 91, {144, 145}, 161, 207});
  if (context.tool == kToolWordList) {
    AddTag(s, 72);
    if (context.next_version) AddTag(s, 146);
  }
  if (context.logging) AddTag(s, 56);
  return s;
}

const TMenuTagSet& CustomisableMenuTagSet() {
  static const S set = TagSetOf({{0, 8}, {10, 15}, {17, 26}, {28, 55}, {59, 66}, {69, 70}, 72, {77, 87}, {89, 91},
                                 {95, 101}, {103, 108}, {110, 112}, {114, 121}, {126, 127}, {130, 131}, {141, 145},
                                 150, 164, {166, 167}, 170, {175, 184}, 186, 194, {196, 201}});
  return set;
}

TMenuTagSet MenuTagsForListType(int32_t list_type, int32_t grid_kind, const TMenuSetContext& context) {
  return ForListType(list_type, grid_kind, context);
}

TMenuItemFit FitMenuItemOf(int32_t tag, bool has_visible_child, const TMenuTagSet& shown,
                           const TMenuFitContext& context) {
  TMenuItemFit fit;
  // A submenu's negative tag need not be in the set: -19 "Joining" appears as soon as one of its
  // children, such as 104, is shown.
  fit.visible = TagInSet(shown, tag) || (tag < 0 && has_visible_child);
  const int32_t tool = context.sets.tool;
  const int32_t t = context.list_type;
  switch (tag) {
    case kTagClusters:
    case kTagRelationships:
      fit.visible = InAlso(fit.visible, tool != kToolWordList || t == kListIndex);
      break;
    case kTagSpecificToTool:
      if (fit.visible) fit.caption = FormatResource(R::CVXToolMainControllerSettings, Tool_Name(tool));
      break;
    case kTagShowRelatedTexts:
      fit.visible = InAlso(fit.visible, context.has_media_tags && tool == kToolConcordancer);
      break;
    case kTagSaveAsSameType:
      // Leaving early keeps the caption unset, so the hidden item's text is not touched.
      if (!fit.visible) break;
      if (tool == kToolWordList) {
        fit.caption = list_type_as_string(t == kListKeyWords ? kListWordList : SaveAsListTypeOf(t));
      } else if (tool == 4) {
        // the tool's own caption stays
      } else if (tool == 5) {
        fit.caption = list_type_as_string(t == kListPlainText ? kListTextKind29 : SaveAsListTypeOf(t));
      } else {
        // For the remaining tools the item stays only if the list type maps to the results file
        // type.
        fit.visible = ListTypeToFileDataType(t) == kFileDataResults;
        fit.caption = list_type_as_string(SaveAsListTypeOf(t));
      }
      break;
    case kTagMovingWindow:
      fit.visible = InAlso(fit.visible, context.sets.next_version);
      break;
    case kTagExportData:
      fit.visible = InAlso(fit.visible, tool != kToolWordList || t == kListKWDatabase || t == kListIndex);
      break;
    case kTagActiveColumn:
      // The column index counts from 0 and the caption from 1, so index 2 is shown as 3.
      if (context.has_active_columns)
        fit.caption = FormatResource(R::CVActiveColumnNumberAndHeading, context.active_column + 1, context.active_heading);
      else
        fit.visible = false;
      break;
    default:
      break;
  }
  return fit;
}

}  // namespace corvane
