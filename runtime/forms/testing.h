#pragma once

// Event injection for tests: pointer events in twips on any control of a loaded window, typing into
// a text box, timer ticks, and reading what a picture box or a window shows. The events go the way
// the window system's own do (through the toolkit's delivery, with the press's implicit grab and
// the capture), so a test sees what a user would cause. Headless on the `offscreen` platform.

#include "runtime/forms/forms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace forms::inject {

// Pixels at device resolution, row by row, as colour words.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<ColorWord> pixels;
    ColorWord at(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? pixels[y * width + x] : 0;
    }
};

// The pointer at (x, y) twips in `control`'s own coordinates (they may lie outside it). A press
// and a release name one button; a move passes the buttons still held from earlier presses.
void mouseDown(Control& control, int button, float x, float y, int shift = 0);
void mouseUp(Control& control, int button, float x, float y, int shift = 0);
void mouseMove(Control& control, float x, float y, int shift = 0);
// The pointer leaves the window for a place of no window of the program's, told as the window
// system tells it: the toolkit's leave alone, no move outside (Xwayland reports none, even to the
// capture's grab, once the compositor has the pointer elsewhere).
void leaveWindow(const Form& form);
// A press and a release of the button at one place (a left one also raises Click).
void click(Control& control, float x, float y, int button = LeftButton);
// Centre of the control.
void click(Control& control);
// Buttons the injected pointer holds now.
int heldButtons();
// Injected events lie far apart in time, so that the toolkit never takes two presses for a double
// click. A gap above 0 makes each following event come that many milliseconds after the one
// before, as a quick hand's do; 0 sets them far apart again.
void setEventGap(int milliseconds);

// Types the text (UTF-8, any script) key by key into the box, as a keyboard would.
void typeText(TextBox& box, std::string_view text);
// Presses Backspace `count` times in the box.
void pressBackspace(TextBox& box, int count = 1);

// Delivers one tick of the timer now, as the event loop would.
void tickTimer(Timer& timer);
// Processes events for the given time (timers tick, deferred work runs).
void runEventsFor(int milliseconds);

// Whether the picture's pixels are decoded (a picture of the program's own waits until it is
// first drawn or read).
bool isDecoded(const Picture& picture);

// The retained image of a picture box; and the window as it is painted (children included).
PixelImage retainedImage(const PictureBox& box);
PixelImage grabWindow(const Form& form);
// The window as the window system was last given it (the toolkit's backing store): what only the
// repaints asked for change, where grabWindow paints the window anew.
PixelImage shownOnScreen(const Form& form);
// How many of the drawing calls made on a picture box since its last clear it keeps, to draw its
// retained image anew at another device pixel ratio.
std::size_t keptStrokes(const PictureBox& box);

// The tooltip text on screen now, "" when none shows.
std::string shownToolTip();

// The device pixel ratio the window is painted at (2 on a screen scaled by 2).
double devicePixelRatio(const Form& form);
// The window's place on the screen, logical pixels (right and bottom exclusive).
PixelRect windowGeometry(const Form& form);
// Puts the window's top-left corner at (x, y) logical pixels of the whole desktop, as the window
// manager does when the player moves it, onto another screen too.
void placeWindow(const Form& form, int x, int y);
// The title the window system has for the window (the caption).
std::string windowTitle(const Form& form);

// What the runtime tells libdbus before it makes the application object, where no session bus
// can be found, done again for the environment as it is now (the object is made once a process).
void sayWhereNoSessionBusIs();

} // namespace forms::inject
