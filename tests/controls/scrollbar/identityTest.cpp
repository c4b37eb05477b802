// What Pelorin publishes about itself and registers: the type library, the class, its two
// interfaces with their members in slot order, the enumerations and the toolbox image.
#include "tests/controls/scrollbar/scrollBarFixture.h"

#include "controls/host/registration.h"

#include <fstream>
#include <iterator>

namespace scrollbar_test {
namespace {

// Written out here instead of taken from the library, so a changed identifier fails the tests.
// Clients find the library, its class and its interfaces by these values.
constexpr Guid libid = "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}"_guid;
constexpr Guid clsid = "{BC5614CD-2106-4029-AF8B-4E0E66D5B3C3}"_guid;
constexpr Guid defaultIid = "{07DE6DA4-1AD4-4C2D-B8AF-B8C5BDD9C2B0}"_guid;
constexpr Guid eventsIid = "{5B905E82-AFE0-4A1E-81A4-C8AB14AAD9D2}"_guid;

// A file that cannot be opened gives an empty vector and no error, so callers have to check the
// size.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian number from its highest byte down: the bytes 34 12 (hex) give 0x12 first,
// then 0x12 << 8 | 0x34 = 0x1234. Reading past the end throws, because at() checks the index.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b.at(at + i);
    return v;
}

using ScrollBarIdentity = ScrollBar;

TEST_F(ScrollBarIdentity, TheTypeLibraryNamesTheLibraryAndItsClass) {
    place(nullptr);
    const TypeLibDesc& lib = control().library()->typeLib();
    EXPECT_EQ(lib.name, "Pelorin");
    EXPECT_EQ(lib.helpString, "Pelorin");
    EXPECT_EQ(lib.libid, libid);
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 0);
    EXPECT_EQ(lib.lcid, 0x409u);
    // Fatal, because classes[0] is read next.
    ASSERT_EQ(lib.classes.size(), 1u);
    const ClassDesc& c = lib.classes[0];
    EXPECT_EQ(c.name, "gsbScrollBar");
    EXPECT_EQ(c.clsid, clsid);
    EXPECT_EQ(c.progId, progId);
    EXPECT_TRUE(c.control);
    EXPECT_EQ(c.defaultInterface, "_gsbScrollBar");
    EXPECT_EQ(c.sourceInterface, "__gsbScrollBar");

    ASSERT_EQ(lib.enums.size(), 2u);
    EXPECT_EQ(lib.enums[0].name, "eThumbAlign");
    // Joined into one string, so that names, numbers and order are compared together and a failure
    // prints the whole enumeration.
    std::string values;
    for (const auto& v : lib.enums[0].values)
        values += v.name + "=" + std::to_string(v.value) + " ";
    EXPECT_EQ(values, "eAlignLeft=0 eAlignCenter=1 eAlignRight=2 eAlignTop=3 eAlignMiddle=4 "
                      "eAlignBottom=5 ");
    EXPECT_EQ(lib.enums[1].name, "BorderStyle");
    values.clear();
    for (const auto& v : lib.enums[1].values)
        values += v.name + "=" + std::to_string(v.value) + " ";
    EXPECT_EQ(values, "BorderNone=0 Border3D=1 ");
}

