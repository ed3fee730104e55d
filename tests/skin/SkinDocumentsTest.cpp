// The six window documents of the skin package, read from skin/data as they are packed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "skin/ControlClasses.h"
#include "skin/DpiScale.h"
#include "skin/FontElement.h"
#include "skin/FramePattern.h"
#include "skin/ImageDecode.h"
#include "skin/ImageString.h"
#include "skin/LayoutFromMarkup.h"
#include "skin/LayoutMath.h"
#include "skin/Markup.h"
#include "skin/TabPages.h"
#include "skin/ValueSyntax.h"
#include "tests/skin/LayoutTestHelpers.h"
#include "tests/skin/SkinDocumentFiles.h"

namespace {

using Skin::LayoutNode;
using Skin::MarkupElement;
using Skin::Rect;
using Skin::Size;

using SkinTest::DataDir;
using SkinTest::Document;
using SkinTest::kDocuments;
using SkinTest::Load;
using SkinTest::ReadFile;

// The language test skin: files laid over skin/data when its package is made.
std::string LanguageSkinDir() { return DataDir() + "../../tests/app/data/langskin/"; }

// Reads the root's size attribute through ParseSize; when the attribute is absent it returns a
// default-constructed Size, so a size check fails on the comparison instead of dereferencing a
// null pointer.
Size WindowSize(const Document& d) {
    const std::wstring* size = d.markup.root.FindAttribute(L"size");
    return size ? Skin::ParseSize(*size) : Size{};
}

// Always returns a reference so chained reads such as .rect or .children[0] still run: a missing
// name records a non-fatal failure and yields the function-local static empty node, which every
// failed lookup shares.
const LayoutNode& Find(const Document& d, const std::wstring& name) {
    static const LayoutNode none;
    const LayoutNode* n = Skin::FindLayoutNode(d.layout.root, name);
    EXPECT_NE(n, nullptr) << "no control named " << std::string(name.begin(), name.end());
    return n ? *n : none;
}

// Silent counterpart of Find, for checks that expect a control to be absent, where Find would
// record a failure.
bool Has(const Document& d, const std::wstring& name) {
    return Skin::FindLayoutNode(d.layout.root, name) != nullptr;
}

// Every element of the document, depth first.
void Walk(const MarkupElement& e, std::vector<const MarkupElement*>& out) {
    // Pre-order: the parent is pushed before its children, so out[0] is the element passed in. The
    // pointers point into the document's child vectors and are only valid while that document
    // lives unchanged.
    out.push_back(&e);
    for (const MarkupElement& c : e.children) Walk(c, out);
}

// The attributes that name an image file (the animation's pattern names one per frame).
const wchar_t* const kImageKeys[] = {L"bkimage",       L"normalimage",   L"hotimage",
                                     L"pushedimage",   L"disabledimage", L"selectedimage",
                                     L"foreimage",     L"sequencebkimage"};

// Parameterised by a document file name; the suite is run once for each entry of kDocuments by the
// instantiation at the end of this group.
class EveryDocument : public testing::TestWithParam<const char*> {};

// Checks the document's top-level shape: a Window root whose children are Font elements plus
// exactly one control, which becomes the vertical layout root.
TEST_P(EveryDocument, ParsesIntoAWindowWithFontsAndOneRootControl) {
    const Document d = Load(GetParam());
    ASSERT_TRUE(d.markup.ok);
    EXPECT_EQ(d.markup.root.name, L"Window");
    const std::wstring face = L"\u5FAE\u8F6F\u96C5\u9ED1";  // 微软雅黑
    int fonts = 0, defaults = 0, controls = 0;
    for (const MarkupElement& child : d.markup.root.children) {
        if (child.name == L"Font") {
            const Skin::FontElement font = Skin::ReadFontElement(child);
            EXPECT_TRUE(font.valid);
            EXPECT_EQ(font.face, face);
            // Font ids must run 0, 1, 2… in document order; for example, the third Font must carry
            // id 2, because the counter is compared before it is incremented.
            EXPECT_EQ(font.id, fonts);
            ++fonts;
            defaults += font.isDefault ? 1 : 0;
        } else {
            // Any child that is not a Font counts as a control, so a stray second element makes
            // the count 2 and fails the check below.
            ++controls;
        }
    }
    EXPECT_GE(fonts, 2);
    EXPECT_EQ(defaults, 1);
    EXPECT_EQ(controls, 1);
    ASSERT_TRUE(d.layout.hasRoot);
    EXPECT_EQ(d.layout.root.kind, Skin::LayoutKind::Vertical);
    EXPECT_TRUE(Has(d, L"closebtn"));
    const std::wstring* shadow = d.markup.root.FindAttribute(L"shadowcolor");
    ASSERT_NE(shadow, nullptr);
    // Only checks that a caption attribute is present; its value is parsed in the main-window
    // test.
    EXPECT_EQ(d.markup.root.FindAttribute(L"caption") != nullptr, true);
}

// Every element name must be a registered control class or Window or Font, and every image
// attribute must parse to a res… .png file with fade 255.
TEST_P(EveryDocument, EveryElementIsKnownAndEveryImageNamesAFile) {
    const Document d = Load(GetParam());
    std::vector<const MarkupElement*> all;
    Walk(d.markup.root, all);
    int images = 0;
    for (const MarkupElement* e : all) {
        const bool isControl = Skin::FindControlClass(e->name) != nullptr;
        EXPECT_TRUE(isControl || e->name == L"Window" || e->name == L"Font")
            << std::string(e->name.begin(), e->name.end());
        for (const Skin::MarkupAttribute& a : e->attributes) {
            // The keys are distinct, so an attribute matches at most one key and is counted once.
            for (const wchar_t* key : kImageKeys) {
                if (a.name != key) continue;
                const Skin::ImageString image = Skin::ParseImageString(a.value);
                // rfind with position 0 only looks at the start, so this is a prefix test for
                // "res".
                EXPECT_EQ(image.file.rfind(L"res", 0), 0u);
                // Asserted before substr, so that size() - 4 cannot wrap around for a name shorter
                // than four characters.
                ASSERT_GE(image.file.size(), 4u);
                EXPECT_EQ(image.file.substr(image.file.size() - 4), L".png");
                EXPECT_EQ(image.fade, 255);
                ++images;
            }
        }
    }
    // Each document must name at least one image.
    EXPECT_GT(images, 0);
}

// Generates one instance of each EveryDocument test for every file name in kDocuments.
INSTANTIATE_TEST_SUITE_P(Skins, EveryDocument, testing::ValuesIn(kDocuments));

// --- The pictures: each at 1x and as its twin "name@2x.png" at twice the size ---------------------

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A file name of an image attribute as a path under skin/data ("res\a\b.png" -> "res/a/b.png").
std::string DataPath(const std::wstring& file) {
    // The narrowing copies each wchar_t into a char, so only ASCII names come through unchanged;
    // separators are then turned into "/".
    std::string path = Narrow(file);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

// The twin drawn for screens of more than 120 DPI: "res/a/b.png" -> "res/a/b@2x.png".
// The name the toolkit looks the 2x picture up by.
std::string TwinPath(const std::string& path) {
    // DoubleArtName works on wide strings, so the path makes a round trip through std::wstring.
    const std::wstring twin = Skin::DoubleArtName(std::wstring(path.begin(), path.end()));
    return std::string(twin.begin(), twin.end());
}

// Requires more than the 7 characters of "@2x.png", so a bare "@2x.png" is not a twin and
// compare() never starts before the first character.
bool IsTwin(const std::string& path) {
    return path.size() > 7 && path.compare(path.size() - 7, 7, "@2x.png") == 0;
}

// Every image file the six documents name, as paths under skin/data: the files of the image
// attributes, and every frame of an animation (its pattern formatted with 0 to count - 1).
std::set<std::string> NamedImages() {
    // A set, so an image named by several documents, such as a shared close button, is listed
    // once.
    std::set<std::string> files;
    for (const char* name : kDocuments) {
        const Document d = Load(name);
        std::vector<const MarkupElement*> all;
        Walk(d.markup.root, all);
        for (const MarkupElement* e : all) {
            for (const Skin::MarkupAttribute& a : e->attributes) {
                // An animation attribute holds a frame pattern, not a file. It is expanded using
                // the sibling sequencecount attribute, and continue keeps it from also being
                // inserted literally through kImageKeys, which lists sequencebkimage too.
                if (a.name == L"sequencebkimage") {
                    const std::wstring* count = e->FindAttribute(L"sequencecount");
                    EXPECT_NE(count, nullptr) << name;
                    // A missing count has already failed the check above and then gives zero
                    // frames.
                    const int frames = count ? Skin::ParseInteger(*count) : 0;
                    for (int k = 0; k < frames; ++k) {
                        // Frame k fills the pattern; with a count of 26, k runs 0 to 25, which
                        // yields the …/000.png to …/025.png checked in the test below.
                        const std::wstring frame =
                            Skin::FormatFramePattern(a.value, static_cast<std::uint32_t>(k));
                        files.insert(DataPath(Skin::ParseImageString(frame).file));
                    }
                    continue;
                }
                for (const wchar_t* key : kImageKeys) {
                    // sequencebkimage never reaches this loop, because the branch above ends with
                    // continue.
                    if (a.name == key) files.insert(DataPath(Skin::ParseImageString(a.value).file));
                }
            }
        }
    }
    // Paths use "/" separators, as in ResFiles, so the two sets can be compared.
    return files;
}

// Every file under res/, as paths under skin/data.
std::set<std::string> ResFiles() {
    namespace fs = std::filesystem;
    // The recursive_directory_iterator constructor throws if res/ is missing, which fails the
    // calling test with an exception.
    std::set<std::string> files;
    const fs::path data(DataDir());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data / "res")) {
        // Only regular files are listed; folders are walked but not listed.
        if (entry.is_regular_file()) {
            files.insert(entry.path().lexically_relative(data).generic_string());
        }
    }
    return files;
}

