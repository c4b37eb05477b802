#include "runtime/forms/private.h"

#include <QGuiApplication>

#if QUELMORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>
#endif

namespace forms {

// ---- The taskbar flag -------------------------------------------------------------------------

#if QUELMORA_HAVE_XCB
namespace {

// The atoms of the taskbar state, asked for together (one round trip) the first time and kept:
// an atom stands for its name as long as the X server runs.
struct TaskbarAtoms {
    xcb_atom_t state, skipTaskbar, skipPager;
};

const TaskbarAtoms& taskbarAtoms(xcb_connection_t* c) {
    static xcb_connection_t* askedOn = nullptr;
    static TaskbarAtoms atoms{};
    if (askedOn == c)
        return atoms;
    const std::array<const char*, 3> names = {"_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR",
                                              "_NET_WM_STATE_SKIP_PAGER"};
    std::array<xcb_intern_atom_cookie_t, 3> cookies;
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(c, 0, std::uint16_t(std::strlen(names[i])), names[i]);
    std::array<xcb_atom_t, 3> found;
    for (std::size_t i = 0; i < names.size(); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
        found[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    atoms = {found[0], found[1], found[2]};
    askedOn = c;
    return atoms;
}

} // namespace
#endif

// What the windows asked of the window system goes to it now rather than when events are next
// processed, so that it maps a window while the program goes on.
void flushWindowSystem() {
#if QUELMORA_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && x11->connection())
        xcb_flush(x11->connection());
#endif
}

// The toolkit has no setting for a taskbar button: on X11 it is the window manager's
// _NET_WM_STATE_SKIP_TASKBAR (and _SKIP_PAGER) state. Before the window is mapped the client
// writes the state itself (the toolkit keeps states it did not set); afterwards it asks the
// window manager. Other platforms have no taskbar to leave out.
//
// Each write of the state makes the toolkit read it back from the server, so a window's first
// showing writes only to leave the taskbar, and adds to what the toolkit wrote without reading it
// first: the toolkit never sets the two states itself, so a window not mapped yet has neither.
void applyTaskbarFlag(QWidget* window, bool show, bool firstShowing) {
#if QUELMORA_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    auto id = static_cast<xcb_window_t>(window->winId());
    const bool mapped = window->isVisible();
    if (firstShowing && !mapped && show)
        return;
    const auto [state, skipTaskbar, skipPager] = taskbarAtoms(c);
    const xcb_atom_t skip[] = {skipTaskbar, skipPager};
    if (firstShowing && !mapped) {
        xcb_change_property(c, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, skip);
    } else if (!mapped) {
        std::vector<xcb_atom_t> atoms;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        const std::vector<xcb_atom_t> before = atoms;
        for (xcb_atom_t a : skip) {
            std::erase(atoms, a);
            if (!show)
                atoms.push_back(a);
        }
        if (atoms != before)
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                                std::uint32_t(atoms.size()), atoms.data());
    } else {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = show ? 0 : 1; // remove, add
        event.data.data32[1] = skip[0];
        event.data.data32[2] = skip[1];
        event.data.data32[3] = 1; // from a normal application
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_send_event(c, 0, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(c);
#else
    (void)window;
    (void)show;
    (void)firstShowing;
#endif
}

} // namespace forms
