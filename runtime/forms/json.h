#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace forms {

// A JSON value as window descriptions and property bags hold them. Objects keep their keys in the
// order the text or the code gave them, so what is read and written back keeps its own order. The
// runtime reads and writes it (with nlohmann-json underneath), so that code outside the runtime
// needs no JSON library of its own.
class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<std::pair<std::string, JsonValue>>; // keys in order, no duplicates

    JsonValue() = default; // null
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    JsonValue(double d) : v_(d) {}
    JsonValue(int i) : v_(static_cast<double>(i)) {}
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(const char* s) : v_(std::string(s)) {}
    JsonValue(Array a) : v_(std::move(a)) {}
    JsonValue(Object o) : v_(std::move(o)) {}

    bool isNull() const { return v_.index() == 0; }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }
    bool isObject() const { return std::holds_alternative<Object>(v_); }

    // Each reading gives `fallback` when the value is of another type.
    bool toBool(bool fallback = false) const;
    double toNumber(double fallback = 0) const;
    std::string toString(std::string fallback = {}) const;

    const Array& array() const;   // empty unless an array
    const Object& object() const; // empty unless an object
    Array& array();               // makes the value an array when it is not one
    Object& object();             // makes the value an object when it is not one

    // A member of an object: exact key, or without regard to case (equalNoCase,
    // runtime/core/text.h). nullptr when missing.
    const JsonValue* find(std::string_view key) const;
    const JsonValue* findNoCase(std::string_view key) const;
    // Sets a member (replacing one of the same exact key), making the value an object.
    void set(std::string_view key, JsonValue value);

    friend bool operator==(const JsonValue&, const JsonValue&) = default;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> v_;
};

// Reads JSON text (UTF-8). Gives nothing on a syntax error or on nesting deeper than 512 levels,
// with a message in *error when asked. A key given twice in one object keeps its first place and
// its last value.
std::optional<JsonValue> parseJson(std::string_view text, std::string* error = nullptr);

enum class JsonLayout {
    Indented, // four blanks a level, one member or element a line, a line break at the end
    OneLine,  // no blanks and no line breaks
};
// Writes JSON text. Numbers take their shortest form that reads back as the same number ("22.5",
// "1e+12", "2147483647"); a number that is not finite is written as null.
std::string formatJson(const JsonValue& value, JsonLayout layout = JsonLayout::Indented);

} // namespace forms
