/*
 * Decodes PNG and bitmap files into one common form, rows top to bottom with four bytes a pixel,
 * and measures how far two such pictures are apart. The file extension picks the decoder, and a
 * decoder that fails hands back an empty picture with the reason. The comparison only gathers
 * numbers; a separate step holds them against the tolerance, and another puts them into words.
 */
#include "tests/art/pictureDiff.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace picdiff {

namespace {

// Reads a little-endian number by starting at its last, highest byte: 36 00 00 00 (hex) gives 54.
// There is no bounds check, so the caller must know that all the bytes exist.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

// Callers may pass null when they don't want the reason; the empty picture alone marks the
// failure.
Rgba fail(std::string* error, std::string why) {
    if (error) {
        *error = std::move(why);
    }
    return {};
}

Rgba decodePng(const std::filesystem::path& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return fail(error, image.message);
    }
    // Set between the two libpng calls: the size macro below depends on it, and the finishing call
    // converts whatever the file holds to this layout.
    image.format = PNG_FORMAT_RGBA;
    Rgba out;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        return fail(error, image.message);
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

// BITMAPINFOHEADER (or a later, longer one) with uncompressed rows, bottom-up or top-down.
Rgba decodeBitmap(const std::filesystem::path& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>()};
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so every header read
    // below stays inside the buffer. A file that cannot be opened gives no bytes and ends here
    // too.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        return fail(error, "not a Windows bitmap");
    }
    const std::uint32_t pixelOffset = le(b, 10, 4);
    const std::uint32_t infoSize = le(b, 14, 4);
    const auto width = static_cast<std::int32_t>(le(b, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(le(b, 22, 4));
    const int bits = static_cast<int>(le(b, 28, 2));
    const std::uint32_t compression = le(b, 30, 4);
    std::uint32_t colours = le(b, 46, 4);
    if (infoSize < 40 || compression != 0 || width <= 0 || width > 65536 || rawHeight == 0 ||
        std::abs(rawHeight) > 65536 || (bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return fail(error, "a bitmap this comparison does not read (only uncompressed 4, 8, 24 "
                           "and 32 bits)");
    }
    const bool bottomUp = rawHeight > 0;
    const int height = std::abs(rawHeight);
    // A count of zero stands for the full table: 16 colours at 4 bits, 256 at 8.
    if (bits <= 8 && colours == 0) {
        colours = 1u << bits;
    }
    const std::size_t table = 14 + infoSize;
    // Rows are padded to whole 4-byte words: 3 pixels of 24 bits are 72 bits, which take 3 words
    // or 12 bytes.
    const std::size_t row = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (colours > 256 || table + 4 * static_cast<std::size_t>(colours) > b.size() ||
        pixelOffset + row * static_cast<std::size_t>(height) > b.size()) {
        return fail(error, "a bitmap shorter than its header says");
    }
    Rgba out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        // A bottom-up file stores the lowest row first, so y = 0 reads its last row.
        const std::size_t start =
            pixelOffset + row * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = out.at(x, y);
            std::size_t colourAt = 0;
            if (bits == 4 || bits == 8) {
                const std::uint8_t byte = b[start + static_cast<std::size_t>(x) * bits / 8];
                // At 4 bits a byte holds two pixels, the left one in the high half: x = 5 reads
                // the low half of byte 2.
                const unsigned index = bits == 8 ? byte : (x % 2 ? byte & 0x0Fu : byte >> 4);
                if (index >= colours) {
                    return fail(error, "a bitmap pixel outside its colour table");
                }
                colourAt = table + 4 * index;
            } else {
                colourAt = start + static_cast<std::size_t>(x) * static_cast<std::size_t>(bits / 8);
            }
            // Table entries and direct pixels both store blue, green, red, so one swap into
            // red-first order serves both.
            p[0] = b[colourAt + 2];
            p[1] = b[colourAt + 1];
            p[2] = b[colourAt];
            p[3] = 255; // BI_RGB has no alpha
        }
    }
    return out;
}

// Scales a colour by its alpha, rounded to the nearest step. At alpha 10 both 255 and 254 give 10,
// so that difference vanishes.
int premultiplied(int channel, int alpha) {
    return (channel * alpha + 127) / 255;
}

} // namespace

bool isPicture(const std::filesystem::path& path) {
    return path.extension() == ".png" || path.extension() == ".bmp";
}

Rgba decode(const std::filesystem::path& path, std::string* error) {
    if (path.extension() == ".bmp") {
        return decodeBitmap(path, error);
    }
    return decodePng(path, error);
}

Comparison compare(const Rgba& drawn, const Rgba& committed) {
    Comparison c;
    c.drawnWidth = drawn.width;
    c.drawnHeight = drawn.height;
    c.committedWidth = committed.width;
    c.committedHeight = committed.height;
    c.pixels = static_cast<long>(committed.width) * committed.height;
    // Without equal sizes the pixel indexes would not match, so the counts stay 0 and callers must
    // ask sameSize() first.
    if (!c.sameSize()) {
        return c;
    }
    for (std::size_t i = 0; i + 3 < committed.pixels.size(); i += 4) {
        const std::uint8_t* a = &drawn.pixels[i];
        const std::uint8_t* b = &committed.pixels[i];
        // Alpha is compared as it is; the colours below are scaled by it first, each picture by
        // its own.
        int largest = std::abs(a[3] - b[3]);
        for (int k = 0; k < 3; ++k) {
            largest =
                std::max(largest, std::abs(premultiplied(a[k], a[3]) - premultiplied(b[k], b[3])));
        }
        if (largest > 0) {
            ++c.differing;
            c.largest = std::max(c.largest, largest);
        }
    }
    return c;
}

bool isStale(const Comparison& c, const Tolerance& t) {
    if (!c.sameSize()) {
        return true;
    }
    // One pixel beyond the limit is enough, however large the picture; a difference equal to the
    // limit still passes.
    if (c.largest > t.channel) {
        return true;
    }
    // Both limits must be passed. With the defaults, 1% of a 16 x 16 picture is 2.56 pixels, so
    // the 16 decides and 17 are stale; of 256 x 256 it is 655.36, so 656 are.
    return c.differing > t.fewPixels && static_cast<double>(c.differing) > t.share * c.pixels;
}

std::string describe(const Comparison& c) {
    if (!c.sameSize()) {
        return "drawn " + std::to_string(c.drawnWidth) + " x " + std::to_string(c.drawnHeight) +
               ", committed " + std::to_string(c.committedWidth) + " x " +
               std::to_string(c.committedHeight);
    }
    if (c.differing == 0) {
        return "the same pixels";
    }
    return std::to_string(c.differing) + " of " + std::to_string(c.pixels) +
           " pixels differ, by at most " + std::to_string(c.largest) +
           (c.largest == 1 ? " step" : " steps");
}

} // namespace picdiff
