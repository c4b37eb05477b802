#include "runtime/forms/private.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <atomic>

namespace forms {

namespace {

std::uint32_t nextHandle() {
    static std::atomic<std::uint32_t> next{0x20000};
    return next.fetch_add(4);
}

Picture withImage(QImage image, std::string source) {
    auto d = std::make_shared<PictureData>();
    d->image = image.convertToFormat(QImage::Format_ARGB32);
    d->image.setDevicePixelRatio(1);
    d->handle = nextHandle();
    d->source = std::move(source);
    return Picture(std::move(d));
}

Picture read(QIODevice& device, std::string source, std::string* error) {
    QImageReader reader(&device);
    QImage image = reader.read(); // a GIF gives its first frame
    if (image.isNull()) {
        if (error)
            *error = source + ": " + reader.errorString().toStdString();
        return Picture();
    }
    return withImage(std::move(image), std::move(source));
}

} // namespace

Picture Picture::withoutImage() {
    return Picture(std::make_shared<PictureData>());
}

// Pictures need no application object (nor a display): tools and hosts without windows read them.
Picture Picture::load(std::string_view source, std::string* error) {
    QFile file(toQString(source));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = std::string(source) + ": " + file.errorString().toStdString();
        return Picture();
    }
    return read(file, std::string(source), error);
}

Picture Picture::fromData(std::span<const std::uint8_t> bytes, std::string* error) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, {}, error);
}

Picture Picture::fromPixels(int w, int h, const std::vector<ColorWord>& pixels) {
    if (w <= 0 || h <= 0 || pixels.size() < std::size_t(w) * std::size_t(h))
        return withoutImage();
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, toQColor(pixels[std::size_t(y) * w + x]));
    return withImage(std::move(image), {});
}

bool Picture::hasImage() const {
    return data_ && !data_->image.isNull();
}
std::uint32_t Picture::handle() const {
    return hasImage() ? data_->handle : 0;
}
int Picture::pixelWidth() const {
    return hasImage() ? data_->image.width() : 0;
}
int Picture::pixelHeight() const {
    return hasImage() ? data_->image.height() : 0;
}
float Picture::width() const {
    return pixelsToTwips(pixelWidth());
}
float Picture::height() const {
    return pixelsToTwips(pixelHeight());
}

ColorWord Picture::pixel(int x, int y) const {
    if (!hasImage() || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight())
        return 0;
    QRgb c = data_->image.pixel(x, y);
    return ColorWord(qRed(c)) | ColorWord(qGreen(c)) << 8 | ColorWord(qBlue(c)) << 16;
}

std::vector<std::uint8_t> Picture::pngData() const {
    if (!hasImage())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    data_->image.save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

const std::string& Picture::source() const {
    static const std::string none;
    return data_ ? data_->source : none;
}

} // namespace forms
