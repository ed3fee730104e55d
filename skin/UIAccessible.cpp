/*
 * Answers IAccessible calls for a skinned window's client area. Each call that names a child goes
 * through Resolve. Resolve first asks Usable to check the thread and the window, then rebuilds the
 * child list from the window's ordered controls to turn the id into a control. Answers are worked
 * out afresh from the controls on each call; the object keeps only a reference count, the window
 * pointer and the creating thread. A control's state comes from FactsOf passed through AccStateOf,
 * and names come from ChildNames. A default action is posted through the window and later carried
 * out by the static DoDefaultAction, which checks the control again.
 */
#include "skin/UIAccessible.h"

#include "skin/AccessibleWindow.h"
#include "skin/ControlHost.h"
#include "skin/UIControl.h"

namespace Skin {
namespace {

// "按下", "勾选", "取消勾选", "选择", "打开": the default actions as a screen reader names them.
const wchar_t kPress[] = L"\x6309\x4e0b";
const wchar_t kTick[] = L"\x52fe\x9009";
const wchar_t kUntick[] = L"\x53d6\x6d88\x52fe\x9009";
const wchar_t kChoose[] = L"\x9009\x62e9";
const wchar_t kOpen[] = L"\x6253\x5f00";

// These asserts let get_accRole cast an AccRole straight to the system role number; an enum value
// that drifts from the system number stops the build instead of reporting a wrong role.
static_assert(static_cast<LONG>(AccRole::PushButton) == ROLE_SYSTEM_PUSHBUTTON, "role numbers");
static_assert(static_cast<LONG>(AccRole::CheckBox) == ROLE_SYSTEM_CHECKBUTTON, "role numbers");
static_assert(static_cast<LONG>(AccRole::RadioButton) == ROLE_SYSTEM_RADIOBUTTON, "role numbers");
static_assert(static_cast<LONG>(AccRole::EditableText) == ROLE_SYSTEM_TEXT, "role numbers");
static_assert(static_cast<LONG>(AccRole::StaticText) == ROLE_SYSTEM_STATICTEXT, "role numbers");
static_assert(static_cast<LONG>(AccRole::ProgressBar) == ROLE_SYSTEM_PROGRESSBAR, "role numbers");
static_assert(static_cast<LONG>(AccRole::Link) == ROLE_SYSTEM_LINK, "role numbers");
static_assert(static_cast<LONG>(AccRole::ComboBox) == ROLE_SYSTEM_COMBOBOX, "role numbers");
static_assert(static_cast<LONG>(AccRole::Client) == ROLE_SYSTEM_CLIENT, "role numbers");
static_assert(static_cast<LONG>(AccRole::Dialog) == ROLE_SYSTEM_DIALOG, "role numbers");
// The same holds for the state bits, because AccStateOf's result is handed out unchanged as the
// state value.
static_assert(kAccUnavailable == STATE_SYSTEM_UNAVAILABLE && kAccFocused == STATE_SYSTEM_FOCUSED &&
                  kAccChecked == STATE_SYSTEM_CHECKED && kAccReadOnly == STATE_SYSTEM_READONLY &&
                  kAccDefault == STATE_SYSTEM_DEFAULT && kAccInvisible == STATE_SYSTEM_INVISIBLE &&
                  kAccFocusable == STATE_SYSTEM_FOCUSABLE && kAccLinked == STATE_SYSTEM_LINKED,
              "state numbers");

// The names of the children: their own, and for an edit box without one its label's.
std::vector<AccChild> ChildNames(const std::vector<CControlUI*>& children) {
    // Names are built for all children at once because an unnamed edit box takes its name from a
    // neighbouring label; get_accName indexes this result with the child id minus one, so it must
    // keep the order and length of Children.
    std::vector<AccChild> named;
    named.reserve(children.size());
    for (CControlUI* c : children) {
        AccChild child;
        child.role = c->AccessibleRole();
        child.name = c->AccessibleName();
        // ownName records whether the control named itself before NameEditsFromTheirLabels fills
        // in the gaps.
        child.ownName = !child.name.empty();
        named.push_back(child);
    }
    NameEditsFromTheirLabels(named);
    return named;
}

HRESULT Text(const std::wstring& text, BSTR* out) {
    *out = nullptr;
    // An empty text answers S_FALSE with a null string, the IAccessible way of saying "no value";
    // a failed allocation answers E_OUTOFMEMORY.
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChildVariant(VARIANT* v, long id) {
    VariantInit(v);
    v->vt = VT_I4;
    v->lVal = id;
}

// Whether the control takes input: it and every container above it are enabled, and so is its
// window (a modal prompt disables the window under it for as long as it is open).
bool EnabledForInput(const CControlUI& control) {
    // Without a host there is no window, and the control counts as not enabled.
    const IControlHost* host = control.GetHost();
    const HWND window = host ? host->GetPaintWindow() : nullptr;
    return IsEnabledInTree(&control) && window && IsWindowEnabled(window);
}

// Whether a reader may act on the control now: enabled for input and shown.
bool Actionable(const CControlUI& control) {
    return EnabledForInput(control) && IsShown(&control);
}

}  // namespace

// The creating thread is recorded here so that Usable can refuse calls from any other thread.
CUIAccessible::CUIAccessible(IAccessibleWindow& window)
    : m_window(&window), m_thread(GetCurrentThreadId()) {}

void CUIAccessible::Disconnect() { m_window = nullptr; }

// The list is rebuilt on every call, so ids follow the document order at the moment of the call.
// Controls whose role is None are left out and take up no id.
std::vector<CControlUI*> CUIAccessible::Children(const IAccessibleWindow& window) {
    std::vector<CControlUI*> children;
    for (CControlUI* c : window.ControlsInOrder())
        if (c->AccessibleRole() != AccRole::None) children.push_back(c);
    return children;
}

// The search is linear and gives the index plus one, because id 0 is CHILDID_SELF; a null control
// or one with role None gives 0.
long CUIAccessible::ChildIdOf(const IAccessibleWindow& window, const CControlUI* control) {
    if (!control) return 0;
    const std::vector<CControlUI*> children = Children(window);
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == control) return static_cast<long>(i + 1);
    return 0;
}

void CUIAccessible::DoDefaultAction(CControlUI* control) {
    // Asked for earlier, the action may arrive inside a prompt's loop: checked again here.
    if (!control || !Actionable(*control)) return;
    control->DoDefaultAction();  // a button is pressed; the edit box takes the focus
}

HRESULT STDMETHODCALLTYPE CUIAccessible::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    // One pointer serves all three interfaces because IAccessible derives from IDispatch, which
    // derives from IUnknown.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
        *out = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUIAccessible::AddRef() {
    // The count starts at 1, so the creator holds the first reference.
    return static_cast<ULONG>(InterlockedIncrement(&m_refs));
}

ULONG STDMETHODCALLTYPE CUIAccessible::Release() {
    const LONG refs = InterlockedDecrement(&m_refs);
    // The destructor is private, so an object is destroyed only here, once the last reference is
    // released.
    if (refs == 0) delete this;
    return static_cast<ULONG>(refs);
}

HRESULT STDMETHODCALLTYPE CUIAccessible::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                                EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}

