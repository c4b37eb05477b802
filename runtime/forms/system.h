#pragma once

// Services of the window system that are not one control's: the event loop, ending the process,
// the single-instance test, pointer capture, the tooltip service, and the hook for controls of
// control libraries. Included by forms.h.

#include "runtime/forms/json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

class Control;
class Form;
using WindowHandle = std::int32_t;

// Why no window could be shown, or empty text when windows can be shown: no display is named
// (neither DISPLAY nor WAYLAND_DISPLAY is set), or the one named cannot be opened. Ask before
// anything else of the windows: the toolkit, finding no display, ends the process with a core dump.
// A platform chosen by QT_QPA_PLATFORM that needs no display (offscreen) is no problem.
std::string displayProblem();

// Reads the font configuration (fontconfig's files and the caches of the installed fonts, some
// 10 ms) on a thread of its own, so that the first window's text finds it read instead of reading
// it while the window waits to be painted. Call it at the very start of the program, before the
// first window. Without this call, or when the thread is not done when the first window is
// painted, the configuration is read when a font is first needed, as the toolkit does.
void loadFontConfigurationAhead();

// Lets the pending window events run once (input, painting, due timer ticks) and returns.
void doEvents();

// Runs the call once the event loop next finds no event waiting (or in the next doEvents).
void whenIdle(std::function<void()> call);

// Decodes the pictures a window description names for the controls given by name (their own and
// those their control-library bags give by file), or, with no names, every picture it names (the
// window's own and icon too), so that the window, when it is built and shown, finds them decoded.
// What cannot be read is passed over: building the window says so.
void preparePictures(std::string_view description, const std::vector<std::string>& controls = {});
// Lets go of the decoded pixels kept for every picture a window description names, for a window
// shown seldom and briefly: its next showing decodes them again. A picture still shown keeps its
// pixels until it goes.
void forgetPictures(std::string_view description);

// Names the desktop entry that starts the program (its .desktop file's name without the suffix).
// On Wayland it is the windows' application id, by which a shell finds the entry's name and icon
// for them (the program cannot hand a window icon to the compositor). Before the first window;
// it makes no application object of its own.
void setDesktopEntry(std::string_view name);

// Runs the event loop until no window is loaded any more; returns at once when none is.
void runEventLoop();

// Ends the process at once: no window's Unload handler runs. It does not return, unless a test has
// intercepted it: then the interceptor runs instead and endNow returns, and its caller should
// return at once too.
void endNow();
// Installs (or, with an empty function, removes) the interceptor of endNow.
void interceptEnd(std::function<void()> interceptor);

// Whether another instance of the program runs. The first call takes an exclusive lock on
// "<name>.lock" in the user's runtime folder ($XDG_RUNTIME_DIR, else a private folder under /tmp)
// and holds it for the life of the process; the system releases it when the process dies, however
// it dies. True when another living process holds it. Links in place of the lock file or of the
// fallback folder are refused (then the answer is false: the program runs).
bool anotherInstanceRuns(std::string_view name = "quelmora");

// Pointer capture: while a control holds it, every pointer event of the program goes to that
// control, wherever the pointer is. The capture also ends when the last held button is released
// (as the capture the platform takes for a press does), and when the control is hidden or goes.
// SetCapture returns the control that held the capture before (0 when none did, and when the
// handle names no shown control: then nothing changes); taking it again for the control that
// holds it changes nothing and costs nothing.
WindowHandle SetCapture(WindowHandle control);
void ReleaseCapture();
WindowHandle GetCapture(); // 0 when no control holds it

// The control of a window handle, or nullptr.
Control* controlFromHandle(WindowHandle handle);

// A rectangle in pixels of a control's client area, right and bottom exclusive.
struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The tooltip service: a tooltip window belongs to an owner control and goes when the owner is
// destroyed, or the window or container holding it (hiding the owner keeps it). A tool is a
// rectangle of a control with a text; while the pointer rests on the rectangle the text shows
// (also when the window is not active). An empty text shows nothing. Calls with handles that name
// nothing do nothing.
WindowHandle createToolTipWindow(WindowHandle owner); // 0 when the owner does not exist
// The tooltip windows an owner holds, in the order they were made; none when it holds none or the
// handle names nothing.
std::vector<WindowHandle> toolTipWindowsOf(WindowHandle owner);
void addTool(WindowHandle toolTipWindow, WindowHandle tool, const PixelRect& rect,
             std::string text);
void setToolRect(WindowHandle toolTipWindow, WindowHandle tool, const PixelRect& rect);
// What a tooltip window knows of a tool, for tests and tools: false when it has no such tool.
bool toolInfo(WindowHandle toolTipWindow, WindowHandle tool, PixelRect* rect, std::string* text);

// One control of a window description, as the hook below receives it.
struct ControlDescription {
    std::string name;
    std::string kind;   // "PictureBox", "Label"...; empty for a control named by ProgID
    std::string progId; // "Tavisk.FButton"...
    float left = 0, top = 0, width = 0, height = 0;
    JsonValue settings;        // the whole entry, for settings of the control's own ("bag"...)
    std::string baseDirectory; // where relative picture references of the entry are looked up
};

// Makes the control of a description entry named by ProgID (a control-library control), on the
// given window. Returns nullptr when it cannot (the window then opens without it; the hook says why
// on standard error). The window owns what it returns and binds handlers to it by name through
// Control::bindEvent. Installed by the control host; without one such entries are left out.
using ProgIdControlFactory =
    std::function<std::unique_ptr<Control>(Form& form, const ControlDescription& description)>;
void setProgIdControlFactory(ProgIdControlFactory factory);

// Looks up a picture reference of a description: "art/..." as an embedded resource ":/art/...",
// else as a file relative to `baseDirectory`; ":/..." and absolute paths as they are.
std::string resolvePictureReference(std::string_view reference, std::string_view baseDirectory);

} // namespace forms
