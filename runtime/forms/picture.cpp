#include "runtime/forms/private.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <QHash>

#include <atomic>
#include <mutex>
#include <utility>

namespace forms {

namespace {

std::uint32_t nextHandle() {
    static std::atomic<std::uint32_t> next{0x20000};
    return next.fetch_add(4);
}

// The form every image is kept in.
QImage kept(QImage image) {
    QImage out = std::move(image).convertToFormat(QImage::Format_ARGB32); // in place where it can
    out.setDevicePixelRatio(1);
    return out;
}

Picture withImage(QImage image, std::string source) {
    auto d = std::make_shared<PictureData>();
    d->image = kept(std::move(image));
    d->handle = nextHandle();
    d->source = std::move(source);
    return Picture(std::move(d));
}

// "dir/name.png" -> "dir/name@2x.png"; a name without an extension takes "@2x" at its end.
std::string twinOf(std::string_view source) {
    const std::size_t slash = source.find_last_of('/');
    const std::size_t dot = source.find_last_of('.');
    const std::size_t at =
        dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)
            ? dot
            : source.size();
    return std::string(source.substr(0, at)) + "@2x" + std::string(source.substr(at));
}

QImage refuse(const std::string& source, const std::string& why, std::string* error) {
    if (error)
        *error = source.empty() ? why : source + ": " + why;
    return QImage();
}

// The size the image's header claims, read before anything is decoded. Qt draws a GIF on its
// logical screen (bytes 6 to 9, little-endian) and takes the frame's size only when the screen is
// empty, while QImageReader::size() reports the frame's: the larger of the two is what decoding
// would allocate.
QSize claimedSize(QIODevice& device, QImageReader& reader) {
    const QByteArray head = device.peek(10);
    QSize size = reader.size();
    if (head.size() == 10 && head.startsWith("GIF8")) {
        auto le16 = [&head](int at) {
            return int(std::uint8_t(head[at])) | int(std::uint8_t(head[at + 1])) << 8;
        };
        size = size.expandedTo(QSize(le16(6), le16(8)));
    }
    return size;
}

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// Pictures decoded once and kept, by their encoded bytes: a window opened again, a second window
// of the same pictures and a skin named twice in one description take the pixels already decoded
// (decoding a PNG costs far more than reading it). Keyed by content, never by name, so a file
// rewritten under the same name, or another library's resource at the same path, is decoded
// anew. The images are shared, not copied: whoever draws on one gets a copy of its own. The
// kept pixels are bounded; past the bound pictures are decoded each time as before.
class DecodedPictures {
public:
    QImage find(const QByteArray& bytes, qreal devicePixelRatio) {
        std::lock_guard lock(mutex_);
        auto it = images_.constFind(Key{bytes, devicePixelRatio});
        return it == images_.constEnd() ? QImage() : it.value();
    }
    void keep(const QByteArray& bytes, const QImage& image) {
        std::lock_guard lock(mutex_);
        const qsizetype cost = image.sizeInBytes() + bytes.size();
        if (kept_ + cost > maxKeptBytes)
            return;
        kept_ += cost;
        images_.insert(Key{bytes, image.devicePixelRatio()}, image);
    }
    void forget(const QByteArray& bytes, qreal devicePixelRatio) {
        std::lock_guard lock(mutex_);
        auto it = images_.find(Key{bytes, devicePixelRatio});
        if (it == images_.end())
            return;
        kept_ -= it.value().sizeInBytes() + bytes.size();
        images_.erase(it);
    }

private:
    static constexpr qsizetype maxKeptBytes = 64 * 1024 * 1024;
    struct Key {
        QByteArray bytes;
        qreal devicePixelRatio;
        bool operator==(const Key& o) const {
            return devicePixelRatio == o.devicePixelRatio && bytes == o.bytes;
        }
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHash(k.bytes, seed); }
    std::mutex mutex_;
    QHash<Key, QImage> images_;
    qsizetype kept_ = 0;
};

DecodedPictures& decodedPictures() {
    static DecodedPictures* d = new DecodedPictures; // never destroyed: pictures outlive statics
    return *d;
}

// The runtime's one picture loader: every picture of a description, a property bag or a file,
// and every picture's twin at twice the size, comes through here. Qt's reader refuses one image
// above 128 MB, but it counts the image in the format it decodes to, not the ARGB32 copy kept here
// (a 24 KB grey PNG of 5000 x 5000 pixels is 25 MB decoded and 100 MB copied); a GIF of 35 bytes
// that claims a 5000 x 5000 screen is decoded in full (208 MB at the peak); and a bag or a window
// holds many pictures, each under the limit. So a picture is refused before decoding when its
// header claims more than maxPictureSide pixels on a side, and after decoding (before the copy)
// when the image came out larger all the same.
QImage decodeFresh(QIODevice& device, const std::string& source, std::string* error) {
    QImageReader reader(&device);
    const QSize claimed = claimedSize(device, reader);
    if (!claimed.isValid())
        return refuse(source,
                      reader.error() == QImageReader::UnknownError
                          ? "the header gives no size"
                          : reader.errorString().toStdString(),
                      error);
    if (claimed.width() > maxPictureSide || claimed.height() > maxPictureSide)
        return refuse(source,
                      "the picture claims " + sizeText(claimed) + " pixels, more than " +
                          sizeText(QSize(maxPictureSide, maxPictureSide)),
                      error);
    QImage image = reader.read(); // a GIF gives its first frame
    if (image.isNull())
        return refuse(source, reader.errorString().toStdString(), error);
    if (image.width() > maxPictureSide || image.height() > maxPictureSide)
        return refuse(source,
                      "the picture is " + sizeText(image.size()) + " pixels, more than " +
                          sizeText(QSize(maxPictureSide, maxPictureSide)),
                      error);
    return kept(std::move(image));
}

// Decodes the bytes, or takes the image they decoded to before. devicePixelRatio is the ratio the
// image is kept with (2 for a twin).
QImage decode(const QByteArray& bytes, const std::string& source, std::string* error,
              qreal devicePixelRatio = 1) {
    DecodedPictures& decoded = decodedPictures();
    if (QImage image = decoded.find(bytes, devicePixelRatio); !image.isNull())
        return image;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImage image = decodeFresh(buffer, source, error);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(devicePixelRatio);
    decoded.keep(bytes, image);
    return image;
}

// The whole file, or a null array (with the reason) when it cannot be read. A picture file is
// small: one larger than any picture could be encoded in is refused unread, and one that is no
// plain file (a pipe, a device) is read only as far as the decoder reads it, never whole.
QByteArray readAll(QFile& file, const std::string& source, std::string* error) {
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(source, file.errorString().toStdString(), error);
        return QByteArray();
    }
    if (file.isSequential())
        return QByteArray();
    constexpr qint64 maxFileBytes = qint64(maxPictureSide) * maxPictureSide * 4;
    if (file.size() > maxFileBytes) {
        refuse(source,
               "the file is larger than a picture of " +
                   sizeText(QSize(maxPictureSide, maxPictureSide)) + " pixels",
               error);
        return QByteArray();
    }
    QByteArray bytes = file.readAll();
    if (bytes.isNull())
        bytes = QByteArray(""); // read and empty: the decoder refuses it
    return bytes;
}

