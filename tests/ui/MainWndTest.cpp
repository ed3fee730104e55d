// The main window built from the real skin package (this program's own resource), with the
// pipeline's events handed to it as the UI thread would get them: progress texts and bar
// values, the wording switch after 60 seconds, failures, page decoration and the check boxes;
// closing, the finished page (launching the product, the start address, the front timer) and
// the installing page's animation.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/InstallerConfig.h"
#include "install/SystemHelpers.h"
#include "skin/UIButton.h"
#include "skin/UIContainer.h"
#include "skin/UIProgress.h"
#include "skin/UISequence.h"
#include "ui/MainWnd.h"
#include "ui/PipelineEvent.h"
#include "MainWindowFixture.h"

using namespace Skin;

namespace {

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Whether the copy of the fake package at path was started. ShellExecute returns once the
// process exists, and the fake writes its record before it ends: right after the launching
// call, a started copy either runs or has left its record.
bool Started(const std::wstring& path) {
    const std::wstring record = path + L".cmdline";
    const std::wstring name = path.substr(path.find_last_of(L'\\') + 1);
    return FileExists(record) || FindRunningProcess(name) != 0 || FileExists(record);
}

// The command line a started copy recorded (waits for it: the copy runs on its own).
std::wstring RecordedCommandLine(const std::wstring& path) {
    const std::wstring record = path + L".cmdline";
    const DWORD start = GetTickCount();
    while (!FileExists(record) && GetTickCount() - start < 30000) Sleep(20);
    std::wstring line;
    for (int attempt = 0; attempt < 100 && line.empty(); ++attempt, Sleep(20)) {
        HANDLE f = CreateFileW(record.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) continue;
        wchar_t buffer[2048];
        DWORD read = 0;
        if (ReadFile(f, buffer, sizeof buffer - sizeof(wchar_t), &read, nullptr))
            line.assign(buffer, read / sizeof(wchar_t));
        CloseHandle(f);
    }
    return line;
}

class MainWndTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        TheInstallerConfig().DownloadScale = 0.7;
        window.SetTickSource([this] { return now; });
        ASSERT_NE(window.Create(nullptr, L"Tallowmere", WS_OVERLAPPEDWINDOW, 0), nullptr);
    }

    void Event(int code, double value = 0.0, const wchar_t* message = L"") {
        MainWindowFixture::Event(window, code, value, message);
    }
    // A successful installation as the package reports it (ini records into the scratch
    // folder): what it tells, then 2003.
    void Finish(CMainWnd& w, const std::wstring& exePath, const std::wstring& startUrl,
                int startupStyle, double topShow) {
        MainWindowFixture::Event(w, 3000, 0.0, m_scratch.Path());
        MainWindowFixture::Event(w, 3001, 0.0, exePath);
        MainWindowFixture::Event(w, 3004, 0.0, startUrl);
        MainWindowFixture::Event(w, 3005, startupStyle);
        MainWindowFixture::Event(w, 3007, topShow);
        MainWindowFixture::Event(w, 2003);
    }
    std::wstring Text() { return window.Manager().FindControl(L"progressLb")->GetText(); }
    int Bar() {
        return dynamic_cast<CProgressUI*>(window.Manager().FindControl(L"installPrg"))->GetValue();
    }
    CTabLayoutUI* Tab(const wchar_t* name) {
        return dynamic_cast<CTabLayoutUI*>(window.Manager().FindControl(name));
    }
    COptionUI* Box(const wchar_t* name) {
        return dynamic_cast<COptionUI*>(window.Manager().FindControl(name));
    }

    std::uint32_t now = 5000;
    CMainWnd window;
};

TEST_F(MainWndTest, ProgressOfTheDownloadThenTheInstallation) {
    Event(1001);
    Event(1002, 0.5);
    EXPECT_EQ(Text(), L"正在安装中:35%，请稍候...");
    EXPECT_EQ(Bar(), 35);
    Event(2002, 0.0);
    EXPECT_EQ(Bar(), 74);
    Event(2002, 0.0);
    EXPECT_EQ(Bar(), 78);
    Event(2002, 0.8);
    EXPECT_EQ(Bar(), 94);
    EXPECT_EQ(Text(), L"正在安装中:94%，请稍候...");
}

