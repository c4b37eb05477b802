#pragma once

// Windows bitmaps in the two depths the control libraries' toolbox images need. Qt writes
// bitmaps only at the depth of the image it is given and never at 4 bits, so these are written
// here: BITMAPFILEHEADER, BITMAPINFOHEADER, the colour table, rows bottom-up padded to 4 bytes.

#include <QByteArray>
#include <QImage>

namespace art {

// A 4-bit bitmap with a 16-entry colour table; `image` is Format_Indexed8 with at most 16 colours.
QByteArray bitmap4(const QImage& image);

// A 24-bit bitmap without a colour table.
QByteArray bitmap24(const QImage& image);

} // namespace art