// A missing file reads as empty bytes; callers treat an Empty() bitmap as "missing or not
// decodable" without telling the two apart.
Skin::Bitmap DecodeFile(const std::string& path) {
    const std::string bytes = ReadFile(path);
    return Skin::DecodePng(bytes.data(), bytes.size()).bitmap;
}

// The picture decodes, and so does its twin, at exactly twice its width and height.
void ExpectTwinOfTwiceTheSize(const std::string& path) {
    // Labels every failure below with the path, because this helper is called from loops over many
    // files.
    SCOPED_TRACE(path);
    const Skin::Bitmap one = DecodeFile(path);
    const Skin::Bitmap two = DecodeFile(TwinPath(path));
    // ASSERT in a void helper only returns from the helper, so the calling loop goes on with the
    // next path.
    ASSERT_FALSE(one.Empty()) << "missing or not decodable";
    ASSERT_FALSE(two.Empty()) << TwinPath(path) << " missing or not decodable";
    // For example, a 24 by 24 picture needs a 48 by 48 twin.
    EXPECT_EQ(two.width, 2 * one.width);
    EXPECT_EQ(two.height, 2 * one.height);
}

// The disabled faces of the window buttons: named by the documents, never shipped (those
// buttons are never disabled, and a missing image draws nothing).
const char* const kNamedNotShipped[] = {"res/common/closebtn4.png", "res/common/closebtnM_4.png",
                                        "res/common/minbtn4.png"};

