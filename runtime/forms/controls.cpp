/*
 * Joins the control classes to Qt: picture boxes, labels and images paint on a Surface, text boxes
 * wrap a QLineEdit and timers a QTimer. Input flows from a Qt event through raiseMouse or
 * raiseEvent to the handler the program bound, as long as the form is loaded and the control
 * enabled. Picture boxes draw into a retained image through one painter that stays open between
 * calls; paintEvent ends it and copies the image to the screen. Constructors enter the control in
 * its parent's list first, then make the widget or timer.
 */
#include "runtime/forms/private.h"

#include "runtime/core/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QValidator>

#include <algorithm>

namespace forms {

namespace {

// The retained image never grows past this many device pixels a side, however large a box is
// made: a size read from stored data must not exhaust memory.
constexpr int maxImageSide = 4096;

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

// Held buttons are combined as bits, so left and right together do not equal LeftButton, and a
// handler that compares with it reacts to the left button alone.
int buttonsCode(Qt::MouseButtons bs) {
    return (bs & Qt::LeftButton ? LeftButton : 0) | (bs & Qt::RightButton ? RightButton : 0) |
           (bs & Qt::MiddleButton ? MiddleButton : 0);
}

int shiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? ShiftMask : 0) | (m & Qt::ControlModifier ? CtrlMask : 0) |
           (m & Qt::AltModifier ? AltMask : 0);
}

// Qt gives positions in pixels within the widget; the handler receives twips, the unit of the
// control's own left and width. The slot is a pointer to member, so one function serves press,
// move and release. Nothing of d is read after the handler returns, as the handler may destroy the
// control.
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

// An event is dropped, not queued, when the control cannot take it. The handler runs from a copy,
// so it may assign a new handler to the slot that holds it.
void raiseEvent(const ControlPrivate& d, const EventHandler& slot) {
    if (!d.deliverable() || !slot)
        return;
    EventHandler handler = slot;
    HandlerScope scope;
    handler();
}

// The any must hold exactly the slot's type, since any_cast does no conversion: a bare lambda put
// into it is refused with false, and the slot keeps its former handler.
template <class Fn> bool assign(Fn& slot, const std::any& handler) {
    if (auto* fn = std::any_cast<Fn>(&handler)) {
        slot = *fn;
        return true;
    }
    return false;
}

bool bindPointer(Control& c, std::string_view event, const std::any& handler) {
    if (event == "MouseDown")
        return assign(c.onMouseDown, handler);
    if (event == "MouseMove")
        return assign(c.onMouseMove, handler);
    if (event == "MouseUp")
        return assign(c.onMouseUp, handler);
    if (event == "Click")
        return assign(c.onClick, handler);
    return false;
}

void drawText(QPainter& p, const QRect& rect, Alignment alignment, const QString& text) {
    int flags = Qt::AlignTop | Qt::TextWordWrap;
    flags |= alignment == Alignment::Center  ? Qt::AlignHCenter
             : alignment == Alignment::Right ? Qt::AlignRight
                                             : Qt::AlignLeft;
    p.drawText(rect, flags, text);
}

template <class P> P& privOf(const Control* c) {
    return static_cast<P&>(c->priv());
}

std::unique_ptr<ControlPrivate> made(std::unique_ptr<ControlPrivate> d, Container* parent,
                                     std::string name) {
    // Qt must have its application object before a widget is created; this runs in the base
    // class's initialiser, ahead of the constructor bodies that create them.
    ensureApplication();
    d->name = std::move(name);
    d->parent = parent;
    if (parent)
        d->form = parent->form();
    return d;
}

} // namespace

// ---- Surface --------------------------------------------------------------------------------

Surface::Surface(ControlPrivate& state, QWidget* parent) : QWidget(parent), d(state) {
    // Without tracking, Qt reports moves only while a button is held, and MouseMove would miss
    // plain hovering.
    setMouseTracking(true);
    // A press on a child surface must not reach the surface of its parent as well.
    setAttribute(Qt::WA_NoMousePropagation);
    // These two kinds fill their whole rectangle when painting, so Qt can skip the background.
    // Labels may be transparent and images may not cover their area, so what lies behind them has
    // to be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent, d.kind == Kind::PictureBox || d.kind == Kind::Form);
}

