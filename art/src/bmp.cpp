/*
 * Builds uncompressed Windows bitmaps in memory, byte by byte. Both writers work out the padded
 * row length, take the two headers from one shared helper and then append the pixel rows, last row
 * first; the 4-bit one puts its colour table in between. The headers state offsets and sizes
 * before that data exists, so a writer has to append exactly the table entries and row bytes it
 * announced.
 */
#include "art/src/bmp.h"

#include <QColor>
#include <QtEndian>
#include <stdexcept>

namespace art {

namespace {

void put16(QByteArray& out, quint16 v) {
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 2);
}

void put32(QByteArray& out, quint32 v) {
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&le), 4);
}

// For a 16 x 15 image at 4 bits with 16 colours and 8-byte rows, the table takes 64 bytes, the
// pixels start at 118 and take 120, and the file size is 238.
QByteArray headers(const QImage& image, int bitsPerPixel, int colours, int rowBytes) {
    const quint32 tableBytes = static_cast<quint32>(colours) * 4;
    const quint32 pixelOffset = 14 + 40 + tableBytes;
    const quint32 pixelBytes = static_cast<quint32>(rowBytes * image.height());
    QByteArray out;
    out.append("BM", 2);
    put32(out, pixelOffset + pixelBytes); // file size
    put32(out, 0);                        // reserved
    put32(out, pixelOffset);
    put32(out, 40); // BITMAPINFOHEADER
    put32(out, static_cast<quint32>(image.width()));
    put32(out, static_cast<quint32>(image.height())); // positive: rows bottom-up
    put16(out, 1);                                    // planes
    put16(out, static_cast<quint16>(bitsPerPixel));
    put32(out, 0); // BI_RGB, uncompressed
    put32(out, pixelBytes);
    put32(out, 3780); // 96 dpi
    put32(out, 3780);
    put32(out, static_cast<quint32>(colours)); // colours used
    put32(out, 0);                             // all colours important
    return out;
}

// Rounds a row up to whole 32-bit units: 64 bits give 8 bytes, 68 bits give 12.
int paddedRow(int bits) {
    return ((bits + 31) / 32) * 4;
}

} // namespace

QByteArray bitmap4(const QImage& image) {
    if (image.format() != QImage::Format_Indexed8 || image.colorCount() > 16) {
        throw std::invalid_argument("a 4-bit bitmap needs an indexed image of at most 16 colours");
    }
    const int rowBytes = paddedRow(image.width() * 4);
    QByteArray out = headers(image, 4, 16, rowBytes);
    // The headers announce 16 entries, so a shorter colour table is filled up with black.
    for (int i = 0; i < 16; ++i) {
        const QRgb c = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
        out.append(static_cast<char>(qBlue(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qRed(c)));
        out.append('\0');
    }
    for (int y = image.height() - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const int index = image.pixelIndex(x, y) & 0x0F;
            // The left pixel of each pair is the high nibble.
            row[x / 2] = static_cast<char>(row[x / 2] | (x % 2 ? index : index << 4));
        }
        out.append(row);
    }
    return out;
}

QByteArray bitmap24(const QImage& image) {
    const int rowBytes = paddedRow(image.width() * 24);
    QByteArray out = headers(image, 24, 0, rowBytes);
    for (int y = image.height() - 1; y >= 0; --y) {
        // Starting from zeros leaves the padding bytes defined.
        QByteArray row(rowBytes, '\0');
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            row[3 * x] = static_cast<char>(qBlue(c));
            row[3 * x + 1] = static_cast<char>(qGreen(c));
            row[3 * x + 2] = static_cast<char>(qRed(c));
        }
        out.append(row);
    }
    return out;
}

} // namespace art
