// A window at another DPI: the toolkit maps the laid-out tree, the caption, fonts and images,
// and follows WM_DPICHANGED to the size the system suggests.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>

#include "skin/UIContainer.h"
#include "skin/WindowDpi.h"
#include "tests/skin/TestWindow.h"

namespace {

using namespace SkinTest;

RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

LRESULT HitTest(HWND hwnd, int x, int y) {
    POINT pt = {x, y};
    ClientToScreen(hwnd, &pt);
    return SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
}

void ChangeDpi(HWND hwnd, int dpi, RECT suggested) {
    SendMessageW(hwnd, Skin::kDpiChangedMessage, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
}

TEST(UIScale, TheMainWindowFollowsADpiChange) {
    Window w(SkinData("mainWnd.xml"));
    ASSERT_TRUE(w.manager.Scale().IsIdentity()) << "this test process runs at 96 DPI";
    RECT r = WindowRect(w.hwnd);
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 400);
    CControlUI* install = w.manager.FindControl(L"defaultInstallBtn");
    CControlUI* close = w.manager.FindControl(L"closebtn");
    ASSERT_NE(install, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Show(install->GetPos()), "200,215,400,261");
    const int fontAt96 = w.manager.FontHeight(1);
    EXPECT_EQ(HitTest(w.hwnd, 300, 34), HTCAPTION);
    EXPECT_NE(HitTest(w.hwnd, 300, 36), HTCAPTION);

    struct Step {
        int dpi;
        RECT suggested;
        const char *install, *close;
        int captionBottom;
    } const steps[] = {
        {144, {40, 30, 940, 630}, "300,323,600,392", "843,18,879,54", 53},
        {192, {10, 20, 1210, 820}, "400,430,800,522", "1124,24,1172,72", 70},
        {120, {0, 0, 750, 500}, "250,269,500,326", "703,15,733,45", 44},
        {96, {5, 5, 605, 405}, "200,215,400,261", "562,12,586,36", 35},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dpi);
        ChangeDpi(w.hwnd, step.dpi, step.suggested);
        EXPECT_EQ(w.manager.Scale().Dpi(), step.dpi);
        EXPECT_TRUE(WindowRect(w.hwnd) == step.suggested) << Show(WindowRect(w.hwnd));
        w.manager.Relayout();
        EXPECT_EQ(Show(install->GetPos()), step.install);
        EXPECT_EQ(Show(close->GetPos()), step.close);
        EXPECT_EQ(Show(w.root->GetPos()), Show(RECT{0, 0, step.suggested.right - step.suggested.left,
                                                    step.suggested.bottom - step.suggested.top}));
        // fonts made again at the new size, not stretched
        EXPECT_NEAR(w.manager.FontHeight(1), fontAt96 * step.dpi / 96.0, 2.0);
        // the caption area scales with the window (a point on the blank title bar)
        EXPECT_EQ(HitTest(w.hwnd, w.manager.Scale().Map(300), step.captionBottom - 1), HTCAPTION);
        EXPECT_NE(HitTest(w.hwnd, w.manager.Scale().Map(300), step.captionBottom + 1), HTCAPTION);
    }
}

// Images of a temporary folder, found relative to it (no package is registered here).
class ArtFolder : public testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"skin-scale-test";
        CreateDirectoryW(folder_.c_str(), nullptr);
        CreateDirectoryW((folder_ + L"\\res").c_str(), nullptr);
        GetCurrentDirectoryW(MAX_PATH, previous_);
        SetCurrentDirectoryW(folder_.c_str());
    }
    void TearDown() override {
        SetCurrentDirectoryW(previous_);
        for (const wchar_t* name : {L"\\res\\a.png", L"\\res\\a@2x.png"})
            DeleteFileW((folder_ + name).c_str());
        RemoveDirectoryW((folder_ + L"\\res").c_str());
        RemoveDirectoryW(folder_.c_str());
    }
    void Put(const wchar_t* name, const char* shippedImage) {
        const std::string png = SkinData(shippedImage);
        ASSERT_FALSE(png.empty());
        std::ofstream((folder_ + name).c_str(), std::ios::binary) << png;
    }

    std::wstring folder_;
    wchar_t previous_[MAX_PATH] = L"";
};

