/*
 * Keeps a label's caption, alignment, colours and font in its private part and has its surface
 * repainted when one changes. Setters store the value first and then call update(), which only
 * schedules a paint, so several changes in a row can share one. Without a widget the value is
 * still stored. No setter resizes the label to fit its text.
 */
#include "runtime/forms/controlKinds.h"

namespace forms {

// ---- Label ----------------------------------------------------------------------------------

Label::Label(Container& parent, std::string name)
    : Control(made(std::make_unique<LabelPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<LabelPrivate>(this);
    d.widget = new Surface(d, parent.priv().widget);
    d.applyGeometry();
    // A child added to a parent already on screen stays hidden until shown; its geometry is set
    // first, so it never appears elsewhere.
    d.widget->setVisible(true);
    restack(parent.priv());
}

// The reference is to the stored text, so a later setCaption changes what it reads.
const std::string& Label::caption() const {
    return privOf<LabelPrivate>(this).caption;
}

void Label::setCaption(std::string caption) {
    auto& d = privOf<LabelPrivate>(this);
    d.caption = std::move(caption);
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
    // Only the three colour bytes are kept: 0xFF0000FF is stored, and read back, as 0x0000FF, red.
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

} // namespace forms
