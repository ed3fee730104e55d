#pragma once
#include <cstddef>
#include <memory>
#include <utility>

#include "skin/ControlClasses.h"
#include "skin/Markup.h"

// How a window document becomes a tree of controls, for the program's controls and for the
// pure layout model alike: the elements below the document's root are visited in document
// order; Font elements and every element that is no control are passed over together with
// everything inside them, as are elements deeper than kMaxMarkupDepth; a control takes the
// controls inside its element when it holds items (a control that holds none drops them);
// then its attributes are applied, in document order. The first control at the top level is
// the root; any further ones are dropped.
//
// A Builder has a Node type (an owning pointer) and:
//   Node Create(const MarkupElement&)              the control of the element, or null
//   bool Adopt(Node& parent, Node& child)          parent takes child; false: child dropped
//   void Configure(Node&, const MarkupElement&)    attributes in document order, then what
//                                                  the class does once built (tab pages)
namespace Skin {

template <class Builder>
typename Builder::Node BuildMarkupNode(const MarkupElement& element, std::size_t depth,
                                       Builder& builder) {
    if (depth > kMaxMarkupDepth) return nullptr;
    typename Builder::Node node = builder.Create(element);
    if (!node) return nullptr;
    for (const MarkupElement& childElement : element.children) {
        typename Builder::Node child = BuildMarkupNode(childElement, depth + 1, builder);
        if (child) builder.Adopt(node, child);
    }
    builder.Configure(node, element);
    return node;
}

template <class Builder>
typename Builder::Node BuildMarkupTree(const MarkupElement& documentRoot, Builder& builder) {
    typename Builder::Node root = nullptr;
    for (const MarkupElement& element : documentRoot.children) {
        if (SameNameIgnoringCase(element.name, L"Font")) continue;
        typename Builder::Node node = BuildMarkupNode(element, 2, builder);
        if (node && !root) root = std::move(node);
    }
    return root;
}

}  // namespace Skin
