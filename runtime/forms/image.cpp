/*
 * Keeps the picture in the control's private state, while a Surface widget made on the parent's
 * widget shows it; pointer handlers are bound by event name.
 */
#include "runtime/forms/controlKinds.h"

namespace forms {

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
    // The picture is stored even when the widget is gone; only the repaint is skipped then.
    if (auto* w = priv().widget.data())
        w->update();
}

bool Image::bindEvent(std::string_view event, const std::any& handler) {
    return bindPointer(*this, event, handler);
}

} // namespace forms
