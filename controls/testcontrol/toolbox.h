#pragma once

#include <cstdint>
#include <vector>

// The test control's toolbox image: a BMP file of 16 x 15 pixels in 24-bit colour.
std::vector<std::uint8_t> testToolboxBitmap();
