#include "art/src/files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <png.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace art {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

void flushNothing(png_structp) {}

} // namespace

// Through libpng rather than Qt's writer, which leaves the row filters to libpng's heuristic:
// the program decodes its pictures at run time (the game window's skin when it opens), and rows
// stored unfiltered decode in about half the time of Paeth-filtered ones, while the pictures,
// mostly flat areas, compress as small or smaller at zlib's highest level. Without alpha the
// picture is stored as RGB, with it as RGBA (not premultiplied), with its pixels per metre; the
// decoded pixels are those Qt's writer would give.
QByteArray png(const QImage& image) {
    const bool alpha = image.hasAlphaChannel();
    const QImage rows =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw std::runtime_error("could not encode a PNG");
    }
    png_set_write_fn(png, &bytes, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.dotsPerMeterX() > 0 && image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(image.dotsPerMeterX()),
                     png_uint_32(image.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        throw std::runtime_error("could not write " + path.toStdString());
    }
}

void removeStale(const QString& folder, const QSet<QString>& written) {
    QDirIterator it(folder, {QStringLiteral("*.png"), QStringLiteral("*.bmp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!written.contains(QFileInfo(path).absoluteFilePath())) {
            QFile::remove(path);
        }
    }
}

int runOnFolder(const QStringList& arguments, const char* usage,
                const std::function<int(const QString& folder)>& run) {
    const QString name = QFileInfo(arguments.value(0)).fileName();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n  %s\n", qPrintable(name), usage);
        return 2;
    }
    try {
        return run(QDir(arguments[1]).absolutePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
        return 1;
    }
}

} // namespace art
