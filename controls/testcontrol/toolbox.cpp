/*
 * Builds a small BMP file in memory: put16 and put32 append the header fields low byte first, and
 * the pixels follow directly.
 */
#include "controls/testcontrol/toolbox.h"

namespace {
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
} // namespace

std::vector<std::uint8_t> testToolboxBitmap() {
    // 16 x 15 pixels, 24-bit, bottom-up rows of 48 bytes: a grey square with a dark frame.
    constexpr int width = 16, height = 15, rowBytes = width * 3;
    std::vector<std::uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // The file size is 54 header bytes plus 48 * 15 = 720 pixel bytes, 774 in all.
    put32(b, 54 + rowBytes * height);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, width);
    put32(b, height);
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, rowBytes * height);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    // A row of 48 bytes is already a multiple of four, so BMP needs no padding.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool frame = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            std::uint8_t c = frame ? 0x40 : 0xC0;
            b.insert(b.end(), {c, c, c});
        }
    return b;
}
