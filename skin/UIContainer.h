#pragma once
#include <memory>
#include <vector>

#include "skin/UIControl.h"

namespace Skin {

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual bool Add(CControlUI* control) = 0;  // takes ownership; false refuses it
};

// A control with children, drawn after the container itself.
class CContainerUI : public CControlUI, public IContainerUI {
public:
    ControlClass Class() const override { return ControlClass::Container; }
    bool Add(CControlUI* control) override;
    int GetCount() const override { return static_cast<int>(m_items.size()); }
    CControlUI* GetItemAt(int index) const override;
    void SetHost(IControlHost* host) override;

protected:
    void PaintChildren(HDC dc, const RECT& paint) override;
    std::vector<std::unique_ptr<CControlUI>> m_items;
};

class CVerticalLayoutUI : public CContainerUI {
public:
    ControlClass Class() const override { return ControlClass::VerticalLayout; }
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    ControlClass Class() const override { return ControlClass::HorizontalLayout; }
};

// Shows one child (page) at a time. The first visible child becomes the current page once
// the tree is built; later children are hidden.
class CTabLayoutUI : public CContainerUI {
public:
    ControlClass Class() const override { return ControlClass::TabLayout; }
    // Makes the first visible child the current page and hides the others (no notification).
    void InitPages();
    // Out of range: false, nothing changes. The current page: true, nothing is sent.
    // Otherwise shows the page, hides the others, lays out again and sends "tabselect".
    bool SelectItem(int index);
    int GetCurSel() const { return m_curSel; }
    int CurrentPage() const override { return m_curSel; }

private:
    std::vector<bool> PageVisibility() const;
    int m_curSel = -1;
};

}  // namespace Skin
