// The committed pictures against their list and against the sizes the windows and the controls
// are laid out for. Files are decoded here with libpng and a bitmap header reader, independently of
// the program that drew them.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path artDir = QUELMORA_ART_DIR;

struct Size {
    int width;
    int height;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << s.width << " x " << s.height;
}

bool isIcon(const std::string& file) {
    return file.starts_with("icon/");
}

// "frmGame/imgSkinB.png" -> "frmGame/imgSkinB@2x.png".
std::string twinOf(const std::string& file) {
    const std::size_t dot = file.rfind('.');
    return file.substr(0, dot) + "@2x" + file.substr(dot);
}

// What each picture must measure. Where the windows give twips, the size is written as twips / 15.
// Every picture a window or a control shows has its twin for screens scaled by 2 at exactly twice
// its size; the icons are a set of sizes of their own, and the toolbox bitmaps are type-library
// data in the one size form designers take.
const std::map<std::string, Size>& expectedSizes() {
    static const std::map<std::string, Size> sizes = [] {
        std::map<std::string, Size> m;
        auto faces = [&m](const std::string& stem, Size size) {
            for (const char* face : {"Flat", "Up", "Down"}) {
                m[stem + face + ".png"] = size;
            }
        };
        // The game window: skins of the window's size per level, title and menu buttons.
        m["frmGame/imgSkinB.png"] = {10230 / 15, 7950 / 15};
        m["frmGame/imgSkinM.png"] = {10365 / 15, 7935 / 15};
        m["frmGame/imgSkinS.png"] = {10800 / 15, 7950 / 15};
        faces("frmGame/butMin", {240 / 15, 240 / 15});
        faces("frmGame/butExt", {240 / 15, 240 / 15});
        faces("frmGame/butMenu", {1200 / 15, 465 / 15});
        for (int s : {16, 24, 32, 48, 64, 128, 256}) {
            m["icon/quelmora" + std::to_string(s) + ".png"] = {s, s};
        }
        // The loader splash, 4500 x 3000 twips.
        m["frmLoad/imgLoad.png"] = {300, 200};
        // The menu window and its buttons.
        m["frmMenu/imgSet.png"] = {6000 / 15, 7500 / 15};
        faces("frmMenu/butSave", {90, 20});
        faces("frmMenu/butLoad", {90, 20});
        faces("frmMenu/butSet", {90, 20});
        faces("frmMenu/butExit", {70, 20});
        // The game-over window and its buttons.
        m["frmQuest/imgSet.png"] = {4500 / 15, 1500 / 15};
        faces("frmQuest/butRetr", {110, 20});
        faces("frmQuest/butExit", {110, 20});
        // The settings window: background, caption strip, the scroll bars' parts, buttons.
        m["frmSet/imgSet.png"] = {5250 / 15, 3000 / 15};
        m["frmSet/picCaption.png"] = {203, 20};
        m["frmSet/scrTrack.png"] = {3000 / 15, 210 / 15};
        m["frmSet/scrLeft.png"] = {60 / 15, 210 / 15};
        m["frmSet/scrRight.png"] = {60 / 15, 210 / 15};
        m["frmSet/scrThumb.png"] = {300 / 15, 120 / 15};
        faces("frmSet/butGame", {1500 / 15, 375 / 15});
        faces("frmSet/butExit", {1500 / 15, 375 / 15});
        // Built into the scroll-bar library.
        m["gsbScrollBar/left.png"] = {240 / 15, 315 / 15};
        m["gsbScrollBar/right.png"] = {240 / 15, 315 / 15};
        m["gsbScrollBar/thumb.png"] = {315 / 15, 315 / 15};
        m["gsbScrollBar/toolbox.bmp"] = {16, 15};
        // Built into the flat-button library.
        m["FButton/flat.png"] = {1500 / 15, 375 / 15};
        m["FButton/up.png"] = {1500 / 15, 375 / 15};
        m["FButton/down.png"] = {1500 / 15, 375 / 15};
        m["FButton/toolbox.bmp"] = {16, 15};
        for (const auto& [file, size] : std::map(m)) {
            if (!isIcon(file) && file.ends_with(".png")) {
                m[twinOf(file)] = {2 * size.width, 2 * size.height};
            }
        }
        return m;
    }();
    return sizes;
}

nlohmann::json readList() {
    std::ifstream in(artDir / "pictures.json");
    EXPECT_TRUE(in) << "no art/pictures.json";
    return nlohmann::json::parse(in);
}

struct Rgba {
    Size size{0, 0};
    std::vector<std::uint8_t> pixels; // 4 bytes a pixel
};

Rgba decodePng(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Rgba out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << path << ": " << image.message;
        out.pixels.clear();
        return out;
    }
    out.size = {static_cast<int>(image.width), static_cast<int>(image.height)};
    return out;
}

