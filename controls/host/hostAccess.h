#pragma once

// The host's side of a UserControl: what class factories and hosts call on an instance and what
// the control's users never see (host-internal).

#include "controls/host/userControl.h"

class UserControlAccess {
public:
    // Set once by the class factory, before the instance is handed out.
    static void attachClass(UserControl& control, const ControlLibrary& library,
                            const ClassBinding& binding);

    static void setSite(UserControl& control, IControlSite* site);
    static IControlSite* site(const UserControl& control);

    // The first calls, in the host's order.
    static void initProperties(UserControl& control);
    static void readProperties(UserControl& control, PropertyBag& bag);
    static void writeProperties(UserControl& control, PropertyBag& bag);
    // The host gives the control its size; UserControl_Resize runs when it changed, and always the
    // first time.
    static void setExtent(UserControl& control, float width, float height);
    // The control sets its own size (through its site, or directly without one): UserControl_Resize
    // runs when it changed. The host's first sizing is still the first: a control that sized
    // itself while it read its properties gets its Resize from the host all the same.
    static void requestExtent(UserControl& control, float width, float height);
    // The surface's size changed past setExtent (its picture box moved by other code).
    static void surfaceResized(UserControl& control);
    static void show(UserControl& control);
    static void hide(UserControl& control);
    static bool shown(const UserControl& control);

    // The description of the class's event interface, or null.
    static const InterfaceDesc* eventInterface(const UserControl& control);

    // The surface the next instance constructed takes (a host sets it around creating one);
    // without one an instance makes its own on a window of its own, never shown.
    static void setPendingSurface(forms::PictureBox* surface);
    // The host's surface goes before the control: the control keeps working on a surface of its
    // own, and its parts on the old one are left inert.
    static void detachSurface(UserControl& control);

private:
    static void resize(UserControl& control, float width, float height, bool byHost);
};
