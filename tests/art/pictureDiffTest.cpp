// The regeneration check's tolerance (pictureDiff.h) on deliberately changed copies of the
// committed pictures: what another processor does to antialiased edges passes, a changed colour,
// a moved line or a changed text is stale. And the check's program on such copies.

#include "tests/art/pictureDiff.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using picdiff::Rgba;

namespace {

const fs::path artDir = QUELMORA_ART_DIR;

Rgba committed(const std::string& file) {
    std::string error;
    Rgba picture = picdiff::decode(artDir / "pictures" / file, &error);
    EXPECT_FALSE(picture.pixels.empty()) << file << ": " << error;
    return picture;
}

bool stale(const Rgba& drawn, const Rgba& committed) {
    return picdiff::isStale(picdiff::compare(drawn, committed));
}

// The pixels of the antialiased outline: neither transparent nor opaque.
std::vector<std::pair<int, int>> edgePixels(const Rgba& picture) {
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const int alpha = picture.at(x, y)[3];
            if (alpha > 0 && alpha < 255) {
                edge.push_back({x, y});
            }
        }
    }
    return edge;
}

// One step up or down (whichever stays in range) in one channel of `count` pixels spread over
// `where`: what the issue saw on an AMD EPYC, 1 to 8 pixels an icon, one step in one channel.
void nudge(Rgba& picture, const std::vector<std::pair<int, int>>& where, std::size_t count,
           int channel) {
    ASSERT_GE(where.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y] = where[i * where.size() / count];
        std::uint8_t& v = picture.at(x, y)[channel];
        v = v == 255 ? 254 : static_cast<std::uint8_t>(v + 1);
    }
}

std::vector<std::pair<int, int>> everyPixel(const Rgba& picture) {
    std::vector<std::pair<int, int>> all;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            all.push_back({x, y});
        }
    }
    return all;
}

std::vector<std::pair<int, int>> opaquePixels(const Rgba& picture) {
    std::vector<std::pair<int, int>> opaque;
    for (const auto& [x, y] : everyPixel(picture)) {
        if (picture.at(x, y)[3] == 255) {
            opaque.push_back({x, y});
        }
    }
    return opaque;
}

void writePng(const Rgba& picture, const fs::path& path) {
    fs::create_directories(path.parent_path());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, picture.pixels.data(), 0, nullptr))
        << image.message;
}

} // namespace

TEST(PictureDiff, TheSamePicturesAreTheSame) {
    const Rgba icon = committed("icon/quelmora32.png");
    const picdiff::Comparison c = picdiff::compare(icon, icon);
    EXPECT_TRUE(c.sameSize());
    EXPECT_EQ(c.differing, 0);
    EXPECT_EQ(c.largest, 0);
    EXPECT_FALSE(picdiff::isStale(c));
}

// The case of the issue: each of the four icons a step apart in one channel of 1 to 8 of its
// antialiased edge pixels, in each channel alpha included.
TEST(PictureDiff, AStepInAFewAntialiasedPixelsIsNoChange) {
    for (const char* file : {"icon/quelmora128.png", "icon/quelmora16.png", "icon/quelmora256.png",
                             "icon/quelmora32.png"}) {
        for (std::size_t count : {1u, 8u}) {
            for (int channel = 0; channel < 4; ++channel) {
                SCOPED_TRACE(std::string(file) + ", " + std::to_string(count) +
                             " pixels, channel " + std::to_string(channel));
                const Rgba original = committed(file);
                Rgba drawn = original;
                nudge(drawn, edgePixels(drawn), count, channel);
                ASSERT_NE(drawn.pixels, original.pixels);
                const picdiff::Comparison c = picdiff::compare(drawn, original);
                // Under a faint alpha a step of colour may vanish altogether.
                EXPECT_LE(c.differing, static_cast<long>(count));
                EXPECT_LE(c.largest, 1);
                EXPECT_FALSE(picdiff::isStale(c)) << picdiff::describe(c);
            }
        }
    }
}

