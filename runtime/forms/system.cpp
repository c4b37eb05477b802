#include "runtime/forms/private.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#if QUELMORA_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace forms {

// ---- The application object -------------------------------------------------------------------

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Whether the toolkit has its Wayland platform here and the compositor's socket takes a client.
bool waylandDisplayOpens(const std::string& name) {
    QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    if (platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
        return false;
    std::string socketPath = name;
    if (name[0] != '/') {
        const std::string runtime = environment("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        socketPath = runtime + "/" + name;
    }
    sockaddr_un address{};
    if (socketPath.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    const bool opened = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return opened;
}

bool x11DisplayOpens(const std::string& name) {
#if QUELMORA_HAVE_XCB
    xcb_connection_t* c = xcb_connect(name.c_str(), nullptr);
    const bool opened = c && !xcb_connection_has_error(c);
    if (c)
        xcb_disconnect(c);
    return opened;
#else
    return !name.empty(); // the toolkit will tell
#endif
}

// Where the toolkit may take the Wayland platform: one named, or none named and a compositor
// in the session (the toolkit prefers it there).
bool mayRunOnWayland() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    if (!platform.empty())
        return platform.rfind("wayland", 0) == 0;
    return !environment("WAYLAND_DISPLAY").empty() || environment("XDG_SESSION_TYPE") == "wayland";
}

std::string& desktopEntry() {
    static std::string* name = new std::string;
    return *name;
}
} // namespace

std::string displayProblem() {
    const std::string platform = environment("QT_QPA_PLATFORM");
    if (!platform.empty() && platform.rfind("xcb", 0) != 0 && platform.rfind("wayland", 0) != 0)
        return {}; // offscreen, vnc...: chosen on purpose, and the toolkit says what it needs
    const std::string x11 = environment("DISPLAY");
    const std::string wayland = environment("WAYLAND_DISPLAY");
    if (x11.empty() && wayland.empty())
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    // The toolkit takes whichever of the two opens; only when neither does is there no display.
    std::string problems;
    if (!wayland.empty()) {
        if (waylandDisplayOpens(wayland))
            return {};
        problems = "the Wayland display " + wayland + " cannot be opened";
    }
    if (!x11.empty()) {
        if (x11DisplayOpens(x11))
            return {};
        problems = problems.empty() ? "the display " + x11 + " cannot be opened"
                                    : "neither the Wayland display " + wayland +
                                          " nor the display " + x11 + " can be opened";
    }
    return problems;
}

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    // The Wayland plugin asks its OpenGL buffer integration whether it may draw window frames
    // when the first window is shown, and so starts EGL and the whole Mesa stack (some 50 MB)
    // although every window here is painted by the raster engine. The frames are not wanted (our
    // windows are borderless; a compositor that draws frames still does), and without them the
    // integration is never started. A value the user set is left as it is.
    if (mayRunOnWayland())
        ::setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
    static int argc = 1;
    static char name[] = "quelmora";
    static char* argv[] = {name, nullptr};
    // Never destroyed: windows and their timers may be touched until the process ends.
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false); // the runtime ends the loop when no window is loaded
    if (!desktopEntry().empty())
        QGuiApplication::setDesktopFileName(toQString(desktopEntry()));
}

void setDesktopEntry(std::string_view name) {
    // Kept until the application is made: a second instance ends before it makes one.
    desktopEntry() = name;
    if (QCoreApplication::instance())
        QGuiApplication::setDesktopFileName(toQString(name));
}

