// What a screen reader sees of the installer's windows, from another process: the accessible
// object of a window (AccessibleObjectFromWindow, OBJID_CLIENT) with its children, and the
// accessibility events the windows raise (SetWinEventHook, out of context).
//
// usage: accessibility-walker.exe walk <window class> [WAIT_MS]
//          waits up to WAIT_MS (default 10000) for a visible window of that class, then prints
//            window <tab> class <tab> role <tab> states <tab> l,t,w,h <tab> name <tab> description
//            child <tab> id <tab> role <tab> states <tab> l,t,w,h <tab> name <tab> value
//              (one line per child; l,t,w,h in screen pixels, "-" where there is no location)
//            focus <tab> id (the focused child, 0 for the window itself, -1 for none)
//            end
//          exit code 1 when no window or no accessible object was found.
//        accessibility-walker.exe events <window class>...
//          prints "hooked", then one line per focus, state, name and value change of those
//            windows' client areas:
//            event <tab> focus|state|name|value <tab> class <tab> id <tab> role <tab> states
//                  <tab> name <tab> value
//          until a line "quit" arrives on standard input or it ends.
// Roles and states are printed as words (pushbutton, checkbutton, text, progressbar, ...;
// focused, focusable, checked, unavailable, invisible, ...). Output is UTF-8.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <deque>
#include <set>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], n,
                        nullptr, nullptr);
    return out;
}

void Print(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string RoleWord(long role) {
    switch (role) {
    case ROLE_SYSTEM_PUSHBUTTON: return "pushbutton";
    case ROLE_SYSTEM_CHECKBUTTON: return "checkbutton";
    case ROLE_SYSTEM_RADIOBUTTON: return "radiobutton";
    case ROLE_SYSTEM_TEXT: return "text";
    case ROLE_SYSTEM_STATICTEXT: return "statictext";
    case ROLE_SYSTEM_PROGRESSBAR: return "progressbar";
    case ROLE_SYSTEM_LINK: return "link";
    case ROLE_SYSTEM_COMBOBOX: return "combobox";
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_DIALOG: return "dialog";
    case ROLE_SYSTEM_WINDOW: return "window";
    default: return "role" + std::to_string(role);
    }
}

std::string StateWords(long state) {
    static const struct {
        long bit;
        const char* word;
    } kWords[] = {{STATE_SYSTEM_FOCUSED, "focused"},         {STATE_SYSTEM_FOCUSABLE, "focusable"},
                  {STATE_SYSTEM_CHECKED, "checked"},         {STATE_SYSTEM_UNAVAILABLE, "unavailable"},
                  {STATE_SYSTEM_INVISIBLE, "invisible"},     {STATE_SYSTEM_DEFAULT, "default"},
                  {STATE_SYSTEM_READONLY, "readonly"},       {STATE_SYSTEM_LINKED, "linked"},
                  {STATE_SYSTEM_PRESSED, "pressed"},         {STATE_SYSTEM_OFFSCREEN, "offscreen"}};
    std::string words;
    for (const auto& w : kWords)
        if (state & w.bit) words += std::string(words.empty() ? "" : ",") + w.word;
    return words.empty() ? "-" : words;
}

std::wstring Str(IAccessible* acc, VARIANT child,
                 HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    BSTR text = nullptr;
    std::wstring out;
    if (SUCCEEDED((acc->*get)(child, &text)) && text) out.assign(text, SysStringLen(text));
    SysFreeString(text);
    // one line per object: line breaks of a text are shown as "\n"
    std::wstring flat;
    for (wchar_t c : out) {
        if (c == L'\r') continue;
        if (c == L'\n') flat += L"\\n";
        else if (c == L'\t') flat += L' ';
        else flat += c;
    }
    return flat;
}

long Number(IAccessible* acc, VARIANT child,
            HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*)) {
    VARIANT v;
    VariantInit(&v);
    long n = -1;
    if (SUCCEEDED((acc->*get)(child, &v)) && v.vt == VT_I4) n = v.lVal;
    VariantClear(&v);
    return n;
}

std::string Location(IAccessible* acc, VARIANT child) {
    long l = 0, t = 0, w = 0, h = 0;
    if (acc->accLocation(&l, &t, &w, &h, child) != S_OK) return "-";
    return std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) + "," +
           std::to_string(h);
}

// role <tab> states <tab> location <tab> name <tab> value-or-description
std::string Describe(IAccessible* acc, long id, bool description) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return RoleWord(Number(acc, child, &IAccessible::get_accRole)) + "\t" +
           StateWords(Number(acc, child, &IAccessible::get_accState)) + "\t" +
           Location(acc, child) + "\t" + Utf8(Str(acc, child, &IAccessible::get_accName)) + "\t" +
           Utf8(Str(acc, child, description ? &IAccessible::get_accDescription
                                            : &IAccessible::get_accValue));
}

