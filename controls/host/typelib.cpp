/*
 * Answers lookups in a type library held as plain data and prints the whole of it as text. The
 * searches walk a vector from the front and stop at the first match. Those that return a pointer
 * point into that vector, so the result is good only while the description stays unchanged. A
 * late-bound call uses two of them in turn: idOfName takes a name to a DISPID, then find takes the
 * DISPID and the call's flags to one member.
 */
#include "controls/host/typelib.h"

#include "runtime/core/text.h"

#include <cstdio>

// An enumeration answers with its own name, so one declared as eThumbAlign prints as that; the
// other codes have fixed words.
std::string TypeDesc::name() const {
    switch (code) {
    case TypeCode::Void:
        return "void";
    case TypeCode::Bool:
        return "boolean";
    case TypeCode::Int16:
        return "short";
    case TypeCode::Int32:
        return "long";
    case TypeCode::Double:
        return "double";
    case TypeCode::Single:
        return "single";
    case TypeCode::Text:
        return "BSTR";
    case TypeCode::Color:
        return "OLE_COLOR";
    case TypeCode::Picture:
        return "IPictureDisp";
    case TypeCode::Object:
        return "IDispatch";
    case TypeCode::Variant:
        return "VARIANT";
    case TypeCode::Enum:
        return enumName;
    }
    // Reached only when `code` holds a value that is none of the enumerators, since each of them
    // returns above.
    return "?";
}

std::string_view memberKindName(MemberKind kind) {
    switch (kind) {
    case MemberKind::Method:
        return "method";
    case MemberKind::PropertyGet:
        return "propget";
    case MemberKind::PropertyPut:
        return "propput";
    case MemberKind::PropertyPutRef:
        return "propputref";
    }
    return "?";
}

std::uint16_t dispatchFlagOf(MemberKind kind) {
    switch (kind) {
    case MemberKind::Method:
        return DISPATCH_METHOD;
    case MemberKind::PropertyGet:
        return DISPATCH_PROPERTYGET;
    case MemberKind::PropertyPut:
        return DISPATCH_PROPERTYPUT;
    case MemberKind::PropertyPutRef:
        return DISPATCH_PROPERTYPUTREF;
    }
    // Zero has no bit in common with any flags, so find can never match a member of an unknown
    // kind.
    return 0;
}

// The DISPID alone is not enough: a property's get and put can share one, and the kind's flag
// tells them apart. A put request passes over the get and goes on to the put.
const MemberDesc* InterfaceDesc::find(DISPID id, std::uint16_t flags) const {
    // A caller may ask for a method or a get at once (late binding does when it cannot tell
    // `x.Name` from `x.Name()`): the first member of the DISPID that answers either is taken.
    for (const auto& m : members)
        if (m.dispid == id && (dispatchFlagOf(m.kind) & flags))
            return &m;
    return nullptr;
}

// The result does not say which kind of member carried the name; a caller still needs find with
// its flags.
DISPID InterfaceDesc::idOfName(std::string_view name) const {
    for (const auto& m : members)
        if (equalNoCase(m.name, name))
            return m.dispid;
    return DISPID_UNKNOWN;
}

std::string InterfaceDesc::nameOf(DISPID id) const {
    for (const auto& m : members)
        if (m.dispid == id)
            return m.name;
    return {};
}

// Interface names must match exactly, case included, unlike member names and ProgIDs.
const InterfaceDesc* TypeLibDesc::findInterface(std::string_view n) const {
    for (const auto& i : interfaces)
        if (i.name == n)
            return &i;
    return nullptr;
}

const InterfaceDesc* TypeLibDesc::findInterface(const Guid& iid) const {
    for (const auto& i : interfaces)
        if (i.iid == iid)
            return &i;
    return nullptr;
}

const ClassDesc* TypeLibDesc::findClass(const Guid& clsid) const {
    for (const auto& c : classes)
        if (c.clsid == clsid)
            return &c;
    return nullptr;
}

const ClassDesc* TypeLibDesc::findClassByProgId(std::string_view progId) const {
    for (const auto& c : classes)
        if (equalNoCase(c.progId, progId))
            return &c;
    return nullptr;
}

namespace {
// `digits` is a minimum width padded with zeros: 0x409 with 4 digits gives "0x0409". The longest
// result, "0x" and eight digits with the terminator, takes 11 of the 16 bytes.
std::string hex32(std::uint32_t v, int digits = 8) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%0*X", digits, v);
    return buffer;
}
} // namespace

std::string describeTypeLib(const TypeLibDesc& lib) {
    std::string out;
    out += "library " + lib.name + " " + std::to_string(lib.majorVersion) + "." +
           std::to_string(lib.minorVersion) + " lcid " + hex32(lib.lcid, 4) + " " +
           lib.libid.text() + " \"" + lib.helpString + "\"\n";
    for (const auto& e : lib.enums) {
        out += "enum " + e.name;
        for (const auto& v : e.values)
            out += " " + v.name + "=" + std::to_string(v.value);
        out += "\n";
    }
    for (const auto& c : lib.classes) {
        out += "class " + c.name + " " + c.clsid.text() + (c.control ? " control" : "") +
               " progid " + c.progId + " default " + c.defaultInterface;
        if (!c.sourceInterface.empty())
            out += " source " + c.sourceInterface;
        out += "\n";
    }
    for (const auto& i : lib.interfaces) {
        out += "interface " + i.name + " " + i.iid.text();
        if (i.dual)
            out += " dual";
        if (i.dispatchOnly)
            out += " dispinterface";
        if (i.hidden)
            out += " hidden";
        out += "\n";
        // Slots count from 1 and start again for each interface, the numbering
        // UserControl::InvokeSlot expects. They are printed only for dual interfaces.
        std::size_t slot = 0;
        for (const auto& m : i.members) {
            ++slot;
            // The cast shows a negative DISPID as its 32-bit pattern, so -1 prints as 0xFFFFFFFF.
            out += "  " + (i.dual ? std::to_string(slot) + " " : std::string()) +
                   std::string(memberKindName(m.kind)) + " " + m.name + " " +
                   hex32(static_cast<std::uint32_t>(m.dispid)) + " " + m.result.name() + " (";
            for (std::size_t p = 0; p < m.params.size(); ++p) {
                if (p)
                    out += ", ";
                const auto& param = m.params[p];
                out += (param.byRef ? "byref " : "") + param.type.name() + " " + param.name;
            }
            out += ")\n";
        }
    }
    const auto& bmp = lib.toolboxBitmap;
    // The last header field read below ends at byte 29, hence at least 30 bytes. An empty bitmap
    // adds no line at all.
    if (bmp.size() >= 30 && bmp[0] == 'B' && bmp[1] == 'M') {
        auto le32 = [&](std::size_t at) {
            // BMP numbers are little-endian: bytes 20 01 00 00 (hex) read as 0x120, or 288. The
            // top byte is made unsigned before its shift so that a value of 0x80 or more does not
            // overflow a signed int.
            return static_cast<std::int32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 |
                                             static_cast<std::uint32_t>(bmp[at + 3]) << 24);
        };
        // A BMP stored from the top row down has a negative height; -32 is printed as 32.
        const std::int32_t height = le32(22);
        out += "toolbox bitmap " + std::to_string(le32(18)) + "x" +
               std::to_string(height < 0 ? -height : height) + " " +
               std::to_string(bmp[28] | bmp[29] << 8) + "-bit\n";
    } else if (!bmp.empty()) {
        out += "toolbox bitmap of " + std::to_string(bmp.size()) + " bytes, not a BMP file\n";
    }
    return out;
}
