/*
 * Turns download and installation progress into one 0..100 percent for the bar, and that percent
 * into the progress text. Downloads fill the first share of the bar, set by the effective scale.
 * InstallProgress keeps a running fraction that fills the rest. FormatProgressText picks the
 * label's format or the built-in wording, and IsLongWait decides which wording that is.
 */
#include "ui/ProgressMath.h"

#include <cmath>

// Every intermediate here is rounded to double, as the percentages are truncated: excess
// precision (the x87 unit's 80 bits, an i686 build without SSE2 arithmetic) turns 35 into 34.
#if defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0
#error "build with double-precision arithmetic (-msse2 -mfpmath=sse on i686)"
#endif

#include "skin/FramePattern.h"

namespace {

const wchar_t kShortWait[] = L"正在安装中:%d%%，请稍候...";
const wchar_t kLongWait[] = L"正在安装中:%d%%，请耐心等待...";
// FormatProgressText cuts the text to 249 characters so it fits in this many with its terminator.
const std::size_t kTextBuffer = 250;  // characters the text may take, its terminator included

}  // namespace

const wchar_t kProgressResetText[] = L"正在安装中:0%，请稍候...";
const wchar_t kWaitingForProductText[] = L"正在等待Tallowmere退出，请稍候...";

double EffectiveDownloadScale(double scale) {
    // A scale of exactly 0 or 1 is kept, so the whole bar can belong to one phase.
    if (!std::isfinite(scale) || scale < 0.0 || scale > 1.0) return 0.7;
    return scale;
}

int ClampPercent(double percent) {
    if (!(percent > 0.0)) return 0;  // NaN too
    if (percent >= 100.0) return 100;
    return static_cast<int>(percent);
}

int DownloadPercent(double value, double scale) {
    // For example, a finished download (value 1.0) with scale 0.7 gives 70.
    return ClampPercent(value * EffectiveDownloadScale(scale) * 100.0);
}

int InstallProgress::Step(double packageValue, double scale) {
    const double s = EffectiveDownloadScale(scale);
    // With scale 0.7, the first event moves the fraction from 0 to 0.15. Percent is (0.3 × 0.15 +
    // 0.7) × 100 = 74.5, which truncates to 74.
    m_fraction += 0.15;
    if (m_fraction > 0.95) m_fraction = 0.95;
    // A package value of NaN compares false and is ignored, and one above 1 pins the fraction at
    // 1.
    if (packageValue > m_fraction && packageValue <= 1.0) m_fraction = packageValue;
    else if (packageValue > 1.0) m_fraction = 1.0;
    return ClampPercent(((1.0 - s) * m_fraction + s) * 100.0);
}

bool IsLongWait(bool clockRunning, std::uint32_t start, std::uint32_t now) {
    if (!clockRunning) return false;
    // Unsigned subtraction survives the counter's wrap: start 0xFFFFFF00 and now 0x100 give 512
    // ms.
    const double elapsed = static_cast<std::uint32_t>(now - start) / 1000.0;
    return elapsed > 60.0;
}

std::wstring FormatProgressText(const std::wstring& labelFormat, bool longWait, int percent) {
    const std::uint32_t value = percent < 0 ? 0u : static_cast<std::uint32_t>(percent);
    std::wstring text;
    if (!labelFormat.empty()) text = Skin::FormatFramePattern(labelFormat, value);
    // An empty result from the label's format falls back to the built-in wording.
    if (text.empty()) text = Skin::FormatFramePattern(longWait ? kLongWait : kShortWait, value);
    if (text.size() > kTextBuffer - 1) text.resize(kTextBuffer - 1);
    return text;
}
