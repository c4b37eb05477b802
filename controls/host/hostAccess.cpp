/*
 * Carries the host's calls into a UserControl: it records the class, site and shown state in the
 * control's state_ and runs the matching UserControl_ handler. Size changes from the host and from
 * the control meet in resize, which decides whether UserControl_Resize runs. The handler calls
 * hold a reference to the control, because a handler may drop the last one held elsewhere.
 */
#include "controls/host/hostAccess.h"

#include "controls/host/userControlState.h"

#include "runtime/forms/forms.h"

#include <utility>

void UserControlAccess::attachClass(UserControl& control, const ControlLibrary& library,
                                    const ClassBinding& binding) {
    auto& s = *control.state_;
    // The first attachment wins; a repeated call neither swaps the class nor locks the library a
    // second time.
    if (s.library)
        return;
    s.library = &library;
    s.binding = &binding;
    library.lock();
}

void UserControlAccess::setSite(UserControl& control, IControlSite* site) {
    control.state_->site = ComPtr<IControlSite>(site);
}

IControlSite* UserControlAccess::site(const UserControl& control) {
    return control.state_->site.get();
}

void UserControlAccess::initProperties(UserControl& control) {
    ComPtr<UserControl> keep(&control);
    forms::HandlerScope scope;
    control.UserControl_InitProperties();
}

void UserControlAccess::readProperties(UserControl& control, PropertyBag& bag) {
    ComPtr<UserControl> keep(&control);
    forms::HandlerScope scope;
    control.UserControl_ReadProperties(bag);
}

void UserControlAccess::writeProperties(UserControl& control, PropertyBag& bag) {
    ComPtr<UserControl> keep(&control);
    forms::HandlerScope scope;
    control.UserControl_WriteProperties(bag);
}

void UserControlAccess::setExtent(UserControl& control, float width, float height) {
    resize(control, width, height, true);
}

void UserControlAccess::requestExtent(UserControl& control, float width, float height) {
    resize(control, width, height, false);
}

void UserControlAccess::resize(UserControl& control, float width, float height, bool byHost) {
    ComPtr<UserControl> keep(&control);
    forms::HandlerScope scope;
    auto& s = *control.state_;
    forms::PictureBox& surface = control.surface();
    // Only the host's sizing uses up the first time. If the control sizes itself to 100 by 50 and
    // the host then sets 100 by 50, nothing changed, yet first is true and Resize still runs.
    const bool first = byHost && !s.sized;
    if (byHost)
        s.sized = true;
    const bool changed = surface.width() != width || surface.height() != height;
    if (changed) {
        // The window runtime raises its own resize only on a loaded, enabled window; the control
        // is resized whatever state it and its window are in.
        ++s.sizing;
        surface.setSize(width, height);
        --s.sizing;
    }
    if (changed || first)
        control.UserControl_Resize();
}

void UserControlAccess::surfaceResized(UserControl& control) {
    if (control.state_->sizing > 0)
        return;
    ComPtr<UserControl> keep(&control);
    control.UserControl_Resize();
}

void UserControlAccess::show(UserControl& control) {
    ComPtr<UserControl> keep(&control);
    forms::HandlerScope scope;
    // Set before the handler runs, so code called from it already sees the new state.
    control.state_->shown = true;
    control.UserControl_Show();
}

void UserControlAccess::hide(UserControl& control) {
    ComPtr<UserControl> keep(&control);
    forms::HandlerScope scope;
    control.state_->shown = false;
    control.UserControl_Hide();
}

bool UserControlAccess::shown(const UserControl& control) {
    return control.state_->shown;
}

const InterfaceDesc* UserControlAccess::eventInterface(const UserControl& control) {
    const auto& s = *control.state_;
    // SIZE_MAX as the index marks a class without an event interface.
    if (!s.binding || !s.library || s.binding->eventsIndex == SIZE_MAX)
        return nullptr;
    return &s.library->typeLib().interfaces[s.binding->eventsIndex];
}

void UserControlAccess::setPendingSurface(forms::PictureBox* surface) {
    host_detail::pendingSurface = surface;
}

void UserControlAccess::detachSurface(UserControl& control) {
    auto& s = *control.state_;
    // Only a surface from outside is let go; one the control made itself stays in use.
    if (s.surface && s.surface != s.ownSurface.get()) {
        host_detail::disconnectSurface(*s.surface);
        s.surface = nullptr;
    }
}