// Checks from the documents' side: every image they name, except the three listed exceptions, has
// a twin at twice the size.
TEST(SkinPictures, EveryImageADocumentNamesHasItsTwin) {
    std::set<std::string> named = NamedImages();
    for (const char* path : kNamedNotShipped) {
        // erase returning 1 proves the documents still name each exception; removing them keeps
        // them out of the twin check below.
        EXPECT_EQ(named.erase(path), 1u) << path;
        EXPECT_TRUE(ReadFile(path).empty()) << path;
        EXPECT_TRUE(ReadFile(TwinPath(path)).empty()) << path;
    }
    // Whatever remains must lie under res/, be a 1x name, and decode together with its twin.
    for (const std::string& path : named) {
        EXPECT_EQ(path.rfind("res/", 0), 0u) << path;
        EXPECT_FALSE(IsTwin(path)) << path << ": documents name the 1x picture";
        ExpectTwinOfTwiceTheSize(path);
    }
    // The 26 frames of the install animation are among them.
    EXPECT_EQ(named.count("res/mainWnd/installBtnAnimate/000.png"), 1u);
    EXPECT_EQ(named.count("res/mainWnd/installBtnAnimate/025.png"), 1u);
    EXPECT_EQ(named.count("res/mainWnd/installBtnAnimate/026.png"), 0u);
    // Lower bound: the 26 animation frames plus at least 30 other images.
    EXPECT_GE(named.size(), 26u + 30u);
}

