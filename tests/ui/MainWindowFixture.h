#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/InstallerConfig.h"
#include "skin/SkinFiles.h"
#include "skin/LanguageMarkers.h"
#include "skin/UIContainer.h"
#include "skin/UIManager.h"
#include "skin/WindowImplBase.h"
#include "skin/WndShadow.h"
#include "ui/MainWnd.h"
#include "ui/PipelineEvent.h"

// One prompt as the user saw it.
struct SeenPrompt {
    std::wstring skin;   // its window class: the skin file's name without ".xml"
    std::wstring title;  // the window's own title (not shown)
    // The visible controls that show a text, in document order, with their text as painted;
    // the name only for the four the prompt code knows (okBtn, cancelBtn, textLbl,
    // captionLbl), empty for the others.
    std::vector<std::pair<std::wstring, std::wstring>> shown;
    std::wstring ownerClass;  // the window class of its owner
    bool ownerEnabled;        // the owner's state while the prompt is open
};

// The fake package (tests/fakes/fake_package.cpp): a copy under any name records its command
// line in "<its path>.cmdline" as it starts and plays "<its path>.scenario" (without one it
// ends at once). Its path comes from the build, for the test programs that start it.
#ifdef FAKE_PACKAGE_EXE
const wchar_t kFakePackage[] = FAKE_PACKAGE_EXE;
#endif

// The process's current folder, set for a while.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::wstring& folder) {
        wchar_t old[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, old);
        m_old = old;
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolder() { SetCurrentDirectoryW(m_old.c_str()); }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::wstring m_old;
};

// A folder of this test under the temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"ui-tests-" + name + L"-" +
                 std::to_wstring(GetCurrentProcessId());
        Remove(m_path);
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~ScratchFolder() { Remove(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

    static void Remove(const std::wstring& path) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..") continue;
                const std::wstring child = path + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) Remove(child);
                else DeleteFileW(child.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(path.c_str());
    }

private:
    std::wstring m_path;
};

