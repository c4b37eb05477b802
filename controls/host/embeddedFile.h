#pragma once

// Files embedded into the program or into a loaded control library (the pictures of art/ that
// quelmora_embed_pictures adds, under ":/art/..."), read as bytes: a library's toolbox bitmap, or
// any other data it carries with it.

#include <cstdint>
#include <string_view>
#include <vector>

// The bytes of the embedded file at `resourcePath` (":/art/gsbScrollBar/toolbox.bmp"); empty when
// there is none, or the path does not name an embedded file.
std::vector<std::uint8_t> embeddedFileBytes(std::string_view resourcePath);