TEST(PictureDiff, ASmallPictureMayDifferInAFewPixelsOnly) {
    const Rgba original = committed("icon/quelmora16.png");
    Rgba drawn = original;
    nudge(drawn, opaquePixels(drawn), 16, 1);
    EXPECT_FALSE(stale(drawn, original));
    drawn = original;
    nudge(drawn, opaquePixels(drawn), 17, 1);
    EXPECT_TRUE(stale(drawn, original)) << "17 of 256 pixels are more than a few";
}

// A step everywhere is a changed colour too, if a faint one: more than a share of the pixels.
TEST(PictureDiff, AStepInMoreThanAShareOfThePixelsIsAChange) {
    const Rgba original = committed("icon/quelmora256.png");
    const std::size_t share = 256 * 256 / 100; // 655 pixels
    Rgba drawn = original;
    nudge(drawn, opaquePixels(drawn), share, 2);
    EXPECT_FALSE(stale(drawn, original));
    drawn = original;
    nudge(drawn, opaquePixels(drawn), share + 1, 2);
    EXPECT_TRUE(stale(drawn, original));
    // The gradient of a window's background shifted by one step in one channel.
    const Rgba skin = committed("frmSet/imgSet.png");
    drawn = skin;
    nudge(drawn, everyPixel(drawn), everyPixel(drawn).size(), 1);
    EXPECT_TRUE(stale(drawn, skin));
}

TEST(PictureDiff, AChangedColourIsAChange) {
    // The icon's red group: every pixel of the colour at the top-left cell's middle, a little
    // redder still.
    const Rgba original = committed("icon/quelmora32.png");
    Rgba drawn = original;
    const std::uint8_t* sample = drawn.at(8, 8);
    const std::vector<std::uint8_t> red(sample, sample + 4);
    long changed = 0;
    for (const auto& [x, y] : everyPixel(drawn)) {
        std::uint8_t* p = drawn.at(x, y);
        if (std::equal(red.begin(), red.end(), p)) {
            p[0] = static_cast<std::uint8_t>(p[0] > 247 ? 255 : p[0] + 8);
            p[1] = static_cast<std::uint8_t>(p[1] < 8 ? 0 : p[1] - 8);
            ++changed;
        }
    }
    ASSERT_GT(changed, 10);
    const picdiff::Comparison c = picdiff::compare(drawn, original);
    EXPECT_TRUE(picdiff::isStale(c)) << picdiff::describe(c);
    // One pixel is enough when it is far off.
    drawn = original;
    drawn.at(16, 16)[2] = static_cast<std::uint8_t>(drawn.at(16, 16)[2] ^ 0x80);
    EXPECT_TRUE(stale(drawn, original));
}

TEST(PictureDiff, AMovedLineIsAChange) {
    // The bevel lines of a button face one row lower: the pair of neighbouring rows that differ
    // most, swapped.
    const Rgba original = committed("frmMenu/butSaveUp.png");
    Rgba drawn = original;
    int row = 0;
    long most = -1;
    for (int y = 0; y + 1 < drawn.height; ++y) {
        long sum = 0;
        for (int x = 0; x < drawn.width; ++x) {
            for (int k = 0; k < 3; ++k) {
                sum += std::abs(drawn.at(x, y)[k] - drawn.at(x, y + 1)[k]);
            }
        }
        if (sum > most) {
            most = sum;
            row = y;
        }
    }
    for (int x = 0; x < drawn.width; ++x) {
        std::swap_ranges(drawn.at(x, row), drawn.at(x, row) + 4, drawn.at(x, row + 1));
    }
    const picdiff::Comparison c = picdiff::compare(drawn, original);
    EXPECT_TRUE(picdiff::isStale(c)) << picdiff::describe(c);
    // And one column of the icon's outline one pixel further in.
    const Rgba icon = committed("icon/quelmora64.png");
    drawn = icon;
    for (int y = 0; y < drawn.height; ++y) {
        std::swap_ranges(drawn.at(0, y), drawn.at(0, y) + 4, drawn.at(1, y));
    }
    EXPECT_TRUE(stale(drawn, icon));
}

