#pragma once

// Putting a window's controls on the places of a layout table (game/levelLayouts.h,
// windows/windowLayouts.h).

#include "game/levelLayouts.h"
#include "runtime/forms/forms.h"

// A control-library control (a flat button, a scroll bar) moves through its extender, so that the
// control hears of its new size. One whose library is missing is simply not there.
void placeHostedControl(const forms::Form& form, const char* name, const Place& place);

void placeControl(forms::Control& control, const Place& place);