std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct BitmapHeader {
    Size size{0, 0};
    int bitsPerPixel = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t fileSize = 0;
    std::uint32_t pixelOffset = 0;
    std::uint32_t compression = 0;
};

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

BitmapHeader readBitmap(const std::vector<std::uint8_t>& b) {
    BitmapHeader h;
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le32(b, 14) != 40) {
        ADD_FAILURE() << "not a Windows bitmap with an info header";
        return h;
    }
    h.fileSize = le32(b, 2);
    h.pixelOffset = le32(b, 10);
    h.size = {static_cast<int>(le32(b, 18)), static_cast<int>(le32(b, 22))};
    h.bitsPerPixel = b[28] | b[29] << 8;
    h.compression = le32(b, 30);
    h.colorsUsed = le32(b, 46);
    return h;
}

Size measure(const fs::path& path) {
    if (path.extension() == ".bmp") {
        return readBitmap(readBytes(path)).size;
    }
    return decodePng(path).size;
}

// Mean absolute difference of two same-sized pictures, over all colour channels (0 to 255).
double meanDifference(const Rgba& a, const Rgba& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (i % 4 != 3) {
            sum += std::abs(static_cast<int>(a.pixels[i]) - static_cast<int>(b.pixels[i]));
        }
    }
    return sum / (static_cast<double>(a.pixels.size()) * 3 / 4);
}

} // namespace

TEST(Pictures, EveryListedFileHasItsListedSizeAndTheSizeItIsLaidOutFor) {
    const nlohmann::json list = readList();
    ASSERT_TRUE(list.contains("pictures"));
    for (const auto& entry : list["pictures"]) {
        const std::string file = entry.at("file");
        SCOPED_TRACE(file);
        const Size listed{entry.at("width").get<int>(), entry.at("height").get<int>()};
        ASSERT_TRUE(fs::exists(artDir / "pictures" / file));
        EXPECT_EQ(measure(artDir / "pictures" / file), listed);
        const auto expected = expectedSizes().find(file);
        ASSERT_NE(expected, expectedSizes().end()) << "a picture nothing is laid out for";
        EXPECT_EQ(listed, expected->second);
        EXPECT_EQ(entry.at("scale").get<int>(), file.find("@2x.") != std::string::npos ? 2 : 1);
    }
}

TEST(Pictures, EveryPictureTheWindowsAndControlsNeedIsListedOnce) {
    const nlohmann::json list = readList();
    std::multiset<std::string> listed;
    for (const auto& entry : list["pictures"]) {
        listed.insert(entry.at("file").get<std::string>());
    }
    for (const auto& [file, size] : expectedSizes()) {
        EXPECT_EQ(listed.count(file), 1u) << file;
    }
}

TEST(Pictures, TheFolderHoldsNothingUnlisted) {
    const nlohmann::json list = readList();
    std::set<std::string> listed;
    for (const auto& entry : list["pictures"]) {
        listed.insert(entry.at("file").get<std::string>());
    }
    for (const auto& item : fs::recursive_directory_iterator(artDir / "pictures")) {
        if (item.is_regular_file()) {
            const std::string file =
                fs::relative(item.path(), artDir / "pictures").generic_string();
            EXPECT_TRUE(listed.count(file)) << file << " is in art/pictures but not listed";
        }
    }
}

TEST(Pictures, ResourcePathsAndTargetsFollowTheFolders) {
    const nlohmann::json list = readList();
    for (const auto& entry : list["pictures"]) {
        const std::string file = entry.at("file");
        SCOPED_TRACE(file);
        EXPECT_EQ(entry.at("resource").get<std::string>(), ":/art/" + file);
        EXPECT_FALSE(entry.at("purpose").get<std::string>().empty());
        const std::string folder = file.substr(0, file.find('/'));
        const std::string target = folder == "gsbScrollBar" ? "pelorin"
                                   : folder == "FButton"    ? "tavisk"
                                                            : "quelmora";
        EXPECT_EQ(entry.at("target").get<std::string>(), target);
    }
}

