#pragma once

// Inside the forms runtime: what the files of the control kinds (pictureBox.cpp, label.cpp...)
// share.

#include "runtime/forms/private.h"

#include <any>
#include <memory>
#include <string>
#include <string_view>

namespace forms {

void raiseEvent(const ControlPrivate& d, const EventHandler& slot);

template <class Fn> bool assign(Fn& slot, const std::any& handler) {
    if (auto* fn = std::any_cast<Fn>(&handler)) {
        slot = *fn;
        return true;
    }
    return false;
}

bool bindPointer(Control& c, std::string_view event, const std::any& handler);

template <class P> P& privOf(const Control* c) {
    return static_cast<P&>(c->priv());
}

std::unique_ptr<ControlPrivate> made(std::unique_ptr<ControlPrivate> d, Container* parent,
                                     std::string name);

} // namespace forms
