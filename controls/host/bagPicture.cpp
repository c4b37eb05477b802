#include "controls/host/bagPicture.h"

#include "runtime/forms/forms.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// The references pictures were read by, so that saving writes each back as it was written
// ("art/frmSet/track.png", not the resource or the file it was found as).
struct Reference {
    std::weak_ptr<forms::PictureData> picture;
    std::string reference;
};

std::vector<Reference>& references() {
    static std::vector<Reference> list;
    return list;
}

void rememberReference(const forms::Picture& picture, std::string reference) {
    auto& list = references();
    std::erase_if(list, [](const Reference& r) { return r.picture.expired(); });
    list.push_back({picture.data(), std::move(reference)});
}

const std::string* referenceOf(const forms::Picture& picture) {
    for (const auto& r : references())
        if (auto p = r.picture.lock(); p && p == picture.data())
            return &r.reference;
    return nullptr;
}

} // namespace

bool pictureFromJson(const forms::JsonValue& object, std::string_view baseDir, Variant& out,
                     std::string& error) {
    const forms::JsonValue* file = object.find("file");
    const forms::JsonValue* data = object.find("data");
    for (const auto& [key, value] : object.object())
        if (key != "file" && key != "data" && key != "format") {
            error = "a picture has \"file\" or \"data\", not \"" + key + "\"";
            return false;
        }
    if (file && data) {
        error = "a picture has \"file\" or \"data\", not both";
        return false;
    }
    if (file) {
        if (!file->isString()) {
            error = "a picture's \"file\" is a text";
            return false;
        }
        const std::string reference = file->toString();
        std::string loadError;
        forms::Picture picture =
            forms::Picture::load(forms::resolvePictureReference(reference, baseDir), &loadError);
        if (!picture.hasImage()) {
            error = "picture \"" + reference + "\": " + loadError;
            return false;
        }
        rememberReference(picture, reference);
        out = Variant(picture);
        return true;
    }
    if (data) {
        if (!data->isString()) {
            error = "a picture's \"data\" is base64 text";
            return false;
        }
        const std::string text = data->toString();
        QByteArray bytes =
            QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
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
            error = "a picture's data is no PNG or GIF image this program reads: " + loadError;
            return false;
        }
        out = Variant(picture);
        return true;
    }
    out = Variant(forms::Picture::withoutImage());
    return true;
}

forms::JsonValue pictureToJson(const Variant& value) {
    forms::Picture picture = value.pictureValue();
    if (picture.isNone())
        return forms::JsonValue();
    forms::JsonValue object(forms::JsonValue::Object{});
    if (!picture.hasImage())
        return object;
    if (const std::string* reference = referenceOf(picture)) {
        object.set("file", *reference);
        return object;
    }
    const std::string& source = picture.source();
    if (!source.empty()) {
        object.set("file", source);
        return object;
    }
    std::vector<std::uint8_t> png = picture.pngData();
    const QByteArray base64 =
        QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()))
            .toBase64();
    object.set("data", std::string(base64.constData(), static_cast<std::size_t>(base64.size())));
    object.set("format", "png");
    return object;
}
