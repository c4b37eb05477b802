#pragma once

// What a UserControl keeps, shared by the control's own members (userControl.cpp) and the host's
// side of it (hostAccess.cpp): host-internal.

#include "controls/host/com.h"
#include "controls/host/controlLibrary.h"
#include "controls/host/site.h"
#include "runtime/forms/forms.h"

#include <cstdint>
#include <memory>
#include <vector>

struct UserControlState {
    std::uint32_t refs = 0;
    const ControlLibrary* library = nullptr;
    const ClassBinding* binding = nullptr;
    ComPtr<IControlSite> site;

    struct Sink {
        std::uint32_t cookie;
        ComPtr<IDispatch> sink;
    };
    std::vector<Sink> sinks;
    std::uint32_t nextCookie = 1;

    // The surface: the host's picture box, or one of the control's own on a window never shown.
    forms::PictureBox* surface = nullptr;
    std::unique_ptr<forms::Form> ownWindow;
    std::unique_ptr<forms::PictureBox> ownSurface;
    std::vector<std::unique_ptr<forms::PictureBox>> parts; // after the own surface: they go first
    bool sized = false;
    bool shown = false;
    int sizing = 0; // inside the host's own sizing, which runs UserControl_Resize itself
};

namespace host_detail {

// The surface the next instance constructed takes (UserControlAccess::setPendingSurface).
extern thread_local forms::PictureBox* pendingSurface;

// Ends the surface's events reaching its control: the control goes, or the host's surface goes
// before it.
void disconnectSurface(forms::PictureBox& surface);

} // namespace host_detail
