#pragma once
#include <windows.h>
#include <oleacc.h>

#include <string>
#include <vector>

#include "skin/AccessibleRules.h"

namespace Skin {

class CControlUI;
class IAccessibleWindow;

// The accessible object of one skinned window, what a screen reader gets for the window's
// client area (WM_GETOBJECT with OBJID_CLIENT). The object itself (CHILDID_SELF) is the client
// area: its role, name and description are the window's (CUIManager::SetAccessibleWindow, the
// current page's accname, the window title). Its simple children, with ids 1, 2 and so on in
// document order, are the controls of the tree that report a role (AccessibleRules.h): every
// control that takes input and every label the skin gave a text or a name. Which controls
// these are never depends on what they show: controls on hidden pages stay children and report
// themselves invisible, and so does a label while its text is empty, so an id names the same
// control while the pages and texts change. Each control describes itself (CControlUI: role,
// name, value, state); this object only asks them.
//
// A control reads as unavailable, and can be neither focused nor pressed by a reader, while it
// or a container above it is disabled or while its window is (a modal prompt is open over it).
//
// The calls arrive on the window's thread (a single-threaded apartment, see CUIManager::Init);
// a call from any other thread, or after the window has gone, is refused.
class CUIAccessible final : public IAccessible {
public:
    explicit CUIAccessible(IAccessibleWindow& window);
    CUIAccessible(const CUIAccessible&) = delete;
    CUIAccessible& operator=(const CUIAccessible&) = delete;

    // The window is going: every later call answers CO_E_OBJNOTCONNECTED.
    void Disconnect();

    // The controls that are children, in child-id order (the id is the index plus one).
    static std::vector<CControlUI*> Children(const IAccessibleWindow& window);
    // A control's child id; 0 when it is none.
    static long ChildIdOf(const IAccessibleWindow& window, const CControlUI* control);
    // Carries out a control's default action (posted by accDoDefaultAction, so that a prompt
    // the action opens does not hold the screen reader's call); nothing when the control is
    // out of reach by then.
    static void DoDefaultAction(CControlUI* control);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch: not supported beyond the type information count (0).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                     EXCEPINFO*, UINT*) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
    ~CUIAccessible() = default;
    // Checks the call: S_OK with the control (null for the object itself), or the error to
    // answer.
    HRESULT Resolve(const VARIANT& child, CControlUI** control) const;
    HRESULT Usable() const;
    bool WindowHasFocus() const;
    AccFacts FactsOf(const CControlUI& control) const;

    LONG m_refs = 1;
    IAccessibleWindow* m_window;  // AccessibleWindow.h; null once disconnected
    DWORD m_thread;
};

}  // namespace Skin