// Checks from the folder's side: res/ holds only .png files, and these pair one-to-one as picture
// and twin.
TEST(SkinPictures, EveryPictureInResHasItsTwinAndEveryTwinItsPicture) {
    const std::set<std::string> files = ResFiles();
    std::size_t pictures = 0;
    std::size_t twins = 0;
    for (const std::string& path : files) {
        ASSERT_GE(path.size(), 4u);
        EXPECT_EQ(path.substr(path.size() - 4), ".png") << path << ": only pictures in res/";
        if (IsTwin(path)) {
            ++twins;
            const std::string picture = path.substr(0, path.size() - 7) + ".png";
            EXPECT_EQ(files.count(picture), 1u) << path << " is the twin of nothing";
        } else {
            ++pictures;
            EXPECT_EQ(files.count(TwinPath(path)), 1u) << path << " has no twin";
            ExpectTwinOfTwiceTheSize(path);
        }
    }
    // Equal counts, together with each file finding its partner, make the pairing one-to-one.
    EXPECT_EQ(twins, pictures);
    EXPECT_GE(pictures, 64u);
}

TEST(MainWindow, WindowAttributes) {
    const Document d = Load("mainWnd.xml");
    EXPECT_EQ(WindowSize(d), (Size{600, 400}));
    // Dereferenced without a check; the EveryDocument test already requires a caption attribute on
    // every window.
    EXPECT_EQ(Skin::ParseRect(*d.markup.root.FindAttribute(L"caption")), (Rect{0, 0, 0, 35}));
    EXPECT_EQ(Skin::ParseSize(*d.markup.root.FindAttribute(L"roundcorner")), (Size{1, 0}));
    // Compared as the packed 32-bit value that ParseColour returns.
    EXPECT_EQ(Skin::ParseColour(*d.markup.root.FindAttribute(L"shadowcolor")), 0x26003B76u);
    EXPECT_EQ(*d.markup.root.FindAttribute(L"showshadow"), L"true");
    // Guards the index below: the sixth child of the root is read as a Font and must have size 32.
    ASSERT_GE(d.markup.root.children.size(), 7u);
    EXPECT_EQ(Skin::ReadFontElement(d.markup.root.children[5]).size, 32);
}

TEST(MainWindow, NamedControls) {
    const Document d = Load("mainWnd.xml");
    for (const wchar_t* name :
         {L"winCtn", L"titleTabLt", L"backBtn", L"titleGrpCtn", L"minbtn", L"closebtn",
          L"mainTabLt", L"defaultInstallBtn", L"tipLbl", L"treatyCb", L"treatyBtn", L"customeBtn",
          L"installDirEdit", L"chDirBtn", L"createDSCb", L"createQSCb", L"customeInstallBtn",
          L"progressAnLb", L"progressLb", L"installPrg", L"openProduceBtn"}) {
        // A wide name cannot go into the narrow failure message, so its length is streamed to tell
        // the failing name apart.
        EXPECT_TRUE(Has(d, name)) << std::wstring(name).size();
    }
    EXPECT_FALSE(Has(d, L"okBtn"));
    // Four pages, which is why selecting index 4 in LayoutOfTheOtherPages is out of range.
    EXPECT_EQ(Find(d, L"mainTabLt").children.size(), 4u);
    EXPECT_EQ(Find(d, L"titleTabLt").children.size(), 3u);
    EXPECT_EQ(Find(d, L"defaultInstallBtn").text, L"\u7ACB\u5373\u5B89\u88C5");  // 立即安装
    EXPECT_EQ(Find(d, L"progressAnLb").sizeRule, Skin::SizeRule::Text);
    EXPECT_FALSE(Find(d, L"tipLbl").visible);
}

TEST(MainWindow, AttributeDetails) {
    const Document d = Load("mainWnd.xml");
    std::vector<const MarkupElement*> all;
    Walk(d.markup.root, all);
    const MarkupElement* progress = nullptr;
    const MarkupElement* logo = nullptr;
    for (const MarkupElement* e : all) {
        const std::wstring* name = e->FindAttribute(L"name");
        if (name && *name == L"installPrg") progress = e;
        // The !logo guard keeps the first Label with a pos attribute in depth-first order.
        if (!logo && e->name == L"Label" && e->FindAttribute(L"pos")) logo = e;
    }
    ASSERT_NE(progress, nullptr);
    // foreimage is parsed into its file, corner and mask fields.
    const Skin::ImageString fill = Skin::ParseImageString(*progress->FindAttribute(L"foreimage"));
    EXPECT_EQ(fill.file, L"res\\mainWnd\\installPrg2.png");
    EXPECT_EQ(fill.corner, (Rect{2, 2, 2, 2}));
    EXPECT_EQ(fill.mask, 0x00FF0000u);
    EXPECT_EQ(*progress->FindAttribute(L"isstretchfore"), L"false");
    ASSERT_NE(logo, nullptr);
    // width="377" stands before pos="0,0,377,0"
    ASSERT_EQ(logo->attributes.size(), 4u);
    // Attributes keep their markup order: width must come first and pos last.
    EXPECT_EQ(logo->attributes[0].name, L"width");
    EXPECT_EQ(logo->attributes[3].name, L"pos");
    EXPECT_EQ(logo->attributes[3].value, L"0,0,377,0");
}

