#include "runtime/forms/private.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace forms {

void applyTaskbarFlag(QWidget* window, bool show, bool firstShowing = false); // taskbar.cpp
void flushWindowSystem();                                                     // taskbar.cpp

namespace {

struct Lifecycle {
    std::vector<std::unique_ptr<Form>> loaded;   // in the order they were loaded
    std::vector<std::unique_ptr<Form>> unloaded; // awaiting deletion
    int depth = 0;                               // handlers running
    bool deletionPosted = false;
    bool loopRunning = false;
    std::function<void()> endInterceptor;
};

Lifecycle& life() {
    static Lifecycle* l = new Lifecycle; // never destroyed: windows may outlive static data
    return *l;
}

void deleteUnloadedIfIdle() {
    Lifecycle& l = life();
    l.deletionPosted = false;
    if (l.depth > 0)
        return; // HandlerScope posts again when the last handler returns
    auto doomed = std::move(l.unloaded);
    l.unloaded.clear();
    while (!doomed.empty())
        doomed.pop_back(); // newest first
}

void postDeletion() {
    Lifecycle& l = life();
    if (l.deletionPosted || l.unloaded.empty())
        return;
    l.deletionPosted = true;
    QTimer::singleShot(0, qApp, [] { deleteUnloadedIfIdle(); });
}

// The loop ends when no window is loaded and no handler runs any more: a handler may close the
// last window and open another before it returns, as a start button does.
void endLoopWhenNoWindow() {
    Lifecycle& l = life();
    if (l.loaded.empty() && l.loopRunning && l.depth == 0)
        QCoreApplication::exit(0);
}

FormPrivate& fp(const Form* f) {
    return static_cast<FormPrivate&>(f->priv());
}

std::unique_ptr<ControlPrivate> newFormPrivate() {
    ensureApplication();
    return std::make_unique<FormPrivate>();
}

} // namespace

void scheduleDeletion() {
    postDeletion();
}
int handlerDepth() {
    return life().depth;
}

HandlerScope::HandlerScope() {
    ++life().depth;
}

HandlerScope::~HandlerScope() {
    if (--life().depth == 0) {
        postDeletion();
        endLoopWhenNoWindow();
    }
}

// ---- Form -----------------------------------------------------------------------------------

Form::Form() : Container(newFormPrivate()) {
    auto& d = fp(this);
    d.form = this;
    auto* w = new Surface(d, nullptr);
    w->setAttribute(Qt::WA_QuitOnClose, false);
    d.widget = w;
    d.visible = false;
    d.width = 4800; // the platform's size of a new window, 320 x 240 pixels
    d.height = 3600;
    d.applyGeometry();
}

Form::Form(std::string_view description) : Form() {
    buildFromDescription(description);
}

Form::~Form() {
    auto& d = fp(this);
    if (d.slot)
        d.slot->form_ = nullptr;
    // Controls made from the description go before the window, newest first.
    while (!d.owned.empty())
        d.owned.pop_back();
}

void Form::load() {
    HandlerScope scope;
    Form_Load();
}

void Form::attachDefaultInstance(DefaultInstanceBase* slot) {
    fp(this).slot = slot;
    if (slot)
        slot->form_ = this;
}

void Form::detachDefaultInstance() {
    fp(this).slot = nullptr;
}

void adoptForm(std::unique_ptr<Form> form, DefaultInstanceBase* slot) {
    Form* f = form.get();
    fp(f).loaded = true;
    f->attachDefaultInstance(slot);
    life().loaded.push_back(std::move(form));
}

DefaultInstanceBase::~DefaultInstanceBase() {
    if (form_)
        form_->detachDefaultInstance();
}

void DefaultInstanceBase::unload() {
    if (form_)
        form_->unload();
}

bool Form::isLoaded() const {
    return fp(this).loaded;
}