TEST_F(ArtFolder, TheDoubleArtIsTakenAboveOneAndAQuarterAndFilteredToTheScreenSize) {
    Put(L"\\res\\a.png", "res/mainWnd/Cb1.png");              // 15 x 14
    Put(L"\\res\\a@2x.png", "res/mainWnd/customeBtn1.png");   // 16 x 16: told apart by size
    Window w("<Window size=\"100,100\"><VerticalLayout><Label name=\"l\" bkimage=\"res\\a.png\"/>"
             "</VerticalLayout></Window>");
    struct Case {
        int dpi, width, height;
    } const cases[] = {
        {96, 15, 14},   // the 1x image as it is
        {120, 19, 18},  // the 1x image at 1.25 times
        {144, 12, 12},  // the 2x image (8 x 8 logical) at 1.5 times
        {192, 16, 16},  // the 2x image as it is
    };
    for (const Case& c : cases) {
        w.manager.SetDpi(c.dpi);
        const UIImage* image = w.manager.GetImage(L"res\\a.png", false, 0);
        ASSERT_NE(image, nullptr) << c.dpi;
        EXPECT_EQ(image->bitmap.width, c.width) << c.dpi;
        EXPECT_EQ(image->bitmap.height, c.height) << c.dpi;
    }
    // A skin without the 2x art scales its 1x image.
    DeleteFileW((folder_ + L"\\res\\a@2x.png").c_str());
    w.manager.SetDpi(96);
    w.manager.SetDpi(144);
    const UIImage* image = w.manager.GetImage(L"res\\a.png", false, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->bitmap.width, 23);
    EXPECT_EQ(image->bitmap.height, 21);
}

}  // namespace

namespace {

// Whether any pixel of the row or column (within the rectangle) is of the border's colour.
bool RowHas(const std::vector<std::uint32_t>& px, int width, int y, int from, int to,
            std::uint32_t rgb) {
    for (int x = from; x < to; ++x)
        if ((px[static_cast<size_t>(y * width + x)] & 0xFFFFFF) == rgb) return true;
    return false;
}
bool ColumnHas(const std::vector<std::uint32_t>& px, int width, int x, int from, int to,
               std::uint32_t rgb) {
    for (int y = from; y < to; ++y)
        if ((px[static_cast<size_t>(y * width + x)] & 0xFFFFFF) == rgb) return true;
    return false;
}

TEST(UIScale, AnOutlinedButtonKeepsItsFourSidesAtEveryScale) {
    // An outlined button like those of the prompts: a one-pixel border with rounded corners.
    // (The prompts' own corners, 1 by 2, become an ellipse 2 pixels wide when scaled; Wine's
    // CreateRoundRectRgn leaves the whole top and bottom rows out of such a region, which
    // Windows does not, so the test takes corners that Wine rounds as Windows does.)
    Window w("<Window size=\"120,60\"><VerticalLayout><Control height=\"10\"/>"
             "<HorizontalLayout height=\"32\"><Control width=\"10\"/>"
             "<Button name=\"b\" width=\"76\" height=\"32\" bordersize=\"1\" "
             "borderround=\"4,4\" bordercolor=\"#FF1890FF\"/><Control/></HorizontalLayout>"
             "<Control/></VerticalLayout></Window>");
    for (int dpi : {96, 120, 144, 192}) {
        SCOPED_TRACE(dpi);
        w.manager.SetDpi(dpi);
        w.manager.Relayout();
        CControlUI* button = w.manager.FindControl(L"b");
        ASSERT_NE(button, nullptr);
        const RECT r = button->GetPos();
        const std::vector<std::uint32_t> px = w.Render(button);
        const int width = r.right;
        const int thick = w.manager.Scale().Map(1);
        const std::uint32_t blue = 0x1890FF;
        const int midX0 = r.left + 8, midX1 = r.right - 8, midY0 = r.top + 8, midY1 = r.bottom - 8;
        for (int k = 0; k < thick; ++k) {
            EXPECT_TRUE(RowHas(px, width, r.top + k, midX0, midX1, blue)) << "top " << k;
            EXPECT_TRUE(RowHas(px, width, r.bottom - 1 - k, midX0, midX1, blue)) << "bottom " << k;
            EXPECT_TRUE(ColumnHas(px, width, r.left + k, midY0, midY1, blue)) << "left " << k;
            EXPECT_TRUE(ColumnHas(px, width, r.right - 1 - k, midY0, midY1, blue)) << "right " << k;
        }
        // and no thicker than the scale makes it
        EXPECT_FALSE(RowHas(px, width, r.top + thick, midX0, midX1, blue));
        EXPECT_FALSE(ColumnHas(px, width, r.left + thick, midY0, midY1, blue));
        EXPECT_FALSE(ColumnHas(px, width, r.right - 1 - thick, midY0, midY1, blue));
        EXPECT_FALSE(RowHas(px, width, r.bottom - 1 - thick, midX0, midX1, blue));
    }
}

}  // namespace