TEST_F(ScrollBarIdentity, TheDefaultInterfaceHasItsMembersInSlotOrder) {
    place(nullptr);
    const InterfaceDesc* i = control().library()->typeLib().findInterface("_gsbScrollBar");
    // Stops here if the interface is not found, since the checks below read through the pointer.
    ASSERT_TRUE(i);
    EXPECT_EQ(i->iid, defaultIid);
    EXPECT_TRUE(i->dual);
    EXPECT_TRUE(i->hidden);
    EXPECT_FALSE(i->dispatchOnly);

    // What is expected of one slot. The type is that of the value read or written, whichever way
    // the member passes it.
    struct Slot {
        MemberKind kind;
        const char* name;
        DISPID id;
        const char* type;
    };
    using K = MemberKind;
    // The order is part of the contract, since callers of a dual interface reach members by
    // position. AutoSize and ButtonsVisible have their put first, the others their get. The two
    // halves of a property share one DISPID, and the ids fall from 0x6803000D to 0x68030000 down
    // the table.
    const Slot expected[] = {
        {K::PropertyPut, "AutoSize", 0x6803000D, "boolean"},
        {K::PropertyGet, "AutoSize", 0x6803000D, "boolean"},
        {K::PropertyPut, "ButtonsVisible", 0x6803000C, "boolean"},
        {K::PropertyGet, "ButtonsVisible", 0x6803000C, "boolean"},
        {K::PropertyGet, "value", 0x6803000B, "long"},
        {K::PropertyPut, "value", 0x6803000B, "long"},
        {K::PropertyGet, "SmallChange", 0x6803000A, "long"},
        {K::PropertyPut, "SmallChange", 0x6803000A, "long"},
        {K::PropertyGet, "LargeChange", 0x68030009, "long"},
        {K::PropertyPut, "LargeChange", 0x68030009, "long"},
        {K::PropertyGet, "ThumbAlignment", 0x68030008, "eThumbAlign"},
        {K::PropertyPut, "ThumbAlignment", 0x68030008, "eThumbAlign"},
        {K::PropertyGet, "BackColor", 0x68030007, "OLE_COLOR"},
        {K::PropertyPut, "BackColor", 0x68030007, "OLE_COLOR"},
        {K::PropertyGet, "PictureBackground", 0x68030006, "IPictureDisp"},
        {K::PropertyPutRef, "PictureBackground", 0x68030006, "IPictureDisp"},
        {K::PropertyGet, "PictureThumb", 0x68030005, "IPictureDisp"},
        {K::PropertyPutRef, "PictureThumb", 0x68030005, "IPictureDisp"},
        {K::PropertyGet, "PictureRight", 0x68030004, "IPictureDisp"},
        {K::PropertyPutRef, "PictureRight", 0x68030004, "IPictureDisp"},
        {K::PropertyGet, "PictureLeft", 0x68030003, "IPictureDisp"},
        {K::PropertyPutRef, "PictureLeft", 0x68030003, "IPictureDisp"},
        {K::PropertyGet, "Min", 0x68030002, "long"},
        {K::PropertyPut, "Min", 0x68030002, "long"},
        {K::PropertyGet, "Max", 0x68030001, "long"},
        {K::PropertyPut, "Max", 0x68030001, "long"},
        {K::PropertyGet, "Enabled", 0x68030000, "boolean"},
        {K::PropertyPut, "Enabled", 0x68030000, "boolean"},
    };
    // Fatal, because the loop indexes the members by the length of the table.
    ASSERT_EQ(i->members.size(), std::size(expected));
    for (std::size_t n = 0; n < std::size(expected); ++n) {
        const MemberDesc& m = i->members[n];
        const Slot& e = expected[n];
        // Adds the slot and the member to failures in this round, which would otherwise look alike
        // for all 28 rows. Slots count from 1, so index 4, the get of value, is slot 5.
        SCOPED_TRACE("slot " + std::to_string(n + 1) + " " + e.name);
        EXPECT_EQ(m.kind, e.kind);
        EXPECT_EQ(m.name, e.name);
        EXPECT_EQ(m.dispid, e.id);
        // A get carries its type in the result, a put in its last parameter. The parameters are
        // looked at for puts alone, as back() on an empty list is undefined.
        const TypeDesc& type = m.kind == K::PropertyGet ? m.result : m.params.back().type;
        EXPECT_EQ(type.name(), e.type);
        if (m.kind == K::PropertyPut) {
            // Every put takes its value by reference, except Enabled.
            ASSERT_EQ(m.params.size(), 1u);
            // Picture properties are set by PropertyPutRef and so are not covered by this check.
            EXPECT_EQ(m.params[0].byRef, m.name != "Enabled");
        }
    }
}

// Ties the order of the table to what the calls really do: a slot number is the table index plus
// 1, so Max, read at index 24, is slot 25. With 28 members, slot 29 is the first that must be
// refused.
TEST_F(ScrollBarIdentity, SlotCallsReachTheMembersOfTheirPlace) {
    place(nullptr);
    auto dual = hosted->object().as<IDualDispatch>();
    ASSERT_TRUE(dual);
    Variant seven(7);
    // A put passes its value as a span of one and has no result to return.
    ASSERT_EQ(dual->InvokeSlot(6, std::span<Variant>(&seven, 1), nullptr), S_OK); // put value
    Variant result;
    ASSERT_EQ(dual->InvokeSlot(5, {}, &result), S_OK); // get value
    EXPECT_EQ(result.int32Value(), 7);
    ASSERT_EQ(dual->InvokeSlot(25, {}, &result), S_OK); // get Max
    EXPECT_EQ(result.int32Value(), 32767);
    Variant off(false);
    ASSERT_EQ(dual->InvokeSlot(28, std::span<Variant>(&off, 1), nullptr), S_OK); // put Enabled
    // Read from the control object itself and not through a slot, so a put that reached the wrong
    // member would show.
    EXPECT_FALSE(control().Enabled());
    EXPECT_EQ(dual->InvokeSlot(29, {}, &result), DISP_E_MEMBERNOTFOUND);
}

