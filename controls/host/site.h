#pragma once

// What a control sees of the host that holds it: the site. One site per hosted instance.

#include "controls/host/com.h"

#include <string_view>

class IControlSite : public IUnknown {
public:
    static constexpr Guid iid = "{29DE6D02-1847-48AD-988E-3A343A28E240}"_guid;

    // A persisted property changed: the host's saved state of the control is stale. `bagKey` is
    // the property-bag key of that property, or its name where the control's rules say so.
    virtual void OnPropertyChanged(std::string_view bagKey) = 0;

    // The ambient user-mode flag: true while a host runs, false in a design tool. A host may be
    // unable to tell; the call then fails and `userMode` is left as it was.
    virtual HRESULT GetAmbientUserMode(bool& userMode) = 0;

    // The host's extender object for this control (E_NOTIMPL when the host offers none).
    virtual HRESULT GetExtender(IDispatch** extender) = 0;

    // The control sets its own size (twips). The host changes the extent it keeps for the control
    // and gives it back through UserControl's host side, which runs UserControl_Resize when the
    // size changed; all of it before this call returns.
    virtual void RequestExtent(float width, float height) = 0;
};

// The extender that this system's hosts offer, with its DISPIDs. Its members are read and written
// by name or by DISPID; Move is a method of four arguments (left, top, width, height, in twips).
// ToolTipText is there only where the host offers it.
namespace extender {
inline constexpr DISPID Name = 0x40010000;
inline constexpr DISPID Visible = 0x40010007;
inline constexpr DISPID Left = 0x40010100;
inline constexpr DISPID Top = 0x40010101;
inline constexpr DISPID Width = 0x40010102;
inline constexpr DISPID Height = 0x40010103;
inline constexpr DISPID Move = 0x40010104;
inline constexpr DISPID ToolTipText = 0x40010105;
} // namespace extender