// The three faces of a button must be told apart at a glance: the up and down faces each differ
// clearly from the flat one and from each other.
TEST(Pictures, EveryButtonHasThreeFacesOfOneSizeThatClearlyDiffer) {
    std::map<std::string, std::array<std::string, 3>> buttons;
    for (const auto& [file, size] : expectedSizes()) {
        static const std::array<std::string, 3> windowFaces = {"Flat.png", "Up.png", "Down.png"};
        for (std::size_t i = 0; i < 3; ++i) {
            const std::string& suffix = windowFaces[i];
            if (file.size() > suffix.size() && file.ends_with(suffix)) {
                buttons[file.substr(0, file.size() - suffix.size())][i] = file;
            }
        }
    }
    buttons["FButton/"] = {"FButton/flat.png", "FButton/up.png", "FButton/down.png"};
    ASSERT_EQ(buttons.size(), 12u);
    for (const auto& [stem, files] : buttons) {
        SCOPED_TRACE(stem);
        std::array<Rgba, 3> face;
        for (std::size_t i = 0; i < 3; ++i) {
            ASSERT_FALSE(files[i].empty());
            face[i] = decodePng(artDir / "pictures" / files[i]);
            ASSERT_FALSE(face[i].pixels.empty());
        }
        ASSERT_EQ(face[1].size, face[0].size);
        ASSERT_EQ(face[2].size, face[0].size);
        // The built-in grey faces are plainer than the windows' skinned ones.
        const double clearly = stem == "FButton/" ? 8.0 : 14.0;
        EXPECT_GT(meanDifference(face[0], face[1]), clearly) << "flat and up";
        EXPECT_GT(meanDifference(face[0], face[2]), clearly) << "flat and down";
        EXPECT_GT(meanDifference(face[1], face[2]), clearly) << "up and down";
    }
}

TEST(Pictures, ToolboxBitmapsHaveTheirColourDepths) {
    struct Case {
        const char* file;
        int bitsPerPixel;
        std::uint32_t tableEntries;
    };
    for (const Case& c :
         {Case{"gsbScrollBar/toolbox.bmp", 4, 16}, Case{"FButton/toolbox.bmp", 24, 0}}) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> bytes = readBytes(artDir / "pictures" / c.file);
        const BitmapHeader h = readBitmap(bytes);
        EXPECT_EQ(h.size, (Size{16, 15}));
        EXPECT_EQ(h.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(h.compression, 0u);
        EXPECT_EQ(h.colorsUsed, c.tableEntries);
        EXPECT_EQ(h.pixelOffset, 14u + 40u + 4u * c.tableEntries);
        // Rows are padded to whole 4-byte words.
        const std::uint32_t row =
            ((16u * static_cast<std::uint32_t>(c.bitsPerPixel) + 31u) / 32u) * 4u;
        EXPECT_EQ(h.fileSize, h.pixelOffset + row * 15u);
        EXPECT_EQ(bytes.size(), h.fileSize);
    }
}

TEST(Pictures, IconsAreTransparentOutsideTheirRoundedSquare) {
    for (int s : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(s);
        const Rgba icon =
            decodePng(artDir / "pictures" / ("icon/quelmora" + std::to_string(s) + ".png"));
        ASSERT_EQ(icon.size, (Size{s, s}));
        EXPECT_EQ(icon.pixels[3], 0) << "top-left corner";
        const std::size_t centre = (static_cast<std::size_t>(s / 2) * s + s / 2) * 4;
        EXPECT_EQ(icon.pixels[centre + 3], 255) << "centre";
    }
}

// A twin is its picture drawn again at twice the resolution, not another picture: each 2 x 2 block
// of it, averaged, comes out as the picture's own pixel, but for text and antialiased edges, which
// are rendered anew at that size (a button's label differs by 5 at most on average). The twin of
// another face differs by 20 or more, that of another button of the same size by its text, 12 or
// more.
TEST(Pictures, EveryTwinIsItsPictureAtTwiceTheResolution) {
    int twins = 0;
    for (const auto& [file, size] : expectedSizes()) {
        if (file.find("@2x.") != std::string::npos || isIcon(file) || !file.ends_with(".png")) {
            continue;
        }
        SCOPED_TRACE(file);
        const Rgba own = decodePng(artDir / "pictures" / file);
        const Rgba twin = decodePng(artDir / "pictures" / twinOf(file));
        ASSERT_EQ(twin.size, (Size{2 * own.size.width, 2 * own.size.height}));
        Rgba averaged{own.size, std::vector<std::uint8_t>(own.pixels.size())};
        const auto width = static_cast<std::size_t>(twin.size.width);
        for (std::size_t y = 0; y < static_cast<std::size_t>(own.size.height); ++y) {
            for (std::size_t x = 0; x < static_cast<std::size_t>(own.size.width); ++x) {
                for (std::size_t c = 0; c < 4; ++c) {
                    int sum = 0;
                    for (std::size_t dy = 0; dy < 2; ++dy) {
                        for (std::size_t dx = 0; dx < 2; ++dx) {
                            sum += twin.pixels[((2 * y + dy) * width + 2 * x + dx) * 4 + c];
                        }
                    }
                    averaged.pixels[(y * static_cast<std::size_t>(own.size.width) + x) * 4 + c] =
                        static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        EXPECT_LT(meanDifference(averaged, own), 8.0);
        ++twins;
    }
    EXPECT_EQ(twins, 51);
}
