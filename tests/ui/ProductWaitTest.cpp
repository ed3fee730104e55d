// An update started over a running product (-insnew): the window goes on working while the
// pipeline waits for the product to end, and its progress page says that it waits. The
// product and the old uninstaller are the fake package, run for real; the test says when
// each of them goes on.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/InstallerConfig.h"
#include "ui/MainWnd.h"
#include "MainWindowFixture.h"

namespace {

std::string Hex(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(n > 0 ? n - 1 : 0, '\0');
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &utf8[0], n, nullptr, nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : utf8) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

void WriteText(const std::wstring& path, const std::string& text) {
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << path.c_str();
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The fake package's "out" line for this text.
std::string Out(const std::string& text) {
    std::string line = "out ";
    static const char kDigits[] = "0123456789abcdef";
    for (unsigned char c : text) {
        line += kDigits[c >> 4];
        line += kDigits[c & 15];
    }
    return line + "\n";
}

class ProductWaitTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        saved = TheInstallerConfig();
        fake = kFakePackage;
        for (wchar_t& c : fake)
            if (c == L'/') c = L'\\';
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        work = std::wstring(temp) + L"product-wait-" + std::to_wstring(GetTickCount());
        old = work + L"\\Tallowmere old";
        ASSERT_TRUE(CreateDirectoryW(work.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(old.c_str(), nullptr));
        productGo = work + L"\\product.go";
        uninstallGo = work + L"\\uninstall.go";
    }
    void TearDown() override {
        // whatever happened, nothing is left waiting
        WriteText(productGo, "");
        WriteText(uninstallGo, "");
        if (product) {
            WaitForSingleObject(product, 30000);
            CloseHandle(product);
        }
        TheInstallerConfig() = saved;
        SetEnvironmentVariableW(L"FAKE_SCENARIO_DIR", nullptr);
        MainWindowFixture::TearDown();
    }

    // Pumps the thread's messages until done() holds; false after limit ms (a guard against
    // a window that stopped answering, not a measurement).
    template <typename Done>
    static bool PumpUntil(Done done, DWORD limit = 60000) {
        const DWORD start = GetTickCount();
        while (!done()) {
            if (GetTickCount() - start > limit) return false;
            Pump(20);
        }
        return true;
    }

    InstallerConfig saved;
    std::wstring fake, work, old, productGo, uninstallGo;
    HANDLE product = nullptr;
};

TEST_F(ProductWaitTest, TheWindowWorksAndSaysItWaitsWhileTheProductRuns) {
    // the product, running until the test lets it go
    const std::wstring productExe = work + L"\\quillmoss.exe";
    ASSERT_TRUE(CopyFileW(fake.c_str(), productExe.c_str(), FALSE));
    WriteText(productExe + L".scenario", "waitfile " + Hex(productGo) + "\n");
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring commandLine = L"\"" + productExe + L"\"";
    ASSERT_TRUE(CreateProcessW(productExe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    product = pi.hProcess;
    ASSERT_TRUE(PumpUntil([&] { return Exists(productExe + L".cmdline"); }));

    // the earlier installation, whose uninstaller reports progress, waits, then fails
    ASSERT_TRUE(CopyFileW(fake.c_str(), (old + L"\\uninst.ep").c_str(), FALSE));
    SetEnvironmentVariableW(L"FAKE_SCENARIO_DIR", work.c_str());
    WriteText(work + L"\\quillmoss_un_asa.exe.scenario",
              Out("Progress=0.5\r\n") + "waitfile " + Hex(uninstallGo) + "\n" +
                  Out("State=Fail\r\n"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::wstring uninstaller = old + L"\\uninst.ep";
    RegSetValueExW(key, L"InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(old.c_str()),
                   static_cast<DWORD>(old.size() * sizeof(wchar_t)));
    RegSetValueExW(key, L"UnInstallEp", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(uninstaller.c_str()),
                   static_cast<DWORD>(uninstaller.size() * sizeof(wchar_t)));
    RegCloseKey(key);

    TheInstallerConfig().InsNew = true;
    TheInstallerConfig().IsCheckNet = false;
    TheInstallerConfig().DownloadUrl = L"http://127.0.0.1:9/never";

    CMainWnd window;
    ASSERT_NE(window.Create(nullptr, L"Tallowmere", WS_OVERLAPPEDWINDOW, 0), nullptr);
    auto text = [&] { return window.Manager().FindControl(L"progressLb")->GetText(); };
    const std::wstring waiting = L"正在等待Tallowmere退出，请稍候...";

    // Should the window stop answering, the product is let go after a while, so that the
    // test ends (and fails) rather than hangs.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    struct Guard {
        HANDLE stop;
        std::wstring go;
        static DWORD WINAPI Run(void* self) {
            Guard* g = static_cast<Guard*>(self);
            if (WaitForSingleObject(g->stop, 30000) == WAIT_TIMEOUT) WriteText(g->go, "");
            return 0;
        }
    } guard{stop, productGo};
    HANDLE guardThread = CreateThread(nullptr, 0, &Guard::Run, &guard, 0, nullptr);

    // the progress page, answering, and saying that it waits while the product runs
    const bool waited = PumpUntil([&] { return window.CurrentPage() == 2 && text() == waiting; });
    const bool productRan = !Exists(productGo) &&
                            WaitForSingleObject(product, 0) == WAIT_TIMEOUT;
    SetEvent(stop);
    WaitForSingleObject(guardThread, INFINITE);
    CloseHandle(guardThread);
    CloseHandle(stop);
    EXPECT_TRUE(waited) << "progress text: " << testing::PrintToString(text());
    EXPECT_TRUE(productRan) << "the window answered only once the product had ended";

    // the product ends: the uninstall begins, and the progress text is back
    WriteText(productGo, "");
    EXPECT_TRUE(PumpUntil([&] { return text() != waiting; }));
    EXPECT_EQ(text(), L"正在安装中:0%，请稍候...");
    EXPECT_EQ(window.CurrentPage(), 2);

    // the uninstall fails: the usual prompt, and the window closes over the old installation
    WriteText(uninstallGo, "");
    EXPECT_TRUE(PumpUntil([&] { return !ClosedPrompts().empty(); }));
    EXPECT_EQ(ClosedPrompts(), std::vector<std::wstring>{L"MessageBox1Wnd"});
    PumpUntil([&] { return !IsWindow(window.GetHWND()); }, 10000);
}

}  // namespace