HRESULT CUIAccessible::Usable() const {
    // The thread is checked first, so a call from a foreign thread gets RPC_E_WRONG_THREAD even
    // after disconnection.
    if (GetCurrentThreadId() != m_thread) return RPC_E_WRONG_THREAD;
    // A null window pointer (after Disconnect), a null paint window or a destroyed window all
    // answer CO_E_OBJNOTCONNECTED.
    if (!m_window || !m_window->GetPaintWindow() || !IsWindow(m_window->GetPaintWindow()))
        return CO_E_OBJNOTCONNECTED;
    return S_OK;
}

HRESULT CUIAccessible::Resolve(const VARIANT& child, CControlUI** control) const {
    *control = nullptr;
    const HRESULT usable = Usable();
    if (FAILED(usable)) return usable;
    if (child.vt != VT_I4) return E_INVALIDARG;
    // CHILDID_SELF answers S_OK with a null control, which callers read as "the window itself".
    if (child.lVal == CHILDID_SELF) return S_OK;
    const std::vector<CControlUI*> children = Children(*m_window);
    // Valid ids run from 1 to the child count; with three children, id 4 or -1 is refused with
    // E_INVALIDARG.
    if (child.lVal < 1 || child.lVal > static_cast<long>(children.size())) return E_INVALIDARG;
    *control = children[static_cast<size_t>(child.lVal - 1)];
    return S_OK;
}

bool CUIAccessible::WindowHasFocus() const {
    const HWND window = m_window->GetPaintWindow();
    const HWND focus = GetFocus();
    // The focus may sit in a child window inside the paint window, and that still counts as the
    // window having the focus.
    return focus && (focus == window || IsChild(window, focus));
}