Picture read(const QByteArray& bytes, std::string source, std::string* error) {
    QImage image = decode(bytes, source, error);
    return image.isNull() ? Picture() : withImage(std::move(image), std::move(source));
}

// A window's description names every picture the window may show (the game window all three
// levels' skins), and most windows show few of them: a picture of the program's own, a PNG
// embedded in it or in a control library, is decoded when it is first drawn or read, so that one
// never shown costs its encoded bytes, not its pixels. Those bytes are built with the program
// (the art tests decode every one); a file or data from outside is decoded at once, so that a
// broken one is refused when it is loaded. The header is read now all the same, and a picture
// claiming too much refused as ever.
bool decodedWhenDrawn(std::string_view source, const QByteArray& bytes) {
    return source.starts_with(":/") && bytes.startsWith("\x89PNG\r\n\x1a\n");
}

Picture readWhenDrawn(const QByteArray& bytes, std::string source, std::string* error) {
    if (QImage image = decodedPictures().find(bytes, 1); !image.isNull())
        return withImage(std::move(image), std::move(source));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize claimed = claimedSize(buffer, reader);
    if (!claimed.isValid() || claimed.isEmpty() || claimed.width() > maxPictureSide ||
        claimed.height() > maxPictureSide)
        return read(bytes, std::move(source), error); // refused with the reason decoding gives
    auto d = std::make_shared<PictureData>();
    d->encoded = bytes;
    d->size = claimed;
    d->handle = nextHandle();
    d->source = std::move(source);
    return Picture(std::move(d));
}

} // namespace

