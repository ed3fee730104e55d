#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "skin/LayoutFromMarkup.h"
#include "skin/Markup.h"

// The window documents of skin/data, read as they are packed, for the tests that look at the
// shipped skin.
namespace SkinTest {

// The folder of the documents: SKIN_DATA_DIR when the build defines it, otherwise found from
// this file's own path (tests/skin/ inside the repository).
inline std::string DataDir() {
#ifdef SKIN_DATA_DIR
    return SKIN_DATA_DIR "/";
#else
    std::string path = __FILE__;
    for (int up = 0; up < 3; ++up) {
        const std::size_t slash = path.find_last_of("/\\");
        path = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
    }
    return path + "/skin/data/";
#endif
}

inline std::string ReadFile(const std::string& name, const std::string& dir = DataDir()) {
    std::ifstream in(dir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const kDocuments[] = {"mainWnd.xml",      "MessageBox1Wnd.xml",
                                  "MessageBox2Wnd.xml", "NetworkTipWnd.xml",
                                  "exitTipWnd.xml",   "InstalledPathTipWnd.xml"};

struct Document {
    Skin::MarkupParseResult markup;
    Skin::LayoutTree layout;
};

inline Document Load(const std::string& name, const std::string& dir = DataDir()) {
    const std::string bytes = ReadFile(name, dir);
    EXPECT_FALSE(bytes.empty()) << "cannot read " << dir << name;
    Document d;
    d.markup = Skin::ParseMarkup(bytes.data(), bytes.size());
    EXPECT_TRUE(d.markup.ok) << name << " at " << d.markup.errorOffset;
    d.layout = Skin::BuildLayoutTree(d.markup.root);
    EXPECT_TRUE(d.layout.hasRoot) << name;
    return d;
}

}  // namespace SkinTest
