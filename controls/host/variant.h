#pragma once

// The one value type that crosses a dispatch interface, an event and a property bag.

#include "controls/host/com.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

// Pictures are the window runtime's picture objects (runtime/forms/picture.h): none, a picture
// object without an image, or one with an image. Copies refer to the same object, so a picture that
// goes through a Variant keeps its identity.
namespace forms {
class Picture;
struct PictureData;
} // namespace forms

enum class VarType : std::uint8_t {
    Empty,   // no value
    Bool,    // automation boolean: -1 is true, 0 false
    Int32,   // 32-bit signed integer (also colour words and enumerations)
    Double,  // double precision
    Text,    // UTF-8 text
    Picture, // a picture object, or none
    Object,  // a dispatch object, or none
};

class Variant {
public:
    Variant() = default;
    Variant(bool value) : value_(value ? VariantBool{-1} : VariantBool{0}) {}
    Variant(std::int32_t value) : value_(value) {}
    // A colour word 0x00BBGGRR or any other 32-bit pattern travels as the same bits.
    Variant(std::uint32_t value) : value_(static_cast<std::int32_t>(value)) {}
    Variant(double value) : value_(value) {}
    Variant(float value) : value_(static_cast<double>(value)) {}
    Variant(std::string value) : value_(std::move(value)) {}
    Variant(std::string_view value) : value_(std::string(value)) {}
    Variant(const char* value) : value_(std::string(value)) {}
    Variant(const forms::Picture& picture);
    Variant(ComPtr<IDispatch> object) : value_(std::move(object)) {}
    // No silent narrowing of wider integers: convert them on purpose.
    Variant(std::int64_t) = delete;
    Variant(std::uint64_t) = delete;

    // A picture variant holding none.
    static Variant noPicture();

    VarType type() const { return static_cast<VarType>(value_.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNumeric() const; // Bool, Int32 or Double

    // The automation boolean as it crosses the interface: -1 or 0 (0 for any other type).
    std::int16_t boolWord() const;

    // Exact reads: the value when the type is exactly this one, otherwise a zero value.
    std::int32_t int32Value() const;
    double doubleValue() const;
    const std::string& textValue() const;
    forms::Picture pictureValue() const;
    const ComPtr<IDispatch>& objectValue() const;

    // Conversions as an interface applies them to arguments; DISP_E_TYPEMISMATCH when there is
    // none. Numbers convert among themselves (a double to an integer rounds halves to even and
    // saturates at the 32-bit range; true is -1); text converts to a number when it is one whole
    // decimal number, and to a boolean when it is "True" or "False" (any case) or a number;
    // numbers and booleans convert to text ("22.5", "True"). An Empty converts to 0, False,
    // empty text, no picture and no object.
    HRESULT toBool(bool& out) const;
    HRESULT toInt32(std::int32_t& out) const;
    HRESULT toDouble(double& out) const;
    HRESULT toText(std::string& out) const;
    HRESULT toPicture(forms::Picture& out) const;
    HRESULT toObject(ComPtr<IDispatch>& out) const;

    // Equal values: numbers (and booleans as -1 and 0) by their value across the numeric types,
    // texts exactly, pictures and objects by identity, none equal to none, Empty only to Empty.
    // This is the test a property bag makes against a write's default.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct VariantBool {
        std::int16_t word;
    };
    struct PictureSlot {
        std::shared_ptr<forms::PictureData> data; // null: none
    };
    std::variant<std::monostate, VariantBool, std::int32_t, double, std::string, PictureSlot,
                 ComPtr<IDispatch>>
        value_;
};

// A number in its shortest exact decimal form: "1500", "22.5", "-0.25", "2147483647".
std::string numberText(double value);
std::string numberText(float value);
