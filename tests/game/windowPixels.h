#pragma once

// What the game's picture boxes should show, drawn independently of the windows: texts printed by
// the runtime at the places and in the colours the windows are meant to use, image comparison
// with the first difference named, and a control's place in a window painted at some device
// pixel ratio.

#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "runtime/forms/twips.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct TextAt {
    float x, y; // twips, the text's top-left corner
    std::string text;
    forms::ColorWord color;
};

class PrintForm : public forms::Form {
public:
    PrintForm() { move(0, 0, 12000, 3000); }
};

// A picture box of the given size and back colour, cleared, with the texts printed in the font.
inline forms::inject::PixelImage printed(float width, float height, forms::ColorWord back,
                                         const forms::Font& font,
                                         const std::vector<TextAt>& texts) {
    auto& form = forms::loadForm<PrintForm>();
    auto& box = static_cast<forms::PictureBox&>(
        form.addControl(std::make_unique<forms::PictureBox>(form, "picReference")));
    box.move(0, 0, width, height);
    box.setBackColor(back);
    box.setFont(font);
    for (const TextAt& t : texts) {
        box.setForeColor(t.color);
        box.print(t.x, t.y, t.text);
    }
    forms::inject::PixelImage image = forms::inject::retainedImage(box);
    form.unload();
    return image;
}

// Whether two images match, each channel within `tolerance`: texts are compared with a small one,
// since the last bit of a glyph's blend may differ between two drawings.
inline ::testing::AssertionResult sameImage(const forms::inject::PixelImage& shown,
                                            const forms::inject::PixelImage& expected,
                                            int tolerance = 0) {
    auto close = [tolerance](forms::ColorWord a, forms::ColorWord b) {
        for (int shift : {0, 8, 16}) {
            int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
            if (d > tolerance || d < -tolerance)
                return false;
        }
        return true;
    };
    if (shown.width != expected.width || shown.height != expected.height)
        return ::testing::AssertionFailure()
               << "size " << shown.width << "x" << shown.height << ", expected " << expected.width
               << "x" << expected.height;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (!close(shown.at(x, y), expected.at(x, y)))
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << shown.at(x, y)
                       << ", expected " << expected.at(x, y);
    return ::testing::AssertionSuccess();
}

// Texts as drawn against texts as expected.
inline ::testing::AssertionResult sameText(const forms::inject::PixelImage& shown,
                                           const forms::inject::PixelImage& expected) {
    return sameImage(shown, expected, 3);
}

// How many pixels of the image have exactly this colour.
inline int pixelsOf(const forms::inject::PixelImage& image, forms::ColorWord color) {
    int n = 0;
    for (forms::ColorWord p : image.pixels)
        n += p == color;
    return n;
}

// A control's place in device pixels, right and bottom exclusive: its logical pixels, times the
// window's device pixel ratio (a whole number).
struct DeviceRect {
    int left, top, right, bottom;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};
inline DeviceRect deviceRect(const forms::Control& c, int ratio) {
    return {ratio * forms::twipsToPixels(c.left()), ratio * forms::twipsToPixels(c.top()),
            ratio * forms::twipsToPixels(double(c.left()) + c.width()),
            ratio * forms::twipsToPixels(double(c.top()) + c.height())};
}

// The window shows `picture` unscaled over the whole of `place`, pixel for pixel.
inline ::testing::AssertionResult showsExactly(const forms::inject::PixelImage& shown,
                                               const DeviceRect& place,
                                               const forms::Picture& picture) {
    if (picture.pixelWidth() != place.right - place.left ||
        picture.pixelHeight() != place.bottom - place.top)
        return ::testing::AssertionFailure()
               << "the place is " << place.right - place.left << "x" << place.bottom - place.top
               << ", the picture " << picture.pixelWidth() << "x" << picture.pixelHeight();
    for (int y = place.top; y < place.bottom; ++y)
        for (int x = place.left; x < place.right; ++x)
            if (shown.at(x, y) != picture.pixel(x - place.left, y - place.top))
                return ::testing::AssertionFailure()
                       << "device pixel " << x << "," << y << " is " << std::hex << shown.at(x, y)
                       << ", the picture has " << picture.pixel(x - place.left, y - place.top);
    return ::testing::AssertionSuccess();
}
