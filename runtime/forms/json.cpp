#include "runtime/forms/json.h"

#include "runtime/core/text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace forms {

namespace {

QString q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

JsonValue fromQt(const QJsonValue& v) {
    switch (v.type()) {
    case QJsonValue::Bool:
        return JsonValue(v.toBool());
    case QJsonValue::Double:
        return JsonValue(v.toDouble());
    case QJsonValue::String:
        return JsonValue(v.toString().toUtf8().toStdString());
    case QJsonValue::Array: {
        JsonValue::Array a;
        for (const QJsonValue& e : v.toArray())
            a.push_back(fromQt(e));
        return JsonValue(std::move(a));
    }
    case QJsonValue::Object: {
        JsonValue::Object o;
        QJsonObject obj = v.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it)
            o.emplace_back(it.key().toUtf8().toStdString(), fromQt(it.value()));
        return JsonValue(std::move(o));
    }
    default:
        return JsonValue();
    }
}

QJsonValue toQt(const JsonValue& v) {
    if (v.isBool())
        return QJsonValue(v.toBool());
    if (v.isNumber())
        return QJsonValue(v.toNumber());
    if (v.isString())
        return QJsonValue(q(v.toString()));
    if (v.isArray()) {
        QJsonArray a;
        for (const JsonValue& e : v.array())
            a.append(toQt(e));
        return a;
    }
    if (v.isObject()) {
        QJsonObject o;
        for (const auto& [k, e] : v.object())
            o.insert(q(k), toQt(e));
        return o;
    }
    return QJsonValue();
}

} // namespace

bool JsonValue::toBool(bool fallback) const {
    return isBool() ? std::get<bool>(v_) : fallback;
}
double JsonValue::toNumber(double fallback) const {
    return isNumber() ? std::get<double>(v_) : fallback;
}
std::string JsonValue::toString(std::string fallback) const {
    return isString() ? std::get<std::string>(v_) : fallback;
}

const JsonValue::Array& JsonValue::array() const {
    static const Array none;
    return isArray() ? std::get<Array>(v_) : none;
}

const JsonValue::Object& JsonValue::object() const {
    static const Object none;
    return isObject() ? std::get<Object>(v_) : none;
}

JsonValue::Array& JsonValue::array() {
    if (!isArray())
        v_ = Array{};
    return std::get<Array>(v_);
}

JsonValue::Object& JsonValue::object() {
    if (!isObject())
        v_ = Object{};
    return std::get<Object>(v_);
}

const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [k, v] : object())
        if (k == key)
            return &v;
    return nullptr;
}

const JsonValue* JsonValue::findNoCase(std::string_view key) const {
    for (const auto& [k, v] : object())
        if (equalNoCase(k, key))
            return &v;
    return nullptr;
}

void JsonValue::set(std::string_view key, JsonValue value) {
    for (auto& [k, v] : object())
        if (k == key) {
            v = std::move(value);
            return;
        }
    object().emplace_back(std::string(key), std::move(value));
}

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
    QJsonParseError err;
    QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(text.data(), qsizetype(text.size())), &err);
    if (err.error != QJsonParseError::NoError) {
        if (error)
            *error = err.errorString().toStdString() + " at offset " + std::to_string(err.offset);
        return std::nullopt;
    }
    if (doc.isArray())
        return fromQt(doc.array());
    return fromQt(doc.object());
}

std::string formatJson(const JsonValue& value) {
    QJsonValue v = toQt(value);
    QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return doc.toJson(QJsonDocument::Indented).toStdString();
}

} // namespace forms