// What every main-window test starts from: the toolkit prepared as the entry point does it,
// with this program's own skin package, no earlier installation recorded, the data folder
// (APPDATA) in a scratch folder of the test, the configuration restored afterwards, and a
// timer that answers every prompt the window opens (their modal loops run the thread's
// timers): with the next button of Answers(), or, when none is left, by closing it as Alt+F4
// does. Each answered prompt is kept as it was shown (SeenPrompts()).
class MainWindowFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Skin::SkinResources().SetInstance(GetModuleHandleW(nullptr));
        Skin::SetSevenZipPackages(true);
        Skin::CWndShadow::Initialize(GetModuleHandleW(nullptr));
    }
    void SetUp() override {
        m_config = TheInstallerConfig();
        SeenPrompts().clear();
        Answers().clear();
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey);
        wchar_t appData[MAX_PATH] = {};
        m_hadAppData = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH) != 0;
        m_appData = appData;
        CreateDirectoryW((m_scratch / L"AppData").c_str(), nullptr);
        SetEnvironmentVariableW(L"APPDATA", (m_scratch / L"AppData").c_str());
        m_promptTimer = SetTimer(nullptr, 0, 200, &AnswerPrompts);
    }
    void TearDown() override {
        KillTimer(nullptr, m_promptTimer);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey);
        SetEnvironmentVariableW(L"APPDATA", m_hadAppData ? m_appData.c_str() : nullptr);
        TheInstallerConfig() = m_config;
    }

    static constexpr const wchar_t* kRecordKey = L"Software\\RavellSoft\\quillmoss";

    // Every prompt answered so far, in order, as it was shown.
    static std::vector<SeenPrompt>& SeenPrompts() {
        static std::vector<SeenPrompt> seen;
        return seen;
    }
    // Their window classes.
    static std::vector<std::wstring> ClosedPrompts() {
        std::vector<std::wstring> classes;
        for (const SeenPrompt& seen : SeenPrompts()) classes.push_back(seen.skin);
        return classes;
    }
    // The buttons to press in the coming prompts, one per prompt ("okBtn", "cancelBtn",
    // "closebtn").
    static std::deque<std::wstring>& Answers() {
        static std::deque<std::wstring> answers;
        return answers;
    }

    // One pipeline event handed to the window as the UI thread gets it.
    static void Event(CMainWnd& window, int code, double value = 0.0,
                      const std::wstring& message = std::wstring()) {
        window.OnPipelineEvent(new PipelineEvent{code, value, message});
    }

    // A main window of its own (for a case of a table), with no earlier installation
    // recorded.
    static std::unique_ptr<CMainWnd> Open() {
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey);
        std::unique_ptr<CMainWnd> window(new CMainWnd);
        EXPECT_NE(window->Create(nullptr, L"Tallowmere", WS_OVERLAPPEDWINDOW, 0), nullptr);
        return window;
    }
    static Skin::CTabLayoutUI* MainTab(CMainWnd& window) {
        return dynamic_cast<Skin::CTabLayoutUI*>(window.Manager().FindControl(L"mainTabLt"));
    }

    // A left click in the middle of the named control of a toolkit window, as the mouse
    // gives it; false without such a control.
    static bool Click(Skin::WindowImplBase& window, const wchar_t* name) {
        window.Manager().Relayout();
        Skin::CControlUI* control = window.Manager().FindControl(name);
        if (!control) return false;
        const RECT& r = control->GetPos();
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        const HWND hwnd = window.GetHWND();
        SendMessageW(hwnd, WM_MOUSEMOVE, 0, at);
        SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (IsWindow(hwnd)) SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
        return true;
    }

    // Runs the thread's messages for a while.
    static void Pump(DWORD ms) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < ms) {
            Drain();
            Sleep(10);
        }
    }
    // Dispatches the thread's messages until none is waiting: whatever was posted so far
    // (and what handling it posted) has been handled.
    static void Drain() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Dispatches the thread's messages until done() holds; false when it still does not
    // after limitMs (a limit for a fault, never for the outcome of a working test).
    static bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 60000) {
        const DWORD start = GetTickCount();
        for (;;) {
            Drain();
            if (done()) return true;
            if (GetTickCount() - start > limitMs) return false;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }

    const ScratchFolder m_scratch{L"window"};

private:
    static void Collect(Skin::CControlUI* control, SeenPrompt& seen) {
        if (!control || !control->IsVisible()) return;
        const RECT& r = control->GetPos();
        const std::wstring text = Skin::ReplaceLanguageMarkers(control->GetText());
        if (!text.empty() && r.right > r.left && r.bottom > r.top) {
            std::wstring name = control->GetName();
            if (name != L"okBtn" && name != L"cancelBtn" && name != L"textLbl" &&
                name != L"captionLbl")
                name.clear();
            seen.shown.emplace_back(name, text);
        }
        for (int i = 0; i < control->GetCount(); ++i) Collect(control->GetItemAt(i), seen);
    }
    static void CALLBACK AnswerPrompts(HWND, UINT, UINT_PTR, DWORD) {
        for (const wchar_t* name : {L"MessageBox1Wnd", L"MessageBox2Wnd", L"NetworkTipWnd",
                                    L"ExitTipWnd", L"InstalledPathTipWnd"}) {
            HWND prompt = FindWindowW(name, nullptr);
            DWORD process = 0;
            if (prompt) GetWindowThreadProcessId(prompt, &process);
            if (!prompt || process != GetCurrentProcessId()) continue;
            SeenPrompt seen{name, L"", {}, L"", false};
            wchar_t text[64] = {};
            GetWindowTextW(prompt, text, 64);
            seen.title = text;
            if (const HWND owner = GetWindow(prompt, GW_OWNER)) {
                text[0] = L'\0';
                GetClassNameW(owner, text, 64);
                seen.ownerClass = text;
                seen.ownerEnabled = IsWindowEnabled(owner) != FALSE;
            }
            Skin::WindowImplBase* box = Skin::WindowImplBase::FromHandle(prompt);
            if (box) {
                box->Manager().Relayout();
                Collect(box->Manager().GetRoot(), seen);
            }
            SeenPrompts().push_back(seen);
            if (box && !Answers().empty()) {
                const std::wstring button = Answers().front();
                Answers().pop_front();
                if (Click(*box, button.c_str())) continue;
            }
            PostMessageW(prompt, WM_CLOSE, 1, 0);
        }
    }
    UINT_PTR m_promptTimer = 0;
    InstallerConfig m_config;
    bool m_hadAppData = false;
    std::wstring m_appData;
};
