// The keyboard and screen readers on real controls in a hidden window: Tab order over the
// tree, space and return, the default button, the focus leaving hidden and disabled controls
// (an open edit box closing), and the window's accessible object as a screen reader in this
// process sees it (roles, names, states, values, locations, actions, stable child ids, nothing
// pressed under a modal prompt) with the events it raises.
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
    "<Label name=\"intro\" height=\"20\" text=\"Intro\"/>"
    "<Label name=\"picture\" height=\"20\" bkimage=\"none.png\"/>"
    "<Button name=\"go\" height=\"30\" text=\"Go\" default=\"true\"/>"
    "<CheckBox name=\"agree\" height=\"20\" text=\"Agree\" selected=\"true\"/>"
    "<Button name=\"off\" height=\"20\" text=\"Off\" enabled=\"false\"/>"
    "</VerticalLayout>"
    "<VerticalLayout name=\"page1\" accname=\"second\">"
    "<Label name=\"folderLabel\" height=\"30\" text=\"Folder:\"/>"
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

// The open edit box in a shown window, with the keyboard's focus in its native box: whatever
// takes the control out of reach, hidden or disabled, itself or a container above it, the
// focus leaves it, the native box closes and keys typed afterwards change nothing.
TEST(UIKeyboard, AnOpenEditBoxClosesWhenItIsHiddenOrDisabled) {
    struct Case {
        const char* what;
        void (*change)(Window&);
    };
    const Case cases[] = {
        {"its page is left", [](Window& w) { w.Find<CTabLayoutUI>(L"tabs")->SelectItem(0); }},
        {"it is hidden", [](Window& w) { w.Find<CControlUI>(L"folder")->SetVisible(false); }},
        {"it is disabled", [](Window& w) { w.Find<CControlUI>(L"folder")->SetEnabled(false); }},
        {"its page is disabled",
         [](Window& w) { w.Find<CControlUI>(L"page1")->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(kForm);
        ShowWindow(w.hwnd, SW_SHOW);
        ASSERT_TRUE(w.Find<CTabLayoutUI>(L"tabs")->SelectItem(1));
        CEditUI* edit = w.Find<CEditUI>(L"folder");
        edit->SetFocus();
        const HWND box = edit->EditWindow();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(GetFocus(), box);  // typing goes into the box
        ASSERT_TRUE(IsWindowVisible(box));
        w.recorder.seen.clear();
        c.change(w);
        EXPECT_EQ(FocusName(w), L"(none)");
        std::vector<std::wstring> focus;  // the focus notifications among those sent
        for (const std::wstring& l : w.recorder.seen)
            if (l.find(L"focus ") != std::wstring::npos) focus.push_back(l);
        EXPECT_EQ(focus, (std::vector<std::wstring>{L"killfocus folder 0 0"}));
        EXPECT_EQ(edit->EditWindow(), nullptr);
        EXPECT_FALSE(IsWindowVisible(box));
        EXPECT_NE(GetFocus(), box);
        // a key typed now goes where the keyboard's focus is, and reaches no box
        if (const HWND focus = GetFocus()) SendMessageW(focus, WM_CHAR, L'z', 1);
        w.Pump(50);
        EXPECT_EQ(edit->GetText(), L"C:\\x");
        EXPECT_FALSE(IsWindow(box));  // closed once its close message came
    }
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

// A screen reader acts on no control that the mouse and keyboard cannot reach: not while the
// window is disabled (a modal prompt is open over it), not in a disabled container, not when
// the control itself is disabled. It reads such a control as unavailable and not focusable;
// it can neither focus nor press it, and once everything is enabled again it can.
TEST(UIAccessible, ControlsOutOfReachAreUnavailableAndNeitherFocusedNorPressed) {
    struct Case {
        const char* what;
        void (*enable)(Window&, bool);
        std::vector<const wchar_t*> unavailable;  // names of the children out of reach
    };
    const Case cases[] = {
        {"the window", [](Window& w, bool on) { EnableWindow(w.hwnd, on ? TRUE : FALSE); },
         {L"Go", L"Agree"}},
        {"the page", [](Window& w, bool on) { w.Find<CControlUI>(L"page0")->SetEnabled(on); },
         {L"Go", L"Agree"}},
        {"the control", [](Window& w, bool on) { w.Find<CControlUI>(L"go")->SetEnabled(on); },
         {L"Go"}},
    };
    const long reach = STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSABLE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Window w(kForm);
        Accessible a(w.hwnd);
        ASSERT_NE(a.acc, nullptr);
        c.enable(w, false);
        for (const wchar_t* name : c.unavailable) {
            SCOPED_TRACE(std::string(name, name + wcslen(name)));
            const long id = a.Id(name);
            ASSERT_GT(id, 0);
            EXPECT_EQ(a.State(id) & reach, STATE_SYSTEM_UNAVAILABLE);
            EXPECT_EQ(a.acc->accSelect(SELFLAG_TAKEFOCUS, Accessible::Child(id)), S_FALSE);
            EXPECT_EQ(a.acc->accDoDefaultAction(Accessible::Child(id)), E_FAIL);
        }
        w.Pump(100);
        EXPECT_EQ(FocusName(w), L"(none)");
        EXPECT_EQ(w.recorder.seen, std::vector<std::wstring>());
        c.enable(w, true);
        for (const wchar_t* name : c.unavailable)
            EXPECT_EQ(a.State(a.Id(name)) & reach, STATE_SYSTEM_FOCUSABLE);
        w.recorder.seen.clear();
        EXPECT_EQ(a.acc->accDoDefaultAction(Accessible::Child(a.Id(L"Go"))), S_OK);
        w.Pump(100);
        EXPECT_EQ(w.recorder.seen, (std::vector<std::wstring>{L"click go 0 0"}));
    }
}

// What the screen reader sees and does while a real modal prompt is open over the window
// (the system's message box, owned by the window, which disables it for as long as it runs).
struct PromptVisit {
    Accessible* reader = nullptr;
    HWND owner = nullptr;
    long go = 0;
    bool ownerEnabled = true;
    long goState = 0;
    HRESULT press = S_OK;
    int ticks = 0;
};
PromptVisit* g_visit = nullptr;

void CALLBACK VisitThePrompt(HWND, UINT, UINT_PTR timer, DWORD) {
    PromptVisit& v = *g_visit;
    const HWND prompt = FindWindowW(L"#32770", L"prompt");  // the dialog class
    if (!prompt || GetWindow(prompt, GW_OWNER) != v.owner) {
        if (++v.ticks > 100) {  // never found: end its loop; the test fails below
            KillTimer(nullptr, timer);
            PostQuitMessage(0);
        }
        return;
    }
    KillTimer(nullptr, timer);
    v.ownerEnabled = IsWindowEnabled(v.owner) != FALSE;
    v.goState = v.reader->State(v.go);
    v.press = v.reader->acc->accDoDefaultAction(Accessible::Child(v.go));
    SendMessageW(prompt, WM_COMMAND, IDCANCEL, 0);
}

// The exit question over the start page: a reader's press of the install button, asked for
// just before the prompt opened or while it is open, is never carried out under it (the
// prompt's loop dispatches the window's posted messages).
TEST(UIAccessible, APressIsNotCarriedOutUnderAModalPrompt) {
    Window w(kForm);
    Accessible a(w.hwnd);
    PromptVisit visit;
    visit.reader = &a;
    visit.owner = w.hwnd;
    visit.go = a.Id(L"Go");
    ASSERT_EQ(a.acc->accDoDefaultAction(Accessible::Child(visit.go)), S_OK);  // posted
    g_visit = &visit;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &VisitThePrompt);
    ASSERT_NE(timer, 0u);
    const int answer = MessageBoxW(w.hwnd, L"Quit?", L"prompt", MB_OKCANCEL);
    g_visit = nullptr;
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_FALSE(visit.ownerEnabled);  // the prompt did disable the window
    EXPECT_EQ(visit.goState & STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_UNAVAILABLE);
    EXPECT_EQ(visit.press, E_FAIL);
    w.Pump(100);
    EXPECT_EQ(w.recorder.seen, std::vector<std::wstring>());
    EXPECT_TRUE(IsWindowEnabled(w.hwnd));
}

// A child id names the same control whatever the texts: a label whose text empties keeps its
// id (nameless and reported invisible) and every other control keeps its own; filled again, it
// is read again. An edit box named by the label before it follows that label's text.
TEST(UIAccessible, ChildIdsStayWhenALabelsTextEmptiesOrFillsAgain) {
    Window w(kForm);
    Accessible a(w.hwnd);
    ASSERT_NE(a.acc, nullptr);
    std::vector<std::wstring> names;  // by id
    for (long id = 1; id <= a.Count(); ++id) names.push_back(a.Name(id));
    const long intro = a.Id(L"Intro"), folderLabel = a.Id(L"Folder:"), folder = a.Id(L"Folder");
    ASSERT_GT(intro, 0);
    ASSERT_GT(folderLabel, 0);
    ASSERT_GT(folder, 0);
    const long hidden = STATE_SYSTEM_INVISIBLE, readOnly = STATE_SYSTEM_READONLY;
    struct Step {
        const wchar_t* label;  // the control whose text changes
        const wchar_t* text;
        long id;               // its child id
        long state;            // its state afterwards
        const wchar_t* folderName;
    };
    const Step steps[] = {
        {L"intro", L"", intro, readOnly | hidden, L"Folder"},
        {L"intro", L"Welcome", intro, readOnly, L"Folder"},
        {L"folderLabel", L"", folderLabel, readOnly | hidden, L""},  // on the hidden page
        {L"folderLabel", L"Path:", folderLabel, readOnly | hidden, L"Path"},
        {L"intro", L"", intro, readOnly | hidden, L"Path"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.id << " " << (s.text[0] ? "filled" : "emptied"));
        w.Find<CControlUI>(s.label)->SetText(s.text);
        names[static_cast<size_t>(s.id - 1)] = s.text;
        names[static_cast<size_t>(folder - 1)] = s.folderName;
        ASSERT_EQ(a.Count(), static_cast<long>(names.size()));
        for (long id = 1; id <= a.Count(); ++id)
            EXPECT_EQ(a.Name(id), names[static_cast<size_t>(id - 1)]) << id;
        EXPECT_EQ(a.Role(s.id), ROLE_SYSTEM_STATICTEXT);
        EXPECT_EQ(a.State(s.id), s.state);
    }
    // the reader holding the id of "Go" still presses "Go"
    EXPECT_EQ(a.acc->accDoDefaultAction(Accessible::Child(a.Id(L"Go"))), S_OK);
    w.Pump(100);
    EXPECT_EQ(w.recorder.seen, (std::vector<std::wstring>{L"click go 0 0"}));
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
