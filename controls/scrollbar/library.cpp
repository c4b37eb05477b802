// The Pelorin library: its type library and its four entry points.
#include "controls/host/embeddedFile.h"
#include "controls/scrollbar/gsbScrollBar.h"

namespace {

// The pieces are built in dependency order: enumerations first, because members name one of them
// as a type, then the interface and the events, and last the control that takes both. The library
// is returned by value, so nothing here needs to outlive the call.
ControlLibrary makeLibrary() {
    ControlLibrary library("Pelorin", "{522E75BD-A4FB-4DE4-AD7F-2773F5C188E7}"_guid, 1, 0, 0x409);
    // These numbers repeat those of the C++ enum eThumbAlign and must stay equal to them: a client
    // that picks eAlignMiddle sends 4, and the setter receives that 4 as its enum value.
    library.enumeration("eThumbAlign", {{"eAlignLeft", 0},
                                        {"eAlignCenter", 1},
                                        {"eAlignRight", 2},
                                        {"eAlignTop", 3},
                                        {"eAlignMiddle", 4},
                                        {"eAlignBottom", 5}});
    library.enumeration("BorderStyle", {{"BorderNone", 0}, {"Border3D", 1}});

    // The default interface: its members in slot order.
    Members<gsbScrollBar> members("_gsbScrollBar", "{07DE6DA4-1AD4-4C2D-B8AF-B8C5BDD9C2B0}"_guid);
    // The accessors of one property share one dispatch id, so a client resolves the name once and
    // then reads or writes through it. The ids run downwards while the slots run forwards, so a
    // slot's place can't be derived from its id. Moving a line changes the slot order that
    // compiled clients bind to. Pictures are objects and therefore use putref instead of put.
    members.put("AutoSize", 0x6803000D, &gsbScrollBar::letAutoSize)
        .get("AutoSize", 0x6803000D, &gsbScrollBar::getAutoSize)
        .put("ButtonsVisible", 0x6803000C, &gsbScrollBar::letButtonsVisible)
        .get("ButtonsVisible", 0x6803000C, &gsbScrollBar::getButtonsVisible)
        .get("value", 0x6803000B, &gsbScrollBar::getValue)
        .put("value", 0x6803000B, &gsbScrollBar::letValue)
        .get("SmallChange", 0x6803000A, &gsbScrollBar::getSmallChange)
        .put("SmallChange", 0x6803000A, &gsbScrollBar::letSmallChange)
        .get("LargeChange", 0x68030009, &gsbScrollBar::getLargeChange)
        .put("LargeChange", 0x68030009, &gsbScrollBar::letLargeChange)
        .get("ThumbAlignment", 0x68030008, &gsbScrollBar::getThumbAlignment,
             enumType("eThumbAlign"))
        .put("ThumbAlignment", 0x68030008, &gsbScrollBar::letThumbAlignment, "vData",
             enumType("eThumbAlign"))
        .get("BackColor", 0x68030007, &gsbScrollBar::getBackColor)
        .put("BackColor", 0x68030007, &gsbScrollBar::letBackColor)
        .get("PictureBackground", 0x68030006, &gsbScrollBar::getPictureBackground)
        .putref("PictureBackground", 0x68030006, &gsbScrollBar::setPictureBackground)
        .get("PictureThumb", 0x68030005, &gsbScrollBar::getPictureThumb)
        .putref("PictureThumb", 0x68030005, &gsbScrollBar::setPictureThumb)
        .get("PictureRight", 0x68030004, &gsbScrollBar::getPictureRight)
        .putref("PictureRight", 0x68030004, &gsbScrollBar::setPictureRight)
        .get("PictureLeft", 0x68030003, &gsbScrollBar::getPictureLeft)
        .putref("PictureLeft", 0x68030003, &gsbScrollBar::setPictureLeft)
        .get("Min", 0x68030002, &gsbScrollBar::getMin)
        .put("Min", 0x68030002, &gsbScrollBar::letMin)
        .get("Max", 0x68030001, &gsbScrollBar::getMax)
        .put("Max", 0x68030001, &gsbScrollBar::letMax)
        .get("Enabled", 0x68030000, &gsbScrollBar::getEnabled)
        .put("Enabled", 0x68030000, &gsbScrollBar::letEnabled, "New_Enabled");

    // The ids come from the class's own constants, so the published event interface and the class
    // can't drift apart.
    Events events("__gsbScrollBar", "{5B905E82-AFE0-4A1E-81A4-C8AB14AAD9D2}"_guid);
    events.event("Change", gsbScrollBar::dispidChange).event("Scroll", gsbScrollBar::dispidScroll);

    // The last string is the ProgID, the name by which a client can create the control without
    // knowing its class id.
    library.control<gsbScrollBar>(
        {"gsbScrollBar", "{BC5614CD-2106-4029-AF8B-4E0E66D5B3C3}"_guid, "Pelorin.gsbScrollBar"},
        members, events);
    // 16 x 15 pixels in 16 colours, drawn in art/.
    library.toolboxBitmap(embeddedFileBytes(":/art/gsbScrollBar/toolbox.bmp"));
    return library;
}

// The description is built on the first call and kept for the life of the library, so callers may
// hold the reference.
const ControlLibrary& pelorinLibrary() {
    static const ControlLibrary library = makeLibrary();
    return library;
}

} // namespace

// pelorinLibrary has internal linkage, so this line has to stay in the same source file.
QUELMORA_CONTROL_LIBRARY(pelorinLibrary)