AccFacts CUIAccessible::FactsOf(const CControlUI& control) const {
    AccFacts f;
    f.role = control.AccessibleRole();
    f.shown = IsShown(&control);
    f.enabled = EnabledForInput(control);
    f.takesFocus = control.TakesFocus();
    // A control reads as focused only while it holds the skin's focus and the system focus is in
    // this window, so it drops that state while another window is active.
    f.focused = m_window->GetFocus() == &control && WindowHasFocus();
    f.checked = control.IsChecked();
    f.isDefault = control.IsDefaultButton();
    f.named = !control.AccessibleName().empty();
    return f;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accParent(IDispatch** parent) {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    const HRESULT usable = Usable();
    if (FAILED(usable)) return usable;
    // The window itself, as the system describes it.
    return AccessibleObjectFromWindow(m_window->GetPaintWindow(), static_cast<DWORD>(OBJID_WINDOW),
                                      IID_IDispatch, reinterpret_cast<void**>(parent));
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accChildCount(long* count) {
    if (!count) return E_POINTER;
    *count = 0;
    const HRESULT usable = Usable();
    if (FAILED(usable)) return usable;
    *count = static_cast<long>(Children(*m_window).size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accChild(VARIANT child, IDispatch** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    // A valid child id answers S_FALSE with no object, which tells the client the child is
    // addressed through this object. CHILDID_SELF has no child object and answers E_INVALIDARG.
    return control ? S_FALSE : E_INVALIDARG;  // the children are simple elements
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accName(VARIANT child, BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    if (!control) return Text(m_window->AccessibleWindowName(), name);
    return Text(ChildNames(Children(*m_window))[static_cast<size_t>(child.lVal - 1)].name, name);
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accValue(VARIANT child, BSTR* value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    return control ? Text(control->AccessibleValue(), value) : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accDescription(VARIANT child, BSTR* description) {
    if (!description) return E_POINTER;
    *description = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    // Only the window itself has a description; a child answers S_FALSE.
    return control ? S_FALSE : Text(m_window->AccessibleWindowDescription(), description);
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accRole(VARIANT child, VARIANT* role) {
    if (!role) return E_POINTER;
    VariantInit(role);
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    role->vt = VT_I4;
    // The cast relies on the role asserts above.
    role->lVal = static_cast<LONG>(control ? control->AccessibleRole()
                                           : m_window->AccessibleWindowRole());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accState(VARIANT child, VARIANT* state) {
    if (!state) return E_POINTER;
    VariantInit(state);
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    state->vt = VT_I4;
    if (control) {
        state->lVal = static_cast<LONG>(AccStateOf(FactsOf(*control)));
    } else {
        const HWND window = m_window->GetPaintWindow();
        LONG bits = STATE_SYSTEM_FOCUSABLE;
        // The window itself reads as focused only when it holds the system focus and no control
        // holds the skin's focus; otherwise the focus belongs to that control.
        if (WindowHasFocus() && !m_window->GetFocus()) bits |= STATE_SYSTEM_FOCUSED;
        if (!IsWindowVisible(window)) bits |= STATE_SYSTEM_INVISIBLE;
        if (!IsWindowEnabled(window)) bits |= STATE_SYSTEM_UNAVAILABLE;
        state->lVal = bits;
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accHelp(VARIANT child, BSTR* help) {
    if (!help) return E_POINTER;
    *help = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    // Help, help topic and shortcut validate the child and then report that nothing is there.
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accHelpTopic(BSTR* file, VARIANT child, long* topic) {
    if (!file || !topic) return E_POINTER;
    *file = nullptr;
    *topic = -1;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
    if (!shortcut) return E_POINTER;
    *shortcut = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    return FAILED(hr) ? hr : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accFocus(VARIANT* focus) {
    if (!focus) return E_POINTER;
    VariantInit(focus);
    const HRESULT usable = Usable();
    if (FAILED(usable)) return usable;
    // With the focus outside the window, the answer is S_FALSE and the variant stays VT_EMPTY.
    if (!WindowHasFocus()) return S_FALSE;  // VT_EMPTY: neither the window nor a child
    const long id = ChildIdOf(*m_window, m_window->GetFocus());
    // A focused control that is not a child (role None) leaves the focus on the window itself.
    SetChildVariant(focus, id > 0 ? id : CHILDID_SELF);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accSelection(VARIANT* selection) {
    if (!selection) return E_POINTER;
    VariantInit(selection);
    const HRESULT usable = Usable();
    // No selection is reported, only the usability check.
    return FAILED(usable) ? usable : S_FALSE;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
    if (!action) return E_POINTER;
    *action = nullptr;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    if (!control) return S_FALSE;
    switch (control->AccessibleRole()) {
    case AccRole::PushButton:
    case AccRole::Link: return Text(kPress, action);
    // The check box's action names the change a press would make, so its text follows the current
    // state.
    case AccRole::CheckBox: return Text(control->IsChecked() ? kUntick : kTick, action);
    case AccRole::RadioButton: return Text(kChoose, action);
    case AccRole::ComboBox: return Text(kOpen, action);
    default: return S_FALSE;
    }
}

HRESULT STDMETHODCALLTYPE CUIAccessible::accSelect(long flags, VARIANT child) {
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    // Only SELFLAG_TAKEFOCUS on a child is accepted. A child that cannot take the focus, or is not
    // actionable now, answers S_FALSE and is left unfocused.
    if (flags != SELFLAG_TAKEFOCUS || !control) return E_INVALIDARG;
    if (!control->TakesFocus() || !Actionable(*control)) return S_FALSE;
    control->SetFocus();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::accLocation(long* left, long* top, long* width,
                                                     long* height, VARIANT child) {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    const HWND window = m_window->GetPaintWindow();
    RECT r;
    if (control) {
        if (!IsShown(control)) return S_FALSE;  // on a hidden page: nowhere
        r = control->GetPos();
    } else {
        GetClientRect(window, &r);
    }
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    // The control's position and the client rectangle are client coordinates, and mapping to the
    // null window turns them into screen coordinates. Example: client (0,0,200,100) with the
    // client origin at screen (50,60) gives left 50, top 60, width 200, height 100.
    MapWindowPoints(window, nullptr, corners, 2);
    *left = corners[0].x;
    *top = corners[0].y;
    *width = corners[1].x - corners[0].x;
    *height = corners[1].y - corners[0].y;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
    if (!end) return E_POINTER;
    VariantInit(end);
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(start, &control);
    if (FAILED(hr)) return hr;
    const long count = static_cast<long>(Children(*m_window).size());
    long to = 0;
    if (!control) {
        // From the window, only first and last child are answered; with no children both give 0,
        // which becomes S_FALSE.
        if (direction == NAVDIR_FIRSTCHILD) to = count > 0 ? 1 : 0;
        else if (direction == NAVDIR_LASTCHILD) to = count;
        else return S_FALSE;  // the window's neighbours are the system's to tell
    } else {
        switch (direction) {
        case NAVDIR_NEXT:
        case NAVDIR_DOWN:
        // Navigation does not wrap: with three children, next from 3 gives 0 and answers S_FALSE.
        case NAVDIR_RIGHT: to = start.lVal < count ? start.lVal + 1 : 0; break;
        case NAVDIR_PREVIOUS:
        case NAVDIR_UP:
        // Likewise, previous from 1 gives 0 and answers S_FALSE.
        case NAVDIR_LEFT: to = start.lVal > 1 ? start.lVal - 1 : 0; break;
        case NAVDIR_FIRSTCHILD:
        case NAVDIR_LASTCHILD: return S_FALSE;  // simple elements have no children
        default: return E_INVALIDARG;
        }
    }
    if (to == 0) return S_FALSE;
    SetChildVariant(end, to);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::accHitTest(long x, long y, VARIANT* child) {
    if (!child) return E_POINTER;
    VariantInit(child);
    const HRESULT usable = Usable();
    if (FAILED(usable)) return usable;
    const HWND window = m_window->GetPaintWindow();
    POINT pt = {x, y};
    // The point arrives in screen coordinates and is turned into client coordinates; a point
    // outside the client area answers S_FALSE with VT_EMPTY.
    ScreenToClient(window, &pt);
    RECT client;
    GetClientRect(window, &client);
    if (!PtInRect(&client, pt)) return S_FALSE;
    long id = 0;
    // The walk starts at the deepest control under the point and climbs until an ancestor is a
    // child. For example, a plain element inside a button reports the button's id, and a point
    // over no child reports the window itself.
    for (CControlUI* c = m_window->FindAnyControl(pt); c && id == 0; c = c->GetParent())
        id = ChildIdOf(*m_window, c);
    SetChildVariant(child, id > 0 ? id : CHILDID_SELF);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE CUIAccessible::accDoDefaultAction(VARIANT child) {
    CControlUI* control = nullptr;
    const HRESULT hr = Resolve(child, &control);
    if (FAILED(hr)) return hr;
    // The window itself has no default action.
    if (!control) return DISP_E_MEMBERNOTFOUND;
    // A control that is disabled, sits under a modal prompt or is hidden answers E_FAIL now.
    // DoDefaultAction checks it again when the posted action runs, since things may have changed
    // by then.
    if (!Actionable(*control)) return E_FAIL;
    m_window->PostDefaultAction(child.lVal);
    return S_OK;
}

// Names and values cannot be set through this object.
HRESULT STDMETHODCALLTYPE CUIAccessible::put_accName(VARIANT, BSTR) { return E_NOTIMPL; }

HRESULT STDMETHODCALLTYPE CUIAccessible::put_accValue(VARIANT, BSTR) { return E_NOTIMPL; }

}  // namespace Skin
