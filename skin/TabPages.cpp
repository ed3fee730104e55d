/*
 * Keeps a tab layout's pages so that at most one is visible. The vector functions do the work on a
 * plain list of visibility flags, one per page. The LayoutNode overloads copy each child's visible
 * flag into such a list, run the vector version, write the flags back, and store the chosen index
 * in currentPage.
 */
#include "skin/TabPages.h"

#include <cstddef>

namespace Skin {

// Example: flags {false, true, true} become {false, true, false} and the answer is 1; all-false
// flags stay as they are and the answer is -1.
int InitTabPages(std::vector<bool>& visible) {
    int current = -1;
    for (std::size_t i = 0; i < visible.size(); ++i) {
        if (current >= 0) {
            visible[i] = false;
        } else if (visible[i]) {
            current = static_cast<int>(i);
        }
    }
    return current;
}

PageSelection SelectTabPage(std::vector<bool>& visible, int& current, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= visible.size()) {
        return PageSelection::OutOfRange;
    }
    if (index == current) return PageSelection::AlreadyCurrent;
    // Every flag is rewritten, so a page made visible by other code is hidden again; with four
    // pages and index 2 the flags become {false, false, true, false}.
    for (std::size_t i = 0; i < visible.size(); ++i) visible[i] = static_cast<int>(i) == index;
    current = index;
    return PageSelection::Changed;
}

namespace {

std::vector<bool> Visibility(const LayoutNode& tab) {
    std::vector<bool> visible;
    for (const LayoutNode& page : tab.children) visible.push_back(page.visible);
    return visible;
}

void SetVisibility(LayoutNode& tab, const std::vector<bool>& visible) {
    for (std::size_t i = 0; i < visible.size(); ++i) tab.children[i].visible = visible[i];
}

}  // namespace

void InitTabPages(LayoutNode& tab) {
    std::vector<bool> visible = Visibility(tab);
    tab.currentPage = InitTabPages(visible);
    SetVisibility(tab, visible);
}

PageSelection SelectTabPage(LayoutNode& tab, int index) {
    std::vector<bool> visible = Visibility(tab);
    const PageSelection result = SelectTabPage(visible, tab.currentPage, index);
    SetVisibility(tab, visible);
    return result;
}

}  // namespace Skin
