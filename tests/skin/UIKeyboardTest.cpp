// The keyboard and screen readers on real controls in a hidden window: Tab order over the
// tree, space and return, the default button, the focus leaving hidden controls, and the
// window's accessible object as a screen reader in this process sees it (roles, names,
// states, values, locations, actions) with the events it raises.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skin/UIButton.h"
#include "skin/UIContainer.h"
#include "skin/UIEdit.h"
#include "skin/UIManager.h"
#include "skin/UIProgress.h"
#include "tests/skin/TestWindow.h"

namespace {

using namespace Skin;
using SkinTest::Window;

// Two pages, title buttons above them, a hidden and a disabled button, a label before the
// edit box, a default button on each page.
const char kForm[] =
    "<Window size=\"300,200\"><VerticalLayout>"
    "<HorizontalLayout height=\"30\">"
    "<Button name=\"min\" width=\"24\" accname=\"最小化\"/>"
    "<Button name=\"close\" width=\"24\" tooltip=\"close\"/>"
    "<Button name=\"hidden\" width=\"24\" text=\"h\" visible=\"false\"/>"
    "</HorizontalLayout>"
    "<TabLayout name=\"tabs\">"
    "<VerticalLayout name=\"page0\" accname=\"first\">"
    "<Label height=\"20\" text=\"Intro\"/>"
    "<Label name=\"picture\" height=\"20\" bkimage=\"none.png\"/>"
    "<Button name=\"go\" height=\"30\" text=\"Go\" default=\"true\"/>"
    "<CheckBox name=\"agree\" height=\"20\" text=\"Agree\" selected=\"true\"/>"
    "<Button name=\"off\" height=\"20\" text=\"Off\" enabled=\"false\"/>"
    "</VerticalLayout>"
    "<VerticalLayout name=\"page1\" accname=\"second\">"
    "<Label height=\"30\" text=\"Folder:\"/>"
    "<Edit name=\"folder\" height=\"30\" text=\"C:\\x\"/>"
    "<Option name=\"radio\" height=\"20\" text=\"Choice\"/>"
    "<Button name=\"next\" height=\"30\" text=\"Next\" default=\"true\"/>"
    "<Progress name=\"bar\" height=\"8\"/>"
    "</VerticalLayout>"
    "</TabLayout></VerticalLayout></Window>";

std::wstring FocusName(Window& w) {
    CControlUI* focus = w.manager.GetFocus();
    return focus ? focus->GetName() : L"(none)";
}

void Key(Window& w, WPARAM key, bool shift = false, bool repeat = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    SendMessageW(w.hwnd, WM_KEYDOWN, key, repeat ? 0x40000001 : 1);
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

TEST(UIKeyboard, TabMovesThroughTheShownEnabledInputControlsInDocumentOrder) {
    Window w(kForm);
    EXPECT_EQ(FocusName(w), L"(none)");
    const wchar_t* forward[] = {L"min", L"close", L"go", L"agree", L"min"};  // wraps around
    for (const wchar_t* name : forward) {
        Key(w, VK_TAB);
        EXPECT_EQ(FocusName(w), name);
    }
    const wchar_t* backward[] = {L"agree", L"go", L"close"};
    for (const wchar_t* name : backward) {
        Key(w, VK_TAB, true);
        EXPECT_EQ(FocusName(w), name);
    }
    // the other page: its controls instead, the edit box among them
    ASSERT_TRUE(w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1));
    const wchar_t* page1[] = {L"folder", L"radio", L"next", L"min"};
    for (const wchar_t* name : page1) {
        Key(w, VK_TAB);
        EXPECT_EQ(FocusName(w), name);
    }
    EXPECT_TRUE(CUIManager::KeyboardCues());
    // a click ends the focus marks
    SendMessageW(w.hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    SendMessageW(w.hwnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_FALSE(CUIManager::KeyboardCues());
}

TEST(UIKeyboard, TheEditBoxOpensWhenReachedAndHandsTabOn) {
    Window w(kForm);
    ASSERT_TRUE(w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1));
    CEditUI* edit = w.Find<CEditUI>(L"folder");
    for (int i = 0; i < 3; ++i) Key(w, VK_TAB);  // past the title buttons
    ASSERT_EQ(FocusName(w), L"folder");
    ASSERT_NE(edit->EditWindow(), nullptr);  // open for typing
    // Tab typed into the native box goes on to the next control, and the box closes
    w.recorder.seen.clear();
    SendMessageW(edit->EditWindow(), WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(FocusName(w), L"radio");
    EXPECT_EQ(w.recorder.seen,
              (std::vector<std::wstring>{L"killfocus folder 0 0", L"setfocus radio 0 0"}));
    w.Pump(50);
    EXPECT_EQ(edit->EditWindow(), nullptr);
    EXPECT_EQ(edit->GetText(), L"C:\\x");
}

TEST(UIKeyboard, SpaceAndReturnActAsAClickOnceWhileTheKeyIsHeld) {
    Window w(kForm);
    w.Find<CControlUI>(L"agree")->SetFocus();
    w.recorder.seen.clear();
    Key(w, VK_SPACE);
    Key(w, VK_SPACE, false, true);  // the held key repeating
    EXPECT_EQ(w.recorder.seen,
              (std::vector<std::wstring>{L"click agree 0 0", L"selectchanged agree 0 0"}));
    EXPECT_FALSE(w.Find<COptionUI>(L"agree")->IsSelected());
    w.recorder.seen.clear();
    Key(w, VK_RETURN);
    EXPECT_EQ(w.recorder.seen,
              (std::vector<std::wstring>{L"click agree 0 0", L"selectchanged agree 0 0"}));
    w.Find<CControlUI>(L"close")->SetFocus();
    w.recorder.seen.clear();
    Key(w, VK_RETURN);  // a focused button takes return itself, not the default button
    Key(w, VK_SPACE);
    EXPECT_EQ(w.recorder.seen,
              (std::vector<std::wstring>{L"click close 0 0", L"click close 0 0"}));
}

TEST(UIKeyboard, ReturnWithoutAFocusedButtonPressesThePagesDefaultButton) {
    Window w(kForm);
    CTabLayoutUI* tabs = w.Find<CTabLayoutUI>(L"tabs");
    struct Step {
        int page;
        const wchar_t* focus;   // null: nothing focused
        bool goEnabled;
        std::vector<std::wstring> seen;
    };
    const Step steps[] = {
        {0, nullptr, true, {L"click go 0 0"}},
        {0, nullptr, false, {}},  // the default button disabled: nothing
        {1, nullptr, true, {L"click next 0 0"}},
        {1, L"folder", true, {L"return folder 0 0"}},  // return in the box is the box's
        {1, L"bar", true, {L"click next 0 0"}},  // a control that takes no keys
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.page << " " << (s.focus ? "focus" : "none"));
        tabs->SelectItem(s.page);
        w.Find<CControlUI>(L"go")->SetEnabled(s.goEnabled);
        w.manager.SetFocus(s.focus ? w.manager.FindControl(s.focus) : nullptr);
        w.recorder.seen.clear();
        if (s.focus && std::wstring(s.focus) == L"folder") {
            CEditUI* edit = w.Find<CEditUI>(L"folder");
            ASSERT_NE(edit->EditWindow(), nullptr);
            SendMessageW(edit->EditWindow(), WM_CHAR, VK_RETURN, 1);
        } else {
            Key(w, VK_RETURN);
        }
        w.recorder.seen.erase(std::remove_if(w.recorder.seen.begin(), w.recorder.seen.end(),
                                             [](const std::wstring& l) {
                                                 return l.compare(0, 5, L"click") != 0 &&
                                                        l.compare(0, 6, L"return") != 0;
                                             }),
                              w.recorder.seen.end());
        EXPECT_EQ(w.recorder.seen, s.seen);
    }
}

TEST(UIKeyboard, TheFocusLeavesAControlThatIsHidden) {
    Window w(kForm);
    w.Find<CControlUI>(L"go")->SetFocus();
    ASSERT_TRUE(w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1));
    EXPECT_EQ(FocusName(w), L"(none)");
    w.Find<CControlUI>(L"close")->SetFocus();
    w.Find<CControlUI>(L"close")->SetVisible(false);
    EXPECT_EQ(FocusName(w), L"(none)");
}

// The window's accessible object, as a screen reader in this process gets it.
class Accessible {
public:
    explicit Accessible(HWND window) {
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                   reinterpret_cast<void**>(&acc));
    }
    ~Accessible() {
        if (acc) acc->Release();
    }
    static VARIANT Child(long id) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = id;
        return v;
    }
    long Count() {
        long n = -1;
        acc->get_accChildCount(&n);
        return n;
    }
    std::wstring Text(long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
        BSTR b = nullptr;
        std::wstring out;
        if (SUCCEEDED((acc->*get)(Child(id), &b)) && b) out = b;
        SysFreeString(b);
        return out;
    }
    std::wstring Name(long id) { return Text(id, &IAccessible::get_accName); }
    std::wstring Value(long id) { return Text(id, &IAccessible::get_accValue); }
    long Number(long id, HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
        VARIANT v;
        VariantInit(&v);
        (acc->*get)(Child(id), &v);
        return v.vt == VT_I4 ? v.lVal : -1;
    }
    long Role(long id) { return Number(id, &IAccessible::get_accRole); }
    long State(long id) { return Number(id, &IAccessible::get_accState); }
    // The child id of the child with that name, 0 when there is none.
    long Id(const std::wstring& name) {
        for (long id = 1; id <= Count(); ++id)
            if (Name(id) == name) return id;
        return 0;
    }
    IAccessible* acc = nullptr;
};

