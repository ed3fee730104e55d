// The prompts of the main window as the user meets them: each situation brought about in a
// window built from the real skin package, the prompt that opens looked at while it is open
// (its skin, what it shows, its title and owner), and the answers of the download-failure
// question after a real failed download.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/InstallerConfig.h"
#include "install/InstallRecords.h"
#include "skin/UIControl.h"
#include "sys/Clock.h"
#include "ui/MainWnd.h"
#include "MainWindowFixture.h"

using namespace Skin;

namespace {

const std::wstring kTip = L"温馨提示";
const std::wstring kRunning = L"安装程序检测到Tallowmere\r\n正在运行，请退出程序后再安装";

// A copy of the fake package under a name of its own, running (asleep) until this ends.
class RunningProgram {
public:
    explicit RunningProgram(const std::wstring& path) {
        if (!CopyFileW(kFakePackage, path.c_str(), FALSE)) return;
        HANDLE scenario = CreateFileW((path + L".scenario").c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(scenario, "sleep 120000\n", 13, &written, nullptr);
        CloseHandle(scenario);
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        std::wstring line = L"\"" + path + L"\"";
        if (!CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                            nullptr, nullptr, &startup, &m_process))
            m_process = PROCESS_INFORMATION{};
    }
    ~RunningProgram() {
        if (!m_process.hProcess) return;
        TerminateProcess(m_process.hProcess, 0);
        WaitForSingleObject(m_process.hProcess, INFINITE);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
    }
    bool Running() const { return m_process.hProcess != nullptr; }

private:
    PROCESS_INFORMATION m_process = {};
};

class MainWndPromptsTest : public MainWindowFixture {
protected:
    // An install started from page 1 into the folder typed into the folder box.
    static void InstallInto(CMainWnd& window, const std::wstring& folder) {
        ASSERT_TRUE(Click(window, L"customeBtn"));
        ASSERT_EQ(window.CurrentPage(), 1);
        window.Manager().FindControl(L"installDirEdit")->SetText(folder);
        ASSERT_TRUE(Click(window, L"customeInstallBtn"));
    }
    static int PromptsOf(const wchar_t* skin) {
        int count = 0;
        for (const SeenPrompt& seen : SeenPrompts()) count += seen.skin == skin;
        return count;
    }
};

using Texts = std::vector<std::pair<std::wstring, std::wstring>>;
const int kClosed = -1;

TEST_F(MainWndPromptsTest, EachSituationShowsItsPromptWithItsOwnWording) {
    std::unique_ptr<CMainWnd> window;
    const std::wstring earlier = m_scratch / L"earlier";
    const auto RecordEarlierInstall = [&] {
        CreateDirectoryW(earlier.c_str(), nullptr);
        ASSERT_TRUE(RegWriteString(L"InstallPath", earlier));
    };
    const auto OpenOverEarlierInstall = [&] {
        window.reset(new CMainWnd);
        ASSERT_NE(window->Create(nullptr, L"Tallowmere", WS_OVERLAPPEDWINDOW, 0), nullptr);
    };
    // Each prompt is answered by closing it (as Alt+F4 does) unless the row says otherwise.
    const struct Row {
        const char* situation;
        std::function<void()> bring;  // opens the window and brings the situation about
        const wchar_t* skin;
        Texts shown;    // name (of okBtn, cancelBtn, textLbl, captionLbl only) and text
        int pageAfter;  // or kClosed
    } rows[] = {
        {"1: the product runs when an installation starts",
         [&] {
             RunningProgram product(m_scratch / L"quillmoss.exe");
             ASSERT_TRUE(product.Running());
             window = Open();
             ASSERT_TRUE(Click(*window, L"defaultInstallBtn"));
         },
         L"MessageBox1Wnd", {{L"captionLbl", kTip}, {L"textLbl", kRunning}}, kClosed},
        {"1: the old version's uninstaller copy runs when an installation starts",
         [&] {
             RunningProgram copy(m_scratch / L"quillmoss_un_asa.exe");
             ASSERT_TRUE(copy.Running());
             window = Open();
             ASSERT_TRUE(Click(*window, L"defaultInstallBtn"));
         },
         L"MessageBox1Wnd", {{L"captionLbl", kTip}, {L"textLbl", kRunning}}, 0},
        {"1: the product runs when the window opens over an earlier installation",
         [&] {
             RunningProgram product(m_scratch / L"quillmoss.exe");
             ASSERT_TRUE(product.Running());
             RecordEarlierInstall();
             OpenOverEarlierInstall();
         },
         L"MessageBox1Wnd", {{L"captionLbl", kTip}, {L"textLbl", kRunning}}, kClosed},
        {"2: the previous version's uninstall failed",
         [&] {
             window = Open();
             MainTab(*window)->SelectItem(2);
             Event(*window, 5004, 0.0, L"UninstallFail");
         },
         L"MessageBox1Wnd", {{L"captionLbl", kTip}, {L"textLbl", kRunning}}, 0},
        {"3: the package sent a message",
         [&] {
             window = Open();
             MainTab(*window)->SelectItem(2);
             Event(*window, 3009, 0.0, L"请先关闭浏览器");
         },
         L"MessageBox1Wnd", {{L"captionLbl", L"消息"}, {L"textLbl", L"请先关闭浏览器"}}, 2},
        {"4: the install folder cannot be created",
         [&] {
             const std::wstring file = m_scratch / L"a-file";
             CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                     nullptr));
             window = Open();
             InstallInto(*window, file + L"\\quillmoss");  // a folder under a file
         },
         L"MessageBox2Wnd", {{L"captionLbl", kTip}, {L"textLbl", L"无效路径"}}, 1},
        {"5: less than 1 GiB free on the folder's drive",
         [&] {
             // A file system without any free space: the system's process file system, where
             // the folder typed as a name relative to the current folder already exists.
             const CurrentFolder processes(L"Z:\\proc");
             window = Open();
             InstallInto(*window, L"sys");
         },
         L"MessageBox2Wnd",
         {{L"captionLbl", kTip}, {L"textLbl", L"当前磁盘剩余空间低于1GB，请修改安装路径"}}, 1},
        {"6: the network check found no Internet connection",
         [&] {
             window = Open();
             // connected to a network, no Internet (the upper half not 0)
             PostMessageW(window->GetHWND(), CMainWnd::kFlowMessage, 0x00010001,
                          CMainWnd::kCheckNet);
             Drain();
         },
         L"MessageBox2Wnd",
         {{L"captionLbl", kTip}, {L"textLbl", L"当前网络环境较差，请在网络通畅时进行安装"}}, 0},
        {"7: the package reported failure with its text",
         [&] {
             window = Open();
             MainTab(*window)->SelectItem(2);
             Event(*window, 2004, 0.0, L"磁盘写入失败");
         },
         L"MessageBox2Wnd", {{L"captionLbl", kTip}, {L"textLbl", L"磁盘写入失败"}}, 0},
        {"7: the package reported failure without a text",
         [&] {
             window = Open();
             MainTab(*window)->SelectItem(2);
             Event(*window, 2004, 0.0, L"");
         },
         L"MessageBox2Wnd", {{L"captionLbl", kTip}, {L"textLbl", L"安装失败"}}, 0},
        {"8: the download failed",
         [&] {
             window = Open();
             MainTab(*window)->SelectItem(2);
             Event(*window, 1004, 37, L"LibCurl");
         },
         L"NetworkTipWnd",
         {{L"", kTip},
          {L"", L"当前网络环境较差，请在网络通畅时进行重试"},
          {L"cancelBtn", L"稍后再试"},
          {L"okBtn", L"重新安装"}},
         0},
        {"9: the close button on page 0",
         [&] {
             window = Open();
             ASSERT_TRUE(Click(*window, L"closebtn"));
         },
         L"ExitTipWnd",
         {{L"", kTip}, {L"", L"您确定要退出安装吗？"}, {L"okBtn", L"是"}, {L"cancelBtn", L"否"}},
         0},
        {"10: an installation exists when the window opens",
         [&] {
             RecordEarlierInstall();
             Answers().push_back(L"closebtn");  // leaves the installer
             OpenOverEarlierInstall();
         },
         L"InstalledPathTipWnd",
         {{L"", kTip},
          {L"", L"检测到计算机中已存在此软件，是否为您更新为最新版本？"},
          {L"cancelBtn", L"打开软件"},
          {L"okBtn", L"安装最新版本"}},
         kClosed},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.situation);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey);
        SeenPrompts().clear();
        Answers().clear();
        row.bring();
        Drain();
        ASSERT_EQ(SeenPrompts().size(), 1u);
        const SeenPrompt& seen = SeenPrompts()[0];
        EXPECT_EQ(seen.skin, row.skin);
        EXPECT_EQ(seen.shown, row.shown);
        EXPECT_EQ(seen.title, L"消息框");
        EXPECT_EQ(seen.ownerClass, L"MainWnd");
        EXPECT_FALSE(seen.ownerEnabled);  // the main window waits for the answer
        EXPECT_EQ(window->GetHWND() ? window->CurrentPage() : kClosed, row.pageAfter);
        window.reset();
    }
}