TEST(PictureDiff, AChangedTextIsAChange) {
    // Two buttons of one window, one size and one face: "Ещё раз" and "Выход"; "Начать игру" and
    // "Выход".
    for (const auto& [a, b] : {std::pair{"frmQuest/butRetrFlat.png", "frmQuest/butExitFlat.png"},
                               std::pair{"frmSet/butGameDown.png", "frmSet/butExitDown.png"}}) {
        SCOPED_TRACE(a);
        const Rgba drawn = committed(a);
        const Rgba other = committed(b);
        ASSERT_EQ(drawn.width, other.width);
        ASSERT_EQ(drawn.height, other.height);
        const picdiff::Comparison c = picdiff::compare(drawn, other);
        EXPECT_TRUE(picdiff::isStale(c)) << picdiff::describe(c);
    }
}

TEST(PictureDiff, AnotherSizeIsAChange) {
    const picdiff::Comparison c =
        picdiff::compare(committed("icon/quelmora24.png"), committed("icon/quelmora16.png"));
    EXPECT_FALSE(c.sameSize());
    EXPECT_TRUE(picdiff::isStale(c));
    EXPECT_EQ(picdiff::describe(c), "drawn 24 x 24, committed 16 x 16");
}

// What lies under alpha 0 is seen nowhere; under a faint alpha a step of the colour is less.
TEST(PictureDiff, ChannelsCountAsTheyLookOverAnything) {
    const Rgba original = committed("icon/quelmora48.png");
    Rgba drawn = original;
    ASSERT_EQ(drawn.at(0, 0)[3], 0);
    drawn.at(0, 0)[0] = static_cast<std::uint8_t>(drawn.at(0, 0)[0] ^ 0xFF);
    EXPECT_EQ(picdiff::compare(drawn, original).differing, 0);
}

TEST(PictureDiff, BitmapsAreComparedByTheirPixelsToo) {
    for (const char* file : {"gsbScrollBar/toolbox.bmp", "FButton/toolbox.bmp"}) {
        SCOPED_TRACE(file);
        const Rgba bitmap = committed(file);
        EXPECT_EQ(bitmap.width, 16);
        EXPECT_EQ(bitmap.height, 15);
        Rgba drawn = bitmap;
        drawn.at(3, 3)[0] = static_cast<std::uint8_t>(drawn.at(3, 3)[0] ^ 0x40);
        EXPECT_TRUE(stale(drawn, bitmap));
        EXPECT_FALSE(stale(bitmap, bitmap));
    }
}

// The program the regeneration check runs, on a drawn folder with deliberately changed copies.
TEST(PictureDiff, TheCheckPassesTheNudgedIconsAndFailsAChangedOne) {
    const fs::path work = fs::path(testing::TempDir()) / "pictureDiffTest";
    fs::remove_all(work);
    const std::vector<std::string> icons = {"icon/quelmora128.png", "icon/quelmora16.png",
                                            "icon/quelmora256.png", "icon/quelmora32.png"};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        Rgba drawn = committed(icons[i]);
        nudge(drawn, edgePixels(drawn), i + 1 == icons.size() ? 8 : 2 * i + 1,
              static_cast<int>(i % 3));
        writePng(drawn, work / "nudged/pictures" / icons[i]);
    }
    auto run = [&](const std::string& folder) {
        std::string command = std::string(QUELMORA_PICTURE_DIFF) + " " + (work / folder).string() +
                              " " + artDir.string();
        for (const std::string& icon : icons) {
            command += " pictures/" + icon;
        }
        command += " > " + (work / (folder + ".out")).string();
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run("nudged"), 0);

    fs::copy(work / "nudged", work / "changed", fs::copy_options::recursive);
    Rgba drawn = committed("icon/quelmora32.png");
    for (int x = 4; x < 28; ++x) {
        drawn.at(x, 16)[1] = static_cast<std::uint8_t>(drawn.at(x, 16)[1] ^ 0x20); // a new line
    }
    writePng(drawn, work / "changed/pictures/icon/quelmora32.png");
    EXPECT_EQ(run("changed"), 1);
    fs::remove_all(work);
}
