// Logical pixels to screen pixels: the mapping, the laid-out windows of the shipped skin at
// 1x, 1.25x, 1.5x and 2x, image strings, shadows, the choice of art and its resampling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/DpiScale.h"
#include "skin/ImageDraw.h"
#include "skin/ImageResample.h"
#include "skin/LayoutMath.h"
#include "skin/ValueSyntax.h"
#include "tests/skin/LayoutTestHelpers.h"
#include "tests/skin/SkinDocumentFiles.h"

namespace {

using Skin::DpiScale;
using Skin::LayoutNode;
using Skin::Rect;
using Skin::Size;

// Every shipped-window test below is checked at each of these; adding a dpi here extends all of
// them.
const int kDpis[] = {96, 120, 144, 192};

TEST(DpiScale, MapsCoordinatesToTheNearestPixel) {
    struct Case {
        int dpi, logical, device;
    } const cases[] = {
        {96, 0, 0},     {96, 7, 7},      {96, -3, -3},   {96, 600, 600},
        {120, 1, 1},    {120, 2, 3},     {120, 3, 4},    {120, 6, 8},    {120, 600, 750},
        {144, 1, 2},    {144, 3, 5},     {144, 35, 53},  {144, 215, 323}, {144, 600, 900},
        {144, -1, -2},  {144, -3, -5},   {192, 1, 2},    {192, 377, 754}, {192, 400, 800},
        {168, 10, 18},  {288, 5, 15},
    };
    // Rounding is to the nearest pixel, with halves away from zero. At 144 (1.5x), 1 maps to 1.5,
    // then 2, and 35 maps to 52.5, then 53, while -3 maps to -4.5, then -5. At 120 (1.25x), 2 maps
    // to 2.5, then 3, and 3 maps to 3.75, then 4.
    for (const Case& c : cases)
        EXPECT_EQ(DpiScale(c.dpi).Map(c.logical), c.device) << c.dpi << " " << c.logical;
    EXPECT_EQ(DpiScale(144).Map(Rect{200, 215, 400, 261}), (Rect{300, 323, 600, 392}));
    EXPECT_EQ(DpiScale(192).Map(Size{360, 180}), (Size{720, 360}));
    EXPECT_EQ(DpiScale(144).Map(2147483647), 2147483647);  // cut to int, no overflow
}

TEST(DpiScale, OutlandishDpisCountAsTheBase) {
    // Anything below 48 or above 960 dpi falls back to the 96 base, where mapping is the identity;
    // the bounds 48 and 960 themselves are kept.
    for (int dpi : {0, -96, 47, 961, 100000}) {
        EXPECT_EQ(DpiScale(dpi).Dpi(), 96) << dpi;
        EXPECT_TRUE(DpiScale(dpi).IsIdentity());
    }
    EXPECT_EQ(DpiScale(48).Dpi(), 48);
    EXPECT_EQ(DpiScale(960).Dpi(), 960);
}

TEST(DpiScale, CoverLengthIsTheSmallestLogicalLengthThatStillCovers) {
    for (int dpi : {96, 110, 120, 144, 168, 192, 240}) {
        const DpiScale scale(dpi);
        for (int device = 0; device <= 400; ++device) {
            // The logical length returned must map to at least the device length, while one
            // logical pixel less must fall short of it.
            const int logical = scale.CoverLength(device);
            EXPECT_GE(scale.Map(logical), device) << dpi << " " << device;
            if (logical > 0) {
                EXPECT_LT(scale.Map(logical - 1), device) << dpi << " " << device;
            }
        }
    }
    // ToLogical rounds up the same way: at 120, 751 device pixels need 601 logical pixels, because
    // 600 maps only to 750.
    EXPECT_EQ(DpiScale(144).ToLogical(900), 600);
    EXPECT_EQ(DpiScale(120).ToLogical(751), 601);
    EXPECT_EQ(DpiScale(192).ToLogical(1200), 600);
}

// Every pair of edges along one axis keeps its order: what touched still touches, what stood
// apart still does, nothing crosses.
void ExpectOrderKept(const std::vector<int>& logical, const std::vector<int>& device,
                     const std::string& where) {
    for (size_t i = 0; i < logical.size(); ++i)
        for (size_t j = 0; j < logical.size(); ++j) {
            // Each comparison is reduced to a sign of -1, 0 or 1. For example, logical 2 and 3 at
            // 120 become 3 and 4, so the sign stays -1.
            const int was = (logical[i] > logical[j]) - (logical[i] < logical[j]);
            const int is = (device[i] > device[j]) - (device[i] < device[j]);
            ASSERT_EQ(was, is) << where << ": edges " << i << " and " << j;
        }
}

// Walks the logical and mapped trees in step, and the two must have the same shape. At each level
// it gathers the horizontal and vertical edges of all the children, checks each child's size, and
// then descends before comparing the edge orders.
void CheckSiblings(const LayoutNode& logical, const LayoutNode& device, int dpi,
                   const std::string& path) {
    ASSERT_EQ(logical.children.size(), device.children.size());
    std::vector<int> lx, dx, ly, dy;
    for (size_t i = 0; i < logical.children.size(); ++i) {
        const Rect& l = logical.children[i].rect;
        const Rect& d = device.children[i].rect;
        lx.insert(lx.end(), {l.left, l.right});
        dx.insert(dx.end(), {d.left, d.right});
        ly.insert(ly.end(), {l.top, l.bottom});
        dy.insert(dy.end(), {d.top, d.bottom});
        // sizes within a pixel of the logical size times the scale
        const double s = dpi / 96.0;
        // A child 46 high at 1.5x should be 69 high; for example, 215..261 maps to 323..392, which
        // is 69.
        EXPECT_NEAR(d.Width(), l.Width() * s, 1.0) << path << "/" << i;
        EXPECT_NEAR(d.Height(), l.Height() * s, 1.0) << path << "/" << i;
        CheckSiblings(logical.children[i], device.children[i], dpi,
                      path + "/" + std::to_string(i));
    }
    // with the parent's own edges, so that children still meet their container's sides
    lx.insert(lx.end(), {logical.rect.left, logical.rect.right});
    dx.insert(dx.end(), {device.rect.left, device.rect.right});
    ly.insert(ly.end(), {logical.rect.top, logical.rect.bottom});
    dy.insert(dy.end(), {device.rect.top, device.rect.bottom});
    ExpectOrderKept(lx, dx, path + " across");
    ExpectOrderKept(ly, dy, path + " down");
}

// Only the child at the index page is made visible, so each tab page is laid out on its own.
void ShowPage(LayoutNode& tab, int page) {
    for (size_t i = 0; i < tab.children.size(); ++i)
        tab.children[i].visible = static_cast<int>(i) == page;
}

class ShippedWindowsAtEveryScale : public testing::TestWithParam<const char*> {};

TEST_P(ShippedWindowsAtEveryScale, NeighboursNeitherOverlapNorGap) {
    const SkinTest::FakeMeasure measure;
    for (int page = 0; page < 4; ++page) {
        SkinTest::Document d = SkinTest::Load(GetParam());
        LayoutNode* tab = Skin::FindLayoutNode(d.layout.root, L"mainTabLt");
        // The document is reloaded for each page because ShowPage and ArrangeWindow change its
        // tree. A window without mainTabLt is checked once, as page 0.
        if (!tab && page > 0) break;
        if (tab) ShowPage(*tab, page);
        const Size size = Skin::ParseSize(*d.markup.root.FindAttribute(L"size"));
        // The layout is arranged once in logical pixels and then a copy is mapped at each dpi, so
        // every scale is compared with the same logical layout.
        LayoutNode logical = d.layout.root;
        Skin::ArrangeWindow(logical, size.cx, size.cy, &measure);
        for (int dpi : kDpis) {
            LayoutNode device = logical;
            Skin::MapLayout(device, DpiScale(dpi));
            const Size window = DpiScale(dpi).Map(size);
            // The root must fill the mapped window exactly; a 600 by 400 window at 144 must become
            // 0,0,900,600.
            EXPECT_EQ(device.rect, (Rect{0, 0, window.cx, window.cy})) << dpi;
            CheckSiblings(logical, device, dpi,
                          std::string(GetParam()) + "@" + std::to_string(dpi) + " page " +
                              std::to_string(page));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Skins, ShippedWindowsAtEveryScale,
                         testing::ValuesIn(SkinTest::kDocuments));

TEST(MainWindowAtEveryScale, NamedControls) {
    SkinTest::Document d = SkinTest::Load("mainWnd.xml");
    const SkinTest::FakeMeasure measure;
    // The layout is arranged once at 600 by 400 logical pixels, and each row maps a fresh copy of
    // it.
    Skin::ArrangeWindow(d.layout.root, 600, 400, &measure);
    struct Case {
        const wchar_t* name;
        int dpi;
        Rect device;
    } const cases[] = {
        {L"defaultInstallBtn", 96, {200, 215, 400, 261}},
        {L"defaultInstallBtn", 120, {250, 269, 500, 326}},
        {L"defaultInstallBtn", 144, {300, 323, 600, 392}},
        {L"defaultInstallBtn", 192, {400, 430, 800, 522}},
        {L"closebtn", 120, {703, 15, 733, 45}},
        {L"closebtn", 144, {843, 18, 879, 54}},
        {L"closebtn", 192, {1124, 24, 1172, 72}},
        {L"customeBtn", 144, {734, 542, 884, 569}},
        {L"mainTabLt", 144, {2, 68, 899, 600}},
    };
    // defaultInstallBtn is 200,215,400,261 at 96. At 120, the top 215 x 1.25 = 268.75 rounds to
    // 269, and the bottom 261 x 1.25 = 326.25 rounds to 326.
    for (const Case& c : cases) {
        LayoutNode device = d.layout.root;
        Skin::MapLayout(device, DpiScale(c.dpi));
        const LayoutNode* node = Skin::FindLayoutNode(device, c.name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->rect, c.device) << c.dpi;
    }
}

TEST(DpiScale, ImageStringsShadowsAndCaptionsScaleWithTheWindow) {
    // Mapping scales dest, source and corner but keeps fade and the file name. At 1.5x, dest
    // 84,2,100,18 becomes 126,3,150,27.
    const Skin::ImageString arrow = Skin::ParseImageString(
        L"file='res\\mainWnd\\customeBtn1.png' dest='84,2,100,18' source='0,0,16,16' "
        L"corner='2,2,2,2' fade='200'");
    const Skin::ImageString at150 = Skin::MapImageString(arrow, DpiScale(144));
    EXPECT_EQ(at150.dest, (Rect{126, 3, 150, 27}));
    EXPECT_EQ(at150.source, (Rect{0, 0, 24, 24}));
    EXPECT_EQ(at150.corner, (Rect{3, 3, 3, 3}));
    EXPECT_EQ(at150.fade, 200);
    EXPECT_EQ(at150.file, arrow.file);
    // The arrow still ends at the link's right edge, on the screen too.
    const Rect link = DpiScale(144).Map(Rect{489, 361, 589, 379});
    EXPECT_EQ(Skin::ImageDestination(at150, link).right, link.right);

    Skin::ShadowParams shadow;
    shadow.size = 6;
    shadow.sharpness = 10;
    shadow.darkness = 20;
    shadow.offsetX = 1;
    shadow.offsetY = -1;
    shadow.color = 0x763B00;
    // At 2x, size, sharpness and both offsets double, while darkness and color stay the same; at
    // 96 the whole shadow comes back equal.
    const Skin::ShadowParams at200 = Skin::MapShadow(shadow, DpiScale(192));
    EXPECT_EQ(at200.size, 12);
    EXPECT_EQ(at200.sharpness, 20);
    EXPECT_EQ(at200.darkness, 20);
    EXPECT_EQ(at200.offsetX, 2);
    EXPECT_EQ(at200.offsetY, -2);
    EXPECT_EQ(at200.color, 0x763B00u);
    EXPECT_EQ(Skin::MapShadow(shadow, DpiScale(96)), shadow);
}

TEST(DpiScale, DoubleArtAboveOneAndAQuarter) {
    // Double art starts just above 120 dpi: 120 keeps the single image, and 121 already switches.
    EXPECT_FALSE(Skin::PrefersDoubleArt(DpiScale(96)));
    EXPECT_FALSE(Skin::PrefersDoubleArt(DpiScale(120)));
    EXPECT_TRUE(Skin::PrefersDoubleArt(DpiScale(121)));
    EXPECT_TRUE(Skin::PrefersDoubleArt(DpiScale(144)));
    EXPECT_TRUE(Skin::PrefersDoubleArt(DpiScale(192)));
    EXPECT_TRUE(Skin::PrefersDoubleArt(DpiScale(288)));
    // @2x goes before the extension of the file part only, with either separator; a dot in a
    // folder name does not count as an extension.
    EXPECT_EQ(Skin::DoubleArtName(L"res\\mainWnd\\bg1.png"), L"res\\mainWnd\\bg1@2x.png");
    EXPECT_EQ(Skin::DoubleArtName(L"res/mainWnd/installBtnAnimate/007.png"),
              L"res/mainWnd/installBtnAnimate/007@2x.png");
    EXPECT_EQ(Skin::DoubleArtName(L"res\\a.b\\noext"), L"res\\a.b\\noext@2x");
    // The art size is divided by its factor and then mapped. Double art of 1200x800 at 1.5x is
    // 600x400 logical and 900x600 on screen. A 30x30 double image is 15 logical, which is 22.5 on
    // screen, rounded to 23.
    EXPECT_EQ(Skin::ScaledArtSize(Size{600, 400}, 1, DpiScale(120)), (Size{750, 500}));
    EXPECT_EQ(Skin::ScaledArtSize(Size{1200, 800}, 2, DpiScale(144)), (Size{900, 600}));
    EXPECT_EQ(Skin::ScaledArtSize(Size{754, 120}, 2, DpiScale(192)), (Size{754, 120}));
    EXPECT_EQ(Skin::ScaledArtSize(Size{30, 30}, 2, DpiScale(144)), (Size{23, 23}));
}

// Each pixel has the channels a, a/2, a/3 and a, with a changing by position, so no colour channel
// exceeds alpha, as a premultiplied pixel requires.
Skin::Bitmap Pattern(int w, int h) {
    Skin::Bitmap b = Skin::MakeBitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t a = static_cast<std::uint8_t>((x * 37 + y * 11) % 256);
            b.At(x, y) = Skin::PackPixel(a, a / 2, a / 3, a);
        }
    return b;
}

TEST(ResampleBitmap, AveragesWhatEachNewPixelCovers) {
    // Halving: each new pixel is the mean of a 2x2 block, rounded.
    Skin::Bitmap two = Skin::MakeBitmap(2, 2);
    two.At(0, 0) = 0xFF000000;
    two.At(1, 0) = 0xFFFFFFFF;
    two.At(0, 1) = 0x00000000;
    two.At(1, 1) = 0x80808080;
    const Skin::Bitmap one = Skin::ResampleBitmap(two, 1, 1);
    ASSERT_EQ(one.width, 1);
    EXPECT_EQ(one.At(0, 0), 0xA0606060u);  // (255+255+0+128)/4 = 159.5 -> 160; (0+255+0+128)/4
    // 2x to 1.5x: three pixels from four, the middle one straddles two.
    Skin::Bitmap row = Skin::MakeBitmap(4, 1);
    const std::uint32_t greys[] = {0xFF000000, 0xFF303030, 0xFF606060, 0xFF909090};
    for (int x = 0; x < 4; ++x) row.At(x, 0) = greys[x];
    // Four source pixels spread over three, so each new pixel covers four thirds of a source pixel
    // and its weights come in quarters.
    const Skin::Bitmap three = Skin::ResampleBitmap(row, 3, 1);
    ASSERT_EQ(three.width, 3);
    EXPECT_EQ(three.At(0, 0), 0xFF0C0C0Cu);  // (3*0x00 + 1*0x30) / 4
    EXPECT_EQ(three.At(1, 0), 0xFF484848u);  // (2*0x30 + 2*0x60) / 4
    EXPECT_EQ(three.At(2, 0), 0xFF848484u);  // (1*0x60 + 3*0x90) / 4
}

TEST(ResampleBitmap, KeepsFlatAreasPremultiplicationAndSize) {
    // A flat colour must come back unchanged when reducing, enlarging, down to one pixel and by
    // uneven factors, so any drift from rounding would show.
    const Skin::Bitmap flat = Skin::MakeBitmap(40, 24, 0x80402010);
    for (Size to : {Size{30, 18}, Size{50, 30}, Size{1, 1}, Size{80, 48}, Size{23, 7}}) {
        const Skin::Bitmap r = Skin::ResampleBitmap(flat, to.cx, to.cy);
        ASSERT_EQ(r.width, to.cx);
        ASSERT_EQ(r.height, to.cy);
        for (std::uint32_t p : r.pixels) ASSERT_EQ(p, 0x80402010u);
    }
    const Skin::Bitmap pattern = Pattern(64, 48);
    // Resampling to the same size must return the pixels unchanged.
    EXPECT_EQ(Skin::ResampleBitmap(pattern, 64, 48).pixels, pattern.pixels);
    for (Size to : {Size{48, 36}, Size{80, 60}, Size{13, 51}}) {
        const Skin::Bitmap r = Skin::ResampleBitmap(pattern, to.cx, to.cy);
        for (std::uint32_t p : r.pixels) {
            // Averages of premultiplied pixels must stay premultiplied, with no colour channel
            // above alpha.
            ASSERT_LE(Skin::PixelRed(p), Skin::PixelAlpha(p));
            ASSERT_LE(Skin::PixelGreen(p), Skin::PixelAlpha(p));
            ASSERT_LE(Skin::PixelBlue(p), Skin::PixelAlpha(p));
        }
    }
    // An empty source or a target with a size of zero or less gives an empty bitmap.
    EXPECT_TRUE(Skin::ResampleBitmap(Skin::Bitmap{}, 10, 10).Empty());
    EXPECT_TRUE(Skin::ResampleBitmap(pattern, 0, 10).Empty());
    EXPECT_TRUE(Skin::ResampleBitmap(pattern, 10, -1).Empty());
}

}  // namespace
