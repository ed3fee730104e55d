// The window's language: the box's choice, the previous installation's, the user's.
#include "app/InstallerConfig.h"
#include "app/LanguageFile.h"
#include "app/LanguageTable.h"
#include "skin/LanguageMarkers.h"
#include "skin/UICombo.h"
#include "ui/MainWnd.h"

using namespace Skin;

void CMainWnd::SetUpLanguage() {
    int index = TheInstallerConfig().LanguageIndex;
    // -1 means no language was chosen in the configuration, so the user's interface language picks
    // the index.
    if (index == -1) index = LanguageIndexForUiLanguage(GetUserDefaultUILanguage());
    // The box reports "itemselect", which applies the language once more.
    m_languageCombo->SelectItem(index, false, true);
    ApplyLanguageAt(index);
}

void CMainWnd::ApplyLanguageAt(int index) {
    // ApplyLanguage returns the index it actually used, and that index, not the requested one, is
    // stored back in the configuration at the end.
    const int used = ApplyLanguage(index, std::wstring());
    m_manager.NeedUpdate();
    if (m_manager.GetRoot()) m_manager.GetRoot()->Invalidate();
    for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
        CControlUI* label = m_manager.FindControl(name);
        if (!label) continue;
        const Size extent = m_manager.Measure().LineExtent(
            ReplaceLanguageMarkers(label->GetText()), label->Layout().font);
        // Each of these labels gets a fixed width from its text's measured extent, with markers
        // replaced, plus its left padding, so it fits the new language.
        label->SetFixedWidth(extent.cx + label->Layout().textPadding.left);
    }
    TheInstallerConfig().LanguageIndex = used;
}

void CMainWnd::ApplyPreviousLanguage() {
    const std::wstring code = PreviousInstallLanguage(m_session->PreviousInstallDir());
    // The previous installation's language code does the choosing, and the returned index is
    // mirrored into the box.
    const int index = ApplyLanguage(0, code);
    m_manager.NeedUpdate();
    if (m_manager.GetRoot()) m_manager.GetRoot()->Invalidate();
    if (m_languageCombo) m_languageCombo->SelectItem(index, false, true);
}

std::wstring CMainWnd::LanguageCodeOf() const {
    if (!m_languageCombo) return std::wstring();
    const char* code = LanguageCodeAt(m_languageCombo->GetCurSel());
    // Each narrow character is widened one by one; a missing box or a null code gives an empty
    // string.
    return code ? std::wstring(code, code + strlen(code)) : std::wstring();
}