TEST(MainWindow, LayoutOfTheQuickInstallPage) {
    Document d = Load("mainWnd.xml");
    // The layout helpers' fake measurer sizes text, so label widths come out the same on every
    // machine.
    const SkinTest::FakeMeasure measure;
    LayoutNode& root = d.layout.root;
    // The root's own fixed size from the markup is 480 by 100, yet ArrangeWindow still stretches
    // it over the 600 by 400 client area.
    EXPECT_EQ(root.fixedWidth, 480);
    EXPECT_EQ(root.fixedHeight, 100);
    Skin::ArrangeWindow(root, 600, 400, &measure);
    EXPECT_EQ(root.rect, (Rect{0, 0, 600, 400}));  // root fills the client area
    EXPECT_EQ(Find(d, L"titleTabLt").rect, (Rect{10, 0, 210, 45}));
    EXPECT_EQ(Find(d, L"titleGrpCtn").rect, (Rect{514, 12, 586, 36}));
    // The group spans 514 to 586, which is 72 wide: minbtn takes 514 to 538 and closebtn 562 to
    // 586, each 24 wide, with 24 between them.
    EXPECT_EQ(Find(d, L"minbtn").rect, (Rect{514, 12, 538, 36}));
    EXPECT_EQ(Find(d, L"closebtn").rect, (Rect{562, 12, 586, 36}));
    // The tab layout runs from 45 down to the bottom, inset by 1 on the left and right: 1 to 599.
    EXPECT_EQ(Find(d, L"mainTabLt").rect, (Rect{1, 45, 599, 400}));
    // A freshly built tree starts on page 0 of both tab layouts.
    EXPECT_EQ(Find(d, L"mainTabLt").currentPage, 0);
    EXPECT_EQ(Find(d, L"titleTabLt").currentPage, 0);
    EXPECT_EQ(Find(d, L"backBtn").rect, (Rect{}));  // on a hidden page
    EXPECT_EQ(Find(d, L"defaultInstallBtn").rect, (Rect{200, 215, 400, 261}));
    EXPECT_EQ(Find(d, L"customeBtn").rect, (Rect{489, 361, 589, 379}));
    EXPECT_EQ(Find(d, L"tipLbl").rect, (Rect{}));    // hidden
    EXPECT_EQ(Find(d, L"treatyCb").rect, (Rect{}));  // its row is hidden
    EXPECT_EQ(Find(d, L"installDirEdit").rect, (Rect{}));
    // The logo: width 377 then pos 0,0,377,0, centred by the spacers around it.
    const LayoutNode& page0 = Find(d, L"mainTabLt").children[0];
    // Fixed path into page 0 (child 1, then child 1, then child 1); a change in the nesting of the
    // markup breaks this index chain.
    const LayoutNode& logo = page0.children[1].children[1].children[1];
    EXPECT_EQ(logo.element, L"Label");
    EXPECT_EQ(logo.fixedWidth, 377);
    EXPECT_EQ(logo.fixedHeight, 0);
    // 488 − 111 = 377, the fixed width; the height of 60 comes from the layout, since fixedHeight
    // is 0.
    EXPECT_EQ(logo.rect, (Rect{111, 105, 488, 165}));
    // The arrow image of the custom-install link sits at the right end of the button.
    const Skin::ImageString arrow =
        Skin::ParseImageString(L"file='res\\mainWnd\\customeBtn1.png' dest='84,2,100,18'");
    // dest is an offset from the button's top-left: 489 + 84 = 573, 361 + 2 = 363, 489 + 100 =
    // 589, 361 + 18 = 379.
    EXPECT_EQ(Skin::ImageDestination(arrow, Find(d, L"customeBtn").rect),
              (Rect{573, 363, 589, 379}));
}