void forgetDecoded(std::string_view source) {
    for (const auto& [file, ratio] : {std::pair{std::string(source), 1.0}, {twinOf(source), 2.0}}) {
        QFile f(toQString(file));
        if (const QByteArray bytes = readAll(f, file, nullptr); !bytes.isNull())
            decodedPictures().forget(bytes, ratio);
    }
}

Picture Picture::withoutImage() {
    return Picture(std::make_shared<PictureData>());
}

// Pictures need no application object (nor a display): tools and hosts without windows read them.
Picture Picture::load(std::string_view source, std::string* error) {
    QFile file(toQString(source));
    const QByteArray bytes = readAll(file, std::string(source), error);
    Picture picture;
    if (!bytes.isNull() && decodedWhenDrawn(source, bytes)) {
        picture = readWhenDrawn(bytes, std::string(source), error);
    } else if (!bytes.isNull()) {
        picture = read(bytes, std::string(source), error);
    } else if (file.isOpen()) { // no plain file: decoded from the stream, not kept
        QImage image = decodeFresh(file, std::string(source), error);
        if (!image.isNull())
            picture = withImage(std::move(image), std::string(source));
    }
    if (picture.hasImage())
        picture.data()->twinSource = twinOf(source);
    return picture;
}

Picture Picture::fromData(std::span<const std::uint8_t> bytes, std::string* error) {
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    return read(data, {}, error);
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

const QImage& imageOf(const Picture& picture) {
    static const QImage none;
    PictureData* d = picture.data().get();
    if (!d)
        return none;
    if (!d->encoded.isNull()) {
        const QByteArray bytes = std::exchange(d->encoded, QByteArray());
        std::string error;
        d->image = decode(bytes, d->source, &error);
        if (d->image.isNull()) // never for the art the program is built with
            qWarning("quelmora: %s", error.c_str());
        d->size = QSize();
    }
    return d->image;
}

// Only a ratio of 2 takes the twin: at 3 or 4 the picture itself, scaled by a whole number, keeps
// its pixels unblended, where the twin would be scaled by a fraction. A picture shown by its twin
// alone is never decoded itself.
const QImage& imageOf(const Picture& picture, double devicePixelRatio) {
    PictureData* d = picture.data().get();
    if (!d || !picture.hasImage() || d->twinSource.empty() || !qFuzzyCompare(devicePixelRatio, 2.0))
        return imageOf(picture);
    if (!d->twinRead) {
        d->twinRead = true;
        QFile file(toQString(d->twinSource));
        if (const QByteArray bytes = readAll(file, d->twinSource, nullptr); !bytes.isNull()) {
            QImage twin = decode(bytes, d->twinSource, nullptr, 2);
            if (twin.size() == QSize(picture.pixelWidth(), picture.pixelHeight()) * 2)
                d->twin = std::move(twin);
        }
    }
    return d->twin.isNull() ? imageOf(picture) : d->twin;
}

bool Picture::hasImage() const {
    return data_ && (!data_->image.isNull() || !data_->encoded.isNull());
}
std::uint32_t Picture::handle() const {
    return hasImage() ? data_->handle : 0;
}
int Picture::pixelWidth() const {
    if (!hasImage())
        return 0;
    return data_->image.isNull() ? data_->size.width() : data_->image.width();
}
int Picture::pixelHeight() const {
    if (!hasImage())
        return 0;
    return data_->image.isNull() ? data_->size.height() : data_->image.height();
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
    QRgb c = imageOf(*this).pixel(x, y);
    return ColorWord(qRed(c)) | ColorWord(qGreen(c)) << 8 | ColorWord(qBlue(c)) << 16;
}

std::vector<std::uint8_t> Picture::pngData() const {
    if (!hasImage())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    imageOf(*this).save(&buffer, "PNG");
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

const std::string& Picture::source() const {
    static const std::string none;
    return data_ ? data_->source : none;
}

} // namespace forms