HWND FindVisible(const std::wstring& className, DWORD waitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowW(className.c_str(), nullptr);
        if (window && IsWindowVisible(window)) return window;
        if (GetTickCount() - start > waitMs) return nullptr;
        Sleep(100);
    }
}

int Walk(const std::wstring& className, DWORD waitMs) {
    HWND window = FindVisible(className, waitMs);
    if (!window) {
        Print("no window");
        return 1;
    }
    IAccessible* acc = nullptr;
    const HRESULT hr = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                  IID_IAccessible, reinterpret_cast<void**>(&acc));
    if (FAILED(hr) || !acc) {
        Print("no accessible object: " + std::to_string(static_cast<long>(hr)));
        return 1;
    }
    Print("window\t" + Utf8(className) + "\t" + Describe(acc, CHILDID_SELF, true));
    long count = 0;
    acc->get_accChildCount(&count);
    for (long id = 1; id <= count; ++id) Print("child\t" + std::to_string(id) + "\t" + Describe(acc, id, false));
    VARIANT focus;
    VariantInit(&focus);
    long focused = -1;
    if (acc->get_accFocus(&focus) == S_OK && focus.vt == VT_I4) focused = focus.lVal;
    VariantClear(&focus);
    Print("focus\t" + std::to_string(focused));
    Print("end");
    acc->Release();
    return 0;
}

std::set<std::wstring> g_classes;
DWORD g_mainThread = 0;

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 255);
    return name;
}

void Report(DWORD event, HWND window, LONG object, LONG child) {
    const std::wstring className = ClassOf(window);
    if (!g_classes.count(className)) return;
    const char* type = event == EVENT_OBJECT_FOCUS         ? "focus"
                       : event == EVENT_OBJECT_STATECHANGE ? "state"
                       : event == EVENT_OBJECT_NAMECHANGE  ? "name"
                       : event == EVENT_OBJECT_VALUECHANGE ? "value"
                                                           : nullptr;
    if (!type) return;
    IAccessible* acc = nullptr;
    VARIANT id;
    VariantInit(&id);
    std::string what = "-\t-\t-\t-\t-";
    if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object),
                                            static_cast<DWORD>(child), &acc, &id)) && acc) {
        // The object itself describes the child it stands for.
        what = Describe(acc, id.vt == VT_I4 ? id.lVal : CHILDID_SELF, false);
        acc->Release();
    }
    // without the location: role, states, name, value
    const size_t first = what.find('\t'), second = what.find('\t', first + 1);
    const size_t third = what.find('\t', second + 1);
    what = what.substr(0, second) + what.substr(third);
    Print(std::string("event\t") + type + "\t" + Utf8(className) + "\t" + std::to_string(child) +
          "\t" + what);
}

// Events are reported one after another, in the order they came. Asking the other process
// about one (a COM call) lets this thread take in the next event meanwhile; that one waits in
// the queue instead of being reported before the one still being asked about.
struct PendingEvent {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
};
std::deque<PendingEvent> g_pending;
bool g_reporting = false;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                      DWORD) {
    if (object != OBJID_CLIENT || !window) return;
    g_pending.push_back(PendingEvent{event, window, object, child});
    if (g_reporting) return;
    g_reporting = true;
    while (!g_pending.empty()) {
        const PendingEvent next = g_pending.front();
        g_pending.pop_front();
        Report(next.event, next.window, next.object, next.child);
    }
    g_reporting = false;
}

DWORD WINAPI WatchInput(void*) {
    char line[64];
    while (std::fgets(line, sizeof line, stdin))
        if (std::string(line).compare(0, 4, "quit") == 0) break;
    PostThreadMessageW(g_mainThread, WM_QUIT, 0, 0);
    return 0;
}

int Events() {
    g_mainThread = GetCurrentThreadId();
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_VALUECHANGE, nullptr, &OnEvent, 0, 0,
                        WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!hook) {
        Print("no hook");
        return 1;
    }
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    CreateThread(nullptr, 0, WatchInput, nullptr, 0, nullptr);
    Print("hooked");
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    UnhookWinEvent(hook);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        Print("usage: accessibility-walker.exe walk <class> [WAIT_MS] | events <class>...");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int code = 2;
    const std::wstring mode = argv[1];
    if (mode == L"walk") {
        code = Walk(argv[2], argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 10000);
    } else if (mode == L"events") {
        for (int i = 2; i < argc; ++i) g_classes.insert(argv[i]);
        code = Events();
    }
    CoUninitialize();
    return code;
}
