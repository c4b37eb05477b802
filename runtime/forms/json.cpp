/*
 * Turns JSON text into a JsonValue tree and such a tree back into text. When reading, the parser
 * calls Builder once for each token, and Builder attaches every value to the innermost open
 * container; a callback that returns false stops the parse. When writing, a recursive function
 * walks the tree and appends to one string. Object members are kept as a list of pairs, so their
 * order survives a round trip and lookups scan from the front.
 */
#include "runtime/forms/json.h"

#include "runtime/core/text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace forms {

namespace {

// Deeper nesting than any description or bag has is refused, so that nothing that walks a value
// (comparing, writing or destroying it) recurses without bound on a hostile file.
constexpr std::size_t maxDepth = 512;

using Json = nlohmann::ordered_json;

// Builds the value as the parser reads it: keys in the order of the text.
class Builder final : public nlohmann::json_sax<Json> {
public:
    JsonValue root;
    std::string error;

    bool null() override { return put(JsonValue()); }
    bool boolean(bool b) override { return put(JsonValue(b)); }
    // All numbers become doubles, so integers beyond 2^53 may be rounded, and 1 and 1.0 are no
    // longer told apart.
    bool number_integer(number_integer_t n) override { return put(JsonValue(double(n))); }
    bool number_unsigned(number_unsigned_t n) override { return put(JsonValue(double(n))); }
    bool number_float(number_float_t d, const string_t&) override { return put(JsonValue(d)); }
    bool string(string_t& s) override { return put(JsonValue(std::move(s))); }
    bool binary(binary_t&) override { return false; } // JSON text has none
    bool start_object(std::size_t) override { return open(JsonValue::Object{}); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JsonValue::Array{}); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 9: ...": the part after
        // the library's own tag.
        std::string_view what = e.what();
        if (std::size_t tag = what.find("] "); what.starts_with("[") && tag != what.npos)
            what.remove_prefix(tag + 2);
        error = std::string(what);
        return false;
    }

private:
    // The value read goes into the innermost open container, or is the root.
    JsonValue* place(JsonValue value) {
        if (open_.empty()) {
            root = std::move(value);
            return &root;
        }
        JsonValue& container = *open_.back();
        if (container.isArray()) {
            container.array().push_back(std::move(value));
            return &container.array().back();
        }
        // A repeated key overwrites the earlier value but keeps its position: {"a":1,"b":2,"a":3}
        // gives a=3, then b=2.
        for (auto& [k, v] : container.object())
            if (k == key_) {
                v = std::move(value);
                return &v;
            }
        // Moving the key out is fine because the parser reports a new key before each member's
        // value, and an outer key is used up here before a nested object sets its own.
        container.object().emplace_back(std::move(key_), std::move(value));
        return &container.object().back().second;
    }
    bool put(JsonValue value) {
        place(std::move(value));
        return true;
    }
    bool open(JsonValue container) {
        // Counts the containers already open, so 512 nested levels pass and the 513th is refused;
        // plain values add no level.
        if (open_.size() >= maxDepth) {
            error = "nested deeper than " + std::to_string(maxDepth) + " levels";
            return false;
        }
        // Pointers to the open containers stay valid: only the innermost one grows.
        open_.push_back(place(std::move(container)));
        return true;
    }
    // The container was attached to its parent when it opened, so closing only makes the parent
    // the innermost one again.
    bool close() {
        open_.pop_back();
        return true;
    }

    std::vector<JsonValue*> open_;
    std::string key_;
};

void writeNumber(std::string& out, double d) {
    // JSON has no infinity or NaN, so such a number reads back as null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    if (d == 0) {
        out += '0'; // -0 too
        return;
    }
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that reads back as the same double,
    // whatever the locale: 0.1 gives "0.1" and 3.0 gives "3".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

void writeString(std::string& out, const std::string& s) {
    // The library's escaping; bytes that are not UTF-8 become U+FFFD rather than failing.
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void write(std::string& out, const JsonValue& v, JsonLayout layout, int depth) {
    const bool indented = layout == JsonLayout::Indented;
    // Does nothing in the compact layout; when indented, level 2 gives a newline and 8 spaces.
    auto lineBreak = [&](int level) {
        if (indented)
            out += '\n' + std::string(static_cast<std::size_t>(level) * 4, ' ');
    };
    if (v.isBool()) {
        out += v.toBool() ? "true" : "false";
    } else if (v.isNumber()) {
        writeNumber(out, v.toNumber());
    } else if (v.isString()) {
        writeString(out, v.toString());
    } else if (v.isArray()) {
        out += '[';
        bool first = true;
        for (const JsonValue& e : v.array()) {
            out += first ? "" : ",";
            first = false;
            lineBreak(depth + 1);
            write(out, e, layout, depth + 1);
        }
        // The closing bracket gets its own line only after at least one element, so an empty array
        // stays "[]" in both layouts.
        if (!first)
            lineBreak(depth);
        out += ']';
    } else if (v.isObject()) {
        out += '{';
        bool first = true;
        for (const auto& [k, e] : v.object()) {
            out += first ? "" : ",";
            first = false;
            lineBreak(depth + 1);
            writeString(out, k);
            out += indented ? ": " : ":";
            write(out, e, layout, depth + 1);
        }
        if (!first)
            lineBreak(depth);
        out += '}';
    } else {
        out += "null";
    }
}

} // namespace

bool JsonValue::toBool(bool fallback) const {
    return isBool() ? std::get<bool>(v_) : fallback;
}
// Nothing is converted: the string "12" with a fallback of 5 gives 5.
double JsonValue::toNumber(double fallback) const {
    return isNumber() ? std::get<double>(v_) : fallback;
}
std::string JsonValue::toString(std::string fallback) const {
    return isString() ? std::get<std::string>(v_) : fallback;
}

// A value of another kind reads as an empty array, so callers can loop without checking; the
// static object keeps the returned reference valid.
const JsonValue::Array& JsonValue::array() const {
    static const Array none;
    return isArray() ? std::get<Array>(v_) : none;
}

const JsonValue::Object& JsonValue::object() const {
    static const Object none;
    return isObject() ? std::get<Object>(v_) : none;
}

// Unlike the const overload, this changes a value of another kind into an empty array and drops
// what it held.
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

// The pointer leads into this value's own storage, so adding members may invalidate it. The result
// is null for a missing key and for a value that is not an object.
const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [k, v] : object())
        if (k == key)
            return &v;
    return nullptr;
}

// When keys differ only in case, the first in stored order wins.
const JsonValue* JsonValue::findNoCase(std::string_view key) const {
    for (const auto& [k, v] : object())
        if (equalNoCase(k, key))
            return &v;
    return nullptr;
}

void JsonValue::set(std::string_view key, JsonValue value) {
    // The non-const object() turns a value of another kind into an object first, so setting a key
    // on a number discards the number.
    for (auto& [k, v] : object())
        if (k == key) {
            v = std::move(value);
            return;
        }
    object().emplace_back(std::string(key), std::move(value));
}

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) {
    Builder builder;
    // The whole text must be one JSON value; anything but whitespace after it fails the parse. The
    // caller's error string is written only on failure.
    if (!Json::sax_parse(text.begin(), text.end(), &builder)) {
        if (error)
            *error = builder.error;
        return std::nullopt;
    }
    // The root is a member, not a local variable, so without the move the whole tree would be
    // copied.
    return std::move(builder.root);
}

std::string formatJson(const JsonValue& value, JsonLayout layout) {
    std::string out;
    write(out, value, layout, 0);
    if (layout == JsonLayout::Indented)
        out += '\n';
    return out;
}

} // namespace forms
