/*
 * Drives a form's controls from tests and reads back what they show. Presses, releases and moves
 * end in send, which turns a control's twips into window and desktop pixels and hands the toolkit
 * an event stamped from a made-up clock. The held buttons, the clock and the gap are shared by the
 * whole process, so a press left without its release still colours the moves of a later test. Keys
 * go straight to the text box's widget instead. Images read back pass through toPixels, which
 * gives them one colour layout.
 */
#include "runtime/forms/testing.h"

#include "runtime/forms/private.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScreen>
#include <QToolTip>
#include <QWindow>

namespace forms::inject {

namespace {

Qt::MouseButtons held;
int timestamp = 1000;
int gap = 0; // 0: far apart

// An unknown number becomes NoButton, which leaves held as it was when it is added or taken away.
Qt::MouseButton qtButton(int button) {
    switch (button) {
    case LeftButton:
        return Qt::LeftButton;
    case RightButton:
        return Qt::RightButton;
    case MiddleButton:
        return Qt::MiddleButton;
    default:
        return Qt::NoButton;
    }
}

Qt::KeyboardModifiers qtShift(int shift) {
    Qt::KeyboardModifiers m;
    if (shift & ShiftMask)
        m |= Qt::ShiftModifier;
    if (shift & CtrlMask)
        m |= Qt::ControlModifier;
    if (shift & AltMask)
        m |= Qt::AltModifier;
    return m;
}

// The position keeps its fraction: x = 100 twips lands at 6.67 pixels. A control without a widget
// gets no event.
void send(Control& control, QEvent::Type type, Qt::MouseButton button, float x, float y,
          int shift) {
    QWidget* w = control.priv().widget;
    if (!w)
        return;
    // The event names the top-level window and the toolkit picks the widget under the point, so
    // another widget lying over the control receives it.
    QWidget* top = w->window();
    if (!top->windowHandle())
        top->winId(); // makes the native window, as showing would
    QWindow* window = top->windowHandle();
    QPointF local = w->mapTo(top, QPointF(x / twipsPerPixel, y / twipsPerPixel));
    QPointF global = top->mapToGlobal(local);
    // With gap 0 the first event is stamped 11000 and the second 21000. With a gap of 50, a press,
    // its release and the next press span 100 ms.
    timestamp += gap > 0 ? gap : 10000;
    qt_handleMouseEvent(window, local, global, held, button, type, qtShift(shift), timestamp);
}

} // namespace

// The held buttons stay as they are. A form whose native window is not made yet gets nothing.
void leaveWindow(const Form& form) {
    QWidget* w = form.priv().widget;
    if (!w || !w->windowHandle())
        return;
    // What the toolkit sends the window when the window system reports the pointer gone.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w->windowHandle(), &leave);
}

void mouseDown(Control& control, int button, float x, float y, int shift) {
    Qt::MouseButton b = qtButton(button);
    // Qt counts a button among those down in its own press event but no longer in its release, so
    // held changes before the send in both functions.
    held |= b;
    send(control, QEvent::MouseButtonPress, b, x, y, shift);
}

void mouseUp(Control& control, int button, float x, float y, int shift) {
    Qt::MouseButton b = qtButton(button);
    held &= ~b;
    send(control, QEvent::MouseButtonRelease, b, x, y, shift);
}

void mouseMove(Control& control, float x, float y, int shift) {
    send(control, QEvent::MouseMove, Qt::NoButton, x, y, shift);
}

void click(Control& control, float x, float y, int button) {
    mouseDown(control, button, x, y);
    mouseUp(control, button, x, y);
}

void click(Control& control) {
    click(control, control.width() / 2, control.height() / 2);
}

int heldButtons() {
    return (held & Qt::LeftButton ? LeftButton : 0) | (held & Qt::RightButton ? RightButton : 0) |
           (held & Qt::MiddleButton ? MiddleButton : 0);
}

void setEventGap(int milliseconds) {
    gap = milliseconds;
}

void typeText(TextBox& box, std::string_view text) {
    QWidget* w = box.priv().widget;
    if (!w)
        return;
    w->setFocus();
    QString s = toQString(text);
    for (int i = 0; i < s.size(); ++i) {
        // A character beyond U+FFFF takes two UTF-16 units and must travel in one key event. For
        // such a character after an "a", i goes 0, then 1 with n = 2, and the loop ends at 3.
        int n = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        QString one = s.mid(i, n);
        i += n - 1;
        // The line edit inserts the event's text, so no key code is needed. Each character meets
        // the length limit by itself: with a limit of 3, "abcde" typed into an empty box leaves
        // "abc".
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QCoreApplication::sendEvent(w, &release);
    }
}

void pressBackspace(TextBox& box, int count) {
    QWidget* w = box.priv().widget;
    if (!w)
        return;
    w->setFocus();
    for (int i = 0; i < count; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &press);
    }
}

