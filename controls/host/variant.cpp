#include "controls/host/variant.h"

#include "runtime/core/numeric.h"
#include "runtime/core/text.h"

#include <charconv>
#include <cmath>

namespace {

// One whole decimal number, blanks around it allowed, as late binding converts text.
bool parseNumber(std::string_view text, double& out) {
    std::string trimmed = trimBlanks(text);
    std::string_view t = trimmed;
    // from_chars takes a leading minus but not a plus, so "+5" needs its sign removed first.
    if (!t.empty() && t.front() == '+')
        t.remove_prefix(1);
    if (t.empty())
        return false;
    double value = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The whole text must be used up, so "12abc" fails although 12 was read. from_chars also
    // accepts "inf" and "nan", hence the isfinite test.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

} // namespace

std::string numberText(double value) {
    if (value == 0)
        return "0"; // also for -0
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// Has its own overload because widening first would expose the float's error: 0.1f gives "0.1"
// here, but "0.10000000149011612" as a double.
std::string numberText(float value) {
    if (value == 0)
        return "0";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// The type is Picture with null data, not Empty, so it equals a null object but not a default
// Variant.
Variant Variant::noPicture() {
    Variant v;
    v.value_ = PictureSlot{};
    return v;
}

bool Variant::isNumeric() const {
    auto t = type();
    return t == VarType::Bool || t == VarType::Int32 || t == VarType::Double;
}

std::int16_t Variant::boolWord() const {
    if (auto* b = std::get_if<VariantBool>(&value_))
        return b->word;
    return 0;
}

std::int32_t Variant::int32Value() const {
    if (auto* i = std::get_if<std::int32_t>(&value_))
        return *i;
    return 0;
}

double Variant::doubleValue() const {
    if (auto* d = std::get_if<double>(&value_))
        return *d;
    return 0;
}

const std::string& Variant::textValue() const {
    // The result is a reference, so a mismatch needs a string that outlives the call.
    static const std::string none;
    if (auto* s = std::get_if<std::string>(&value_))
        return *s;
    return none;
}

const ComPtr<IDispatch>& Variant::objectValue() const {
    static const ComPtr<IDispatch> none;
    if (auto* o = std::get_if<ComPtr<IDispatch>>(&value_))
        return *o;
    return none;
}

HRESULT Variant::toDouble(double& out) const {
    switch (type()) {
    case VarType::Empty:
        out = 0;
        return S_OK;
    case VarType::Bool:
        out = boolWord();
        return S_OK;
    case VarType::Int32:
        out = int32Value();
        return S_OK;
    case VarType::Double:
        out = doubleValue();
        return S_OK;
    case VarType::Text:
        return parseNumber(textValue(), out) ? S_OK : DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT Variant::toInt32(std::int32_t& out) const {
    if (type() == VarType::Int32) {
        out = int32Value();
        return S_OK;
    }
    // Text and fractions go through a double: "2.5" parses to 2.5 and rounds to 2, the even
    // neighbour.
    double d = 0;
    HRESULT hr = toDouble(d);
    if (SUCCEEDED(hr))
        out = roundToInt32(d);
    return hr;
}

// Text that is neither word falls through to the number route: "0" is false, "-0.5" is true, "yes"
// is a mismatch.
HRESULT Variant::toBool(bool& out) const {
    if (type() == VarType::Text) {
        const std::string t = trimBlanks(textValue());
        if (equalNoCase(t, "True")) {
            out = true;
            return S_OK;
        }
        if (equalNoCase(t, "False")) {
            out = false;
            return S_OK;
        }
    }
    double d = 0;
    HRESULT hr = toDouble(d);
    if (SUCCEEDED(hr))
        out = d != 0;
    return hr;
}

HRESULT Variant::toText(std::string& out) const {
    switch (type()) {
    case VarType::Empty:
        out.clear();
        return S_OK;
    case VarType::Bool:
        out = boolWord() ? "True" : "False";
        return S_OK;
    case VarType::Int32:
        out = std::to_string(int32Value());
        return S_OK;
    case VarType::Double:
        out = numberText(doubleValue());
        return S_OK;
    case VarType::Text:
        out = textValue();
        return S_OK;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

HRESULT Variant::toObject(ComPtr<IDispatch>& out) const {
    switch (type()) {
    case VarType::Empty:
        out.reset();
        return S_OK;
    case VarType::Object:
        out = objectValue();
        return S_OK;
    case VarType::Picture:
        if (!std::get<PictureSlot>(value_).data) {
            out.reset(); // none is none, whichever kind of object it stood for
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

bool operator==(const Variant& a, const Variant& b) {
    // Both conversions succeed for numeric types, and a double holds each 32-bit integer exactly.
    // True therefore equals -1 and -1.0, but not 1.
    if (a.isNumeric() && b.isNumeric()) {
        double x = 0, y = 0;
        a.toDouble(x);
        b.toDouble(y);
        return x == y;
    }
    auto noneObject = [](const Variant& v) {
        if (v.type() == VarType::Picture)
            return !std::get<Variant::PictureSlot>(v.value_).data;
        return v.type() == VarType::Object && !v.objectValue();
    };
    // Has to precede the type test, since a picture without data and a null object are equal
    // despite their different types.
    if (noneObject(a) || noneObject(b))
        return noneObject(a) && noneObject(b);
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case VarType::Empty:
        return true;
    case VarType::Text:
        return a.textValue() == b.textValue();
    case VarType::Picture:
        // Compares the shared pointers, so two separately created pictures with the same image
        // differ.
        return std::get<Variant::PictureSlot>(a.value_).data ==
               std::get<Variant::PictureSlot>(b.value_).data;
    case VarType::Object:
        return a.objectValue().get() == b.objectValue().get();
    default:
        return false;
    }
}
