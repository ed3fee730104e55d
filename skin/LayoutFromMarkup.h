#pragma once
#include <string>

#include "skin/LayoutNode.h"
#include "skin/Markup.h"

// The layout side of building a window's control tree from its document: which elements are
// controls, what their size attributes say, and which control is the root.
namespace Skin {

// Applies one attribute of a control element, as written, over what earlier ones set:
// name, text, font, textpadding, multiline, width, height, pos (fixed width r - l, fixed height
// b - t), padding, visible, inset, minwidth, minheight, maxwidth, maxheight. Every other
// attribute changes nothing here, and the answer is false for it.
bool ApplyLayoutAttribute(LayoutNode& node, const std::wstring& name, const std::wstring& value);

struct LayoutTree {
    bool hasRoot = false;
    LayoutNode root;
};

// Builds the layout tree of a document's root element (normally Window) as the program builds
// its controls (MarkupTree.h); the layout containers keep their children, a tab layout starts
// on its first visible page.
LayoutTree BuildLayoutTree(const MarkupElement& documentRoot);

}  // namespace Skin
