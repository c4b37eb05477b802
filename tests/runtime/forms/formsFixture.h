#pragma once

#include "tests/support/noWindowLeft.h"

#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"

#include <gtest/gtest.h>

#include <string>

// Every test leaves no window behind: what it loaded is unloaded and deleted, and the end of the
// process is intercepted, so a window's code may end it.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms::interceptEnd([this] { ++ends; });
    }
    void TearDown() override { leaveNoWindowBehind(); }
    int ends = 0;
};

// Fills, pictures drawn unscaled and one-pixel lines (drawn without antialiasing) are exact, and
// the tests compare their pixels exactly. A glyph's edges are not: the font's rasteriser and the
// raster engine's blending (whose code path Qt picks by the processor) decide them, and another
// machine may put a faint edge pixel a step off. Tests of text look for ink: a pixel more than a
// few steps off the background in some channel.
inline bool inked(forms::ColorWord pixel, forms::ColorWord background, int steps = 8) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = static_cast<int>(pixel >> shift & 0xFF);
        const int b = static_cast<int>(background >> shift & 0xFF);
        if (a - b > steps || b - a > steps)
            return true;
    }
    return false;
}

inline std::string fixture(const std::string& file) {
    return std::string(FIXTURES) + "/" + file;
}

// A window of its own controls, built by code.
class BareForm : public forms::Form {
public:
    BareForm() { move(0, 0, 4500, 3000); }
};
