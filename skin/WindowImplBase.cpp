/*
 * Base of the skinned windows. It registers a window class named after the skin file and ties each
 * window handle to its object through GWLP_USERDATA. On WM_CREATE it builds the control tree from
 * the skin. Each message then goes, in turn, to the window code, to the base's own cases, to the
 * CUIManager and finally to DefWindowProc. The window has no system frame, so its client area is
 * the whole window. ShowModal runs a nested message loop that keeps the owner disabled until this
 * window is gone.
 */
#include "skin/WindowImplBase.h"

#include "skin/SkinFiles.h"

namespace Skin {
namespace {

const wchar_t kLoadFailed[] = L"\x52a0\x8f7d\x8d44\x6e90\x6587\x4ef6\x5931\x8d25";  // 加载资源文件失败

}  // namespace

FrameDescription DescribeFrame(const std::wstring& skinFile) {
    FrameDescription d;
    d.skinFile = skinFile;
    const size_t dot = skinFile.rfind(L'.');
    // The class name is the file name with its last extension cut: "main.xml" gives "main", and a
    // name with no dot is used whole.
    d.windowClassName = dot == std::wstring::npos ? skinFile : skinFile.substr(0, dot);
    return d;
}

WindowImplBase::WindowImplBase(const FrameDescription& description) : m_description(description) {}

WindowImplBase::~WindowImplBase() {
    // Clearing the user data first sends every message DestroyWindow raises to DefWindowProc, so
    // OnFinalMessage is not called for an object already being destroyed.
    if (m_hwnd && IsWindow(m_hwnd)) {
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

HWND WindowImplBase::Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x,
                            int y, int width, int height, HMENU menu) {
    HINSTANCE instance = SkinResources().GetInstance();
    if (!instance) instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    // The class is registered once per instance; later windows of the same skin reuse it.
    if (!GetClassInfoExW(instance, GetWindowClassName(), &wc)) {
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &WindowImplBase::WindowProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.lpszClassName = GetWindowClassName();
        RegisterClassExW(&wc);
    }
    // this goes in as the creation parameter, which WindowProc picks up on WM_NCCREATE.
    m_hwnd = CreateWindowExW(exStyle, GetWindowClassName(), title, style, x, y, width, height,
                             parent, menu, instance, this);
    return m_hwnd;
}

LRESULT CALLBACK WindowImplBase::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowImplBase* self = nullptr;
    // From WM_NCCREATE on, GWLP_USERDATA holds the object; any message that comes before it,
    // finding no object, goes to DefWindowProc.
    if (message == WM_NCCREATE) {
        self = static_cast<WindowImplBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<WindowImplBase*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
    // DefWindowProc tears the window down first; the object then drops its handle, and
    // OnFinalMessage runs last, with nothing touching self after it.
    if (message == WM_NCDESTROY) {
        const LRESULT result = DefWindowProcW(hwnd, message, wParam, lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hwnd = nullptr;
        self->OnFinalMessage();
        return result;
    }
    return self->HandleMessage(message, wParam, lParam);
}

WindowImplBase* WindowImplBase::FromHandle(HWND window) {
    // the class's procedure: the window's own may be subclassed (the drop shadow does)
    if (!window || !IsWindow(window) ||
        GetClassLongPtrW(window, GCLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&WindowProc))
        return nullptr;
    return reinterpret_cast<WindowImplBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT WindowImplBase::OnCreate() {
    // No system caption; children are not painted over.
    LONG style = GetWindowLongW(m_hwnd, GWL_STYLE);
    // SWP_FRAMECHANGED makes the removal of WS_CAPTION take effect by recalculating the frame.
    style = (style & ~WS_CAPTION) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    SetWindowLongW(m_hwnd, GWL_STYLE, style);
    SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_manager.Init(m_hwnd);
    SkinResources().SetResourcePath(SkinResources().GetInstancePath() + m_description.skinFolder);
    // For resource kind 4 the skin comes from a package in the resource module; if loading fails
    // and no package name is set, the window stays with no tree and no notifier.
    if (m_description.resourceKind == 4 &&
        !LoadResourcePackage(SkinResources().GetResourceModule(),
                             static_cast<unsigned>(m_description.resourceId)) &&
        SkinResources().GetPackageName().empty())
        return 0;  // no package: the window stays empty
    CMarkupBuilder builder;
    CControlUI* root = builder.Create(m_description.skinFile, this, &m_manager);
    // A skin that cannot be built shows kLoadFailed in an error box and ends the process with exit
    // code 1.
    if (!root) {
        MessageBoxW(nullptr, kLoadFailed, L"Tallowmere", MB_ICONERROR | MB_OK);
        ExitProcess(1);
    }
    // The tree is attached before this window becomes a notifier, and InitWindow runs last, once
    // controls can be found.
    m_manager.AttachDialog(root);
    m_manager.AddNotifier(this);
    InitWindow();
    return 0;
}

LRESULT WindowImplBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    bool handled = false;
    // The window code sees each message first; setting handled keeps both the base and the manager
    // from seeing it.
    const LRESULT custom = HandleCustomMessage(message, wParam, lParam, handled);
    if (handled) return custom;
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_CLOSE: {
        // The code that Close posts arrives in wParam and is what ShowModal returns.
        m_closeCode = static_cast<UINT>(wParam);
        HWND owner = GetWindow(m_hwnd, GW_OWNER);
        // The owner is enabled again before this window is destroyed, so that activation can
        // return to the owner.
        if (owner) {
            EnableWindow(owner, TRUE);
            SetFocus(owner);
        }
        DestroyWindow(m_hwnd);
        return 0;
    }
    case WM_NCCALCSIZE:
        // Answering WM_NCCALCSIZE with 0 leaves the client rectangle equal to the window
        // rectangle.
        return 0;  // the client area is the whole window
    case WM_NCPAINT:
        return 0;
    case WM_NCACTIVATE:
        // Returning TRUE skips the system's painting of an inactive frame; a minimised window
        // keeps the default handling.
        return IsIconic(m_hwnd) ? DefWindowProcW(m_hwnd, message, wParam, lParam) : TRUE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) return 0;  // Escape closes nothing
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (m_manager.MessageHandler(message, wParam, lParam, result)) return result;
    // Whatever the manager leaves hit-tests as client area, so the system offers no sizing borders
    // or caption of its own.
    if (message == WM_NCHITTEST) return HTCLIENT;
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

void WindowImplBase::Notify(UINotification& msg) {
    // Only click notifications are looked at here.
    if (msg.sType == L"click") OnClick(msg);
}

void WindowImplBase::OnClick(UINotification& msg) {
    if (!msg.pSender) return;
    const std::wstring& name = msg.pSender->GetName();
    // The close button closes with code 1.
    if (name == L"closebtn") Close(1);
    else if (name == L"minbtn") SendMessageW(m_hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    else if (name == L"maxbtn") SendMessageW(m_hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    else if (name == L"restorebtn") SendMessageW(m_hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
}

void WindowImplBase::Close(UINT code) {
    // Posted rather than sent, so the click handler that asked for the close finishes before the
    // window is destroyed.
    if (m_hwnd && IsWindow(m_hwnd)) PostMessageW(m_hwnd, WM_CLOSE, code, 0);
}

void WindowImplBase::CenterWindow() {
    if (!m_hwnd) return;
    RECT window;
    GetWindowRect(m_hwnd, &window);
    HWND owner = GetWindow(m_hwnd, GW_OWNER);
    MONITORINFO monitor = {sizeof monitor};
    GetMonitorInfoW(MonitorFromWindow(owner ? owner : m_hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT center = work;
    // The window is centred over its owner unless the owner is minimised, and otherwise over the
    // monitor's work area; the result is then kept inside the work area. For example, a
    // 400-pixel-wide window whose centre line lies 100 pixels from the work area's left edge would
    // get work.left - 100, so it is moved to work.left.
    if (owner && !IsIconic(owner)) GetWindowRect(owner, &center);
    const int w = window.right - window.left, h = window.bottom - window.top;
    int x = (center.left + center.right) / 2 - w / 2;
    int y = (center.top + center.bottom) / 2 - h / 2;
    if (x < work.left) x = work.left;
    else if (x + w > work.right) x = work.right - w;
    if (y < work.top) y = work.top;
    else if (y + h > work.bottom) y = work.bottom - h;
    SetWindowPos(m_hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

UINT WindowImplBase::ShowModal() {
    HWND window = m_hwnd;
    if (!window) return 0;
    HWND owner = GetWindow(window, GW_OWNER);
    ShowWindow(window, SW_SHOWNORMAL);
    if (owner) EnableWindow(owner, FALSE);
    MSG msg;
    bool quit = false;
    WPARAM quitCode = 0;
    // Every message of the thread is dispatched, so the owner's timers and posted events go on.
    while (IsWindow(window)) {
        // WM_QUIT, or an error, ends the loop; the quit is posted again once the owner is back, so
        // the outer loop ends as well.
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (owner) {
        EnableWindow(owner, TRUE);
        SetFocus(owner);
    }
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
    // This returns the code carried by the last WM_CLOSE.
    return m_closeCode;
}

}  // namespace Skin