void Surface::paintEvent(QPaintEvent*) {
    QPainter p(this);
    switch (d.kind) {
    case Kind::PictureBox: {
        auto& pb = static_cast<PictureBoxPrivate&>(d);
        // The open painter has to finish before the image it draws on is read. Clearing
        // repaintAsked lets the next drawing call ask for an update again; left set, later drawing
        // would not reach the screen by itself.
        pb.endPaint();
        pb.repaintAsked = false;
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
    if (button == LeftButton)
        d.leftPressedHere = true;
    QToolTip::hideText();
    raiseMouse(d, &Control::onMouseDown, button, shiftCode(e->modifiers()), e->position());
}

// The toolkit reports a second press in quick succession as a press and then a double click: the
// press has been handled, so the double click adds nothing.
void Surface::mouseDoubleClickEvent(QMouseEvent*) {}

void Surface::mouseMoveEvent(QMouseEvent* e) {
    raiseMouse(d, &Control::onMouseMove, buttonsCode(e->buttons()), shiftCode(e->modifiers()),
               e->position());
}

void Surface::mouseReleaseEvent(QMouseEvent* e) {
    int button = buttonCode(e->button());
    if (!button)
        return;
    // On a release, buttons() no longer includes the released button, so this holds once the last
    // one is up.
    if (e->buttons() == Qt::NoButton)
        endCaptureOnRelease();
    // The release that ends a window move is swallowed: neither MouseUp nor Click is raised, and
    // the flag is used up so that the next release counts again.
    if (releaseEndsWindowDrag && button == LeftButton) {
        releaseEndsWindowDrag = false;
        d.leftPressedHere = false;
        return;
    }
    // The MouseUp handler may destroy this control. alive turns null then, and the test below
    // stops before rect() or d is touched.
    QPointer<Surface> alive(this);
    bool click = button == LeftButton && d.leftPressedHere;
    if (button == LeftButton)
        d.leftPressedHere = false;
    raiseMouse(d, &Control::onMouseUp, button, shiftCode(e->modifiers()), e->position());
    // A click needs the left press and the release on the same surface; dragging out of it before
    // letting go raises MouseUp alone.
    if (click && alive && rect().contains(e->position().toPoint()))
        raiseEvent(d, d.self->onClick);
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
    return QWidget::event(e);
}

// One flag shared by all surfaces: while set, it makes the next left release be swallowed in
// mouseReleaseEvent, which clears it.
bool releaseEndsWindowDrag = false;

// ---- ControlPrivate -------------------------------------------------------------------------

bool ControlPrivate::deliverable() const {
    if (!form || !form->isLoaded())
        return false;
    // isEnabled() is also false when a parent widget is disabled; controls without a widget, such
    // as timers, have only their own flag.
    if (widget)
        return widget->isEnabled();
    return enabled;
}

void ControlPrivate::applyGeometry() {
    if (!widget)
        return;
    if (kind == Kind::Form) {
        widget->resize(std::max(0, twipsToPixels(width)), std::max(0, twipsToPixels(height)));
        return;
    }
    int x = twipsToPixels(left), y = twipsToPixels(top);
    // Both edges are converted and then subtracted, instead of converting the width. With edges
    // landing on pixels 3 and 8 the width is 5, and a neighbour that starts at this right edge
    // begins at 8, without a gap or an overlap. The sum is made in double to avoid float rounding,
    // and a negative size becomes 0.
    int w = std::max(0, twipsToPixels(double(left) + width) - x);
    int h = std::max(0, twipsToPixels(double(top) + height) - y);
    widget->setGeometry(x, y, w, h);
    if (kind == Kind::PictureBox) // a hidden widget hears of its new size only when shown
        static_cast<PictureBoxPrivate*>(this)->fitImage();
}

// Gives the painter on the retained image, opening it at the first use and leaving it open for the
// calls that follow, so its mode, font and pen carry over from one to the next. asReset drops
// because the caller is about to draw, and a single update is asked for until paintEvent has run.
QPainter& PictureBoxPrivate::paint() {
    asReset = false;
    if (!painter)
        painter = std::make_unique<QPainter>(&image);
    if (!repaintAsked && widget) {
        repaintAsked = true;
        widget->update();
    }
    return *painter;
}

void PictureBoxPrivate::endPaint() {
    painter.reset();
}

// Makes the image match the widget in device pixels and keeps what was drawn. A widget 101 wide at
// ratio 1.5 needs 151.5 and gets 152 pixels; one 3000 wide at ratio 2 is held to 4096.
void PictureBoxPrivate::fitImage() {
    if (!widget)
        return;
    double dpr = widget->devicePixelRatioF();
    int w = std::clamp(int(std::ceil(widget->width() * dpr)), 0, maxImageSide);
    int h = std::clamp(int(std::ceil(widget->height() * dpr)), 0, maxImageSide);
    if (!image.isNull() && image.width() == w && image.height() == h &&
        image.devicePixelRatio() == dpr)
        return;
    endPaint();
    // At least 1 pixel a side, because an image of size 0 is null in Qt and could not be painted
    // on.
    QImage grown(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    grown.setDevicePixelRatio(dpr);
    grown.fill(toQColor(backColor));
    // An image carried over counts as drawn on even if nothing was, because a picture clipped at a
    // smaller size stays clipped in it; setPicture then makes a full reset.
    asReset = image.isNull(); // what was drawn before stays, clipped or bordered by back colour
    if (!image.isNull()) {
        QPainter p(&grown);
        p.drawImage(QPointF(0, 0), image);
    } else {
        const QImage& pic = imageOf(picture, dpr);
        if (!pic.isNull()) {
            QPainter p(&grown);
            p.drawImage(QPointF(0, 0), pic);
        }
    }
    image = std::move(grown);
}

void PictureBoxPrivate::resetImage() {
    if (image.isNull())
        fitImage();
    endPaint();
    image.fill(toQColor(backColor));
    const QImage& pic = imageOf(picture, image.devicePixelRatio());
    if (!pic.isNull())
        paint().drawImage(QPointF(0, 0), pic);
    else
        paint();
    // Last, since paint() above clears the flag; the bare paint() is called just for the repaint
    // it asks for.
    asReset = true;
}

// ---- Control --------------------------------------------------------------------------------

Control::Control(std::unique_ptr<ControlPrivate> d) : d_(std::move(d)) {
    d_->self = this;
    d_->handle = registerHandle(this);
    if (d_->parent)
        d_->parent->priv().children.push_back(this);
}

Control::~Control() {
    forgetControl(*d_);
    unregisterHandle(d_->handle);
    if (d_->parent) {
        auto& siblings = d_->parent->priv().children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    // The children are not deleted with their parent. Cutting parent and form keeps them from
    // following dead pointers and makes deliverable() false. Their widgets are Qt children of this
    // one and are destroyed by the delete below.
    for (Control* child : d_->children) {
        child->priv().parent = nullptr;
        child->priv().form = nullptr;
    }
    delete d_->widget.data();
}

const std::string& Control::name() const {
    return d_->name;
}
Form* Control::form() const {
    return d_->form;
}
Container* Control::parent() const {
    return d_->parent;
}
WindowHandle Control::hWnd() const {
    return d_->handle;
}

void Control::move(float left, float top) {
    move(left, top, d_->width, d_->height);
}

void Control::move(float left, float top, float width, float height) {
    // The comparison has to come before the new values are stored. A picture box raises Resize
    // last, when widget and image have the new size, so its handler can redraw at once; a handler
    // that sets the same size again raises nothing more.
    bool resized = width != d_->width || height != d_->height;
    d_->left = left;
    d_->top = top;
    d_->width = width;
    d_->height = height;
    d_->applyGeometry();
    if (resized && d_->kind == Kind::PictureBox)
        raiseEvent(*d_, static_cast<PictureBox*>(this)->onResize);
}

void Control::setSize(float width, float height) {
    move(d_->left, d_->top, width, height);
}
void Control::setWidth(float width) {
    setSize(width, d_->height);
}
void Control::setHeight(float height) {
    setSize(d_->width, height);
}
float Control::left() const {
    return d_->left;
}
float Control::top() const {
    return d_->top;
}
float Control::width() const {
    return d_->width;
}
float Control::height() const {
    return d_->height;
}

bool Control::visible() const {
    return d_->visible;
}

void Control::setVisible(bool visible) {
    d_->visible = visible;
    if (!visible)
        releaseCaptureOf(*d_);
    // For a form the change goes through its own show() and hide(), not directly to the widget.
    if (d_->widget && d_->kind != Kind::Form)
        d_->widget->setVisible(visible);
    else if (d_->kind == Kind::Form)
        visible ? static_cast<Form*>(this)->show() : static_cast<Form*>(this)->hide();
}

bool Control::enabled() const {
    return d_->enabled;
}

void Control::setEnabled(bool enabled) {
    d_->enabled = enabled;
    if (d_->widget)
        d_->widget->setEnabled(enabled);
    if (d_->kind == Kind::Timer)
        static_cast<TimerPrivate&>(*d_).apply();
}

bool Control::bindEvent(std::string_view, const std::any&) {
    return false;
}

std::vector<Control*> Container::children() const {
    return priv().children;
}

// ---- PictureBox -----------------------------------------------------------------------------

PictureBox::PictureBox(Container& parent, std::string name)
    : Container(made(std::make_unique<PictureBoxPrivate>(), &parent, std::move(name))) {
    // The order matters: geometry can be applied only to an existing widget, and fitImage takes
    // its size from it. Qt leaves a child hidden when it is made after its parent was shown, so it
    // is shown explicitly. The base constructor has already listed the box with its parent, so
    // restack finds it.
    auto& d = privOf<PictureBoxPrivate>(this);
    d.widget = new Surface(d, parent.priv().widget);
    d.applyGeometry();
    d.fitImage();
    d.widget->setVisible(true);
    restack(parent.priv());
}

PictureBox::~PictureBox() = default;

ColorWord PictureBox::backColor() const {
    return privOf<PictureBoxPrivate>(this).backColor;
}

void PictureBox::setBackColor(ColorWord color) {
    auto& d = privOf<PictureBoxPrivate>(this);
    // Only the low 24 bits are kept, so 0x1FF8000 is stored as 0xFF8000. Setting the colour also
    // clears everything drawn.
    d.backColor = color & 0xFFFFFF;
    d.resetImage();
}

ColorWord PictureBox::foreColor() const {
    return privOf<PictureBoxPrivate>(this).foreColor;
}
void PictureBox::setForeColor(ColorWord c) {
    privOf<PictureBoxPrivate>(this).foreColor = c;
}
const Font& PictureBox::font() const {
    return privOf<PictureBoxPrivate>(this).font;
}
void PictureBox::setFont(const Font& f) {
    privOf<PictureBoxPrivate>(this).font = f;
}
void PictureBox::setFontName(std::string n) {
    privOf<PictureBoxPrivate>(this).font.name = n;
}
void PictureBox::setFontSize(float s) {
    privOf<PictureBoxPrivate>(this).font.size = s;
}
void PictureBox::setFontBold(bool b) {
    privOf<PictureBoxPrivate>(this).font.bold = b;
}

void PictureBox::cls() {
    privOf<PictureBoxPrivate>(this).resetImage();
}

void PictureBox::fillRect(float x1, float y1, float x2, float y2, ColorWord color) {
    auto& d = privOf<PictureBoxPrivate>(this);
    // The corners may come in any order. Both corner pixels belong to a QRect built from two
    // points, so pixels 2 to 5 make a strip 4 wide.
    int l = twipsToPixels(std::min(x1, x2)), r = twipsToPixels(std::max(x1, x2));
    int t = twipsToPixels(std::min(y1, y2)), b = twipsToPixels(std::max(y1, y2));
    QPainter& p = d.paint();
    // print leaves the shared painter in blending mode, so the mode is set anew before each fill.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), toQColor(color));
}

void PictureBox::line(float x1, float y1, float x2, float y2, ColorWord color) {
    auto& d = privOf<PictureBoxPrivate>(this);
    QPoint a(twipsToPixels(x1), twipsToPixels(y1)), b(twipsToPixels(x2), twipsToPixels(y2));
    QPainter& p = d.paint();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    QRect bounds = QRect(a, b).normalized();
    if (a.x() == b.x() || a.y() == b.y()) {
        // Straight lines are filled pixel rows, exact at any device pixel ratio.
        p.fillRect(bounds, toQColor(color));
    } else {
        QPen pen(toQColor(color), 1, Qt::SolidLine, Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(a, b);
    }
}

void PictureBox::print(float x, float y, std::string_view text) {
    auto& d = privOf<PictureBoxPrivate>(this);
    QFont font = toQFont(d.font);
    QFontMetricsF fm(font, &d.image);
    QPainter& p = d.paint();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver); // glyph edges blend
    p.setFont(font);
    p.setPen(toQColor(d.foreColor));
    QString s = toQString(text);
    // drawText places the baseline at the point, while y names the top of the text, so the ascent
    // is added: top 10 with ascent 12, in pixels, draws at 22.
    QPointF origin(twipsToPixels(x), twipsToPixels(y) + fm.ascent());
    p.drawText(origin, s);
}

float PictureBox::textWidth(std::string_view text) const {
    auto& d = privOf<PictureBoxPrivate>(this);
    QFontMetricsF fm(toQFont(d.font), &d.image);
    return pixelsToTwips(fm.horizontalAdvance(toQString(text)));
}

float PictureBox::textHeight(std::string_view) const {
    auto& d = privOf<PictureBoxPrivate>(this);
    QFontMetricsF fm(toQFont(d.font), &d.image);
    return pixelsToTwips(fm.height());
}

void PictureBox::refresh() {
    auto& d = privOf<PictureBoxPrivate>(this);
    // repaint() paints before returning, whereas the update() that drawing asks for waits for the
    // event loop.
    if (d.widget)
        d.widget->repaint();
}

const Picture& PictureBox::picture() const {
    return privOf<PictureBoxPrivate>(this).picture;
}

void PictureBox::setPicture(const Picture& picture) {
    auto& d = privOf<PictureBoxPrivate>(this);
    // Compared before the stored picture is replaced. The size comes before the reset: a resize
    // can run a Resize handler that draws, and such drawing clears asReset, so the picture is then
    // painted anew.
    bool same = d.picture == picture;
    d.picture = picture;
    if (d.autoSize && picture.hasImage())
        setSize(picture.width(), picture.height());
    // The picture it shows, on an image nothing was drawn on since: a reset would make the very
    // same pixels, so the box is left as it is and not repainted. Anything drawn over the picture
    // is cleared away as ever.
    if (same && d.asReset && !d.image.isNull())
        return;
    d.resetImage();
}

bool PictureBox::autoSize() const {
    return privOf<PictureBoxPrivate>(this).autoSize;
}

void PictureBox::setAutoSize(bool on) {
    auto& d = privOf<PictureBoxPrivate>(this);
    d.autoSize = on;
    if (on && d.picture.hasImage())
        setSize(d.picture.width(), d.picture.height());
}

float PictureBox::scaleWidth() const {
    return width();
}
float PictureBox::scaleHeight() const {
    return height();
}

bool PictureBox::bindEvent(std::string_view event, const std::any& handler) {
    if (event == "Resize")
        return assign(onResize, handler);
    return bindPointer(*this, event, handler);
}

// ---- Label ----------------------------------------------------------------------------------

Label::Label(Container& parent, std::string name)
    : Control(made(std::make_unique<LabelPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<LabelPrivate>(this);
    d.widget = new Surface(d, parent.priv().widget);
    d.applyGeometry();
    d.widget->setVisible(true);
    restack(parent.priv());
}

const std::string& Label::caption() const {
    return privOf<LabelPrivate>(this).caption;
}

void Label::setCaption(std::string caption) {
    auto& d = privOf<LabelPrivate>(this);
    d.caption = std::move(caption);
    // A label keeps no image: paintEvent reads its fields again, and several changes in a row can
    // share one repaint.
    if (d.widget)
        d.widget->update();
}

Alignment Label::alignment() const {
    return privOf<LabelPrivate>(this).alignment;
}

void Label::setAlignment(Alignment a) {
    privOf<LabelPrivate>(this).alignment = a;
    if (auto* w = priv().widget.data())
        w->update();
}

bool Label::transparent() const {
    return privOf<LabelPrivate>(this).transparent;
}

void Label::setTransparent(bool t) {
    privOf<LabelPrivate>(this).transparent = t;
    if (auto* w = priv().widget.data())
        w->update();
}

ColorWord Label::backColor() const {
    return privOf<LabelPrivate>(this).backColor;
}

void Label::setBackColor(ColorWord c) {
    privOf<LabelPrivate>(this).backColor = c & 0xFFFFFF;
    if (auto* w = priv().widget.data())
        w->update();
}

ColorWord Label::foreColor() const {
    return privOf<LabelPrivate>(this).foreColor;
}

void Label::setForeColor(ColorWord c) {
    privOf<LabelPrivate>(this).foreColor = c & 0xFFFFFF;
    if (auto* w = priv().widget.data())
        w->update();
}

const Font& Label::font() const {
    return privOf<LabelPrivate>(this).font;
}

void Label::setFont(const Font& f) {
    privOf<LabelPrivate>(this).font = f;
    if (auto* w = priv().widget.data())
        w->update();
}

bool Label::bindEvent(std::string_view event, const std::any& handler) {
    return bindPointer(*this, event, handler);
}

// ---- Image ----------------------------------------------------------------------------------

Image::Image(Container& parent, std::string name)
    : Control(made(std::make_unique<ImagePrivate>(), &parent, std::move(name))) {
    auto& d = privOf<ImagePrivate>(this);
    d.widget = new Surface(d, parent.priv().widget);
    d.applyGeometry();
    d.widget->setVisible(true);
    restack(parent.priv());
}

const Picture& Image::picture() const {
    return privOf<ImagePrivate>(this).picture;
}

void Image::setPicture(const Picture& picture) {
    privOf<ImagePrivate>(this).picture = picture;
    if (auto* w = priv().widget.data())
        w->update();
}

bool Image::bindEvent(std::string_view event, const std::any& handler) {
    return bindPointer(*this, event, handler);
}

// ---- TextBox --------------------------------------------------------------------------------

namespace {

// Typing may not make the text longer than the limit, nor longer than the text is already when the
// program set a longer one; the program's own setText is not validated at all.
class LengthLimit : public QValidator {
public:
    LengthLimit(TextBoxPrivate& d, QLineEdit* edit) : QValidator(edit), d_(d) {}
    State validate(QString& input, int&) const override {
        // 0 stands for no limit; the check also keeps a negative number out of the unsigned
        // comparison below.
        if (d_.maxLength <= 0)
            return Acceptable;
        std::size_t now = codePointCount(fromQString(input));
        std::size_t before = codePointCount(d_.lastText);
        // With maxLength 10 and a program text of 14 characters, the limit is 14. Deleting one
        // makes lastText 13 characters, and 13 is then the limit, so it shrinks step by step until
        // 10 holds again.
        std::size_t limit = std::max<std::size_t>(d_.maxLength, before);
        return now <= limit ? Acceptable : Invalid;
    }

private:
    TextBoxPrivate& d_;
};

class LineEdit : public QLineEdit {
public:
    LineEdit(TextBoxPrivate& d, QWidget* parent) : QLineEdit(parent), d_(d) {
        setValidator(new LengthLimit(d, this));
        // textChanged comes for typing and for setText alike, as long as the text differs, so both
        // raise Change. lastText is updated first, so that the limit is right for whatever the
        // handler does next.
        connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
            d_.lastText = fromQString(text);
            raiseEvent(d_, static_cast<TextBox*>(d_.self)->onChange);
        });
    }

private:
    TextBoxPrivate& d_;
};

void styleTextBox(TextBoxPrivate& d) {
    auto* edit = static_cast<QLineEdit*>(d.widget.data());
    if (!edit)
        return;
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, toQColor(d.backColor));
    pal.setColor(QPalette::Text, toQColor(d.foreColor));
    edit->setPalette(pal);
    edit->setFont(toQFont(d.font));
}

} // namespace

TextBox::TextBox(Container& parent, std::string name)
    : Control(made(std::make_unique<TextBoxPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<TextBoxPrivate>(this);
    d.widget = new LineEdit(d, parent.priv().widget);
    styleTextBox(d);
    d.applyGeometry();
    d.widget->setVisible(true);
    restack(parent.priv());
}

std::string TextBox::text() const {
    auto* edit = static_cast<QLineEdit*>(priv().widget.data());
    return edit ? fromQString(edit->text()) : std::string();
}

void TextBox::setText(std::string_view text) {
    // The program's text is the measure typing is held to from now on.
    privOf<TextBoxPrivate>(this).lastText = std::string(text);
    if (auto* edit = static_cast<QLineEdit*>(priv().widget.data()))
        edit->setText(toQString(text));
}

int TextBox::maxLength() const {
    return privOf<TextBoxPrivate>(this).maxLength;
}
void TextBox::setMaxLength(int n) {
    // Negative limits become 0, which is no limit. Text that is already longer is not cut.
    privOf<TextBoxPrivate>(this).maxLength = std::max(0, n);
}
ColorWord TextBox::backColor() const {
    return privOf<TextBoxPrivate>(this).backColor;
}

void TextBox::setBackColor(ColorWord c) {
    privOf<TextBoxPrivate>(this).backColor = c & 0xFFFFFF;
    styleTextBox(privOf<TextBoxPrivate>(this));
}

ColorWord TextBox::foreColor() const {
    return privOf<TextBoxPrivate>(this).foreColor;
}

void TextBox::setForeColor(ColorWord c) {
    privOf<TextBoxPrivate>(this).foreColor = c & 0xFFFFFF;
    styleTextBox(privOf<TextBoxPrivate>(this));
}

const Font& TextBox::font() const {
    return privOf<TextBoxPrivate>(this).font;
}

void TextBox::setFont(const Font& f) {
    privOf<TextBoxPrivate>(this).font = f;
    styleTextBox(privOf<TextBoxPrivate>(this));
}

void TextBox::setBorder(bool border) {
    if (auto* edit = static_cast<QLineEdit*>(priv().widget.data()))
        edit->setFrame(border);
}

bool TextBox::bindEvent(std::string_view event, const std::any& handler) {
    if (event == "Change")
        return assign(onChange, handler);
    return false;
}

// ---- Timer ----------------------------------------------------------------------------------

void TimerPrivate::apply() {
    // setEnabled and setInterval both end here, so they may come in either order; the timer runs
    // once the flag is set and the interval is above 0.
    if (enabled && interval > 0) {
        timer->setInterval(interval);
        if (!timer->isActive())
            timer->start();
    } else {
        timer->stop();
    }
}

void TimerPrivate::tick() {
    // Ticks go through raiseEvent, so they are dropped while the form is not loaded, although the
    // timer keeps running.
    raiseEvent(*this, static_cast<Timer*>(self)->onTimer);
}

Timer::Timer(Container& parent, std::string name)
    : Control(made(std::make_unique<TimerPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<TimerPrivate>(this);
    d.timer = std::make_unique<QTimer>();
    // The lambda holds a reference to d, which owns the timer, so no tick can come after d is
    // gone. Nothing starts here: apply() does that when the interval or the flag is set.
    QObject::connect(d.timer.get(), &QTimer::timeout, [&d] { d.tick(); });
}

int Timer::interval() const {
    return privOf<TimerPrivate>(this).interval;
}

void Timer::setInterval(int ms) {
    auto& d = privOf<TimerPrivate>(this);
    d.interval = std::max(0, ms);
    if (d.timer->isActive() && d.interval > 0)
        d.timer->start(d.interval); // a new interval starts over, as on the platform
    d.apply();
}

bool Timer::bindEvent(std::string_view event, const std::any& handler) {
    if (event == "Timer")
        return assign(onTimer, handler);
    return false;
}

// ---- Stacking -------------------------------------------------------------------------------

void restack(ControlPrivate& container) {
    // raise() puts a widget above its siblings, so the passes build the order from the bottom up.
    // With A and C windowless and B not, created as A, B, C, the result from bottom to top is A,
    // C, B.
    for (Control* c : container.children)
        if (c->priv().windowless() && c->priv().widget)
            c->priv().widget->raise();
    for (Control* c : container.children)
        if (!c->priv().windowless() && c->priv().widget)
            c->priv().widget->raise();
}

} // namespace forms
