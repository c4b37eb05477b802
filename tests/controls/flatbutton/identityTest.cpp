// What the library publishes about itself: its type library, and what its registration writes.
#include "tests/controls/flatbutton/buttonFixture.h"

#include "controls/host/classObjects.h"
#include "controls/host/registration.h"

#include <fstream>
#include <iterator>

namespace {

// Builds the number from the highest byte down, so the byte at `at` ends up lowest: 10 00 00 00
// (hex) gives 16. `bytes` may be at most 4 to fit the result, and at() throws if the field runs
// past the end of the buffer.
std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b.at(at + i);
    return v;
}

class FButtonIdentity : public ButtonTest {
protected:
    // Every call creates a fresh control by its ProgID and reaches the type library through that
    // instance, so what the tests read is what a created control reports, not a table looked up
    // separately.
    const TypeLibDesc& typeLib() {
        HRESULT hr = createInstance("Tavisk.FButton", object, nullptr);
        EXPECT_EQ(hr, S_OK);
        // A failed EXPECT lets the function run on, and ASSERT cannot be used where a value is
        // returned, so the throw ends the test before the null pointer is used.
        if (!object)
            throw std::runtime_error("no instance");
        return object.as<UserControl>()->library()->typeLib();
    }
    // Kept in the fixture so that the instance outlives typeLib(): the tests go on using the
    // reference it returned. Another call replaces the instance.
    ComPtr<IDispatch> object;
};

TEST_F(FButtonIdentity, TheLibraryAndItsClass) {
    const TypeLibDesc& lib = typeLib();
    EXPECT_EQ(lib.name, "Tavisk");
    EXPECT_EQ(lib.helpString, "Tavisk");
    EXPECT_EQ(lib.libid, "{0E33400C-DBF6-4BCF-8DA4-077ED0F3C9B7}"_guid);
    EXPECT_EQ(lib.majorVersion, 1);
    EXPECT_EQ(lib.minorVersion, 0);
    // 0x409 is the locale identifier of US English.
    EXPECT_EQ(lib.lcid, 0x409u);
    // An ASSERT, because classes[0] is read right after it.
    ASSERT_EQ(lib.classes.size(), 1u);
    const ClassDesc& c = lib.classes[0];
    EXPECT_EQ(c.name, "FButton");
    EXPECT_EQ(c.clsid, fbuttonClsid);
    EXPECT_EQ(c.progId, "Tavisk.FButton");
    EXPECT_TRUE(c.control);
    EXPECT_EQ(c.defaultInterface, "_FButton");
    EXPECT_EQ(c.sourceInterface, "__FButton");
    EXPECT_TRUE(lib.enums.empty());
}

// Members are compared by position, so swapping two of them fails even if each is still correct.
// The order is not uniform: ToolTipText has its get first, AutoSize its put first.
TEST_F(FButtonIdentity, TheDefaultInterfaceInSlotOrder) {
    const InterfaceDesc* i = typeLib().findInterface("_FButton");
    ASSERT_TRUE(i);
    EXPECT_EQ(i->iid, "{785A9B84-A524-4571-9B0A-3778980204DD}"_guid);
    EXPECT_TRUE(i->dual);
    EXPECT_TRUE(i->hidden);
    EXPECT_FALSE(i->dispatchOnly);
    struct Slot {
        const char* name;
        MemberKind kind;
        DISPID id;
        TypeCode type;
        const char* param; // "" for a get
        bool byRef;
    };
    using K = MemberKind;
    using T = TypeCode;
    // Seven properties with a get and a put plus the read-only hWnd make 15 slots. Both accessors
    // of a property share one id, and the ids fall from 0x68030007 to 0x68030000 down the table.
    const Slot slots[] = {
        {"ToolTipText", K::PropertyGet, 0x68030007, T::Text, "", false},
        {"ToolTipText", K::PropertyPut, 0x68030007, T::Text, "New_ToolTipText", false},
        {"AutoSize", K::PropertyPut, 0x68030006, T::Bool, "vData", true},
        {"AutoSize", K::PropertyGet, 0x68030006, T::Bool, "", false},
        {"ButtonsVisible", K::PropertyPut, 0x68030005, T::Bool, "vData", true},
        {"ButtonsVisible", K::PropertyGet, 0x68030005, T::Bool, "", false},
        {"Enabled", K::PropertyGet, 0x68030004, T::Bool, "", false},
        {"Enabled", K::PropertyPut, 0x68030004, T::Bool, "New_Enabled", false},
        {"PictureFlat", K::PropertyGet, 0x68030003, T::Picture, "", false},
        {"PictureFlat", K::PropertyPutRef, 0x68030003, T::Picture, "nwPic", false},
        {"PictureUp", K::PropertyGet, 0x68030002, T::Picture, "", false},
        {"PictureUp", K::PropertyPutRef, 0x68030002, T::Picture, "nwPic", false},
        {"PictureDown", K::PropertyGet, 0x68030001, T::Picture, "", false},
        {"PictureDown", K::PropertyPutRef, 0x68030001, T::Picture, "nwPic", false},
        {"hWnd", K::PropertyGet, 0x68030000, T::Int32, "", false},
    };
    ASSERT_EQ(i->members.size(), std::size(slots));
    for (std::size_t n = 0; n < std::size(slots); ++n) {
        const Slot& s = slots[n];
        const MemberDesc& m = i->members[n];
        SCOPED_TRACE("slot " + std::to_string(n + 1) + " " + s.name);
        EXPECT_EQ(m.name, s.name);
        EXPECT_EQ(m.kind, s.kind);
        EXPECT_EQ(m.dispid, s.id);
        // A get carries its type in the result and takes nothing; a put returns Void and carries
        // the type in its single parameter. The param and byRef columns are therefore compared for
        // puts only.
        if (s.kind == K::PropertyGet) {
            EXPECT_EQ(m.result.code, s.type);
            EXPECT_TRUE(m.params.empty());
        } else {
            EXPECT_EQ(m.result.code, T::Void);
            ASSERT_EQ(m.params.size(), 1u);
            EXPECT_EQ(m.params[0].name, s.param);
            EXPECT_EQ(m.params[0].type.code, s.type);
            EXPECT_EQ(m.params[0].byRef, s.byRef);
        }
    }
}