TEST(MainWindow, LayoutOfTheOtherPages) {
    Document d = Load("mainWnd.xml");
    const SkinTest::FakeMeasure measure;
    LayoutNode& root = d.layout.root;
    LayoutNode& tabs = *Skin::FindLayoutNode(root, L"mainTabLt");
    LayoutNode& title = *Skin::FindLayoutNode(root, L"titleTabLt");

    // Selecting the current page, or index 4 of a four-page layout, changes nothing and reports
    // why.
    EXPECT_EQ(Skin::SelectTabPage(tabs, 0), Skin::PageSelection::AlreadyCurrent);
    EXPECT_EQ(Skin::SelectTabPage(tabs, 4), Skin::PageSelection::OutOfRange);

    // Both tab layouts are switched, because backBtn lives on page 1 of the title tabs, not the
    // main ones.
    ASSERT_EQ(Skin::SelectTabPage(tabs, 1), Skin::PageSelection::Changed);
    ASSERT_EQ(Skin::SelectTabPage(title, 1), Skin::PageSelection::Changed);
    // Rects change only when ArrangeWindow runs, so every page switch is followed by a fresh
    // arrange.
    Skin::ArrangeWindow(root, 600, 400, &measure);
    EXPECT_EQ(Find(d, L"backBtn").rect, (Rect{10, 11, 74, 41}));
    EXPECT_EQ(Find(d, L"installDirEdit").rect, (Rect{129, 179, 469, 215}));
    EXPECT_EQ(Find(d, L"chDirBtn").rect, (Rect{479, 179, 560, 215}));
    EXPECT_EQ(Find(d, L"createDSCb").rect, (Rect{125, 235, 263, 253}));
    EXPECT_EQ(Find(d, L"createQSCb").rect, (Rect{283, 235, 421, 253}));
    EXPECT_EQ(Find(d, L"customeInstallBtn").rect, (Rect{200, 302, 400, 348}));
    // The quick-install page is now hidden, so its button gets an empty rect.
    EXPECT_EQ(Find(d, L"defaultInstallBtn").rect, (Rect{}));

    ASSERT_EQ(Skin::SelectTabPage(tabs, 2), Skin::PageSelection::Changed);
    Skin::ArrangeWindow(root, 600, 400, &measure);
    EXPECT_EQ(Find(d, L"progressAnLb").rect, (Rect{220, 78, 380, 238}));
    EXPECT_EQ(Find(d, L"progressLb").rect, (Rect{120, 300, 480, 324}));
    EXPECT_EQ(Find(d, L"installPrg").rect, (Rect{40, 344, 560, 352}));
    // A control laid out on page 1 goes back to an empty rect once page 2 is shown; it does not
    // keep its old position.
    EXPECT_EQ(Find(d, L"installDirEdit").rect, (Rect{}));

    ASSERT_EQ(Skin::SelectTabPage(tabs, 3), Skin::PageSelection::Changed);
    Skin::ArrangeWindow(root, 600, 400, &measure);
    EXPECT_EQ(Find(d, L"openProduceBtn").rect, (Rect{200, 292, 400, 338}));
}

TEST(MessageBoxes, NoOkOrCancelButton) {
    // Both message boxes must share the same size, the same control names and the same placeholder
    // texts.
    for (const char* name : {"MessageBox1Wnd.xml", "MessageBox2Wnd.xml"}) {
        const Document d = Load(name);
        EXPECT_EQ(WindowSize(d), (Size{360, 180}));
        EXPECT_TRUE(Has(d, L"captionLbl"));
        EXPECT_TRUE(Has(d, L"textLbl"));
        EXPECT_TRUE(Has(d, L"closebtn"));
        EXPECT_FALSE(Has(d, L"okBtn"));
        EXPECT_FALSE(Has(d, L"cancelBtn"));
        EXPECT_EQ(Find(d, L"captionLbl").text, L"CAPTION");
        EXPECT_EQ(Find(d, L"textLbl").text, L"TEXT");
        EXPECT_TRUE(Find(d, L"textLbl").multiline);
    }
}

