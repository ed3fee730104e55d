/*
 * Turns a skin document into the toolkit's live control objects. CreateFromBytes parses the bytes
 * and hands the root's Font children and, for a Window root, its attributes to the manager. It
 * then runs BuildMarkupTree with ControlBuilder. ControlBuilder makes known classes through
 * CreateKnownControl and asks the window's callback for the rest. It lets containers take
 * ownership of their children, binds each control to the manager and then applies its attributes.
 * Errors are kept in m_error as text, and the caller owns the returned root.
 */
#include "skin/MarkupBuilder.h"

#include "skin/FontElement.h"
#include "skin/Markup.h"
#include "skin/MarkupTree.h"
#include "skin/SkinFiles.h"
#include "skin/UIButton.h"
#include "skin/UICombo.h"
#include "skin/UIContainer.h"
#include "skin/UIEdit.h"
#include "skin/UIManager.h"
#include "skin/UIProgress.h"

namespace Skin {
namespace {

// _wcsicmp compares without regard to case, so "font" and "FONT" count as Font too.
bool Is(const std::wstring& name, const wchar_t* known) { return _wcsicmp(name.c_str(), known) == 0; }

// The program's side of BuildMarkupTree: the toolkit's classes, or the window's callback for
// the rest; a control takes the children it holds (IContainerUI::Add), is bound to the manager
// and then gets its attributes.
struct ControlBuilder {
    using Node = std::unique_ptr<CControlUI>;
    IDialogBuilderCallback* callback;
    CUIManager* manager;

    Node Create(const MarkupElement& element) {
        Node control(CreateKnownControl(element.name));
        // The callback is asked only when the toolkit has no class for the name. That includes
        // classes marked builtByWindow and the sequence classes.
        if (!control && callback) control.reset(callback->CreateControl(element.name.c_str()));
        return control;
    }
    bool Adopt(Node& parent, Node& child) {
        auto* container = dynamic_cast<IContainerUI*>(parent.get());
        // A control that is not a container, or a container that refuses the child, leaves the
        // child with its unique_ptr, which deletes it.
        if (!container || !container->Add(child.get())) return false;
        // Ownership has passed to the container, so the pointer must let go without deleting.
        child.release();
        return true;
    }
    void Configure(Node& control, const MarkupElement& element) {
        // The host is set before any attribute is applied.
        control->SetHost(manager);
        for (const MarkupAttribute& attribute : element.attributes)
            control->SetAttribute(attribute.name, attribute.value);
        if (auto* tab = dynamic_cast<CTabLayoutUI*>(control.get())) tab->InitPages();
    }
};

}  // namespace

CControlUI* CreateKnownControl(const std::wstring& name) {
    const ControlClassInfo* info = FindControlClass(name);
    // Unknown names and classes built by the window give null, so ControlBuilder::Create turns to
    // the callback.
    if (!info || info->builtByWindow) return nullptr;
    switch (info->id) {
        case ControlClass::Control: return new CControlUI;
        case ControlClass::Label: return new CLabelUI;
        case ControlClass::Button: return new CButtonUI;
        case ControlClass::Option: return new COptionUI;
        case ControlClass::CheckBox: return new CCheckBoxUI;
        case ControlClass::Edit: return new CEditUI;
        case ControlClass::Progress: return new CProgressUI;
        case ControlClass::Combo: return new CComboUI;
        case ControlClass::ListLabelElement: return new CListLabelElementUI;
        case ControlClass::Container: return new CContainerUI;
        case ControlClass::VerticalLayout: return new CVerticalLayoutUI;
        case ControlClass::HorizontalLayout: return new CHorizontalLayoutUI;
        case ControlClass::TabLayout: return new CTabLayoutUI;
        // The sequence classes fall through to null as well.
        case ControlClass::SequenceLabel:
        case ControlClass::SequenceButton: break;
    }
    return nullptr;
}

CControlUI* CMarkupBuilder::Create(const std::wstring& skinFile, IDialogBuilderCallback* callback,
                                   CUIManager* manager) {
    const SkinMarkupFile file = ReadSkinMarkupFile(skinFile.c_str());
    if (!file.ok) {
        // On a read failure the file's error text is kept for the caller.
        m_error = file.error;
        return nullptr;
    }
    return CreateFromBytes(std::string(file.bytes.begin(), file.bytes.end()), callback, manager);
}

CControlUI* CMarkupBuilder::CreateFromBytes(const std::string& bytes,
                                            IDialogBuilderCallback* callback,
                                            CUIManager* manager) {
    // Cleared so that m_error after a successful call never holds an earlier failure.
    m_error.clear();
    const MarkupParseResult parsed = ParseMarkup(bytes.data(), bytes.size());
    if (!parsed.ok) {
        m_error = parsed.errorText;
        return nullptr;
    }
    const MarkupElement& root = parsed.root;
    // Without a manager, fonts and window attributes are skipped, but controls are still built,
    // with a null host.
    if (manager) {
        // Fonts and window attributes reach the manager before any control is created.
        for (const MarkupElement& child : root.children)
            if (Is(child.name, L"Font")) manager->AddFont(ReadFontElement(child));
        if (Is(root.name, L"Window"))
            for (const MarkupAttribute& attribute : root.attributes)
                manager->SetWindowAttribute(attribute.name, attribute.value);
    }
    ControlBuilder builder{callback, manager};
    // The root leaves its unique_ptr here, and the caller deletes it.
    CControlUI* first = BuildMarkupTree(root, builder).release();
    if (!first) m_error = L"No control in the document";
    return first;
}

}  // namespace Skin
