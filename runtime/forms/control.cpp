/*
 * Holds the behaviour common to the controls: creation and teardown, position and size,
 * visibility, enabling and stacking. A Control keeps its state in a ControlPrivate; its setters
 * store the value there first and then pass it on to the toolkit widget if there is one. Positions
 * and sizes are kept in twips and become pixels in applyGeometry. Events go out through
 * raiseEvent, which drops them unless the form is loaded and the control enabled.
 */
#include "runtime/forms/controlKinds.h"

#include <algorithm>

namespace forms {

void raiseEvent(const ControlPrivate& d, const EventHandler& slot) {
    if (!d.deliverable() || !slot)
        return;
    // The copy keeps the running handler alive if it assigns a new one to the slot.
    EventHandler handler = slot;
    HandlerScope scope;
    handler();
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

std::unique_ptr<ControlPrivate> made(std::unique_ptr<ControlPrivate> d, Container* parent,
                                     std::string name) {
    // Qt needs its application object before a widget is made, and the state is prepared before
    // the widget.
    ensureApplication();
    d->name = std::move(name);
    d->parent = parent;
    if (parent)
        d->form = parent->form();
    return d;
}

// ---- ControlPrivate -------------------------------------------------------------------------

bool ControlPrivate::deliverable() const {
    if (!form || !form->isLoaded())
        return false;
    // A widget counts as disabled when a parent widget is, so its answer can differ from the
    // control's own flag.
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
    // Width and height come from converted edges, so a neighbour that starts where this control
    // ends shares its pixel edge, without a gap or an overlap.
    int w = std::max(0, twipsToPixels(double(left) + width) - x);
    int h = std::max(0, twipsToPixels(double(top) + height) - y);
    widget->setGeometry(x, y, w, h);
    if (kind == Kind::PictureBox) // a hidden widget hears of its new size only when shown
        static_cast<PictureBoxPrivate*>(this)->fitImage();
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
    // Children are not deleted here; they lose parent and form, and deliverable() then refuses
    // their events.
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
    // Compared before the new values are stored; the event follows once the geometry is applied,
    // so a handler sees the new size.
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
    // A form is shown and hidden through its own methods rather than directly on its widget.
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
    // apply() reads the flag stored above, so a timer starts or stops at once.
    if (d_->kind == Kind::Timer)
        static_cast<TimerPrivate&>(*d_).apply();
}

bool Control::bindEvent(std::string_view, const std::any&) {
    return false;
}

std::vector<Control*> Container::children() const {
    return priv().children;
}

// ---- Stacking -------------------------------------------------------------------------------

void restack(ControlPrivate& container) {
    // raise() puts a widget on top, so the second pass leaves the controls that are not windowless
    // above the others, both groups in creation order.
    for (Control* c : container.children)
        if (c->priv().windowless() && c->priv().widget)
            c->priv().widget->raise();
    for (Control* c : container.children)
        if (!c->priv().windowless() && c->priv().widget)
            c->priv().widget->raise();
}

} // namespace forms