TEST_F(MainWndTest, WithoutADownloadShareTheInstallationAloneFillsTheBar) {
    TheInstallerConfig().DownloadScale = 0.0;
    Event(1001);
    Event(1002, 0.9);
    EXPECT_EQ(Bar(), 0);
    EXPECT_EQ(Text(), L"正在安装中:0%，请稍候...");
    Event(2002, 0.4);
    EXPECT_EQ(Bar(), 40);
}

TEST_F(MainWndTest, AfterSixtySecondsTheTextAsksForPatienceForTheRestOfTheAttempt) {
    Event(1001);
    now += 60000;
    Event(1002, 0.5);
    EXPECT_EQ(Text(), L"正在安装中:35%，请稍候...");  // exactly 60 s
    now += 1;
    Event(1002, 1.0);
    EXPECT_EQ(Text(), L"正在安装中:70%，请耐心等待...");
    Event(2002, 0.0);  // the installation keeps the wording
    EXPECT_EQ(Text(), L"正在安装中:74%，请耐心等待...");
}

TEST_F(MainWndTest, AnInstallationFailureResetsTheBarFromSeventyPercentOn) {
    // 69 %: kept, text and bar, while page 0 comes back
    Tab(L"mainTabLt")->SelectItem(2);
    Event(1001);
    Event(1002, 0.99);
    ASSERT_EQ(Bar(), 69);
    Event(2004, 0.0, L"磁盘写入失败");  // the prompt is closed by the timer
    EXPECT_EQ(Bar(), 69);
    EXPECT_EQ(Text(), L"正在安装中:69%，请稍候...");
    EXPECT_EQ(window.CurrentPage(), 0);
    // 70 %: reset
    Tab(L"mainTabLt")->SelectItem(2);
    Event(1002, 1.0);
    ASSERT_EQ(Bar(), 70);
    Event(2004, 0.0, L"");
    EXPECT_EQ(Bar(), 0);
    EXPECT_EQ(Text(), L"正在安装中:0%，请稍候...");
    EXPECT_EQ(window.CurrentPage(), 0);
}

TEST_F(MainWndTest, TheSmoothedFractionIsNotResetByALaterAttempt) {
    Event(2002, 0.0);
    Event(2002, 0.0);
    Event(2004, 0.0, L"");
    Event(2002, 0.0);  // 0.45 of the installation's share
    EXPECT_EQ(Bar(), 83);
}

TEST_F(MainWndTest, EachPageDecoratesTheWindow) {
    CControlUI* win = window.Manager().FindControl(L"winCtn");
    CControlUI* titleButtons = window.Manager().FindControl(L"titleGrpCtn");
    CControlUI* back = window.Manager().FindControl(L"backBtn");
    CTabLayoutUI* main = Tab(L"mainTabLt");
    CTabLayoutUI* title = Tab(L"titleTabLt");
    struct Row {
        int page;
        const wchar_t* background;
        int titlePage;
        bool buttons, backShown;
    } rows[] = {
        {1, L"res\\mainWnd\\bg2.png", 1, true, true},
        {0, L"res\\mainWnd\\bg1.png", 1, true, false},
        {2, L"res\\mainWnd\\bg3.png", 1, false, false},  // the title page stays
        {3, L"res\\mainWnd\\bg4.png", 2, true, false},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(main->SelectItem(row.page));
        EXPECT_EQ(win->GetBkImage(), row.background) << row.page;
        EXPECT_EQ(title->GetCurSel(), row.titlePage) << row.page;
        EXPECT_EQ(titleButtons->IsVisible(), row.buttons) << row.page;
        EXPECT_EQ(back->IsVisible(), row.backShown) << row.page;
    }
}

TEST_F(MainWndTest, TheTermsLinkNeverKeepsItsOwnTick) {
    COptionUI* accept = Box(L"treatyCb");
    COptionUI* link = Box(L"treatyBtn");
    CControlUI* custom = window.Manager().FindControl(L"customeBtn");
    ASSERT_TRUE(accept->IsSelected());
    link->Selected(false, true);  // as a click would flip it
    EXPECT_TRUE(link->IsSelected());
    accept->Selected(false, true);
    EXPECT_FALSE(link->IsSelected());
    EXPECT_FALSE(custom->IsEnabled());
    accept->Selected(true, true);
    EXPECT_TRUE(link->IsSelected());
    EXPECT_TRUE(custom->IsEnabled());
}

