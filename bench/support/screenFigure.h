#pragma once

// What the whole-program figures read back from the X server's screen: a rectangle's pixels, a
// rectangle left to settle.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace screenFigure {

struct Rect {
    int x, y, w, h;
};

// The rectangle of the root window as its bytes; empty when it cannot be read.
inline std::string pixelsOf(Display* display, const Rect& r) {
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), r.x, r.y, static_cast<unsigned>(r.w),
                  static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::string bytes(image->data, static_cast<std::size_t>(image->bytes_per_line) *
                                       static_cast<std::size_t>(r.h));
    XDestroyImage(image);
    return bytes;
}

// Waits until the rectangle has shown the same pixels for 50 ms, and gives them.
inline std::string settled(Display* display, const Rect& r) {
    std::string last = pixelsOf(display, r);
    auto since = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - since < std::chrono::milliseconds(50)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::string now = pixelsOf(display, r);
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        }
    }
    return last;
}

} // namespace screenFigure
