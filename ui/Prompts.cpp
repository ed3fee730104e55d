/*
 * Maps each Prompt to its message box's skin file, text and caption, then opens that box.
 * ShowPrompt takes the content from DescribePrompt and puts the caller's detail in place of the
 * text for the prompts that take one.
 */
#include "ui/Prompts.h"

#include "skin/MessageBoxWnd.h"

namespace {

const wchar_t kTip[] = L"温馨提示";
const wchar_t kRunning[] = L"安装程序检测到Tallowmere\r\n正在运行，请退出程序后再安装";

}  // namespace

PromptContent DescribePrompt(Prompt prompt) {
    switch (prompt) {
    case Prompt::ProductRunning: return {L"MessageBox1Wnd.xml", kRunning, kTip, false};
    // This shows the same skin, text and caption as ProductRunning.
    case Prompt::UninstallFailed: return {L"MessageBox1Wnd.xml", kRunning, kTip, false};
    // With no text of its own, this prompt always shows the detail, even an empty one.
    case Prompt::PackageMessage: return {L"MessageBox1Wnd.xml", nullptr, L"消息", true};
    case Prompt::InvalidFolder: return {L"MessageBox2Wnd.xml", L"无效路径", kTip, false};
    case Prompt::LowDiskSpace:
        return {L"MessageBox2Wnd.xml", L"当前磁盘剩余空间低于1GB，请修改安装路径", kTip, false};
    case Prompt::NoNetwork:
        return {L"MessageBox2Wnd.xml", L"当前网络环境较差，请在网络通畅时进行安装", kTip, false};
    case Prompt::ProxySignIn:
        return {L"MessageBox2Wnd.xml",
                L"当前网络的代理服务器要求登录\r\n安装程序没有可用的账号，请联系网络管理员", kTip,
                false};
    case Prompt::PackageFailed: return {L"MessageBox2Wnd.xml", L"安装失败", kTip, true};
    // Null text and caption leave the skin's own wording and buttons.
    case Prompt::DownloadFailed: return {L"NetworkTipWnd.xml", nullptr, nullptr, false};
    case Prompt::ConfirmExit: return {L"ExitTipWnd.xml", nullptr, nullptr, false};
    case Prompt::AlreadyInstalled: return {L"InstalledPathTipWnd.xml", nullptr, nullptr, false};
    }
    // Reached only for a value outside the enumerators, such as an integer cast to Prompt.
    return {L"MessageBox2Wnd.xml", nullptr, nullptr, false};
}

int ShowPrompt(HWND owner, Prompt prompt, const std::wstring& detail) {
    const PromptContent content = DescribePrompt(prompt);
    const wchar_t* text = content.text;
    // PackageFailed with an empty detail keeps its own text, and with a detail it shows the
    // detail. The pointer into detail is used only until ShowMessageBox returns.
    if (content.takesDetail && (!detail.empty() || !text)) text = detail.c_str();
    return Skin::ShowMessageBox(owner, Skin::DescribeFrame(content.skinFile), text,
                                content.caption);
}