TEST(UIAccessible, ChildrenWithRolesNamesStatesAndValues) {
    Window w(kForm);
    Accessible a(w.hwnd);
    ASSERT_NE(a.acc, nullptr);
    struct Row {
        const wchar_t* name;
        long role;
        long state;
        const wchar_t* value;
    };
    const long focusable = STATE_SYSTEM_FOCUSABLE, hidden = STATE_SYSTEM_INVISIBLE;
    const Row rows[] = {
        {L"最小化", ROLE_SYSTEM_PUSHBUTTON, focusable, L""},        // its accname
        {L"close", ROLE_SYSTEM_PUSHBUTTON, focusable, L""},        // its tooltip
        {L"h", ROLE_SYSTEM_PUSHBUTTON, hidden, L""},
        {L"Intro", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY, L""},
        {L"Go", ROLE_SYSTEM_PUSHBUTTON, focusable | STATE_SYSTEM_DEFAULT, L""},
        {L"Agree", ROLE_SYSTEM_CHECKBUTTON, focusable | STATE_SYSTEM_CHECKED, L""},
        {L"Off", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, L""},
        {L"Folder:", ROLE_SYSTEM_STATICTEXT, STATE_SYSTEM_READONLY | hidden, L""},
        {L"Folder", ROLE_SYSTEM_TEXT, hidden, L"C:\\x"},  // named by its label
        {L"Choice", ROLE_SYSTEM_RADIOBUTTON, hidden, L""},
        {L"Next", ROLE_SYSTEM_PUSHBUTTON, hidden | STATE_SYSTEM_DEFAULT, L""},
        {L"", ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_READONLY | hidden, L"0%"},
    };
    ASSERT_EQ(a.Count(), static_cast<long>(sizeof rows / sizeof rows[0]));  // no picture, no layout
    for (long id = 1; id <= a.Count(); ++id) {
        const Row& row = rows[id - 1];
        SCOPED_TRACE(id);
        EXPECT_EQ(a.Name(id), row.name);
        EXPECT_EQ(a.Role(id), row.role);
        EXPECT_EQ(a.State(id), row.state);
        EXPECT_EQ(a.Value(id), row.value);
    }
    // the client area: named after the page on view
    EXPECT_EQ(a.Role(CHILDID_SELF), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(a.Name(CHILDID_SELF), L"first");
    w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1);
    EXPECT_EQ(a.Name(CHILDID_SELF), L"second");
    EXPECT_EQ(a.State(a.Id(L"Next")), focusable | STATE_SYSTEM_DEFAULT);
    w.Find<CProgressUI>(L"bar")->SetValue(35);
    EXPECT_EQ(a.Value(12), L"35%");
}

