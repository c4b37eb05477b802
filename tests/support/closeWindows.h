#pragma once

// How every window test ends: no window left behind (each unloaded and deleted), no capture held,
// the end of the process no longer intercepted and no control host installed.

#include "runtime/forms/forms.h"

inline void closeEveryWindow() {
    forms::ReleaseCapture();
    forms::unloadAllForms();
    forms::doEvents();
    forms::interceptEnd({});
    forms::setProgIdControlFactory({});
}
