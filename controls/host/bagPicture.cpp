/*
 * Converts pictures between variants and the JSON objects of a property bag. Reading loads a file
 * or decodes base64, and for a file it also records the reference text in a list private to this
 * code. Saving looks the picture up in that list first, then falls back to the picture's own
 * source, and embeds the image as base64 only when both are lacking. A picture read from a file
 * therefore has to pass through the reader before the writer can give back its original text.
 */
#include "controls/host/bagPicture.h"

#include "runtime/forms/forms.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// The references pictures were read by, so that saving writes each back as it was written
// ("art/frmSet/track.png", not the resource or the file it was found as).
struct Reference {
    // Weak, so an entry does not keep an image in memory after its last user has let it go.
    std::weak_ptr<forms::PictureData> picture;
    std::string reference;
};

// One list for the whole program, used without a lock, so pictures are to be read and saved on one
// thread.
std::vector<Reference>& references() {
    static std::vector<Reference> list;
    return list;
}

void rememberReference(const forms::Picture& picture, std::string reference) {
    auto& list = references();
    // Entries of pictures that are gone are dropped at each addition, which keeps the list from
    // growing with every bag ever read.
    std::erase_if(list, [](const Reference& r) { return r.picture.expired(); });
    list.push_back({picture.data(), std::move(reference)});
}

// Matches by the identity of the image data, not by its content. The result points into the list
// and holds only until the next rememberReference, which may move or erase entries.
const std::string* referenceOf(const forms::Picture& picture) {
    for (const auto& r : references())
        if (auto p = r.picture.lock(); p && p == picture.data())
            return &r.reference;
    return nullptr;
}

} // namespace

// On a fault only error is written and out keeps its old value; on success it is the other way
// round.
bool pictureFromJson(const forms::JsonValue& object, std::string_view baseDir, Variant& out,
                     std::string& error) {
    auto fail = [&](std::string message) {
        error = std::move(message);
        return false;
    };
    const forms::JsonValue* file = object.find("file");
    const forms::JsonValue* data = object.find("data");
    // "format" is let through because pictureToJson writes it, but its value is not read.
    for (const auto& [key, value] : object.object())
        if (key != "file" && key != "data" && key != "format")
            return fail("a picture has \"file\" or \"data\", not \"" + key + "\"");
    if (file && data)
        return fail("a picture has \"file\" or \"data\", not both");
    if (file) {
        if (!file->isString())
            return fail("a picture's \"file\" is a text");
        const std::string reference = file->toString();
        std::string loadError;
        forms::Picture picture =
            forms::Picture::load(forms::resolvePictureReference(reference, baseDir), &loadError);
        if (!picture.hasImage())
            return fail("picture \"" + reference + "\": " + loadError);
        rememberReference(picture, reference);
        out = Variant(picture);
        return true;
    }
    if (data) {
        if (!data->isString())
            return fail("a picture's \"data\" is base64 text");
        const std::string text = data->toString();
        QByteArray bytes =
            QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())),
                                   QByteArray::AbortOnBase64DecodingErrors);
        // Empty covers two cases: text that is not valid base64, where the decoder gives up and
        // returns nothing, and an empty text.
        if (bytes.isEmpty())
            return fail("a picture's \"data\" is not base64 of an image file");
        std::string loadError;
        forms::Picture picture = forms::Picture::fromData(
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())),
            &loadError);
        if (!picture.hasImage())
            return fail("a picture's data is no PNG or GIF image this program reads: " + loadError);
        out = Variant(picture);
        return true;
    }
    // With neither key, the object stands for a picture without an image, which differs from no
    // picture: pictureToJson writes the first as {} and the second as null.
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
    // Reached only by an image with no reference and no source, so the JSON has to carry the
    // pixels itself.
    std::vector<std::uint8_t> png = picture.pngData();
    const QByteArray base64 =
        QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()))
            .toBase64();
    object.set("data", std::string(base64.constData(), static_cast<std::size_t>(base64.size())));
    object.set("format", "png");
    return object;
}