void Form::show() {
    auto& d = fp(this);
    if (!d.loaded || !d.widget)
        return;
    QWidget* w = d.widget;
    if (d.shownOnce && d.visible && w->isVisible()) {
        // Shown again: to the front, as the platform does (a click elsewhere may have put
        // another window over it).
        w->raise();
        w->activateWindow();
        return;
    }
    d.visible = true;
    if (!d.shownOnce) {
        d.shownOnce = true;
        // An owned window is a dialog of its owner's (WM_TRANSIENT_FOR on X11, the parent of
        // an xdg toplevel on Wayland): the window system keeps it above the owner.
        Qt::WindowFlags flags = d.owner ? Qt::Dialog : Qt::Window;
        if (d.borderless)
            flags |= Qt::FramelessWindowHint;
        w->setWindowFlags(flags);
        d.applyGeometry();
        // Centred at the first showing, after Form_Load has given the window its size; a window
        // larger than the free area keeps its top-left corner (and its title buttons) on it.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect area = screen->availableGeometry();
            w->move(area.x() + std::max(0, (area.width() - w->width()) / 2),
                    area.y() + std::max(0, (area.height() - w->height()) / 2));
        }
        if (d.owner) {
            w->winId();
            d.owner->winId();
            w->windowHandle()->setTransientParent(d.owner->windowHandle());
        }
        applyTaskbarFlag(w, d.showInTaskbar, true);
        if (d.state == WindowState::Minimized)
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
        else
            d.firstPaintPending = true;
        w->show();
        // The window system maps the window in its own time, and the first paint waits for it:
        // the request goes out now, and meanwhile the faces of the window's captions are found,
        // which that paint would otherwise wait for after the window is exposed. While the font
        // configuration is still being read ahead, the caller's next work comes first instead,
        // and the paint finds the faces.
        flushWindowSystem();
        if (!fontConfigurationPending())
            for (Control* child : d.children)
                if (child->priv().kind == Kind::Label)
                    QFontMetrics(toQFont(static_cast<LabelPrivate&>(child->priv()).font)).height();
        return;
    }
    w->show();
}

void Form::show(Form& owner) {
    auto& d = fp(this);
    QWidget* ownerWidget = &owner != this && owner.isLoaded() ? fp(&owner).widget : nullptr;
    if (!d.shownOnce) {
        d.owner = ownerWidget;
    } else if (ownerWidget && ownerWidget != d.owner && d.widget &&
               d.widget->windowType() == Qt::Dialog) {
        // The window system reads a window's owner when the window is mapped (WM_TRANSIENT_FOR
        // on X11, xdg_toplevel.set_parent on Wayland), and an owner that has gone leaves the
        // window to be covered by the next one: so it is mapped again, under its new owner.
        d.owner = ownerWidget;
        QWidget* w = d.widget;
        const bool shown = w->isVisible();
        if (shown)
            w->hide();
        ownerWidget->winId();
        w->windowHandle()->setTransientParent(ownerWidget->windowHandle());
        if (shown) {
            // The window manager forgets the window's states when it is unmapped: the taskbar
            // state is asked for again once it is mapped.
            w->show();
            applyTaskbarFlag(w, d.showInTaskbar);
            flushWindowSystem();
        }
    }
    show();
}

void Form::hide() {
    auto& d = fp(this);
    d.visible = false;
    d.firstPaintPending = false;
    if (d.widget)
        d.widget->hide();
}

void Form::unload() {
    auto& d = fp(this);
    if (!d.loaded || d.unloading)
        return;
    d.unloading = true;
    {
        HandlerScope scope;
        Form_Unload();
    }
    d.unloading = false;
    d.loaded = false;
    forgetControl(d);
    for (auto& owned : d.owned)
        forgetControl(owned->priv());
    if (d.widget)
        d.widget->hide();
    if (d.slot) {
        d.slot->form_ = nullptr;
        d.slot = nullptr;
    }
    Lifecycle& l = life();
    auto it = std::find_if(l.loaded.begin(), l.loaded.end(),
                           [this](const std::unique_ptr<Form>& f) { return f.get() == this; });
    if (it != l.loaded.end()) {
        l.unloaded.push_back(std::move(*it));
        l.loaded.erase(it);
    }
    postDeletion();
    endLoopWhenNoWindow();
}

const std::string& Form::caption() const {
    return fp(this).caption;
}

void Form::setCaption(std::string caption) {
    auto& d = fp(this);
    d.caption = std::move(caption);
    if (d.widget)
        d.widget->setWindowTitle(toQString(d.caption));
}

const Picture& Form::picture() const {
    return fp(this).picture;
}

void Form::setPicture(const Picture& picture) {
    auto& d = fp(this);
    d.picture = picture;
    if (d.widget)
        d.widget->update();
}

ColorWord Form::backColor() const {
    return fp(this).backColor;
}

void Form::setBackColor(ColorWord color) {
    auto& d = fp(this);
    d.backColor = color & 0xFFFFFF;
    if (d.widget)
        d.widget->update();
}

void Form::setIcon(const Picture& icon) {
    auto& d = fp(this);
    const QImage& img = imageOf(icon);
    if (d.widget)
        d.widget->setWindowIcon(img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img)));
}

bool Form::borderless() const {
    return fp(this).borderless;
}

void Form::setBorderless(bool borderless) {
    auto& d = fp(this);
    d.borderless = borderless;
    if (d.shownOnce && d.widget) {
        bool wasVisible = d.widget->isVisible();
        d.widget->setWindowFlag(Qt::FramelessWindowHint, borderless);
        if (wasVisible)
            d.widget->show();
    }
}

bool Form::showInTaskbar() const {
    return fp(this).showInTaskbar;
}