TEST_F(MainWndTest, NoInternetAsksToTryLaterAndStaysOnTheStartPage) {
    CControlUI* install = window.Manager().FindControl(L"customeInstallBtn");
    install->SetEnabled(false);  // as a start leaves it until the go-ahead
    // the network check's answer: connected to a network, no Internet (upper half not 0)
    PostMessageW(window.GetHWND(), CMainWnd::kFlowMessage, 0x00010001, CMainWnd::kCheckNet);
    Pump(1500);
    ASSERT_EQ(ClosedPrompts(), std::vector<std::wstring>{L"MessageBox2Wnd"});
    EXPECT_EQ(window.CurrentPage(), 0);
    EXPECT_TRUE(install->IsEnabled());
    EXPECT_TRUE(window.Manager().FindControl(L"defaultInstallBtn")->IsEnabled());
}

TEST_F(MainWndTest, TheDefaultFolderIsInTheFolderBox) {
    const std::wstring folder = window.Manager().FindControl(L"installDirEdit")->GetText();
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(folder.substr(folder.size() - 10), L"\\quillmoss");
}

TEST_F(MainWndTest, ASystemCloseRequestClosesPages0_1And3AtOnceAndIsIgnoredWhileInstalling) {
    // Alt+F4 as the keyboard gives it (the system turns it into SC_CLOSE, then WM_CLOSE), and
    // the close command of the taskbar
    const struct Request {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } altF4 = {"Alt+F4", WM_SYSKEYDOWN, VK_F4, 0x20000001 | (0x3E << 16)},
      taskbar = {"SC_CLOSE", WM_SYSCOMMAND, SC_CLOSE, 0};
    const struct Row {
        Request request;
        int page;
        bool closes;
    } rows[] = {
        {altF4, 0, true},   {altF4, 1, true},   {altF4, 3, true},   {altF4, 2, false},
        {taskbar, 0, true}, {taskbar, 1, true}, {taskbar, 3, true}, {taskbar, 2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.request.what << " on page " << row.page);
        std::unique_ptr<CMainWnd> w = Open();
        ASSERT_TRUE(MainTab(*w)->SelectItem(row.page));
        const HWND hwnd = w->GetHWND();
        ShowWindow(hwnd, SW_SHOWNA);
        SeenPrompts().clear();
        PostMessageW(hwnd, row.request.message, row.request.wParam, row.request.lParam);
        Drain();
        EXPECT_EQ(!IsWindow(hwnd), row.closes);
        EXPECT_TRUE(ClosedPrompts().empty());  // never the exit question
        if (IsWindow(hwnd)) {
            EXPECT_EQ(w->CurrentPage(), row.page);
        }
    }
}

TEST_F(MainWndTest, TheFinishedPageLaunchesTheProductOnTryNowOnlyWhenThePackageLeftItToTheUser) {
    const struct Row {
        int startupStyle;
        bool launchedByTheButton;
    } rows[] = {{2, true}, {0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "StartupStyle " << row.startupStyle);
        const std::wstring product =
            m_scratch / (L"product-" + std::to_wstring(row.startupStyle) + L".exe");
        ASSERT_TRUE(CopyFileW(kFakePackage, product.c_str(), FALSE));
        std::unique_ptr<CMainWnd> w = Open();
        MainTab(*w)->SelectItem(2);
        Finish(*w, product, L"", row.startupStyle, 0);
        ASSERT_EQ(w->CurrentPage(), 3);
        EXPECT_FALSE(Started(product));  // not by the finish
        const HWND hwnd = w->GetHWND();
        ASSERT_TRUE(Click(*w, L"openProduceBtn"));  // "立即体验"
        EXPECT_EQ(Started(product), row.launchedByTheButton);
        if (row.launchedByTheButton && Started(product)) {  // the product itself, no arguments
            EXPECT_EQ(RecordedCommandLine(product), L"\"" + product + L"\"");
        }
        Drain();
        EXPECT_FALSE(IsWindow(hwnd));  // and the installer closes either way
        EXPECT_TRUE(ClosedPrompts().empty());
    }
}

