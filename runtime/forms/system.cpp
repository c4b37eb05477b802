#include "runtime/forms/private.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QThread>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#if QUELMORA_HAVE_XCB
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

// Whether libdbus could start dbus-launch: it runs it from the folder it was built for (/usr/bin
// on Debian) or else by its name, as execvp finds it on PATH (or on execvp's own path without one).
bool dbusLaunchFindable() {
    const char* set = std::getenv("PATH");
    const std::string path = std::string("/usr/bin:") + (set ? set : "/bin:/usr/bin");
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t to = std::min(path.find(':', from), path.size());
        const std::string folder = to > from ? path.substr(from, to - from) : ".";
        if (::access((folder + "/dbus-launch").c_str(), X_OK) == 0)
            return true;
        from = to + 1;
    }
    return false;
}

} // namespace

// libdbus finds the session bus by its address in the environment, or else by its socket in
// XDG_RUNTIME_DIR (a socket of the user's), or else asks dbus-launch, which it forks a child to
// run. Where none of the three is there (no bus runs, and no dbus-launch could start one) the
// child can only fail after trying each folder of PATH, and the fork holds this process up
// meanwhile: its other threads wait for the memory allocator's locks while its pages are marked
// to be copied, and then fault on each page written. libdbus is given the socket's place instead,
// finds nothing there at once, and the toolkit's accessibility bridge goes without a bus, as it
// would have.
void sayWhereNoSessionBusIs() {
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!environment("DBUS_SESSION_BUS_ADDRESS").empty() || runtime.empty() || runtime[0] != '/')
        return;
    const std::string socket = runtime + "/bus";
    struct stat st {};
    if (::stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
        return;
    if (dbusLaunchFindable())
        return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket).c_str(), 0);
}

namespace {

// On a desktop the toolkit's accessibility bridge connects to the session bus when the first
// window's controls are shown, before the window is mapped, and waits for the bus (where none
// runs, libdbus first starts dbus-launch to look for one, unless sayWhereNoSessionBusIs found
// none to start). Connected on a thread of its own as soon as the application exists, the bus is
// there, or known to be missing, by then; the toolkit keeps the one connection for the bridge. A
// platform without a bridge never asks for it.
void connectSessionBusAhead() {
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return;
    QThread* connecting = QThread::create([] { QDBusConnection::sessionBus(); });
    QObject::connect(connecting, &QThread::finished, connecting, &QObject::deleteLater);
    connecting->start();
}

// Whether the font configuration is being read ahead, and whether it has been read. The reader
// is detached: the program may end, having found no display, while it still reads.
struct FontConfigurationReader {
    bool started = false;
    std::atomic<bool> done{false};
};

FontConfigurationReader& fontConfigurationReader() {
    static auto* reader = new FontConfigurationReader;
    return *reader;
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

namespace {

// What the toolkit and libdbus are told through the process's environment, before the first
// thread of the program's own starts: setenv may move the environment to a new block while another
// thread reads it, and fontconfig reads it throughout its start. So it is set before the font
// reader starts, or, in a program without the reader, when the application object is made.
void settleToolkitEnvironment() {
    // The Wayland plugin asks its OpenGL buffer integration whether it may draw window frames
    // when the first window is shown, and so starts EGL and the whole Mesa stack (some 50 MB)
    // although every window here is painted by the raster engine. The frames are not wanted (our
    // windows are borderless; a compositor that draws frames still does), and without them the
    // integration is never started. A value the user set is left as it is.
    if (mayRunOnWayland())
        ::setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 0);
    // On X the windows are sent to the server with plain PutImage rather than through shared
    // memory. With shared memory the toolkit waits for the server (a round trip) before it paints
    // over a part it has just sent, which is what a pointer moving over the board does each time
    // (the status panel, the brick under it); our windows are small, and the copy costs less
    // than the wait. A value the user set is left as it is.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);
    sayWhereNoSessionBusIs();
}

} // namespace

// The toolkit's font database reads the configuration through FcInit, the first time a font is
// asked for. Read on another thread, here at fontconfig itself (the toolkit's database would take
// its font lock for the whole read), it is ready by then: FcInit then finds it loaded and returns.
// Were the toolkit to ask first all the same, fontconfig keeps one of the two loads.
//
// The thread runs at the lowest priority: while the toolkit starts, the main thread, the X server
// and the window manager keep the processor busy (on two cores the reader at normal priority made
// the first window later, not sooner), and the reader takes what they leave, mostly the waits for
// the X server. A reader at that priority may be kept waiting by any other program, so the main
// thread never waits for it: should it not be done when a font is needed, the main thread reads
// the configuration itself, as it would have without the reader.
void loadFontConfigurationAhead() {
    FontConfigurationReader& reader = fontConfigurationReader();
    if (reader.started)
        return;
    reader.started = true;
    settleToolkitEnvironment();
    std::thread([&reader] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19); // this thread's alone
        FcInit();
        reader.done = true;
    }).detach();
}

void ensureFontConfiguration() {
    if (fontConfigurationPending())
        FcInit();
}

bool fontConfigurationPending() {
    const FontConfigurationReader& reader = fontConfigurationReader();
    return reader.started && !reader.done;
}

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    if (!fontConfigurationReader().started)
        settleToolkitEnvironment();
    static int argc = 1;
    static char name[] = "quelmora";
    static char* argv[] = {name, nullptr};
    // Never destroyed: windows and their timers may be touched until the process ends.
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false); // the runtime ends the loop when no window is loaded
    connectSessionBusAhead();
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

// ---- The event loop and the end ---------------------------------------------------------------

void doEvents() {
    ensureApplication();
    ensureFontConfiguration(); // before a paint asks the toolkit for a font
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    awaitFirstPaints();
    if (handlerDepth() == 0)
        deleteUnloadedForms();
}

void runEventLoop() {
    ensureApplication();
    if (anyFormLoaded()) {
        setEventLoopRunning(true);
        ensureFontConfiguration();
        QApplication::exec();
        setEventLoopRunning(false);
    }
    deleteUnloadedForms();
}

void whenIdle(std::function<void()> call) {
    ensureApplication();
    QTimer::singleShot(0, qApp, std::move(call));
}

void interceptEnd(std::function<void()> interceptor) {
    endInterceptor() = std::move(interceptor);
}

void endNow() {
    if (auto& intercept = endInterceptor()) {
        auto copy = intercept;
        copy();
        return;
    }
    std::fflush(nullptr);
    _exit(0);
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

void releaseCaptureOf(const ControlPrivate& d) {
    if (captured == d.handle)
        ReleaseCapture();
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

} // namespace forms
