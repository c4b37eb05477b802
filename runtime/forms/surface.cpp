#include "runtime/forms/controlKinds.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace forms {

namespace {

int buttonCode(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return LeftButton;
    case Qt::RightButton:
        return RightButton;
    case Qt::MiddleButton:
        return MiddleButton;
    default:
        return 0;
    }
}

int buttonsCode(Qt::MouseButtons bs) {
    return (bs & Qt::LeftButton ? LeftButton : 0) | (bs & Qt::RightButton ? RightButton : 0) |
           (bs & Qt::MiddleButton ? MiddleButton : 0);
}

int shiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? ShiftMask : 0) | (m & Qt::ControlModifier ? CtrlMask : 0) |
           (m & Qt::AltModifier ? AltMask : 0);
}

void raiseMouse(ControlPrivate& d, MouseHandler Control::*slot, int button, int shift,
                QPointF pos) {
    if (!d.deliverable())
        return;
    MouseHandler handler = d.self->*slot; // a copy: the handler may replace itself
    if (!handler)
        return;
    HandlerScope scope;
    handler(button, shift, pixelsToTwips(pos.x()), pixelsToTwips(pos.y()));
}

void drawText(QPainter& p, const QRect& rect, Alignment alignment, const QString& text) {
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    flags |= alignment == Alignment::Center  ? Qt::AlignHCenter
             : alignment == Alignment::Right ? Qt::AlignRight
                                             : Qt::AlignLeft;
    p.drawText(rect, flags, text);
}

} // namespace

// ---- Surface --------------------------------------------------------------------------------

Surface::Surface(ControlPrivate& state, QWidget* parent) : QWidget(parent), d(state) {
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setAttribute(Qt::WA_OpaquePaintEvent, d.kind == Kind::PictureBox || d.kind == Kind::Form);
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    switch (d.kind) {
    case Kind::PictureBox: {
        auto& pb = static_cast<PictureBoxPrivate&>(d);
        pb.fitImage(); // in case the ratio changed with no word of it
        pb.endPaint();
        pb.askRepaint(); // what this paint shows is what the box asked to show
        // The image covers the box but where its size is bounded.
        if (!pb.canvas().contains(rect()))
            p.fillRect(rect(), toQColor(pb.backColor));
        p.drawImage(QPointF(0, 0), pb.image);
        break;
    }
    case Kind::Form: {
        auto& f = static_cast<FormPrivate&>(d);
        p.fillRect(rect(), toQColor(f.backColor));
        const QImage& img = imageOf(f.picture, devicePixelRatioF());
        if (!img.isNull())
            p.drawImage(QPointF(0, 0), img);
        break;
    }
    case Kind::Label: {
        auto& l = static_cast<LabelPrivate&>(d);
        if (!l.transparent)
            p.fillRect(rect(), toQColor(l.backColor));
        p.setFont(toQFont(l.font));
        p.setPen(toQColor(l.foreColor));
        drawText(p, rect(), l.alignment, toQString(l.caption));
        break;
    }
    case Kind::Image: {
        const QImage& img = imageOf(static_cast<ImagePrivate&>(d).picture, devicePixelRatioF());
        if (!img.isNull())
            p.drawImage(QPointF(0, 0), img);
        break;
    }
    default:
        break;
    }
}

void Surface::mousePressEvent(QMouseEvent* e) {
    int button = buttonCode(e->button());
    if (!button)
        return;
    pressedHere |= button;
    if (button == LeftButton)
        d.leftPressedHere = true;
    QToolTip::hideText();
    raiseMouse(d, &Control::onMouseDown, button, shiftCode(e->modifiers()), e->position());
}

// A second press in quick succession comes as a double click, in place of its press (or, on some
// window systems, after it): it is a press like any other, handled once.
void Surface::mouseDoubleClickEvent(QMouseEvent* e) {
    if (pressedHere & buttonCode(e->button()))
        return; // its press has come already
    mousePressEvent(e);
}

void Surface::mouseMoveEvent(QMouseEvent* e) {
    raiseMouse(d, &Control::onMouseMove, buttonsCode(e->buttons()), shiftCode(e->modifiers()),
               e->position());
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
    int button = buttonCode(e->button());
    if (!button)
        return;
    pressedHere &= ~button;
    if (e->buttons() == Qt::NoButton)
        endCaptureOnRelease();
    if (releaseEndsWindowDrag && button == LeftButton) {
        releaseEndsWindowDrag = false;
        d.leftPressedHere = false;
        return;
    }
    QPointer<Surface> alive(this);
    bool click = button == LeftButton && d.leftPressedHere;
    if (button == LeftButton)
        d.leftPressedHere = false;
    raiseMouse(d, &Control::onMouseUp, button, shiftCode(e->modifiers()), e->position());
    if (click && alive && rect().contains(e->position().toPoint()))
        raiseEvent(d, d.self->onClick);
}

// The move that leaves a capturing control does not always reach it: without a pointer grab
// (Wayland) never, and on Xwayland the grab is granted but hears of no move once the pointer is
// off the program's windows. The toolkit sends the control that holds the grab a leave only when
// the pointer has left its window, so the leave stands for that move, at a place just outside the
// control, whatever the grab.
void Surface::leaveEvent(QEvent*) {
    if (GetCapture() != d.handle || QGuiApplication::mouseButtons())
        return;
    raiseMouse(d, &Control::onMouseMove, 0, 0, QPointF(-1, -1));
}

void Surface::resizeEvent(QResizeEvent*) {
    if (d.kind == Kind::PictureBox)
        static_cast<PictureBoxPrivate&>(d).fitImage();
}

void Surface::closeEvent(QCloseEvent* e) {
    // The window manager's close (there is no close box, but a keyboard shortcut of the window
    // manager can ask) unloads the window as the program's own close does.
    e->ignore();
    if (d.kind == Kind::Form && d.form)
        d.form->unload();
}

bool Surface::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        QString text;
        QRect rect;
        if (toolTipAt(d, help->pos(), &text, &rect))
            QToolTip::showText(help->globalPos(), text, this, rect);
        else
            QToolTip::hideText();
        return true;
    }
    // The window went to another screen, maybe of another scale: the retained image is drawn anew
    // at the new device pixel ratio before the window is repainted there.
    if (e->type() == QEvent::ScreenChangeInternal && d.kind == Kind::PictureBox)
        static_cast<PictureBoxPrivate&>(d).fitImage();
    return QWidget::event(e);
}

bool Surface::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::UpdateRequest && d.kind == Kind::PictureBox)
        static_cast<PictureBoxPrivate&>(d).askRepaint();
    return QWidget::eventFilter(watched, e);
}

bool releaseEndsWindowDrag = false;

} // namespace forms
