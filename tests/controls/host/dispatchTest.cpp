// Late binding, slot calls, events and lifetime through the test control library.
#include "tests/controls/host/testObjects.h"

#include "controls/host/hostAccess.h"

namespace {

// Drives a control from the test library through its interfaces, as a late-bound client does: a
// name is turned into a DISPID, and Invoke takes that id with flags and a span of arguments. Slot
// calls and the type information reach the same members by their position. Events builds on this
// by connecting a recording sink before each test, so that raised events can be compared as text.
// The class factory tests work on a library of their own and follow what keeps it loaded.
class Dispatch : public ::testing::Test {
protected:
    // Declared before the control so that it is destroyed after it: members go in reverse order,
    // and the control must not outlive the library it came from.
    TestLibrary library;
    ComPtr<IDispatch> control = library.create();
};

TEST_F(Dispatch, NamesMatchWithoutRegardToCase) {
    DISPID a = 0, b = 0;
    ASSERT_EQ(control->GetIDOfName("Caption", a), S_OK);
    ASSERT_EQ(control->GetIDOfName("cAPTION", b), S_OK);
    EXPECT_EQ(a, 0x68030000);
    EXPECT_EQ(a, b);
    DISPID none = 0;
    EXPECT_EQ(control->GetIDOfName("NoSuchMember", none), DISP_E_UNKNOWNNAME);
}

TEST_F(Dispatch, GetsAndPutsEveryValueType) {
    struct Case {
        const char* name;
        Variant value;
        const char* readBack;
    };
    // The value read back is compared as text, so the colour appears in decimal: 0x00C0C0C0 is 192
    // * 65536 + 192 * 256 + 192 = 12632256.
    const Case cases[] = {
        {"Caption", Variant("Уровень"), "Уровень"},
        {"Ratio", Variant(22.5), "22.5"},
        {"Ratio", Variant("0.25"), "0.25"}, // text that is a number converts
        {"Flag", Variant(true), "True"},
        {"Flag", Variant(0), "False"},
        {"Tint", Variant(std::uint32_t{0x00C0C0C0}), "12632256"},
        {"Mode", Variant(1), "1"},
        {"Count", Variant(2.5), "2"}, // halves to even on the way in
    };
    // The cases share one control. Ratio and Flag come twice with different values, so a put that
    // returned S_OK without storing anything would fail on one of them.
    for (const auto& c : cases) {
        EXPECT_EQ(putProperty(*control, c.name, c.value), S_OK) << c.name;
        EXPECT_EQ(textOf(getProperty(*control, c.name)), c.readBack) << c.name;
    }
    // An automation boolean comes back as -1.
    EXPECT_EQ(getProperty(*control, "Flag").type(), VarType::Bool);
    // The last Flag case left it False, so it has to be set again before the boolean word is read.
    putProperty(*control, "Flag", Variant(true));
    EXPECT_EQ(getProperty(*control, "Flag").boolWord(), -1);
}

TEST_F(Dispatch, ByReferenceArgumentsCanBeChangedByValueOnesNot) {
    DISPID count = 0, caption = 0;
    control->GetIDOfName("Count", count);
    control->GetIDOfName("Caption", caption);

    Variant byRef(250); // Count clamps into 0..100 and hands the clamped value back
    // The span covers the caller's own variable, so what the member writes to its argument lands
    // in byRef: 250 goes in and 100 comes out.
    ASSERT_EQ(control->Invoke(count, DISPATCH_PROPERTYPUT, std::span<Variant>(&byRef, 1), nullptr),
              S_OK);
    EXPECT_EQ(byRef.int32Value(), 100);
    EXPECT_EQ(getProperty(*control, "Count").int32Value(), 100);

    // A caller's variable of another type is not rewritten: the member saw a converted copy.
    Variant asText("-5");
    ASSERT_EQ(control->Invoke(count, DISPATCH_PROPERTYPUT, std::span<Variant>(&asText, 1), nullptr),
              S_OK);
    EXPECT_EQ(asText.textValue(), "-5");
    // The text was converted to -5 and clamped to 0, so the put took effect although the caller's
    // variable still reads "-5".
    EXPECT_EQ(getProperty(*control, "Count").int32Value(), 0);

    Variant byValue("kept");
    ASSERT_EQ(
        control->Invoke(caption, DISPATCH_PROPERTYPUT, std::span<Variant>(&byValue, 1), nullptr),
        S_OK);
    EXPECT_EQ(byValue.textValue(), "kept");
}

TEST_F(Dispatch, RefusedCallsReturnTheirCode) {
    DISPID add = 0, caption = 0, ratio = 0;
    control->GetIDOfName("Add", add);
    control->GetIDOfName("Caption", caption);
    control->GetIDOfName("Ratio", ratio);
    // The table below keeps only spans over these arrays, so they must live as long as the table
    // is used.
    Variant two[] = {Variant(2), Variant(3)};
    Variant one[] = {Variant(2)};
    Variant bad[] = {Variant("x"), Variant(3)};
    Variant result;
    struct Case {
        DISPID id;
        std::uint16_t flags;
        std::span<Variant> args;
        HRESULT hr;
    };
    // A member is found by id and flags together. That is why a property put on Add, and a putref
    // on Caption, end as a missing member and not as a wrong count or type.
    const Case cases[] = {
        {add, DISPATCH_METHOD, two, S_OK},
        {add, DISPATCH_METHOD, one, DISP_E_BADPARAMCOUNT},
        {add, DISPATCH_METHOD, bad, DISP_E_TYPEMISMATCH},
        {add, DISPATCH_PROPERTYPUT, one, DISP_E_MEMBERNOTFOUND},
        {caption, DISPATCH_PROPERTYPUTREF, one, DISP_E_MEMBERNOTFOUND}, // only a let
        {ratio, DISPATCH_PROPERTYPUT, std::span<Variant>(), DISP_E_BADPARAMCOUNT},
        {0x12345, DISPATCH_PROPERTYGET, std::span<Variant>(), DISP_E_MEMBERNOTFOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(control->Invoke(c.id, c.flags, c.args, &result), c.hr) << std::hex << c.id;
    // The refused calls above were handed the same result variable, so Add runs once more before
    // its sum, 2 + 3, is read.
    EXPECT_EQ(control->Invoke(add, DISPATCH_METHOD, two, &result), S_OK);
    EXPECT_EQ(result.int32Value(), 5);
    EXPECT_EQ(putProperty(*control, "Locked", Variant(1)), E_INVALIDARG);
}

TEST_F(Dispatch, DualMembersAreCallableBySlotInTheirOrder) {
    auto dual = control.as<IDualDispatch>();
    ASSERT_TRUE(dual);
    // Slots from 1: Caption get, Caption let, Count let, Count get, ...
    Variant text("by slot");
    // A slot call has neither id nor flags: the number alone chooses between get and let. Slot 2
    // writes Caption and slot 1 reads it.
    ASSERT_EQ(dual->InvokeSlot(2, std::span<Variant>(&text, 1), nullptr), S_OK);
    Variant result;
    ASSERT_EQ(dual->InvokeSlot(1, {}, &result), S_OK);
    EXPECT_EQ(result.textValue(), "by slot");
    Variant n(7);
    // Count has its let before its get, the reverse of Caption, so slot 3 writes and slot 4 reads.
    // Reordering the members of the test control would shift these numbers.
    ASSERT_EQ(dual->InvokeSlot(3, std::span<Variant>(&n, 1), nullptr), S_OK);
    ASSERT_EQ(dual->InvokeSlot(4, {}, &result), S_OK);
    EXPECT_EQ(result.int32Value(), 7);
    // Slots count from 1, so 0 is as invalid as a number past the end.
    EXPECT_EQ(dual->InvokeSlot(0, {}, &result), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(dual->InvokeSlot(999, {}, &result), DISP_E_MEMBERNOTFOUND);

    // The default interface answers to its own IID too.
    ComPtr<IUnknown> own;
    EXPECT_EQ(control->QueryInterface(testControlIid, own.putVoid()), S_OK);
    EXPECT_EQ(control->QueryInterface("{00000000-0000-0000-0000-0000000000AB}"_guid, own.putVoid()),
              E_NOINTERFACE);
}

TEST_F(Dispatch, TypeInfoListsMembersInSlotOrderWithTheirTypes) {
    const InterfaceDesc* info = control->GetTypeInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "_TestControl");
    EXPECT_TRUE(info->dual);
    EXPECT_TRUE(info->hidden);
    // An assertion and not an expectation, since the lines below index the list and would read
    // past its end if it were shorter.
    ASSERT_GE(info->members.size(), 4u);
    EXPECT_EQ(info->members[0].kind, MemberKind::PropertyGet);
    EXPECT_EQ(info->members[1].kind, MemberKind::PropertyPut);
    EXPECT_FALSE(info->members[1].params[0].byRef);
    EXPECT_EQ(info->members[1].params[0].name, "New_Caption");
    EXPECT_EQ(info->members[2].name, "Count");
    EXPECT_TRUE(info->members[2].params[0].byRef);
    EXPECT_EQ(info->members[2].params[0].name, "vData");
    // The get and the put of a property share one DISPID, so the lookup needs the flag as well.
    const MemberDesc* tint = info->find(0x68030004, DISPATCH_PROPERTYGET);
    ASSERT_TRUE(tint);
    EXPECT_EQ(tint->result.name(), "OLE_COLOR");
    const MemberDesc* mode = info->find(0x68030005, DISPATCH_PROPERTYPUT);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->params[0].type.name(), "eTestMode");
}

class Events : public Dispatch {
protected:
    // The order matters: the connection point comes first, the sink needs the control's event
    // interface to be built, and Advise then yields the cookie that Unadvise asks for later.
    void SetUp() override {
        auto container = control.as<IConnectionPointContainer>();
        ASSERT_TRUE(container);
        ASSERT_EQ(container->FindConnectionPoint(testEventsIid, point.put()), S_OK);
        // This plain pointer holds no reference; it stays valid because the fixture's control
        // keeps the object alive.
        auto* user = control.as<UserControl>().get();
        sink = ComPtr<RecordingSink>(new RecordingSink(UserControlAccess::eventInterface(*user)));
        ASSERT_EQ(point->Advise(sink.get(), cookie), S_OK);
    }
    // A failed assertion in here leaves only this helper, and the calling test goes on.
    void call(std::string_view name) {
        DISPID id = 0;
        ASSERT_EQ(control->GetIDOfName(name, id), S_OK);
        ASSERT_EQ(control->Invoke(id, DISPATCH_METHOD, {}, nullptr), S_OK);
    }
    ComPtr<IConnectionPoint> point;
    ComPtr<RecordingSink> sink;
    std::uint32_t cookie = 0;
};

TEST_F(Events, HandlersRunInsideTheRaisingCall) {
    // Both values come back as the arguments of the second event, "Counted(3, x)".
    putProperty(*control, "Count", Variant(3));
    putProperty(*control, "Caption", Variant("x"));
    std::string logInside;
    // Overwritten by each event, so what remains afterwards is the log as the last handler, the
    // one for Counted, saw it.
    sink->onEvent = [&](const std::string&) { logInside = textOf(getProperty(*control, "Log")); };
    call("Fire");
    EXPECT_EQ(sink->events, (std::vector<std::string>{"Changed", "Counted(3, x)"}));
    // The second event's handler saw Fire still running: "Fired" comes after it.
    EXPECT_EQ(logInside, "Fire;");
    EXPECT_EQ(textOf(getProperty(*control, "Log")), "Fire;Fired;");
}

TEST_F(Events, UnadviseStopsDelivery) {
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    // The first call used up the cookie, so a second one with the same value finds no connection.
    EXPECT_EQ(point->Unadvise(cookie), CONNECT_E_NOCONNECTION);
    call("Fire");
    EXPECT_TRUE(sink->events.empty());
    ComPtr<IConnectionPoint> other;
    auto container = control.as<IConnectionPointContainer>();
    // The control's default interface is one it implements, not one it raises events on, so there
    // is no connection point for it.
    EXPECT_EQ(container->FindConnectionPoint(testControlIid, other.put()), CONNECT_E_NOCONNECTION);
}

TEST_F(Events, AHandlerThatReleasesTheControlReturnsIntoALiveObject) {
    // As a handler that unloads the window holding the control: every outside reference goes
    // while the control is raising. The control then goes on touching its members (ASan watches).
    DISPID fire = 0;
    ASSERT_EQ(control->GetIDOfName("Fire", fire), S_OK);
    // The handler empties `control` in the middle of the call, so the call is made through a plain
    // pointer. It holds no reference and must not be used once Invoke has returned.
    IDispatch* raw = control.get();
    sink->onEvent = [&](const std::string& e) {
        if (e == "Changed") {
            // Unadvise goes through `point`, so it has to come before the reset.
            point->Unadvise(cookie);
            point.reset();
            control.reset();
        }
    };
    EXPECT_EQ(raw->Invoke(fire, DISPATCH_METHOD, {}, nullptr), S_OK);
    // Fire raises Counted after Changed, but by then the sink is disconnected and does not receive
    // it.
    EXPECT_EQ(sink->events, (std::vector<std::string>{"Changed"}));
    EXPECT_FALSE(control);
}

TEST(ClassFactory, RefusesUnknownClassesAndAggregation) {
    TestLibrary library;
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(library.getClassObject("{00000000-0000-0000-0000-000000000001}"_guid,
                                     IClassFactory::iid, factory.putVoid()),
              CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(library.getClassObject(testControlClsid, IClassFactory::iid, factory.putVoid()),
              S_OK);
    ComPtr<IDispatch> control;
    // An outer object that is not null asks for aggregation. The factory merely serves as one that
    // is at hand.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IDispatch::iid, control.putVoid()),
              CLASS_E_NOAGGREGATION);
    // With no outer object the call gets past the aggregation check, and it is the unknown
    // interface that is refused.
    EXPECT_EQ(factory->CreateInstance(nullptr, "{00000000-0000-0000-0000-0000000000AB}"_guid,
                                      control.putVoid()),
              E_NOINTERFACE);
    EXPECT_FALSE(control);
}

TEST(ClassFactory, TheLibraryCanUnloadOnlyWithoutInstancesAndLocks) {
    TestLibrary library;
    EXPECT_EQ(library.canUnloadNow(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(library.getClassObject(testControlClsid, IClassFactory::iid, factory.putVoid()),
              S_OK);
    EXPECT_EQ(library.canUnloadNow(), S_FALSE); // a live class object
    ComPtr<IDispatch> control;
    ASSERT_EQ(factory->CreateInstance(nullptr, IDispatch::iid, control.putVoid()), S_OK);
    // Locked before the class object is released, so the library is held by the instance and the
    // lock together, and dropping the instance below leaves the lock alone to hold it.
    factory->LockServer(true);
    factory.reset();
    EXPECT_EQ(library.canUnloadNow(), S_FALSE);
    control.reset();
    EXPECT_EQ(library.canUnloadNow(), S_FALSE); // still locked
    // The lock belongs to the library and not to the class object that set it, so a newly fetched
    // one can take it back.
    ASSERT_EQ(library.getClassObject(testControlClsid, IClassFactory::iid, factory.putVoid()),
              S_OK);
    factory->LockServer(false);
    factory.reset();
    // Only now are the instance, the lock and the class object all gone.
    EXPECT_EQ(library.canUnloadNow(), S_OK);
}

} // namespace