TEST(MessageBoxes, Layout) {
    const SkinTest::FakeMeasure measure;
    Document one = Load("MessageBox1Wnd.xml");
    Skin::ArrangeWindow(one.layout.root, 360, 180, &measure);
    EXPECT_EQ(Find(one, L"captionLbl").rect, (Rect{10, 0, 80, 30}));  // "CAPTION": 70 wide
    EXPECT_EQ(Find(one, L"closebtn").rect, (Rect{328, 3, 352, 27}));
    // The text label fills everything below the 30-high caption row, inset by 1 at the left and
    // right.
    EXPECT_EQ(Find(one, L"textLbl").rect, (Rect{1, 30, 359, 180}));

    Document two = Load("MessageBox2Wnd.xml");
    Skin::ArrangeWindow(two.layout.root, 360, 180, &measure);
    // In the second box, a left padding of 10 puts the caption at x = 10 (at 10 to 80, as in box
    // one).
    EXPECT_EQ(Find(two, L"captionLbl").padding, (Rect{10, 0, 0, 0}));
    EXPECT_EQ(Find(two, L"captionLbl").rect, (Rect{10, 0, 80, 30}));
    EXPECT_EQ(Find(two, L"closebtn").rect, (Rect{324, 3, 348, 27}));
    // Inset by 1 on all four sides here (31 to 179), against 30 to 180 in box one.
    EXPECT_EQ(Find(two, L"textLbl").rect, (Rect{1, 31, 359, 179}));
}

TEST(NetworkTip, SpacerWithAWidthTakesTheLeftoverHeight) {
    const SkinTest::FakeMeasure measure;
    Document d = Load("NetworkTipWnd.xml");
    EXPECT_EQ(WindowSize(d), (Size{360, 180}));
    Skin::ArrangeWindow(d.layout.root, 360, 180, &measure);
    // Fixed path to the column: child 1 of child 1 of the root; the spacer is its third child.
    const LayoutNode& column = d.layout.root.children[1].children[1];
    ASSERT_EQ(column.children.size(), 5u);
    const LayoutNode& spacer = column.children[2];
    EXPECT_EQ(spacer.fixedWidth, 30);
    EXPECT_EQ(spacer.fixedHeight, 0);
    // Its fixed width gives 1 to 31, and the leftover height is 30 (100 to 130), which puts the
    // button row at 130.
    EXPECT_EQ(spacer.rect, (Rect{1, 100, 31, 130}));
    // Buttons 32 high in a row 30 high are cut to the row.
    EXPECT_EQ(Find(d, L"cancelBtn").rect, (Rect{182, 130, 258, 160}));
    // 268 − 182 = 86: a 76-wide cancel button plus a gap of 10.
    EXPECT_EQ(Find(d, L"okBtn").rect, (Rect{268, 130, 344, 160}));
}

TEST(ExitTip, NamedControls) {
    const SkinTest::FakeMeasure measure;
    Document d = Load("exitTipWnd.xml");
    EXPECT_EQ(WindowSize(d), (Size{360, 180}));
    // The root of this document carries a name of its own, which the layout tree keeps.
    EXPECT_EQ(d.layout.root.name, L"VerticalLayoutUI1");
    EXPECT_TRUE(Has(d, L"abcc"));
    Skin::ArrangeWindow(d.layout.root, 360, 180, &measure);
    // okBtn left, cancelBtn right
    EXPECT_LT(Find(d, L"okBtn").rect.left, Find(d, L"cancelBtn").rect.left);
    EXPECT_EQ(Find(d, L"okBtn").rect.Width(), 76);
    EXPECT_EQ(Find(d, L"cancelBtn").rect.Height(), 32);
    EXPECT_EQ(Find(d, L"cancelBtn").rect.right, 339);  // 20 + 1 from the right edge
}

TEST(InstalledPathTip, RootFillsTheWiderWindow) {
    const SkinTest::FakeMeasure measure;
    Document d = Load("InstalledPathTipWnd.xml");
    EXPECT_EQ(WindowSize(d), (Size{400, 180}));
    // The root's fixed width of 360 is narrower than the 400-wide window, yet the root fills the
    // window.
    EXPECT_EQ(d.layout.root.fixedWidth, 360);
    Skin::ArrangeWindow(d.layout.root, 400, 180, &measure);
    EXPECT_EQ(d.layout.root.rect, (Rect{0, 0, 400, 180}));
    // 12 from the right edge of the 400-wide window.
    EXPECT_EQ(Find(d, L"closebtn").rect.right, 388);
    // cancelBtn left, okBtn right
    EXPECT_LT(Find(d, L"cancelBtn").rect.left, Find(d, L"okBtn").rect.left);
    EXPECT_EQ(Find(d, L"okBtn").rect.Width(), 110);
}