TEST_F(MainWndTest, AStartAddressIsOpenedFromSixCharactersOn) {
    // Copies of the fake package in the current folder, where ShellExecute finds a bare name.
    const CurrentFolder here(m_scratch.Path());
    const std::wstring five = m_scratch / L"a.exe", six = m_scratch / L"ab.exe";
    ASSERT_TRUE(CopyFileW(kFakePackage, five.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW(kFakePackage, six.c_str(), FALSE));
    const struct Row {
        const wchar_t* startUrl;
        bool fiveStarted, sixStarted;
    } rows[] = {{L"a.exe", false, false}, {L"ab.exe", false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "StartUrl of " << wcslen(row.startUrl) << " characters");
        std::unique_ptr<CMainWnd> w = Open();
        Finish(*w, L"", row.startUrl, 1, 0);  // AutoStartup, no program
        ASSERT_EQ(w->CurrentPage(), 3);
        EXPECT_EQ(Started(five), row.fiveStarted);
        EXPECT_EQ(Started(six), row.sixStarted);
    }
}

TEST_F(MainWndTest, TheFrontTimerBringsTheFinishedWindowToTheFrontOnce) {
    // a window of another program in front meanwhile (a plain one of this thread's class)
    WNDCLASSW other = {};
    other.lpfnWndProc = DefWindowProcW;
    other.hInstance = GetModuleHandleW(nullptr);
    other.lpszClassName = L"ui-tests-front";
    RegisterClassW(&other);
    const struct Row {
        const char* what;
        bool reported;
        double topShow;
        bool armed;
    } rows[] = {
        {"TopShowDetention=1", true, 1, true},
        {"TopShowDetention=0", true, 0, false},
        {"not reported (3000)", false, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::unique_ptr<CMainWnd> w = Open();
        const HWND hwnd = w->GetHWND();
        ShowWindow(hwnd, SW_SHOWNA);
        const HWND front = CreateWindowW(L"ui-tests-front", L"front", WS_POPUP | WS_VISIBLE, 0, 0,
                                         50, 50, nullptr, nullptr, GetModuleHandleW(nullptr),
                                         nullptr);
        SetForegroundWindow(front);
        ASSERT_EQ(GetForegroundWindow(), front);
        MainTab(*w)->SelectItem(2);
        MainWindowFixture::Event(*w, 3000, 0.0, m_scratch.Path());
        if (row.reported) MainWindowFixture::Event(*w, 3007, row.topShow);
        MainWindowFixture::Event(*w, 2003);
        CControlUI* root = w->Manager().GetRoot();
        EXPECT_EQ(w->Manager().IsTimerRunning(root, 10), row.armed);
        if (row.reported && row.armed) {
            EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == hwnd; }));
            EXPECT_FALSE(w->Manager().IsTimerRunning(root, 10));  // once
        }
        EXPECT_FALSE(w->Manager().IsTimerRunning(root, 11));  // the default: never closes
        DestroyWindow(front);
    }
}

TEST_F(MainWndTest, TheInstallingPageRestartsTheAnimationAndTheFinishedPageStopsIt) {
    auto* animation =
        dynamic_cast<CSequenceLabelUI*>(window.Manager().FindControl(L"progressAnLb"));
    ASSERT_NE(animation, nullptr);
    const UINT kFrames = SequencePlayer::kTimerId;
    // It starts as soon as the window is built, before its page shows.
    EXPECT_TRUE(window.Manager().IsTimerRunning(animation, kFrames));
    const auto Frame = [](std::uint32_t n) {
        wchar_t name[64];
        swprintf(name, 64, L"res\\mainWnd\\installBtnAnimate\\%03u.png", n);
        return std::wstring(name);
    };
    const struct Row {
        int page;
        bool running;
        bool restarted;  // from frame 0
    } rows[] = {
        {3, false, false}, {0, false, false}, {1, false, false}, {2, true, true},
        {1, true, false},  {0, true, false},  {3, false, false}, {2, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "page " << row.page);
        const std::uint32_t before = animation->CurrentFrame();
        const std::wstring shown = animation->GetBkImage();
        ASSERT_TRUE(Tab(L"mainTabLt")->SelectItem(row.page));
        EXPECT_EQ(window.Manager().IsTimerRunning(animation, kFrames), row.running);
        EXPECT_EQ(animation->CurrentFrame(), row.restarted ? 0u : before);
        if (row.running) {  // and it plays: frame after frame
            std::uint32_t last = animation->CurrentFrame();
            int ticks = 0;
            EXPECT_TRUE(PumpUntil([&] {
                if (animation->CurrentFrame() != last) ++ticks;
                last = animation->CurrentFrame();
                return ticks >= 2;
            }));
            EXPECT_EQ(animation->GetBkImage(), Frame(animation->CurrentFrame() - 1));
        } else {  // stopped: the frame on screen stays
            Drain();
            EXPECT_EQ(animation->CurrentFrame(), before);
            EXPECT_EQ(animation->GetBkImage(), shown);
        }
    }
}

}  // namespace
