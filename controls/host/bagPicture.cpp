#include "controls/host/bagPicture.h"

#include "runtime/forms/forms.h"

#include <QByteArray>
#include <QJsonValue>

bool pictureFromJson(const QJsonObject& object, std::string_view baseDir, Variant& out,
                     std::string& error) {
    const bool hasFile = object.contains("file");
    const bool hasData = object.contains("data");
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != "file" && it.key() != "data" && it.key() != "format") {
            error = "a picture has \"file\" or \"data\", not \"" + it.key().toStdString() + "\"";
            return false;
        }
    if (hasFile && hasData) {
        error = "a picture has \"file\" or \"data\", not both";
        return false;
    }
    if (hasFile) {
        if (!object.value("file").isString()) {
            error = "a picture's \"file\" is a text";
            return false;
        }
        const std::string reference = object.value("file").toString().toStdString();
        std::string loadError;
        forms::Picture picture =
            forms::Picture::load(forms::resolvePictureReference(reference, baseDir), &loadError);
        if (!picture.hasImage()) {
            error = "picture \"" + reference + "\": " + loadError;
            return false;
        }
        out = Variant(picture);
        return true;
    }
    if (hasData) {
        if (!object.value("data").isString()) {
            error = "a picture's \"data\" is base64 text";
            return false;
        }
        QByteArray bytes = QByteArray::fromBase64(object.value("data").toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
        if (bytes.isEmpty()) {
            error = "a picture's \"data\" is not base64 of an image file";
            return false;
        }
        std::string loadError;
        forms::Picture picture = forms::Picture::fromData(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())),
            &loadError);
        if (!picture.hasImage()) {
            error = "a picture's data is not a PNG or GIF image: " + loadError;
            return false;
        }
        out = Variant(picture);
        return true;
    }
    out = Variant(forms::Picture::withoutImage());
    return true;
}

QJsonValue pictureToJson(const Variant& value) {
    forms::Picture picture = value.pictureValue();
    if (picture.isNone())
        return QJsonValue();
    if (!picture.hasImage())
        return QJsonObject();
    const std::string& source = picture.source();
    QJsonObject object;
    if (!source.empty()) {
        object.insert("file", QString::fromStdString(source));
        return object;
    }
    std::vector<std::uint8_t> png = picture.pngData();
    object.insert("data", QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(png.data()),
                                                         static_cast<qsizetype>(png.size()))
                                                  .toBase64()));
    object.insert("format", "png");
    return object;
}
