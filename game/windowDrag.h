#pragma once

// Moving a borderless window: every window of the game carries a transparent label over its bare
// background, and moving the pointer over it with the left button held moves the window.

namespace forms {
class Form;
}

// Hands the window to the window system's own move, as a drag on a title bar does: the window
// follows the pointer until the left button is released. Releases any pointer capture first.
void startWindowDrag(forms::Form& window);

// The drag rule of the labels' MouseMove: with the left button alone held (button state exactly 1)
// the window is dragged; any other button state does nothing.
void dragOnMove(forms::Form& window, int button);
