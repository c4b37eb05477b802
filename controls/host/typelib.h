#pragma once

// A type library as data: what a control library publishes about itself (its classes, their
// interfaces with the members' DISPIDs, kinds and types in slot order, its enumerations and the
// toolbox bitmap). Registration writes its identity into the hive; hosts and tools read it to bind
// names, to convert arguments and to list a control's interface.

#include "controls/host/com.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The type of a value, a parameter or a result, as the library declares it.
enum class TypeCode : std::uint8_t {
    Void,    // no value (the result of a put or of a method that returns nothing)
    Bool,    // automation boolean
    Int16,   // 16-bit signed integer
    Int32,   // 32-bit signed integer
    Double,  // double precision
    Single,  // single precision
    Text,    // text
    Color,   // OLE colour, a 0x00BBGGRR word carried as 32 bits
    Picture, // picture object
    Object,  // dispatch object
    Variant, // any value
    Enum,    // a 32-bit enumeration of this library, named by TypeDesc::enumName
};

struct TypeDesc {
    TypeCode code = TypeCode::Void;
    std::string enumName; // only for TypeCode::Enum

    // "boolean", "long", "OLE_COLOR", "IPictureDisp", "eThumbAlign"...
    std::string name() const;
    friend bool operator==(const TypeDesc&, const TypeDesc&) = default;
};

enum class MemberKind : std::uint8_t { Method, PropertyGet, PropertyPut, PropertyPutRef };

// "method", "propget", "propput", "propputref"
std::string_view memberKindName(MemberKind kind);
// The DispatchFlags bit a call of this kind of member uses.
std::uint16_t dispatchFlagOf(MemberKind kind);

struct ParamDesc {
    std::string name;
    TypeDesc type;
    bool byRef = false;
};

struct MemberDesc {
    std::string name;
    DISPID dispid = DISPID_UNKNOWN;
    MemberKind kind = MemberKind::Method;
    TypeDesc result;               // a get's or a method's result; Void for puts
    std::vector<ParamDesc> params; // a put's new value is its last parameter
};

struct InterfaceDesc {
    std::string name;
    Guid iid;
    bool dual = false;               // its members are also callable by slot
    bool hidden = false;             // not shown to users of a designer
    bool dispatchOnly = false;       // a pure dispatch interface (event interfaces are)
    std::vector<MemberDesc> members; // in slot order

    // The member of this DISPID that a call with these DispatchFlags reaches, or null.
    const MemberDesc* find(DISPID id, std::uint16_t flags) const;
    // The DISPID of a name, without regard to case; DISPID_UNKNOWN when there is none.
    DISPID idOfName(std::string_view name) const;
    // The name of a DISPID; empty when there is none.
    std::string nameOf(DISPID id) const;
};

struct EnumDesc {
    struct Value {
        std::string name;
        std::int32_t value;
    };
    std::string name;
    std::vector<Value> values;
};

struct ClassDesc {
    std::string name;
    Guid clsid;
    std::string progId;
    bool control = false;         // flagged as a control for hosts and designers
    std::string defaultInterface; // name of one of the library's interfaces
    std::string sourceInterface;  // name of its event interface; empty when it raises none
    // The size a host gives a new instance that it places without a stored size, in twips.
    float defaultWidth = 4800;
    float defaultHeight = 3600;
};

struct TypeLibDesc {
    std::string name;
    Guid libid;
    std::uint16_t majorVersion = 1;
    std::uint16_t minorVersion = 0;
    std::uint32_t lcid = 0x409;
    std::string helpString;
    std::vector<ClassDesc> classes;
    std::vector<InterfaceDesc> interfaces;
    std::vector<EnumDesc> enums;
    std::vector<std::uint8_t> toolboxBitmap; // a BMP file, as a designer shows it

    const InterfaceDesc* findInterface(std::string_view name) const;
    const InterfaceDesc* findInterface(const Guid& iid) const;
    const ClassDesc* findClass(const Guid& clsid) const;
    const ClassDesc* findClassByProgId(std::string_view progId) const;
};

// The library as text, one line each for the library, its enumerations, classes, interfaces and
// members (slot, kind, name, DISPID in hexadecimal, type, parameters), as tools print it.
std::string describeTypeLib(const TypeLibDesc& lib);