TEST(LanguageSkin, MainWindowWithALanguageBoxOnTheQuickInstallPage) {
    // The same file name read from the language skin folder, whose files are laid over skin/data.
    Document d = Load("mainWnd.xml", LanguageSkinDir());
    ASSERT_TRUE(d.markup.ok);
    ASSERT_TRUE(d.layout.hasRoot);
    std::vector<const MarkupElement*> all;
    Walk(d.markup.root, all);
    const MarkupElement* combo = nullptr;
    // The same element rule as EveryDocument, applied here because this document adds a Combo and
    // its items.
    for (const MarkupElement* e : all) {
        EXPECT_TRUE(Skin::FindControlClass(e->name) != nullptr || e->name == L"Window" ||
                    e->name == L"Font")
            << std::string(e->name.begin(), e->name.end());
        const std::wstring* name = e->FindAttribute(L"name");
        // There is no break, so if the name were used twice the last match would win.
        if (name && *name == L"languageCombo") combo = e;
    }
    // The combo's items, in the order of the language indexes.
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->name, L"Combo");
    const std::wstring items[] = {
        L"English", L"\u7B80\u4F53\u4E2D\u6587", L"\u7E41\u9AD4\u4E2D\u6587",
        L"Bahasa Indonesia", L"T\u00FCrk\u00E7e", L"Deutsch", L"Fran\u00E7ais",
        L"Espa\u00F1ol", L"Portugu\u00EAs", L"\u65E5\u672C\u8A9E", L"\uD55C\uAD6D\uC5B4",
        L"Polski", L"Nederlands", L"Italiano", L"\u0420\u0443\u0441\u0441\u043A\u0438\u0439"};
    // Fifteen items, each a ListLabelElement whose text must match items[] at the same index.
    ASSERT_EQ(combo->children.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_EQ(combo->children[i].name, L"ListLabelElement") << i;
        const std::wstring* text = combo->children[i].FindAttribute(L"text");
        ASSERT_NE(text, nullptr) << i;
        EXPECT_EQ(*text, items[i]) << i;
    }
    // These texts are placeholders in the language skin and are compared literally.
    EXPECT_EQ(Find(d, L"lbLanguage").text, L"%{1}");
    EXPECT_EQ(Find(d, L"defaultInstallBtn").text, L"%{2}");
    // The combo's item elements are not turned into layout nodes.
    EXPECT_TRUE(Find(d, L"languageCombo").children.empty());  // items are not laid out
    EXPECT_EQ(Find(d, L"languageCombo").sizeRule, Skin::SizeRule::Button);

    // Every control of the main window is still there.
    const Document original = Load("mainWnd.xml");
    std::vector<const MarkupElement*> before;
    Walk(original.markup.root, before);
    for (const MarkupElement* e : before) {
        const std::wstring* name = e->FindAttribute(L"name");
        // Font elements are skipped: only named controls must survive in the language skin.
        if (name && e->name != L"Font") {
            EXPECT_TRUE(Has(d, *name)) << std::string(name->begin(), name->end());
        }
    }

    // The row sits between the install button and the tip, the page below keeps its place.
    const SkinTest::FakeMeasure measure;
    Skin::ArrangeWindow(d.layout.root, 600, 400, &measure);
    // The same rect as in the plain skin, so the new row does not push the install button.
    EXPECT_EQ(Find(d, L"defaultInstallBtn").rect, (Rect{200, 215, 400, 261}));
    // 24 high (273 to 297) and 12 below the button's bottom at 261, across the page width inset by
    // 1.
    EXPECT_EQ(Find(d, L"languageRow").rect, (Rect{1, 273, 599, 297}));
    // Label 90 wide and combo 160 wide, side by side: 250 centred in 598 gives (598 − 250) / 2 + 1
    // = 175, so the pair spans 175 to 425.
    EXPECT_EQ(Find(d, L"lbLanguage").rect, (Rect{175, 273, 265, 297}));
    EXPECT_EQ(Find(d, L"languageCombo").rect, (Rect{265, 273, 425, 297}));
    // The bottom link keeps the place it has in the plain skin.
    EXPECT_EQ(Find(d, L"customeBtn").rect, (Rect{489, 361, 589, 379}));
}

}  // namespace
