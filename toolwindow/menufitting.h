// Which commands of the shared menu a page shows: the tag set of a list type and grid kind, and
// the fit of one menu item (visibility and special captions).
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/identity.h"
#include "toolwindow/menutagset.h"

namespace corvane {

// The package's switch for commands of the next version ("Moving window", "Open Moving Window").
extern std::atomic<bool> Global_Reserved_For_Next_version;

// What the tag sets depend on besides the list type and grid kind.
struct TMenuSetContext {
  int32_t tool = kToolKeyWords;
  bool logging = false;       // adds "Cause a Crash"
  bool next_version = false;  // Global_Reserved_For_Next_version
};
// The running tool, logging and the next-version switch as they are now.
TMenuSetContext CurrentMenuSetContext();

// Every list type starts from the common set.
const TMenuTagSet& CommonMenuTagSet();
// The commands of every page, data or none.
TMenuTagSet BaseMenuTagSet(const TMenuSetContext& context);
// The commands that may appear on the tool bar and in the right-click menu.
const TMenuTagSet& CustomisableMenuTagSet();

// The commands shown for a list type and grid kind.
TMenuTagSet MenuTagsForListType(int32_t list_type, int32_t grid_kind, const TMenuSetContext& context);

// The list type and grid kind of the last fitting; -1 before the first.
struct TMenuFittingRec {
  int32_t for_list = -1;
  int32_t for_page = -1;
  int32_t for_grid = -1;
};

// The grid kind of a fitting without a grid.
inline constexpr int32_t kNoGridKind = 29;

// What a fitting knows of the page.
struct TMenuFitContext {
  int32_t list_type = kListNone;
  int32_t grid_kind = kNoGridKind;
  bool has_grid = false;
  bool has_index = false;
  bool has_media_tags = false;
  // Set when the grid's list has more than one active set column: its active column (0-based)
  // and heading caption "active column".
  bool has_active_columns = false;
  int32_t active_column = 0;
  std::string active_heading;
  TMenuSetContext sets;
};

struct TMenuItemFit {
  bool visible = false;
  std::optional<std::string> caption;  // a caption the fitting gives the item
};

// The fit of the item with the tag: visible when the tag is in the set, or when it is a submenu
// (negative tag) with a direct child in the set; then the rules of the special items.
TMenuItemFit FitMenuItemOf(int32_t tag, bool has_visible_child, const TMenuTagSet& shown,
                           const TMenuFitContext& context);

}  // namespace corvane
