// The QuelmoraTest library: its type library and its four entry points.
#include "controls/testcontrol/testControl.h"
#include "controls/testcontrol/toolbox.h"

namespace {

// The six pointer events, three of the control and three of its pad, share this signature. The
// order Button, Shift, X, Y must match the argument array that raise() in testControl.cpp fills,
// because the arguments are passed by position.
std::vector<ParamDesc> pointerParams() {
    return {{"Button", {TypeCode::Int16, {}}, false},
            {"Shift", {TypeCode::Int16, {}}, false},
            {"X", {TypeCode::Single, {}}, false},
            {"Y", {TypeCode::Single, {}}, false}};
}

// The whole description is one chained expression inside the static's initialiser, so no caller
// can see it half built. Properties and methods share one hexadecimal id sequence, in which
// 0x6803000A follows 0x68030009, while the events count separately from 1. The order of put and
// get varies on purpose of the slot order: Count, Flag and Square list put first. Locked can only
// be written, and UserMode, Log and hWnd can only be read. The event names must equal the strings
// given to RaiseEvent in testControl.cpp, since events are raised by name.
const ControlLibrary& testLibrary() {
    static const ControlLibrary library =
        ControlLibrary("QuelmoraTest", "{1F4A1BAD-349D-48BE-A2BD-1D3161F23226}"_guid, 1, 0, 0x409)
            .enumeration("eTestMode", {{"modeQuiet", 0}, {"modeLoud", 1}})
            .control<TestControl>(
                {"TestControl", "{5D77A924-EB31-4DCB-81ED-79E2F0C569B5}"_guid,
                 "QuelmoraTest.TestControl", 1500, 375},
                Members<TestControl>("_TestControl", "{AF32658C-532D-4AD2-86B7-50E162CE217E}"_guid)
                    .get("Caption", 0x68030000, &TestControl::getCaption)
                    .put("Caption", 0x68030000, &TestControl::letCaption, "New_Caption")
                    .put("Count", 0x68030001, &TestControl::letCount)
                    .get("Count", 0x68030001, &TestControl::getCount)
                    .get("Ratio", 0x68030002, &TestControl::getRatio)
                    .put("Ratio", 0x68030002, &TestControl::letRatio, "New_Ratio")
                    .put("Flag", 0x68030003, &TestControl::letFlag)
                    .get("Flag", 0x68030003, &TestControl::getFlag)
                    .get("Tint", 0x68030004, &TestControl::getTint)
                    .put("Tint", 0x68030004, &TestControl::letTint, "New_Tint")
                    .get("Mode", 0x68030005, &TestControl::getMode, enumType("eTestMode"))
                    .put("Mode", 0x68030005, &TestControl::letMode, "New_Mode",
                         enumType("eTestMode"))
                    .method("Add", 0x68030006, &TestControl::Add, {"a", "b"})
                    .method("Fire", 0x68030007, &TestControl::Fire)
                    .put("Locked", 0x68030008, &TestControl::letLocked)
                    .get("UserMode", 0x68030009, &TestControl::getUserMode)
                    .get("ExtenderTip", 0x6803000A, &TestControl::getExtenderTip)
                    .put("ExtenderTip", 0x6803000A, &TestControl::letExtenderTip, "New_Tip")
                    .method("Grow", 0x6803000B, &TestControl::Grow, {"Width", "Height"})
                    .get("Log", 0x6803000C, &TestControl::getLog)
                    .get("Face", 0x6803000D, &TestControl::getFace)
                    .putref("Face", 0x6803000D, &TestControl::setFace)
                    .get("Stock", 0x6803000E, &TestControl::getStock)
                    .putref("Stock", 0x6803000E, &TestControl::setStock)
                    .put("Square", 0x6803000F, &TestControl::letSquare)
                    .get("Square", 0x6803000F, &TestControl::getSquare)
                    .get("Enabled", 0x68030010, &TestControl::getEnabled)
                    .put("Enabled", 0x68030010, &TestControl::letEnabled, "New_Enabled")
                    .get("hWnd", 0x68030011, &TestControl::gethWnd)
                    .method("Capture", 0x68030012, &TestControl::Capture, {"Take"})
                    .get("Tip", 0x68030013, &TestControl::getTip)
                    .put("Tip", 0x68030013, &TestControl::letTip, "New_Tip"),
                Events("__TestControl", "{3C4CAFAE-9308-43A8-A2F6-A6417FC97818}"_guid)
                    .event("Changed", 1)
                    .event("Counted", 2,
                           {{"Count", {TypeCode::Int32, {}}, false},
                            {"Caption", {TypeCode::Text, {}}, false}})
                    .event("Click", 3)
                    .event("MouseDown", 4, pointerParams())
                    .event("MouseMove", 5, pointerParams())
                    .event("MouseUp", 6, pointerParams())
                    .event("PadDown", 7, pointerParams())
                    .event("PadMove", 8, pointerParams())
                    .event("PadUp", 9, pointerParams())
                    .event("PadClick", 10))
            .toolboxBitmap(testToolboxBitmap());
    // Every call after the first returns this same object. Its static storage is what makes
    // returning a reference valid.
    return library;
}

} // namespace

// The macro is given the function, which has internal linkage, so it must stand in this file. It
// stands outside the unnamed namespace, where testLibrary is still visible.
QUELMORA_CONTROL_LIBRARY(testLibrary)