TEST(UIAccessible, LocationsHitTestsAndNavigation) {
    Window w(kForm);
    SetWindowPos(w.hwnd, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Accessible a(w.hwnd);
    const long go = a.Id(L"Go");
    const RECT r = w.Find<CControlUI>(L"go")->GetPos();
    long l = 0, t = 0, width = 0, height = 0;
    ASSERT_EQ(a.acc->accLocation(&l, &t, &width, &height, Accessible::Child(go)), S_OK);
    EXPECT_EQ(l, 40 + r.left);  // screen pixels
    EXPECT_EQ(t, 30 + r.top);
    EXPECT_EQ(width, r.right - r.left);
    EXPECT_EQ(height, r.bottom - r.top);
    // a control on a hidden page has no location
    EXPECT_EQ(a.acc->accLocation(&l, &t, &width, &height, Accessible::Child(a.Id(L"Next"))),
              S_FALSE);
    VARIANT hit;
    ASSERT_EQ(a.acc->accHitTest(40 + r.left + 3, 30 + r.top + 3, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, go);
    VARIANT next;
    ASSERT_EQ(a.acc->accNavigate(NAVDIR_NEXT, Accessible::Child(go), &next), S_OK);
    EXPECT_EQ(next.lVal, go + 1);
    ASSERT_EQ(a.acc->accNavigate(NAVDIR_FIRSTCHILD, Accessible::Child(CHILDID_SELF), &next), S_OK);
    EXPECT_EQ(next.lVal, 1);
    EXPECT_EQ(a.acc->accNavigate(NAVDIR_NEXT, Accessible::Child(a.Count()), &next), S_FALSE);
    IDispatch* child = nullptr;
    EXPECT_EQ(a.acc->get_accChild(Accessible::Child(go), &child), S_FALSE);  // simple elements
    EXPECT_EQ(a.acc->get_accName(Accessible::Child(99), nullptr), E_POINTER);
    BSTR name = nullptr;
    EXPECT_EQ(a.acc->get_accName(Accessible::Child(99), &name), E_INVALIDARG);
}

TEST(UIAccessible, ActionsTakeTheFocusAndPressLaterAsAClickDoes) {
    Window w(kForm);
    Accessible a(w.hwnd);
    const long agree = a.Id(L"Agree");
    EXPECT_EQ(a.acc->accSelect(SELFLAG_TAKEFOCUS, Accessible::Child(agree)), S_OK);
    EXPECT_EQ(FocusName(w), L"agree");
    EXPECT_EQ(a.acc->accSelect(SELFLAG_TAKEFOCUS, Accessible::Child(a.Id(L"Off"))), S_FALSE);
    EXPECT_EQ(a.Text(agree, &IAccessible::get_accDefaultAction), L"取消勾选");
    w.recorder.seen.clear();
    EXPECT_EQ(a.acc->accDoDefaultAction(Accessible::Child(agree)), S_OK);
    EXPECT_TRUE(w.recorder.seen.empty());  // not inside the screen reader's call
    w.Pump(100);
    EXPECT_EQ(w.recorder.seen,
              (std::vector<std::wstring>{L"click agree 0 0", L"selectchanged agree 0 0"}));
    EXPECT_EQ(a.acc->accDoDefaultAction(Accessible::Child(a.Id(L"Off"))), E_FAIL);
}

// The events of this process's windows, caught as a screen reader catches them.
std::vector<std::wstring>* g_events = nullptr;
void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND, LONG object, LONG child, DWORD, DWORD) {
    if (!g_events || object != OBJID_CLIENT) return;
    const wchar_t* type = event == EVENT_OBJECT_FOCUS         ? L"focus"
                          : event == EVENT_OBJECT_NAMECHANGE  ? L"name"
                          : event == EVENT_OBJECT_VALUECHANGE ? L"value"
                          : event == EVENT_OBJECT_STATECHANGE ? L"state"
                                                              : nullptr;
    if (type) g_events->push_back(std::wstring(type) + L" " + std::to_wstring(child));
}

TEST(UIAccessible, FocusNameValueAndStateChangesRaiseEvents) {
    Window w(kForm);
    Accessible a(w.hwnd);
    std::vector<std::wstring> events;
    g_events = &events;
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr,
                                         &OnEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const std::wstring go = std::to_wstring(a.Id(L"Go")), agree = std::to_wstring(a.Id(L"Agree"));
    const std::wstring bar = std::to_wstring(a.Count());
    Key(w, VK_TAB);
    Key(w, VK_TAB);
    Key(w, VK_TAB);                                    // to "Go"
    w.Find<COptionUI>(L"agree")->Selected(false);      // ticked off
    w.Find<CControlUI>(L"go")->SetText(L"Start");      // a new name
    w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1);      // the page: the window's name; focus gone
    w.Find<CProgressUI>(L"bar")->SetValue(35);
    w.Pump(300);
    UnhookWinEvent(hook);
    g_events = nullptr;
    const std::vector<std::wstring> expected = {
        L"focus 1", L"focus 2", L"focus " + go, L"state " + agree, L"name " + go,
        L"focus 0", L"name 0", L"value " + bar};
    std::vector<std::wstring> seen;
    for (const std::wstring& e : events)
        if (e.compare(0, 5, L"state") != 0 || e == L"state " + agree) seen.push_back(e);
    EXPECT_EQ(seen, expected);
}

}  // namespace
