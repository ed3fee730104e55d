#pragma once
#include <string>

namespace Skin {

// The texts of the multi-language table that "%{n}" markers in control texts stand for, one
// table for the process.
void SetLanguageText(int id, const std::wstring& text);
void ClearLanguageTexts();
// The text with every marker whose number the table has replaced by its text; other markers
// stay as written.
std::wstring ReplaceLanguageMarkers(const std::wstring& text);

}  // namespace Skin