void Form::setShowInTaskbar(bool show) {
    auto& d = fp(this);
    d.showInTaskbar = show;
    if (d.shownOnce && d.widget)
        applyTaskbarFlag(d.widget, show);
}

WindowState Form::windowState() const {
    auto& d = fp(this);
    if (d.widget && d.shownOnce)
        return d.widget->windowState() & Qt::WindowMinimized ? WindowState::Minimized
                                                             : WindowState::Normal;
    return d.state;
}

void Form::setWindowState(WindowState state) {
    auto& d = fp(this);
    d.state = state;
    if (!d.widget || !d.shownOnce)
        return;
    Qt::WindowStates s = d.widget->windowState();
    if (state == WindowState::Minimized)
        d.widget->setWindowState(s | Qt::WindowMinimized);
    else
        d.widget->setWindowState(s & ~Qt::WindowMinimized);
    if (d.visible)
        d.widget->show();
}

void Form::startWindowDrag() {
    ReleaseCapture();
    auto& d = fp(this);
    QWindow* window = d.widget ? d.widget->windowHandle() : nullptr;
    if (!window || !window->startSystemMove())
        return; // no window manager move here (the offscreen platform): the window stays
    // The window manager now holds the pointer until the button goes up, and the toolkit never
    // hears of that release: it would take the next moves for a drag with the button held. So the
    // press is ended for it here, once this handler has returned, without reaching any handler
    // (as the platform's own move loop swallows the release).
    QTimer::singleShot(0, window, [w = QPointer<QWindow>(window)] {
        if (!w || !(QGuiApplication::mouseButtons() & Qt::LeftButton))
            return;
        releaseEndsWindowDrag = true;
        QPointF global = QCursor::pos();
        qt_handleMouseEvent(w, w->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, Qt::NoModifier, 0);
        releaseEndsWindowDrag = false;
    });
}

Control* Form::control(std::string_view name) const {
    auto& named = fp(this).named;
    auto it = named.find(name);
    return it == named.end() ? nullptr : it->second;
}

Control& Form::addControl(std::unique_ptr<Control> control) {
    auto& d = fp(this);
    Control& c = *control;
    if (!c.name().empty())
        d.named[c.name()] = &c;
    d.owned.push_back(std::move(control));
    return c;
}

void Form::bindAny(std::string_view name, std::any handler) {
    auto& d = fp(this);
    auto cut = name.find('_');
    if (cut == std::string_view::npos)
        throw std::logic_error("handler name '" + std::string(name) + "' is not control_Event");
    std::string_view controlName = name.substr(0, cut), event = name.substr(cut + 1);
    Control* c = control(controlName);
    if (!c) {
        if (std::find(d.unmade.begin(), d.unmade.end(), controlName) != d.unmade.end())
            return; // described, but its control library could not make it
        throw std::logic_error("handler '" + std::string(name) + "': the window has no control '" +
                               std::string(controlName) + "'");
    }
    if (!c->bindEvent(event, handler))
        throw std::logic_error("handler '" + std::string(name) + "': '" + std::string(controlName) +
                               "' raises no event '" + std::string(event) + "' of that signature");
}

// ---- The program's windows --------------------------------------------------------------------

std::vector<Form*> loadedForms() {
    std::vector<Form*> out;
    for (auto& f : life().loaded)
        out.push_back(f.get());
    return out;
}

void unloadAllForms() {
    auto forms = loadedForms();
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        (*it)->unload();
}

// On the platform, letting pending events run paints a window that was just shown. A window
// system that maps windows asynchronously (X11 with a window manager) exposes it only a moment
// later, so a window shown for the first time is waited for, a bounded while, until it is on the
// screen and painted.
void awaitFirstPaints() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    QTimer wake; // ends the wait at the deadline at the latest
    wake.setSingleShot(true);
    while (true) {
        bool pending = false;
        for (const auto& form : life().loaded) {
            auto& d = fp(form.get());
            if (!d.firstPaintPending)
                continue;
            QWindow* window = d.widget ? d.widget->windowHandle() : nullptr;
            if (!window || window->isExposed())
                d.firstPaintPending = false; // exposing it painted it
            else
                pending = true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!pending || left.count() <= 0)
            break;
        if (!wake.isActive())
            wake.start(int(left.count()));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    for (const auto& form : life().loaded)
        fp(form.get()).firstPaintPending = false; // never waited for twice
}

bool anyFormLoaded() {
    return !life().loaded.empty();
}
void setEventLoopRunning(bool running) {
    life().loopRunning = running;
}
void deleteUnloadedForms() {
    deleteUnloadedIfIdle();
}
std::function<void()>& endInterceptor() {
    return life().endInterceptor;
}

} // namespace forms