// Goes past the QTimer, so the tick comes even when the timer is disabled, and a running countdown
// is not disturbed.
void tickTimer(Timer& timer) {
    auto& d = static_cast<TimerPrivate&>(timer.priv());
    d.tick();
}

void runEventsFor(int milliseconds) {
    ensureApplication();
    QElapsedTimer clock;
    clock.start();
    // Even a time of 0 gets one round. The clock is read only between rounds, so a slow handler
    // can overrun the time.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        doEvents();
    } while (clock.elapsed() < milliseconds);
}

namespace {
// Red goes into the lowest byte and alpha is dropped: red 0x12, green 0x34, blue 0x56 become
// 0x563412. A null image gives width and height 0 and no pixels.
PixelImage toPixels(const QImage& source) {
    QImage img = source.convertToFormat(QImage::Format_RGB32);
    PixelImage out;
    out.width = img.width();
    out.height = img.height();
    out.pixels.resize(std::size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < out.width; ++x)
            out.pixels[std::size_t(y) * out.width + x] = ColorWord(qRed(row[x])) |
                                                         ColorWord(qGreen(row[x])) << 8 |
                                                         ColorWord(qBlue(row[x])) << 16;
    }
    return out;
}
} // namespace

bool isDecoded(const Picture& picture) {
    return picture.data() && !picture.data()->image.isNull();
}

PixelImage retainedImage(const PictureBox& box) {
    auto& d = static_cast<PictureBoxPrivate&>(box.priv());
    d.endPaint();
    return toPixels(d.image);
}

std::size_t keptStrokes(const PictureBox& box) {
    auto& d = static_cast<PictureBoxPrivate&>(box.priv());
    // Dropped strokes still count in the list's size: 10 in the list with 3 dropped gives 7.
    return d.strokes.size() - d.droppedStrokes;
}

PixelImage grabWindow(const Form& form) {
    QWidget* w = form.priv().widget;
    return w ? toPixels(w->grab().toImage()) : PixelImage();
}

PixelImage shownOnScreen(const Form& form) {
    QWidget* w = form.priv().widget;
    if (!w || !w->windowHandle())
        return PixelImage();
    return toPixels(w->windowHandle()->screen()->grabWindow(w->winId()).toImage());
}

std::string shownToolTip() {
    return QToolTip::isVisible() ? fromQString(QToolTip::text()) : "";
}

double devicePixelRatio(const Form& form) {
    QWidget* w = form.priv().widget;
    return w ? w->devicePixelRatioF() : 1.0;
}

PixelRect windowGeometry(const Form& form) {
    QWidget* w = form.priv().widget;
    if (!w)
        return {};
    QRect g = w->geometry();
    // QRect::right() would be one less than the exclusive edge: left 100 and width 200 give 300
    // here, where right() says 299.
    return PixelRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
}

// Qt's move counts the window frame while geometry() leaves it out, so windowGeometry may report
// another corner on a framed window.
void placeWindow(const Form& form, int x, int y) {
    if (QWidget* w = form.priv().widget)
        w->move(x, y);
}

std::string windowTitle(const Form& form) {
    QWidget* w = form.priv().widget;
    return w ? fromQString(w->windowTitle()) : std::string();
}

void sayWhereNoSessionBusIs() {
    // The qualifier is needed: the bare name would find this very function and call it without
    // end.
    forms::sayWhereNoSessionBusIs();
}

} // namespace forms::inject