TEST_F(MainWndPromptsTest, LaterAndTheCloseButtonOfTheDownloadFailureQuestionReturnToTheStartPage) {
    // A download that fails for real, quickly: a file that does not exist, retries without
    // their pauses.
    struct NoRetryPauses {
        NoRetryPauses() { Utils::SetSleepDivisor(100000); }
        ~NoRetryPauses() { Utils::SetSleepDivisor(1); }
    } noPauses;
    TheInstallerConfig().DownloadUrl = L"file:///C:/ui-tests-no-such-folder/quillmoss.exe";
    TheInstallerConfig().DownloadType = 1;
    TheInstallerConfig().IsCheckNet = false;
    const struct Row {
        bool earlierInstall;
        int startPage;
        const char* button;  // "cancelBtn" is "稍后再试"
        bool closes;
    } rows[] = {
        {false, 0, "cancelBtn", false}, {false, 0, "closebtn", false},
        {false, 1, "cancelBtn", false}, {false, 1, "closebtn", false},
        {true, 0, "cancelBtn", true},   {true, 0, "closebtn", false},
        {true, 1, "cancelBtn", true},   {true, 1, "closebtn", false},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.earlierInstall ? "earlier installation, " : "")
                                        << "start page " << row.startPage << ", "
                                        << row.button);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordKey);
        SeenPrompts().clear();
        Answers().clear();
        const std::wstring folder = m_scratch / (L"install-" + std::to_wstring(++n));
        std::unique_ptr<CMainWnd> window;
        int failures = 0;
        if (row.earlierInstall) {
            // "安装最新版本": the first attempt, into the earlier folder, starts from page 0
            ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
            ASSERT_TRUE(RegWriteString(L"InstallPath", folder));
            Answers().push_back(L"okBtn");
            window.reset(new CMainWnd);
            ASSERT_NE(window->Create(nullptr, L"Tallowmere", WS_OVERLAPPEDWINDOW, 0), nullptr);
            if (row.startPage == 1) {  // that one fails and stays, then one from page 1
                Answers().push_back(L"closebtn");
                ASSERT_TRUE(PumpUntil([&] { return PromptsOf(L"NetworkTipWnd") == 1; }));
                ASSERT_EQ(window->CurrentPage(), 0);
                ++failures;
                InstallInto(*window, folder);
            }
        } else {
            window = Open();
            if (row.startPage == 0) {
                window->StartInstall(folder, true, true);  // what the quick install calls
            } else {
                InstallInto(*window, folder);
            }
        }
        Answers().push_back(std::wstring(row.button, row.button + strlen(row.button)));
        const HWND hwnd = window->GetHWND();
        ASSERT_TRUE(PumpUntil([&] { return PromptsOf(L"NetworkTipWnd") == failures + 1; }));
        Drain();
        EXPECT_TRUE(Answers().empty());
        EXPECT_EQ(!IsWindow(hwnd), row.closes);
        if (IsWindow(hwnd)) {  // back on the start page, no new attempt, ready for one
            EXPECT_EQ(window->CurrentPage(), row.startPage);
            EXPECT_TRUE(window->Manager().FindControl(L"customeInstallBtn")->IsEnabled());
            EXPECT_TRUE(window->Manager().FindControl(L"defaultInstallBtn")->IsEnabled());
        }
        EXPECT_EQ(PromptsOf(L"NetworkTipWnd"), failures + 1);
        EXPECT_EQ(SeenPrompts().size(), static_cast<size_t>(failures + 1 + row.earlierInstall));
    }
}

}  // namespace
