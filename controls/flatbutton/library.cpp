// Tavisk: the type library of the flat button and the four entry points of the library.
#include "controls/flatbutton/FButton.h"
#include "controls/host/embeddedFile.h"

namespace {

// Built on the first call and kept for the life of the program, so each caller gets a reference to
// the same description and the initialisation runs once even if two threads arrive together.
const ControlLibrary& taviskLibrary() {
    // A property's get and put entries carry the same number, so one id reaches both and the kind
    // of access picks the function; a changed id has to change in both. The pictures are set
    // through putref because the value assigned is an object. The size of 1500 by 375 equals the
    // holder size the button's constructor gives its three pictures.
    static const ControlLibrary library =
        ControlLibrary("Tavisk", "{0E33400C-DBF6-4BCF-8DA4-077ED0F3C9B7}"_guid, 1, 0, 0x409)
            .control<FButton>(
                {"FButton", "{2601DCAC-81B7-4855-8C14-F4E428C05B1B}"_guid, "Tavisk.FButton", 1500,
                 375},
                Members<FButton>("_FButton", "{785A9B84-A524-4571-9B0A-3778980204DD}"_guid)
                    .get("ToolTipText", 0x68030007, &FButton::getToolTipText)
                    .put("ToolTipText", 0x68030007, &FButton::letToolTipText, "New_ToolTipText")
                    .put("AutoSize", 0x68030006, &FButton::letAutoSize, "vData")
                    .get("AutoSize", 0x68030006, &FButton::getAutoSize)
                    .put("ButtonsVisible", 0x68030005, &FButton::letButtonsVisible, "vData")
                    .get("ButtonsVisible", 0x68030005, &FButton::getButtonsVisible)
                    .get("Enabled", 0x68030004, &FButton::getEnabled)
                    .put("Enabled", 0x68030004, &FButton::letEnabled, "New_Enabled")
                    .get("PictureFlat", 0x68030003, &FButton::getPictureFlat)
                    .putref("PictureFlat", 0x68030003, &FButton::setPictureFlat, "nwPic")
                    .get("PictureUp", 0x68030002, &FButton::getPictureUp)
                    .putref("PictureUp", 0x68030002, &FButton::setPictureUp, "nwPic")
                    .get("PictureDown", 0x68030001, &FButton::getPictureDown)
                    .putref("PictureDown", 0x68030001, &FButton::setPictureDown, "nwPic")
                    .get("hWnd", 0x68030000, &FButton::gethWnd),
                Events("__FButton", "{1127D60E-597E-4781-A395-FAB509DED5A7}"_guid)
                    .event("Click", 1))
            .toolboxBitmap(embeddedFileBytes(":/art/FButton/toolbox.bmp"));
    return library;
}

} // namespace

// Stands outside the unnamed namespace, whose names have internal linkage.
QUELMORA_CONTROL_LIBRARY(taviskLibrary)
