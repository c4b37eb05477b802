#pragma once

// How every window test ends: no control holds the capture, every window is unloaded and deleted
// (the deletion waits for the event loop, which runs once), and the test no longer intercepts the
// end of the process nor builds controls of descriptions through a hook of its own.

#include "runtime/forms/forms.h"

inline void leaveNoWindowBehind() {
    forms::ReleaseCapture();
    forms::unloadAllForms();
    forms::doEvents();
    forms::interceptEnd({});
    forms::setProgIdControlFactory({});
}