TEST_F(FButtonIdentity, TheEventInterface) {
    const InterfaceDesc* e = typeLib().findInterface("__FButton");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->iid, "{1127D60E-597E-4781-A395-FAB509DED5A7}"_guid);
    // The reverse of the default interface, which is dual and not dispatch-only: events are
    // delivered through IDispatch alone.
    EXPECT_TRUE(e->dispatchOnly);
    EXPECT_TRUE(e->hidden);
    EXPECT_FALSE(e->dual);
    ASSERT_EQ(e->members.size(), 1u);
    EXPECT_EQ(e->members[0].name, "Click");
    EXPECT_EQ(e->members[0].dispid, 1);
    EXPECT_EQ(e->members[0].kind, MemberKind::Method);
    EXPECT_TRUE(e->members[0].params.empty());
}

TEST_F(FButtonIdentity, TheToolboxBitmapIsTheArtOneOf16By15In24Bits) {
    const std::vector<std::uint8_t>& bmp = typeLib().toolboxBitmap;
    std::ifstream in(QUELMORA_ART_DIR "/pictures/FButton/toolbox.bmp", std::ios::binary);
    std::vector<std::uint8_t> committed(std::istreambuf_iterator<char>(in), {});
    // A file that cannot be opened also reads as empty, so this stops the test before two empty
    // vectors could compare equal.
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(bmp, committed);
    // 54 is the 14-byte file header plus the 40-byte info header, which covers every offset read
    // below.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(le(bmp, 18, 4), 16u); // width
    EXPECT_EQ(le(bmp, 22, 4), 15u); // height
    EXPECT_EQ(le(bmp, 28, 2), 24u); // bits per pixel
    // And the registration hands it to designers.
    EXPECT_EQ(registeredToolboxBitmap(fbuttonClsid), committed);
}

TEST_F(FButtonIdentity, RegistrationNamesTheClassAndTheLibrary) {
    Guid clsid;
    // The ProgID is published as "Tavisk.FButton"; the lower-case spelling here checks that the
    // lookup ignores case.
    ASSERT_EQ(CLSIDFromProgID("tavisk.fbutton", clsid), S_OK);
    EXPECT_EQ(clsid, fbuttonClsid);
    EXPECT_TRUE(isRegisteredControl(fbuttonClsid));
    std::string path;
    ASSERT_EQ(registeredServerPath(fbuttonClsid, path), S_OK);
    // Only the file name is checked, since the folder depends on where the library was built.
    EXPECT_NE(path.find("libtavisk.so"), std::string::npos) << path;

    // The default interface answers by its IID, and members by name without regard to case.
    ComPtr<IDispatch> button;
    ASSERT_EQ(createInstance("Tavisk.FButton", button, nullptr), S_OK);
    ComPtr<IUnknown> own;
    EXPECT_EQ(button->QueryInterface("{785A9B84-A524-4571-9B0A-3778980204DD}"_guid, own.putVoid()),
              S_OK);
    DISPID id = 0;
    // The id expected is the one the slot table gives for PictureDown, here reached through a
    // lower-case name.
    ASSERT_EQ(button->GetIDOfName("picturedown", id), S_OK);
    EXPECT_EQ(id, 0x68030001);
}

} // namespace
