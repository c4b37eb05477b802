#include "game/windowDrag.h"

#include "runtime/forms/forms.h"

void startWindowDrag(forms::Form& window) {
    // The label holds the capture since the press; the window system's move takes the pointer
    // over from here until the left button goes up.
    forms::ReleaseCapture();
    window.startWindowDrag();
}

void dragOnMove(forms::Form& window, int button) {
    if (button == forms::LeftButton)
        startWindowDrag(window);
}
