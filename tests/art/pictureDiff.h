#pragma once
// Whether a drawn picture is the committed one, by its decoded pixels rather than its bytes.
//
// quelmora-art and quelmora-previews make the same bytes on every run of one machine, but Qt's
// raster engine picks its code paths by the processor, so antialiased edges (the icon's gradient
// and rounded outline, text) come out a step apart in a few pixels on another processor of the
// same Debian release. A committed picture is stale only when
//   - its size differs, or
//   - any pixel differs by more than `channel` steps in any channel, or
//   - more pixels differ at all than `share` of its pixels (and than `fewPixels`: a handful of
//     edge pixels is never a share, not even of a 16 x 16 icon).
// Channels are compared premultiplied by alpha (as the picture looks over anything): a colour
// nobody sees under alpha 0 is no difference, and nearly transparent pixels do not magnify one.
// A changed colour, a moved line or a changed text differs by far more than two steps in the
// pixels it touches; a change of one or two steps everywhere (a shifted gradient) is more than a
// share.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace picdiff {

struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // 4 bytes a pixel, red first, not premultiplied
    std::size_t offset(int x, int y) const {
        return (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)) *
               4;
    }
    std::uint8_t* at(int x, int y) { return &pixels[offset(x, y)]; }
    const std::uint8_t* at(int x, int y) const { return &pixels[offset(x, y)]; }
};

// A PNG (libpng) or an uncompressed Windows bitmap of 4, 8, 24 or 32 bits. On failure the
// picture is empty and *error says why.
Rgba decode(const std::filesystem::path& path, std::string* error);
bool isPicture(const std::filesystem::path& path); // .png or .bmp

struct Tolerance {
    int channel = 2;     // steps (of 255) a pixel may differ by in any channel
    double share = 0.01; // of the pixels that may differ at all
    long fewPixels = 16; // ... unless no more than these differ
};

struct Comparison {
    int drawnWidth = 0, drawnHeight = 0;
    int committedWidth = 0, committedHeight = 0;
    long pixels = 0;    // of the committed picture
    long differing = 0; // pixels that differ in any channel at all
    int largest = 0;    // the largest difference of one channel, premultiplied
    bool sameSize() const { return drawnWidth == committedWidth && drawnHeight == committedHeight; }
};

Comparison compare(const Rgba& drawn, const Rgba& committed);
bool isStale(const Comparison& c, const Tolerance& t = {});
// "drawn 24 x 24, committed 16 x 16" / "3 of 256 pixels differ, by at most 1 step".
std::string describe(const Comparison& c);

} // namespace picdiff
