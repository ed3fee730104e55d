/*
 * Builds a pure layout tree from a window document. LayoutBuilder feeds BuildMarkupTree by making
 * a node per known control class and nesting children only under containers. It then passes each
 * attribute to ApplyLayoutAttribute and sets up tab pages. BuildLayoutTree moves the resulting
 * root into a LayoutTree by value.
 */
#include "skin/LayoutFromMarkup.h"

#include "skin/ControlClasses.h"
#include "skin/MarkupTree.h"
#include "skin/TabPages.h"
#include "skin/ValueSyntax.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace Skin {

namespace {

// Every kind but Control holds children.
bool IsContainer(LayoutKind kind) { return kind != LayoutKind::Control; }

int Difference(int high, int low) {
    // The subtraction is done in 64 bits and clamped, so extreme pos values give INT_MAX or
    // INT_MIN instead of overflowing.
    const std::int64_t d = std::int64_t{high} - low;
    if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

// The layout model's side of BuildMarkupTree: every control class of the table, children kept
// by the layout containers only (a combo box's items are not laid out).
struct LayoutBuilder {
    using Node = std::unique_ptr<LayoutNode>;
    Node Create(const MarkupElement& element) {
        const ControlClassInfo* info = FindControlClass(element.name);
        // An element whose name is no control class gives null, and BuildMarkupNode then drops it
        // with everything inside it.
        if (!info) return nullptr;
        Node node = std::make_unique<LayoutNode>();
        node->kind = info->kind;
        node->sizeRule = info->rule;
        node->element = element.name;
        return node;
    }
    bool Adopt(Node& parent, Node& child) {
        if (!IsContainer(parent->kind)) return false;
        // The child's node is moved by value into the parent's vector. The emptied node is freed
        // when the child's pointer goes out of scope.
        parent->children.push_back(std::move(*child));
        return true;
    }
    void Configure(Node& node, const MarkupElement& element) {
        for (const MarkupAttribute& a : element.attributes) ApplyLayoutAttribute(*node, a.name, a.value);
        // Tab pages are set up only after the children are adopted and every attribute, visible
        // among them, is applied.
        if (node->kind == LayoutKind::Tab) InitTabPages(*node);
    }
};

}  // namespace

bool ApplyLayoutAttribute(LayoutNode& node, const std::wstring& name, const std::wstring& value) {
    // Names match exactly, and a later attribute overwrites an earlier one. "width" after "pos"
    // replaces the width that pos set.
    if (name == L"name") {
        node.name = value;
    } else if (name == L"text") {
        node.text = value;
    } else if (name == L"font") {
        node.font = ParseInteger(value);
    } else if (name == L"textpadding") {
        node.textPadding = ParseRect(value);
    } else if (name == L"multiline") {
        node.multiline = ParseBoolean(value);
    } else if (name == L"width") {
        node.fixedWidth = ParseInteger(value);
    } else if (name == L"height") {
        node.fixedHeight = ParseInteger(value);
    } else if (name == L"pos") {
        // "pos" of 10,20,310,220 gives a fixed 300 x 200. The position itself is not kept.
        const Rect r = ParseRect(value);
        node.fixedWidth = Difference(r.right, r.left);
        node.fixedHeight = Difference(r.bottom, r.top);
    } else if (name == L"padding") {
        node.padding = ParseRect(value);
    } else if (name == L"visible") {
        node.visible = ParseBoolean(value);
    } else if (name == L"inset") {
        node.inset = ParseRect(value);
    } else if (name == L"minwidth") {
        node.minWidth = ParseInteger(value);
    } else if (name == L"minheight") {
        node.minHeight = ParseInteger(value);
    } else if (name == L"maxwidth") {
        node.maxWidth = ParseInteger(value);
    } else if (name == L"maxheight") {
        node.maxHeight = ParseInteger(value);
    } else {
        return false;
    }
    return true;
}

LayoutTree BuildLayoutTree(const MarkupElement& documentRoot) {
    LayoutBuilder builder;
    LayoutTree tree;
    // With no control at the top level, hasRoot stays false and root stays default-constructed.
    if (std::unique_ptr<LayoutNode> root = BuildMarkupTree(documentRoot, builder)) {
        tree.hasRoot = true;
        tree.root = std::move(*root);
    }
    return tree;
}

}  // namespace Skin
