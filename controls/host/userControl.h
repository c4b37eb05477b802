#pragma once

// Control hosting: the layer a control library is written against.
//
// A control library is a shared library that links only the runtime. It declares, as data, its
// type library: each control class with its dual interface (members with DISPIDs, kinds and types
// in slot order, bound to the class's own functions), its event interface, its enumerations and
// its toolbox bitmap (controlLibrary.h), and it exports the four entry points with one macro,
// QUELMORA_CONTROL_LIBRARY. Each control class derives from UserControl (below) and implements the
// UserControl_ handlers it needs. The host does the rest: registration into the hive
// (DllRegisterServer), creation by ProgID, dispatch by DISPID and by name, slot calls, events
// into the host's handlers, the property bag, the site with its ambient user mode and extender,
// and the surface the control draws on.
//
// The host's first calls to a new instance come in this order: UserControl_InitProperties for a new
// instance or UserControl_ReadProperties with the stored bag for a loaded one; then the size
// (UserControl_Resize runs); then UserControl_Show when it becomes visible. UserControl_
// WriteProperties runs whenever the host saves the control.
//
// Units are the runtime's: positions and sizes in twips (15 to a pixel) as single-precision floats,
// kept exactly as set (the platform snaps only what it draws to its pixel grid); colours 0x00BBGGRR
// words; pointer buttons 1 left, 2 right, 4 middle (a move passes the sum of those held).
//
// Everything runs on the GUI thread. A control stays alive during each of its own calls, whatever
// a host's handler does meanwhile: a control that raises an event whose handler unloads the window
// holding it returns into a live object, whose surface calls then simply change nothing visible.

#include "controls/host/com.h"
#include "controls/host/controlLibrary.h"
#include "controls/host/propertyBag.h"
#include "controls/host/site.h"
#include "controls/host/typelib.h"
#include "controls/host/variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct UserControlState;

namespace forms {
class Container;
class PictureBox;
} // namespace forms

// The base of every control class: the COM object the host holds and the surface the control
// draws on.
class UserControl : public IDualDispatch, public IConnectionPointContainer {
public:
    static constexpr Guid iid = "{DFF705D1-E82C-43D7-B123-C5F871A2B10A}"_guid;

    UserControl();
    virtual ~UserControl();
    UserControl(const UserControl&) = delete;
    UserControl& operator=(const UserControl&) = delete;

    // --- handlers the host calls; each does nothing unless the control overrides it --------------
    virtual void UserControl_InitProperties() {}
    virtual void UserControl_ReadProperties(PropertyBag& PropBag) { (void)PropBag; }
    virtual void UserControl_WriteProperties(PropertyBag& PropBag) { (void)PropBag; }
    virtual void UserControl_Resize() {}
    virtual void UserControl_Show() {}
    virtual void UserControl_Hide() {}
    // Pointer events on the surface itself (not on a part), in the surface's twips. None arrive
    // while the surface is disabled.
    virtual void UserControl_MouseDown(int Button, int Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_MouseMove(int Button, int Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    virtual void UserControl_MouseUp(int Button, int Shift, float X, float Y) {
        (void)Button, (void)Shift, (void)X, (void)Y;
    }
    // After a press and a release of the left button on the surface, after UserControl_MouseUp.
    virtual void UserControl_Click() {}

    // --- the surface -----------------------------------------------------------------------------
    // Client size in twips (the surface has no border: the same as its width and height).
    float ScaleWidth() const;
    float ScaleHeight() const;
    float Width() const;
    float Height() const;
    // Setting its own size makes the host resize the control, which runs UserControl_Resize again
    // (re-entrantly, before the setter returns) when the size changed.
    void setWidth(float width);
    void setHeight(float height);
    void setSize(float width, float height);

    // A disabled surface and its parts receive no pointer events.
    bool Enabled() const;
    void setEnabled(bool enabled);

    // The surface's window handle (0 until the host has placed the control on a window).
    std::int32_t hWnd() const;

    std::uint32_t BackColor() const;
    void setBackColor(std::uint32_t color);
    // The face: a picture drawn unscaled at the top-left corner over the back colour, or none.
    // The surface keeps the picture object itself, not a copy.
    forms::Picture face() const;
    void setFace(const forms::Picture& picture);
    // Redraws the surface at once.
    void Refresh();

    // The surface as a picture box of the window runtime (runtime/forms/forms.h), the parent of
    // the control's parts. It exists from the control's construction on.
    forms::PictureBox& surface() const;
    // A new child picture box of the surface or of another part, owned by the control. Parts are
    // kept in creation order (hosts and tools list them so); make them in the constructor, as
    // the control's design has them from its creation. A part has its own pointer events
    // (onMouseDown...), its back colour, its picture with the fit-to-picture switch, and its place
    // in its parent's twips.
    forms::PictureBox& addPart(std::string name, forms::Container* parent = nullptr);
    std::vector<forms::PictureBox*> parts() const;
    forms::PictureBox* findPart(std::string_view name) const;

    // --- the site --------------------------------------------------------------------------------
    // Tells the host that a persisted property changed. The name is the property's bag key, except
    // where a control's own rules name the property instead (the flat button's ButtonsVisible).
    void PropertyChanged(std::string_view bagKey);
    // The ambient user-mode flag; fails when there is no site or the host cannot tell.
    HRESULT AmbientUserMode(bool& userMode) const;
    // The host's extender, or none.
    ComPtr<IDispatch> Extender() const;
    // An extender property read or written by name ("ToolTipText"); fails when there is no
    // extender or it has no such property.
    HRESULT getExtenderProperty(std::string_view name, Variant& value) const;
    HRESULT setExtenderProperty(std::string_view name, const Variant& value);

    // --- events ----------------------------------------------------------------------------------
    // Raises an event of the class's event interface, by name or DISPID, to every advised sink,
    // synchronously: the host's handler runs inside this call. Fails when the event interface has
    // no such event or the arguments do not match it.
    HRESULT RaiseEvent(std::string_view name, std::span<Variant> args = {});
    HRESULT RaiseEvent(DISPID id, std::span<Variant> args = {});

    // The library and class this instance belongs to (set by its class factory).
    const ControlLibrary* library() const;
    const ClassDesc* classDesc() const;

    // --- the object (host side) ------------------------------------------------------------------
    HRESULT QueryInterface(const Guid& iid, void** object) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;
    HRESULT GetIDOfName(std::string_view name, DISPID& id) override;
    HRESULT Invoke(DISPID id, std::uint16_t flags, std::span<Variant> args,
                   Variant* result) override;
    const InterfaceDesc* GetTypeInfo() override;
    HRESULT InvokeSlot(std::uint32_t slot, std::span<Variant> args, Variant* result) override;
    HRESULT FindConnectionPoint(const Guid& iid, IConnectionPoint** point) override;

private:
    friend class UserControlAccess;
    std::unique_ptr<UserControlState> state_;
};

// A handler for an event of one of the control's parts (or of its surface) that runs `member` on
// `control`, holding the control alive while the member runs: a host's handler of an event the
// member raises may release the control (by unloading the window that holds it) while the member
// still has work to do.
//
//     picLeft.onClick = partHandler(*this, &gsbScrollBar::picLeft_Click);
template <class C, class... A>
std::function<void(A...)> partHandler(C& control, void (C::*member)(A...)) {
    static_assert(std::is_base_of_v<UserControl, C>, "a member of a control class");
    return [&control, member](A... args) {
        ComPtr<UserControl> keep(&control);
        (control.*member)(args...);
    };
}
