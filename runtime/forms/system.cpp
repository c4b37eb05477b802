#include "runtime/forms/private.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace forms {

// ---- The application object -------------------------------------------------------------------

void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "quelmora";
    static char* argv[] = {name, nullptr};
    // Never destroyed: windows and their timers may be touched until the process ends.
    auto* app = new QApplication(argc, argv);
    app->setQuitOnLastWindowClosed(false); // the runtime ends the loop when no window is loaded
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

void SetCapture(WindowHandle handle) {
    Control* c = controlFromHandle(handle);
    if (!c || !c->priv().widget || !c->priv().widget->isVisible())
        return;
    if (captured && captured != handle)
        ReleaseCapture();
    captured = handle;
    c->priv().widget->grabMouse();
}

void ReleaseCapture() {
    if (!captured)
        return;
    Control* c = controlFromHandle(captured);
    captured = 0;
    if (c && c->priv().widget)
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

void forgetControl(ControlPrivate& d) {
    if (captured == d.handle)
        ReleaseCapture();
    auto& windows = tips().windows;
    // Its tooltip windows go with it, and it stops being a tool of any other.
    for (WindowHandle id : d.toolTipWindows)
        windows.erase(id);
    d.toolTipWindows.clear();
    for (auto& [id, window] : windows)
        window.tools.erase(d.handle);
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

void applyTaskbarFlag(QWidget*, bool) {
    // The taskbar flag is set on the native window where the window system has one (X11); on the
    // offscreen platform there is no taskbar and the flag is only kept.
}

} // namespace forms
