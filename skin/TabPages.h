#pragma once

#include <vector>

#include "skin/LayoutNode.h"

// The pages of a tab layout: which child is shown.
namespace Skin {

// The pages as the visibility of each, in order; the tab layout (CTabLayoutUI) and the layout
// model (LayoutNode) both keep their pages by these rules.

// When the tree is built the first visible page becomes the current page and every later page
// is hidden (earlier, hidden pages stay hidden). Answers the current page, -1 without a
// visible page.
int InitTabPages(std::vector<bool>& visible);
void InitTabPages(LayoutNode& tab);

enum class PageSelection {
    OutOfRange,      // nothing changed; SelectItem answers false
    AlreadyCurrent,  // nothing changed; SelectItem answers true and sends nothing
    Changed,         // the page is shown, all others hidden; lay out again and send "tabselect"
};

// Selecting a page by index: on Changed, `current` is the index and only that page is visible.
PageSelection SelectTabPage(std::vector<bool>& visible, int& current, int index);
PageSelection SelectTabPage(LayoutNode& tab, int index);

}  // namespace Skin