QColor toQColor(ColorWord c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont toQFont(const Font& font) {
    QFont f(toQString(font.name));
    f.setPixelSize(std::max(1, pointsToPixels(font.size)));
    f.setBold(font.bold);
    return f;
}

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string fromQString(const QString& text) {
    return text.toUtf8().toStdString();
}

const QImage& imageOf(const Picture& picture) {
    static const QImage none;
    return picture.data() ? picture.data()->image : none;
}

// ---- Window handles ---------------------------------------------------------------------------

namespace {

struct Handles {
    std::map<WindowHandle, Control*> controls;
    WindowHandle next = 0x10010;
};

Handles& handles() {
    static Handles* h = new Handles;
    return *h;
}

} // namespace

WindowHandle registerHandle(Control* control) {
    Handles& h = handles();
    WindowHandle id = h.next;
    h.next += 4;
    h.controls[id] = control;
    return id;
}

void unregisterHandle(WindowHandle handle) {
    handles().controls.erase(handle);
}

Control* controlFromHandle(WindowHandle handle) {
    auto& c = handles().controls;
    auto it = c.find(handle);
    return it == c.end() ? nullptr : it->second;
}

// ---- Capture ----------------------------------------------------------------------------------

namespace {
WindowHandle captured = 0;
}

// Wayland grants a pointer grab to popup windows only (the toolkit says so on standard error for
// every other try): there the capture takes no grab, and the control learns that the pointer has
// left from the toolkit's leave event instead.
bool pointerGrabGranted() {
    static const bool granted =
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return granted;
}

WindowHandle SetCapture(WindowHandle handle) {
    Control* c = controlFromHandle(handle);
    if (!c || !c->priv().widget || !c->priv().widget->isVisible())
        return 0;
    WindowHandle before = captured;
    // Taking the capture again for the control that holds it would ask the window system for the
    // pointer once more (a round trip to an X server on every move of a hovered control).
    if (captured == handle &&
        (!pointerGrabGranted() || QWidget::mouseGrabber() == c->priv().widget))
        return before;
    if (captured && captured != handle)
        ReleaseCapture();
    captured = handle;
    if (pointerGrabGranted())
        c->priv().widget->grabMouse();
    return before;
}

void ReleaseCapture() {
    if (!captured)
        return;
    Control* c = controlFromHandle(captured);
    captured = 0;
    if (c && c->priv().widget && pointerGrabGranted())
        c->priv().widget->releaseMouse();
}

WindowHandle GetCapture() {
    return captured;
}

void endCaptureOnRelease() {
    ReleaseCapture();
}

// ---- Tooltips ---------------------------------------------------------------------------------

namespace {

struct Tool {
    PixelRect rect;
    std::string text;
};

struct ToolTipWindow {
    WindowHandle owner = 0;
    std::map<WindowHandle, Tool> tools;
};

struct ToolTips {
    std::map<WindowHandle, ToolTipWindow> windows;
    WindowHandle next = 0x70010;
};

ToolTips& tips() {
    static ToolTips* t = new ToolTips;
    return *t;
}

} // namespace

WindowHandle createToolTipWindow(WindowHandle owner) {
    Control* c = controlFromHandle(owner);
    if (!c)
        return 0;
    ToolTips& t = tips();
    WindowHandle id = t.next;
    t.next += 4;
    t.windows[id].owner = owner;
    c->priv().toolTipWindows.push_back(id);
    return id;
}

std::vector<WindowHandle> toolTipWindowsOf(WindowHandle owner) {
    Control* c = controlFromHandle(owner);
    return c ? c->priv().toolTipWindows : std::vector<WindowHandle>();
}

void addTool(WindowHandle toolTipWindow, WindowHandle tool, const PixelRect& rect,
             std::string text) {
    auto& w = tips().windows;
    auto it = w.find(toolTipWindow);
    Control* c = controlFromHandle(tool);
    if (it == w.end() || !c)
        return;
    it->second.tools[tool] = Tool{rect, std::move(text)};
    // Shown also while the window is not the active one (the toolkit asks the window).
    if (c->priv().widget)
        c->priv().widget->window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void setToolRect(WindowHandle toolTipWindow, WindowHandle tool, const PixelRect& rect) {
    auto& w = tips().windows;
    auto it = w.find(toolTipWindow);
    if (it == w.end())
        return;
    auto t = it->second.tools.find(tool);
    if (t != it->second.tools.end())
        t->second.rect = rect;
}

bool toolInfo(WindowHandle toolTipWindow, WindowHandle tool, PixelRect* rect, std::string* text) {
    auto& w = tips().windows;
    auto it = w.find(toolTipWindow);
    if (it == w.end())
        return false;
    auto t = it->second.tools.find(tool);
    if (t == it->second.tools.end())
        return false;
    if (rect)
        *rect = t->second.rect;
    if (text)
        *text = t->second.text;
    return true;
}

bool toolTipAt(const ControlPrivate& d, QPoint pixel, QString* text, QRect* rect) {
    for (auto& [id, window] : tips().windows) {
        auto t = window.tools.find(d.handle);
        if (t == window.tools.end() || t->second.text.empty())
            continue;
        const PixelRect& r = t->second.rect;
        if (pixel.x() >= r.left && pixel.x() < r.right && pixel.y() >= r.top &&
            pixel.y() < r.bottom) {
            *text = toQString(t->second.text);
            *rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
            return true;
        }
    }
    return false;
}

void releaseCaptureOf(const ControlPrivate& d) {
    if (captured == d.handle)
        ReleaseCapture();
}

void forgetControl(ControlPrivate& d) {
    releaseCaptureOf(d);
    auto& windows = tips().windows;
    // Its tooltip windows go with it, and it stops being a tool of any other.
    for (WindowHandle id : d.toolTipWindows)
        windows.erase(id);
    d.toolTipWindows.clear();
    for (auto& [id, window] : windows)
        window.tools.erase(d.handle);
    // The windows of the controls inside it go with its own, and so do their tooltip windows.
    for (Control* child : d.children)
        forgetControl(child->priv());
}

// ---- Single instance ------------------------------------------------------------------------

namespace {

int lockFd = -1;

// A folder that is ours alone: a directory (not a link), owned by us, closed to others.
bool privateFolder(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

std::string lockFolder() {
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && run[0] == '/')
        if (privateFolder(run))
            return run;
    std::string fallback = "/tmp/quelmora-" + std::to_string(geteuid());
    if (mkdir(fallback.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    return privateFolder(fallback) ? fallback : std::string();
}

} // namespace

bool anotherInstanceRuns(std::string_view name) {
    if (lockFd >= 0)
        return false; // this process holds the lock: it is the instance that runs
    std::string folder = lockFolder();
    if (folder.empty())
        return false;
    std::string path = folder + "/" + std::string(name) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        return held;
    }
    lockFd = fd; // kept open for the life of the process; the system drops the lock with it
    return false;
}

// ---- Control-library controls -----------------------------------------------------------------

namespace {
ProgIdControlFactory& factory() {
    static ProgIdControlFactory* f = new ProgIdControlFactory;
    return *f;
}
} // namespace

void setProgIdControlFactory(ProgIdControlFactory f) {
    factory() = std::move(f);
}

ProgIdControlFactory& progIdControlFactory() {
    return factory();
}

std::string resolvePictureReference(std::string_view reference, std::string_view baseDirectory) {
    std::string ref(reference);
    if (ref.starts_with(":/") || ref.starts_with("/"))
        return ref;
    if (QFile::exists(toQString(":/" + ref)))
        return ":/" + ref;
    if (baseDirectory.empty())
        return ref;
    return std::string(baseDirectory) + "/" + ref;
}

// ---- The taskbar flag -------------------------------------------------------------------------

#if QUELMORA_HAVE_XCB
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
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
void applyTaskbarFlag(QWidget* window, bool show) {
#if QUELMORA_HAVE_XCB
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t* c = x11->connection();
    auto id = static_cast<xcb_window_t>(window->winId());
    xcb_atom_t state = atom(c, "_NET_WM_STATE");
    xcb_atom_t skip[] = {atom(c, "_NET_WM_STATE_SKIP_TASKBAR"),
                         atom(c, "_NET_WM_STATE_SKIP_PAGER")};
    if (!window->isVisible()) {
        std::vector<xcb_atom_t> atoms;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
        if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            auto* data = static_cast<xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        for (xcb_atom_t a : skip) {
            std::erase(atoms, a);
            if (!show)
                atoms.push_back(a);
        }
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
#endif
}

} // namespace forms