// The interface is for dispatch only, so a sink tells the events apart by DISPID. That makes the
// numbers 1 and 2 as binding for clients as the names.
TEST_F(ScrollBarIdentity, TheEventInterfaceHasChangeAndScroll) {
    place(nullptr);
    const InterfaceDesc* e = control().library()->typeLib().findInterface("__gsbScrollBar");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->iid, eventsIid);
    EXPECT_TRUE(e->dispatchOnly);
    EXPECT_TRUE(e->hidden);
    EXPECT_FALSE(e->dual);
    ASSERT_EQ(e->members.size(), 2u);
    EXPECT_EQ(e->members[0].name, "Change");
    EXPECT_EQ(e->members[0].dispid, 1);
    EXPECT_TRUE(e->members[0].params.empty());
    EXPECT_EQ(e->members[1].name, "Scroll");
    EXPECT_EQ(e->members[1].dispid, 2);
    EXPECT_TRUE(e->members[1].params.empty());
}

TEST_F(ScrollBarIdentity, NamesBindWithoutRegardToCase) {
    place(nullptr);
    DISPID id = 0;
    ASSERT_EQ(hosted->object()->GetIDOfName("Value", id), S_OK);
    // The member is declared as "value" in lower case, yet "Value" gives the same id.
    EXPECT_EQ(id, 0x6803000B);
    ASSERT_EQ(hosted->object()->GetIDOfName("THUMBALIGNMENT", id), S_OK);
    EXPECT_EQ(id, 0x68030008);
    EXPECT_EQ(hosted->object()->GetIDOfName("Orientation", id), DISP_E_UNKNOWNNAME);
}

// Places no control and registers nothing itself: it reads what is already in the fixture's hive.
// Unregistering comes last because the checks before it need those entries.
TEST_F(ScrollBarIdentity, RegistrationWritesTheClassAndItsToolboxImage) {
    Guid registered;
    ASSERT_EQ(CLSIDFromProgID(progId, registered), S_OK);
    EXPECT_EQ(registered, clsid);
    EXPECT_TRUE(isRegisteredControl(clsid));
    std::string path;
    ASSERT_EQ(registeredServerPath(clsid, path), S_OK);
    // Just the file name is compared, as the folder depends on where the build puts the library.
    EXPECT_NE(path.find("libpelorin.so"), std::string::npos) << path;

    // The toolbox image is the committed one of art/: a 16 x 15 bitmap in 16 colours.
    const auto bmp = registeredToolboxBitmap(clsid);
    EXPECT_EQ(bmp, fileBytes(QUELMORA_PICTURES_SOURCE "/gsbScrollBar/toolbox.bmp"));
    // Also catches the case where both the registered image and the file came back empty, which
    // the equality above would accept.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le(bmp, 18, 4), 16u); // width
    EXPECT_EQ(le(bmp, 22, 4), 15u); // height
    // This field is two bytes wide, unlike the four-byte width and height. Four bits per pixel
    // give 2^4 = 16 colours.
    EXPECT_EQ(le(bmp, 28, 2), 4u);  // bits per pixel: 16 colours

    // The entry is taken from the library by name and checked before the call, since a missing one
    // would be a null pointer.
    auto unregisterServer =
        reinterpret_cast<DllUnregisterServerFunction>(symbol("DllUnregisterServer"));
    ASSERT_TRUE(unregisterServer);
    ASSERT_EQ(unregisterServer(), S_OK);
    EXPECT_EQ(CLSIDFromProgID(progId, registered), CO_E_CLASSSTRING);
    // Set to success beforehand, so the code checked below must have been written by the failed
    // creation.
    HRESULT hr = S_OK;
    EXPECT_FALSE(HostedControl::create(*window, "gone", progId, nullptr, 0, 0, 3000, 210, {}, &hr));
    EXPECT_EQ(hr, CO_E_CLASSSTRING);
}

} // namespace
} // namespace scrollbar_test
