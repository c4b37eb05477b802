#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Colour words are 0x00BBGGRR: red in the low byte.
using ColorWord = std::uint32_t;

// The longest side, in pixels, of a picture the runtime reads (the game's largest is 720 x 530).
// A file or data whose header claims more is refused before it is decoded.
constexpr int maxPictureSide = 4096;

struct PictureData;

// A reference to a picture object, in the three states the controls tell apart:
//   none            Picture{}                       isNone()
//   without image   Picture::withoutImage()         !isNone() && !hasImage(), handle() == 0
//   with image      Picture::load(...), fromPixels  hasImage(), handle() != 0
// Copies refer to the same object (operator== compares objects, not pixels), as a control that puts
// one holder's picture on its face shows that very object.
class Picture {
public:
    Picture() = default;
    static Picture withoutImage();

    // A PNG or GIF (the first frame) from an embedded resource (":/...") or a file. On failure the
    // result is none and *error, when given, says why; a picture larger than maxPictureSide on a
    // side is a failure. A file beside it named "<name>@2x.<ext>" of exactly twice its size is the
    // same picture for screens scaled by 2: drawn where the device pixel ratio is 2, in place of
    // this one scaled up. Sizes, pixels and data are always those of the picture itself.
    static Picture load(std::string_view source, std::string* error = nullptr);
    // A PNG or GIF held in memory (as a property bag stores it); it has no twin.
    static Picture fromData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // An image of the given pixels, row by row from the top-left; opaque.
    static Picture fromPixels(int pixelWidth, int pixelHeight,
                              const std::vector<ColorWord>& pixels);

    bool isNone() const { return !data_; }
    bool hasImage() const;
    // The image handle: 0 for none and for an object without an image, else a number unique to the
    // image for as long as it lives.
    std::uint32_t handle() const;

    int pixelWidth() const;  // 0 without an image
    int pixelHeight() const; // 0 without an image
    float width() const;     // twips
    float height() const;    // twips

    // The colour of one pixel (0 outside the image or without one).
    ColorWord pixel(int x, int y) const;
    // The image as PNG, empty without one.
    std::vector<std::uint8_t> pngData() const;
    // Where the image came from ("" for images made in memory), for writing a reference back.
    const std::string& source() const;

    friend bool operator==(const Picture& a, const Picture& b) { return a.data_ == b.data_; }

    // For the runtime's own use.
    const std::shared_ptr<PictureData>& data() const { return data_; }
    explicit Picture(std::shared_ptr<PictureData> data) : data_(std::move(data)) {}

private:
    std::shared_ptr<PictureData> data_;
};

} // namespace forms
