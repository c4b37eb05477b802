#pragma once

// The host side: placing a control of a control library on a window, as the game's windows and
// quelmora-ctltest do.
//
// A HostedControl is the control as its window holds it: a picture box of the window runtime that
// is the control's surface, with the control's site (property-changed notifications, the ambient
// user-mode flag), its extender (Move, Left, Top, Width, Height, Visible, Name and, where offered,
// ToolTipText, by name or DISPID) and the binding of the control's events to handlers by name.
// Window descriptions create one for each entry named by ProgID once installControlHost() has run:
//
//     {"name": "butGame", "progId": "Tavisk.FButton", "left": 480, "top": 2520,
//      "width": 1500, "height": 375, "bag": {"autosize": true, "pictureflat": {...}}}
//
// The window binds handlers to its events as to any control's: bind("butGame_Click", ...).

#include "controls/host/classObjects.h"
#include "controls/host/userControl.h"
#include "runtime/forms/forms.h"

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class HostedControl;

struct HostOptions {
    bool userMode = true;         // the ambient user-mode flag: false in a design tool
    bool userModeReadable = true; // false: reading the flag fails, as some hosts do
    bool extenderToolTip = true;  // the extender offers ToolTipText
    // Observers given to each control before its first calls (see HostedControl's own).
    std::function<void(HostedControl&, std::string_view event, std::span<Variant> args)>
        onControlEvent;
    std::function<void(HostedControl&, std::string_view bagKey)> onPropertyChanged;
};

class HostedControl : public forms::PictureBox {
public:
    // Creates the control of `progId` on `parent` and makes the first calls in their order:
    // InitProperties when `bag` is null (a new instance), else ReadProperties with it (a loaded
    // one); then the size (Resize runs); then Show, the control being visible. The place is in
    // twips; a width or height of 0 takes the bag's stored extent ("_extentx", "_extenty") or the
    // class's default size. Null on failure, with the code and a message that names the command
    // that registers the library.
    static std::unique_ptr<HostedControl>
    create(forms::Container& parent, std::string name, std::string_view progId,
           const PropertyBag* bag, float left, float top, float width, float height,
           const HostOptions& options = {}, HRESULT* hr = nullptr, std::string* message = nullptr);
    ~HostedControl() override;

    // The control itself: its dispatch interface, and its surface and handlers.
    const ComPtr<IDispatch>& object() const { return object_; }
    UserControl& control() const { return *control_; }
    // The extender, a host object.
    ComPtr<IDispatch> extender() const;
    const HostOptions& options() const { return options_; }

    // Late binding by name, as a host's code or a tool calls the control.
    HRESULT get(std::string_view name, Variant& value);
    HRESULT put(std::string_view name, Variant value);
    HRESULT putref(std::string_view name, Variant value);
    HRESULT call(std::string_view name, std::span<Variant> args, Variant* result = nullptr);

    // The extender's own members, also reachable through extender().
    void Move(float left, float top, float width, float height);
    const std::string& toolTipText() const { return toolTipText_; }

    // Shows and hides the control (the extender's Visible): Show or Hide runs.
    void setShown(bool shown);

    // WriteProperties into `bag`, followed by the host's own keys: the extent ("_extentx",
    // "_extenty") and the extender's ToolTipText ("_tooltiptext", when not empty).
    void save(PropertyBag& bag);
    // Whether a property-changed notification came since the last save.
    bool modified() const { return modified_; }

    // Every event the control raises, and every property-changed notification, as they happen.
    std::function<void(std::string_view event, std::span<Variant> args)> onControlEvent;
    std::function<void(std::string_view bagKey)> onPropertyChanged;

    // Binds a handler to one of the control's events by its name ("Click", "Change"): a
    // std::function<void()>, or std::function<void(std::span<Variant>)> for events with arguments.
    bool bindEvent(std::string_view event, const std::any& handler) override;

    // For the host's own parts.
    struct Private;
    Private& priv() const { return *p_; }

private:
    HostedControl(forms::Container& parent, std::string name);
    std::unique_ptr<Private> p_;
    ComPtr<IDispatch> object_;
    UserControl* control_ = nullptr;
    HostOptions options_;
    std::string toolTipText_;
    bool modified_ = false;
};

// The HostedControl of a window's control by name, or null when it is none (or not made).
HostedControl* hostedControl(const forms::Form& form, std::string_view name);

// Installs the hook through which window descriptions create their ProgID entries: each gets its
// stored bag ("bag"; none is an empty bag: a loaded instance), its place, and Show. A control that
// cannot be created is left out; the window still opens, and standard error says what to run.
void installControlHost(const HostOptions& options = {});

// What the tooltip service holds for a control's own window: the text and rectangle (pixels) of
// the tool it registered. False when it registered none.
bool controlToolTip(const UserControl& control, std::string& text, forms::PixelRect& rect);
