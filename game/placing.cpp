/*
 * Moves a control to its layout rectangle, finding hosted ones by name and skipping any that the
 * lookup does not return.
 */
#include "game/placing.h"

#include "controls/host/hosting.h"

void placeHostedControl(const forms::Form& form, const char* name, const Place& place) {
    if (HostedControl* control = hostedControl(form, name))
        control->Move(place.left, place.top, place.width, place.height);
}

void placeControl(forms::Control& control, const Place& place) {
    control.move(place.left, place.top, place.width, place.height);
}
