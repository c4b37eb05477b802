/*
 * Keeps named values in a vector in the order they were first stored and finds them by a linear
 * scan that ignores case. Typed reads go through ReadProperty, which falls back to the default for
 * an absent key, and fall back again when the conversion fails. Writes end in set or remove, so a
 * key has at most one entry. The JSON reader fills the same vector in the order of the text and,
 * on any fault, leaves the bag empty rather than half read.
 */
#include "controls/host/propertyBag.h"

#include "controls/host/bagPicture.h"

#include "runtime/core/text.h"

#include <cmath>
#include <cstdio>

// The pointer leads into entries_, so adding or removing a key, or clearing the bag, can leave it
// dangling. Use it before the next change.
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

bool PropertyBag::readBool(std::string_view key, bool defaultValue) const {
    bool value = defaultValue;
    // The default is assigned again on failure, so the result does not depend on what a failed
    // conversion left in the variable.
    if (FAILED(ReadProperty(key, defaultValue).toBool(value)))
        value = defaultValue;
    return value;
}

std::int32_t PropertyBag::readInt32(std::string_view key, std::int32_t defaultValue) const {
    std::int32_t value = defaultValue;
    if (FAILED(ReadProperty(key, defaultValue).toInt32(value)))
        value = defaultValue;
    return value;
}

std::string PropertyBag::readText(std::string_view key, std::string_view defaultValue) const {
    std::string text(defaultValue);
    if (FAILED(ReadProperty(key, defaultValue).toText(text)))
        text = defaultValue;
    return text;
}

forms::Picture PropertyBag::readPicture(std::string_view key) const {
    forms::Picture picture;
    if (FAILED(ReadProperty(key, Variant::noPicture()).toPicture(picture)))
        picture = forms::Picture();
    return picture;
}

void PropertyBag::WriteProperty(std::string_view key, const Variant& value,
                                const Variant& defaultValue) {
    // With a default of 1, writing 1 drops the key and writing 3 stores it. Dropping matters when
    // an older value is stored: leaving it would make the next read return that value instead of
    // the default.
    if (value == defaultValue)
        remove(key);
    else
        set(key, value);
}

void PropertyBag::set(std::string_view key, Variant value) {
    for (auto& e : entries_)
        if (equalNoCase(e.key, key)) {
            // Only the value changes: the entry keeps its place and the spelling of its first key,
            // so storing "MIN" over "min" is still saved as "min".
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

forms::JsonValue toJsonValue(const Variant& v) {
    switch (v.type()) {
    case VarType::Bool:
        return forms::JsonValue(v.boolWord() != 0);
    case VarType::Int32:
        return forms::JsonValue(v.int32Value());
    case VarType::Double:
        return forms::JsonValue(v.doubleValue()); // JSON has no infinities: they go as null
    case VarType::Text:
        return forms::JsonValue(v.textValue());
    case VarType::Picture:
        return pictureToJson(v);
    default:
        return forms::JsonValue(); // Empty and objects persist as nothing
    }
}

} // namespace

std::string PropertyBag::toJson() const {
    if (entries_.empty())
        return "{}";
    // One key a line, each value on the line of its key.
    std::string out = "{";
    // The separator goes before each entry rather than after it, so no comma follows the last one.
    bool first = true;
    for (const auto& e : entries_) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        // The key is formatted as a JSON string too, which escapes quotes and backslashes in it.
        out += forms::formatJson(forms::JsonValue(e.key), forms::JsonLayout::OneLine) + ": " +
               forms::formatJson(toJsonValue(e.value), forms::JsonLayout::OneLine);
    }
    out += "\n}";
    return out;
}

bool PropertyBag::fromJson(std::string_view json, PropertyBag& bag, std::string* error,
                           std::string_view baseDir) {
    std::string parseError;
    std::optional<forms::JsonValue> value = forms::parseJson(json, &parseError);
    if (!value) {
        bag.clear();
        if (error)
            *error = "not JSON: " + parseError;
        return false;
    }
    return fromJsonValue(*value, bag, error, baseDir);
}

bool PropertyBag::fromJsonValue(const forms::JsonValue& json, PropertyBag& bag, std::string* error,
                                std::string_view baseDir) {
    bag.clear();
    auto fail = [&](std::string message) {
        // Drops the entries read before the fault.
        bag.clear();
        if (error)
            *error = std::move(message);
        return false;
    };
    if (!json.isObject())
        return fail("a property bag is a JSON object");
    for (const auto& [key, value] : json.object()) {
        // Looks among the entries already read, so "Min" after "min" is refused rather than
        // silently replacing the earlier value.
        if (bag.contains(key))
            return fail("the key \"" + key + "\" appears twice (keys are matched without case)");
        Variant v;
        if (value.isBool()) {
            v = Variant(value.toBool());
        } else if (value.isNumber()) {
            const double d = value.toNumber();
            // The range is tested before the cast, since converting a double outside it to an
            // integer is undefined. 3.0 becomes Int32 3, while 2.5 and 2147483648 stay Double.
            if (d == std::trunc(d) && d >= -2147483648.0 && d <= 2147483647.0)
                v = Variant(static_cast<std::int32_t>(d));
            else
                v = Variant(d);
        } else if (value.isString()) {
            v = Variant(value.toString());
        } else if (value.isNull()) {
            // A null carries no type of its own, so it is read as no picture whatever the key is.
            v = Variant::noPicture();
        } else if (value.isObject()) {
            std::string pictureError;
            if (!pictureFromJson(value, baseDir, v, pictureError))
                return fail("\"" + key + "\": " + pictureError);
        } else {
            return fail("\"" + key + "\": a value is a number, a boolean, a text or a picture");
        }
        // Appended directly: the check above has shown that the key is new, so set's second scan
        // is not needed.
        bag.entries_.push_back({key, std::move(v)});
    }
    return true;
}
