#include "controls/host/propertyBag.h"

#include "controls/host/bagPicture.h"

#include "runtime/core/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdio>

const Variant* PropertyBag::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (equalNoCase(e.key, key))
            return &e.value;
    return nullptr;
}

Variant PropertyBag::ReadProperty(std::string_view key, const Variant& defaultValue) const {
    if (const Variant* v = find(key))
        return *v;
    return defaultValue;
}

void PropertyBag::WriteProperty(std::string_view key, const Variant& value,
                                const Variant& defaultValue) {
    if (value == defaultValue)
        remove(key);
    else
        set(key, value);
}

void PropertyBag::set(std::string_view key, Variant value) {
    for (auto& e : entries_)
        if (equalNoCase(e.key, key)) {
            e.value = std::move(value);
            return;
        }
    entries_.push_back({std::string(key), std::move(value)});
}

bool PropertyBag::remove(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (equalNoCase(it->key, key)) {
            entries_.erase(it);
            return true;
        }
    return false;
}

std::vector<std::string> PropertyBag::keys() const {
    std::vector<std::string> out;
    for (const auto& e : entries_)
        out.push_back(e.key);
    return out;
}

namespace {

std::string jsonText(const QJsonValue& value) {
    // A lone value is written through an array, the one container that keeps it as it is.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return std::string(text.constData() + 1, static_cast<std::size_t>(text.size() - 2));
}

QJsonValue toJsonValue(const Variant& v) {
    switch (v.type()) {
    case VarType::Bool:
        return QJsonValue(v.boolWord() != 0);
    case VarType::Int32:
        return QJsonValue(v.int32Value());
    case VarType::Double:
        // JSON has no infinities; they cannot come from a bag read back either.
        return std::isfinite(v.doubleValue()) ? QJsonValue(v.doubleValue()) : QJsonValue();
    case VarType::Text:
        return QJsonValue(QString::fromStdString(v.textValue()));
    case VarType::Picture:
        return pictureToJson(v);
    default:
        return QJsonValue(); // Empty and objects persist as nothing
    }
}

std::string numberJson(const Variant& v) {
    // Numbers in their shortest exact form, which Qt's writer does not promise.
    if (v.type() == VarType::Int32)
        return std::to_string(v.int32Value());
    return numberText(v.doubleValue());
}

} // namespace

std::string PropertyBag::toJson() const {
    if (entries_.empty())
        return "{}";
    std::string out = "{";
    bool first = true;
    for (const auto& e : entries_) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += jsonText(QJsonValue(QString::fromStdString(e.key))) + ": ";
        if (e.value.type() == VarType::Int32 ||
            (e.value.type() == VarType::Double && std::isfinite(e.value.doubleValue())))
            out += numberJson(e.value);
        else
            out += jsonText(toJsonValue(e.value));
    }
    out += "\n}";
    return out;
}

bool PropertyBag::fromJson(std::string_view json, PropertyBag& bag, std::string* error,
                           std::string_view baseDir) {
    bag.clear();
    auto fail = [&](std::string message) {
        bag.clear();
        if (error)
            *error = std::move(message);
        return false;
    };
    QJsonParseError parseError;
    QJsonDocument doc = QJsonDocument::fromJson(
        QByteArray(json.data(), static_cast<qsizetype>(json.size())), &parseError);
    if (doc.isNull())
        return fail("not JSON: " + parseError.errorString().toStdString() + " at offset " +
                    std::to_string(parseError.offset));
    if (!doc.isObject())
        return fail("a property bag is a JSON object");
    const QJsonObject object = doc.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (bag.contains(key))
            return fail("the key \"" + key + "\" appears twice (keys are matched without case)");
        const QJsonValue value = it.value();
        Variant v;
        switch (value.type()) {
        case QJsonValue::Bool:
            v = Variant(value.toBool());
            break;
        case QJsonValue::Double: {
            double d = value.toDouble();
            if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0)
                v = Variant(static_cast<std::int32_t>(d));
            else
                v = Variant(d);
            break;
        }
        case QJsonValue::String:
            v = Variant(value.toString().toStdString());
            break;
        case QJsonValue::Null:
            v = Variant::noPicture();
            break;
        case QJsonValue::Object: {
            std::string pictureError;
            if (!pictureFromJson(value.toObject(), baseDir, v, pictureError))
                return fail("\"" + key + "\": " + pictureError);
            break;
        }
        default:
            return fail("\"" + key + "\": a value is a number, a boolean, a text or a picture");
        }
        bag.entries_.push_back({key, std::move(v)});
    }
    return true;
}
