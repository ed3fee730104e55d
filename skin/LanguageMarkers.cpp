/*
 * Keeps one process-wide table from numbers to texts and rewrites "%{n}" markers in a string from
 * it. SetLanguageText and ClearLanguageTexts fill and empty the table, and ReplaceLanguageMarkers
 * reads it.
 */
#include "skin/LanguageMarkers.h"

#include <climits>
#include <map>

namespace Skin {
namespace {

std::map<int, std::wstring>& LanguageTexts() {
    // A function-local static, built on first use and shared by every caller.
    static std::map<int, std::wstring> texts;
    return texts;
}

// A marker's number: its decimal digits, held at INT_MAX when there are too many (as the C
// library's conversion holds them).
int MarkerNumber(const std::wstring& digits) {
    long long value = 0;
    for (wchar_t c : digits) {
        value = value * 10 + (c - L'0');
        // "99999999999" stops at INT_MAX, so such a marker matches only a text stored at INT_MAX.
        if (value > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(value);
}

}  // namespace

void SetLanguageText(int id, const std::wstring& text) { LanguageTexts()[id] = text; }

void ClearLanguageTexts() { LanguageTexts().clear(); }

std::wstring ReplaceLanguageMarkers(const std::wstring& text) {
    if (text.find(L"%{") == std::wstring::npos || LanguageTexts().empty()) return text;
    std::wstring out;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = text.find(L"%{", pos);
        // When there is no "%{" left, or no '}' after it, end is npos and the rest is copied as
        // written.
        const size_t end = start == std::wstring::npos ? start : text.find(L'}', start + 2);
        if (end == std::wstring::npos) {
            out += text.substr(pos);
            break;
        }
        out += text.substr(pos, start - pos);
        const std::wstring number = text.substr(start + 2, end - start - 2);
        // Only a non-empty run of digits is looked up. "%{1%{2}" holds "1%{2" and stays as
        // written. Inserted texts are not scanned again, because pos moves past the marker in the
        // source.
        const auto it = number.empty() || number.find_first_not_of(L"0123456789") != number.npos
                            ? LanguageTexts().end()
                            : LanguageTexts().find(MarkerNumber(number));
        out += it == LanguageTexts().end() ? text.substr(start, end - start + 1) : it->second;
        pos = end + 1;
    }
    return out;
}

}  // namespace Skin
