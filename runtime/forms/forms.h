#pragma once

// Windows for the program: forms, picture boxes, labels, images, text boxes and timers, on Qt 6
// Widgets underneath (no toolkit type appears in these headers).
//
// The API in short
// - Units: positions and sizes are twips (float), 15 to a pixel (twips.h holds the one rule);
//   colours are 0x00BBGGRR words; pointer buttons are 1 left, 2 right, 4 middle (a move passes the
//   sum of the buttons held); the shift state is 1 Shift, 2 Ctrl, 4 Alt.
// - Form: a top-level window. A window class derives from Form, names its description in the
//   constructor (Form(":/windows/frmSet.json") builds the controls it lists), takes references to
//   its controls (pictureBox("picGame"), label("lblMoveF")...), binds handlers by control and event
//   name (bind("picGame_MouseMove", &FrmGame::picGame_MouseMove)) and overrides Form_Load and
//   Form_Unload. Each class has one program-wide default instance, DefaultInstance<FrmGame>: the
//   first touch creates the window and runs Form_Load; unload() runs Form_Unload, hides the window
//   and releases the instance at once, but the objects are deleted only when no handler runs any
//   more, so a handler may unload its own window and return.
// - Controls (all derive from Control: name, place in twips within the parent, visible, enabled,
//   hWnd):
//     PictureBox  drawing into a retained image (cls, fillRect, line, print), a picture shown
//                 unscaled at the top-left over the back colour, fit to the picture (AutoSize),
//                 child controls, pointer events and Resize. Also the surface of a user control.
//     Label       caption, alignment, transparent; lies beneath the windowed controls.
//     Image       holds a picture; shown at the top-left or hidden; lies beneath like a label.
//     TextBox     one-line text whose maximum length limits typing only.
//     Timer       ticks every interval while it is enabled and events are processed.
// - Events are std::function members (onMouseDown, onMouseMove, onMouseUp, onClick, onResize,
//   onChange, onTimer); Form::bind sets them by name. Click follows MouseDown and MouseUp of the
//   left button when both happen on the control. While a button is held, the pointer's events keep
//   going to the control it was pressed on, wherever the pointer goes.
// - Services (system.h): doEvents, runEventLoop, endNow, anotherInstanceRuns, SetCapture,
//   ReleaseCapture, the tooltip service, and the hook that builds control-library controls named by
//   ProgID in a description. Event injection for tests: testing.h.

#include "runtime/forms/json.h"
#include "runtime/forms/picture.h"
#include "runtime/forms/twips.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace forms {

using WindowHandle = std::int32_t;

using EventHandler = std::function<void()>;
using MouseHandler = std::function<void(int button, int shift, float x, float y)>;

enum MouseButton : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };
enum ShiftState : int { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };

struct Font {
    std::string name = "Verdana";
    float size = 8.25f; // points, at 96 dots per inch
    bool bold = false;
};

enum class Alignment { Left, Right, Center };
enum class WindowState { Normal, Minimized };

class Container;
class Form;
struct ControlPrivate;

// What every control has. Controls are made on a container (a form or a picture box) and belong to
// whoever made them: a window owns the controls of its description; a control library owns the
// parts it makes itself. Destroying a container leaves its children's objects alive but inert.
class Control {
public:
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    const std::string& name() const;
    Form* form() const;        // the window it lies on; nullptr once that is gone
    Container* parent() const; // nullptr for a window, and once the parent is gone
    WindowHandle hWnd() const; // unique and never 0

    // Place within the parent, twips. Width and height are optional as in the platform's Move.
    void move(float left, float top);
    void move(float left, float top, float width, float height);
    void setSize(float width, float height);
    void setWidth(float width);
    void setHeight(float height);
    float left() const;
    float top() const;
    float width() const;
    float height() const;

    bool visible() const; // as set; a shown control of a hidden window is still visible()
    void setVisible(bool visible);
    // A disabled control, and everything inside it, receives no pointer events.
    bool enabled() const;
    void setEnabled(bool enabled);

    // Pointer events, for the kinds that receive the pointer (picture boxes, labels, images).
    MouseHandler onMouseDown;
    MouseHandler onMouseMove;
    MouseHandler onMouseUp;
    EventHandler onClick;

    // Sets the handler of one event by its name ("MouseMove", "Click"...). The handler is a
    // std::function of the event's signature inside the std::any. False when the control raises no
    // such event or the signature differs.
    virtual bool bindEvent(std::string_view event, const std::any& handler);

    // For the runtime's own use.
    ControlPrivate& priv() const { return *d_; }

protected:
    explicit Control(std::unique_ptr<ControlPrivate> d);

private:
    std::unique_ptr<ControlPrivate> d_;
};

// A control that holds others.
class Container : public Control {
public:
    // The direct children, in the order they were made.
    std::vector<Control*> children() const;

protected:
    using Control::Control;
};

class PictureBox : public Container {
public:
    explicit PictureBox(Container& parent, std::string name = {});
    ~PictureBox() override;

    ColorWord backColor() const;
    // Setting the back colour clears the box to it, as on the platform.
    void setBackColor(ColorWord color);
    ColorWord foreColor() const;
    void setForeColor(ColorWord color);
    const Font& font() const;
    void setFont(const Font& font);
    void setFontName(std::string name);
    void setFontSize(float points);
    void setFontBold(bool bold);

    // Drawing goes into the retained image, which repaints the box without the program.
    // Clears to the back colour, with the picture at the top-left.
    void cls();
    // Fills the rectangle with both corners included.
    void fillRect(float x1, float y1, float x2, float y2, ColorWord color);
    // A one-pixel line in copy mode, both end points included.
    void line(float x1, float y1, float x2, float y2, ColorWord color);
    // Text in the font and fore colour with its top-left corner at (x, y).
    void print(float x, float y, std::string_view text);
    float textWidth(std::string_view text) const;  // twips
    float textHeight(std::string_view text) const; // twips
    // Repaints the box from its retained image at once.
    void refresh();

    // The picture drawn unscaled at the top-left over the back colour; assigning it resets the
    // retained image to the back colour and the new picture (assigning the picture it shows when
    // nothing was drawn since leaves the image, already so, alone). With autoSize() on, assigning a
    // picture with an image gives the box the picture's size (later moves may size it otherwise).
    const Picture& picture() const;
    void setPicture(const Picture& picture);
    bool autoSize() const;
    void setAutoSize(bool on);

    // The inner size, twips (the boxes have no border, so the size).
    float scaleWidth() const;
    float scaleHeight() const;

    // Raised whenever the size changes, also from inside its own handler (re-entrantly).
    EventHandler onResize;

    bool bindEvent(std::string_view event, const std::any& handler) override;
};

class Label : public Control {
public:
    explicit Label(Container& parent, std::string name = {});

    const std::string& caption() const;
    void setCaption(std::string caption);
    Alignment alignment() const;
    void setAlignment(Alignment alignment);
    // A transparent label shows what lies beneath it; an opaque one fills its back colour.
    bool transparent() const;
    void setTransparent(bool transparent);
    ColorWord backColor() const;
    void setBackColor(ColorWord color);
    ColorWord foreColor() const;
    void setForeColor(ColorWord color);
    const Font& font() const;
    void setFont(const Font& font);

    bool bindEvent(std::string_view event, const std::any& handler) override;
};

// A picture holder; when visible it shows its picture unscaled at its top-left.
class Image : public Control {
public:
    explicit Image(Container& parent, std::string name = {});

    const Picture& picture() const;
    void setPicture(const Picture& picture);

    bool bindEvent(std::string_view event, const std::any& handler) override;
};

class TextBox : public Control {
public:
    explicit TextBox(Container& parent, std::string name = {});

    std::string text() const;
    // The program may set a text of any length; it shows whole.
    void setText(std::string_view text);
    // Typing cannot make the text longer than this many characters (0: no limit), nor longer
    // than it is when it already exceeds the limit.
    int maxLength() const;
    void setMaxLength(int characters);
    ColorWord backColor() const;
    void setBackColor(ColorWord color);
    ColorWord foreColor() const;
    void setForeColor(ColorWord color);
    const Font& font() const;
    void setFont(const Font& font);
    void setBorder(bool border);

    EventHandler onChange; // after every change of the text, by typing or by the program

    bool bindEvent(std::string_view event, const std::any& handler) override;
};

class Timer : public Control {
public:
    explicit Timer(Container& parent, std::string name = {});

    int interval() const; // milliseconds; 0 stops the timer
    void setInterval(int milliseconds);
    // enabled() and setEnabled() switch the timer on and off.

    EventHandler onTimer;

    bool bindEvent(std::string_view event, const std::any& handler) override;
};

class DefaultInstanceBase;

class Form : public Container {
public:
    // A window with no controls, or one built from a description (a resource ":/..." or a file;
    // see description.md). A description that cannot be read throws std::runtime_error.
    Form();
    explicit Form(std::string_view description);
    ~Form() override;

    virtual void Form_Load() {}
    virtual void Form_Unload() {}

    // Shows the window without blocking; the first showing centres it on the screen (a window
    // larger than the screen's free area keeps its top-left corner on it). Showing a shown window
    // again brings it to the front and activates it.
    void show();
    // The same, for a window owned by `owner`: it stays above its owner, comes to the front with
    // it and has no taskbar button of its own on most desktops. A window first shown with an
    // owner and shown again with another (its owner closed and a new one opened) belongs to the
    // new one from then on.
    void show(Form& owner);
    void hide();
    // Form_Unload runs, the window closes and its default instance is released at once; the
    // object goes when no handler runs any more. Unloading an unloaded window does nothing.
    void unload();
    bool isLoaded() const;

    const std::string& caption() const;
    void setCaption(std::string caption); // shown on the taskbar button
    const Picture& picture() const;
    void setPicture(const Picture& picture); // background, unscaled at the top-left
    ColorWord backColor() const;
    void setBackColor(ColorWord color);
    void setIcon(const Picture& icon);
    bool borderless() const;
    void setBorderless(bool borderless);
    bool showInTaskbar() const;
    void setShowInTaskbar(bool show);
    WindowState windowState() const;
    void setWindowState(WindowState state);
    // Hands the window to the window manager's own move, as a drag on a title bar does: the
    // window follows the pointer until the left button is released. Releases any capture first.
    void startWindowDrag();

    // The controls of the description by name. The typed forms throw std::logic_error when there
    // is none of that name and kind.
    Control* control(std::string_view name) const;
    template <class T> T& control(std::string_view name) const;
    PictureBox& pictureBox(std::string_view name) const { return control<PictureBox>(name); }
    Label& label(std::string_view name) const { return control<Label>(name); }
    Image& image(std::string_view name) const { return control<Image>(name); }
    TextBox& textBox(std::string_view name) const { return control<TextBox>(name); }
    Timer& timer(std::string_view name) const { return control<Timer>(name); }
    // Adds a control made by code under a name, so that handlers bind to it; the window owns it.
    Control& addControl(std::unique_ptr<Control> control);

    // Binds a handler by "control_Event" name, e.g. bind("butGame_Click", &FrmSet::butGame_Click).
    // A name that matches no control or event of the description throws std::logic_error; a control
    // the description lists but that could not be made (a control library missing) takes it
    // silently.
    template <class F, class... A> void bind(std::string_view name, void (F::*handler)(A...)) {
        F* self = static_cast<F*>(this);
        bindAny(name,
                std::function<void(A...)>([self, handler](A... a) { (self->*handler)(a...); }));
    }
    template <class... A> void bind(std::string_view name, std::function<void(A...)> handler) {
        bindAny(name, std::move(handler));
    }

    // For the runtime's own use.
    void load();
    void attachDefaultInstance(DefaultInstanceBase* slot);
    void detachDefaultInstance();

private:
    void bindAny(std::string_view name, std::any handler);
    void buildFromDescription(std::string_view description);
};

template <class T> T& Form::control(std::string_view name) const {
    auto* typed = dynamic_cast<T*>(control(name));
    if (!typed)
        throw std::logic_error("window has no control '" + std::string(name) + "' of that kind");
    return *typed;
}

// Keeps a window class's one program-wide instance.
class DefaultInstanceBase {
public:
    DefaultInstanceBase() = default;
    DefaultInstanceBase(const DefaultInstanceBase&) = delete;
    DefaultInstanceBase& operator=(const DefaultInstanceBase&) = delete;
    ~DefaultInstanceBase();

    bool isLoaded() const { return form_ != nullptr; }
    // Unloads the window when it is loaded.
    void unload();

protected:
    Form* form_ = nullptr;
    friend class Form;
};

// Hands a new window to the runtime, which owns every loaded window; `slot` is its default
// instance, or nullptr.
void adoptForm(std::unique_ptr<Form> form, DefaultInstanceBase* slot);

template <class F> class DefaultInstance : public DefaultInstanceBase {
public:
    // The loaded window; the first touch after an unload builds a fresh one and runs Form_Load.
    F& get() {
        if (!form_) {
            auto made = std::make_unique<F>();
            F* f = made.get();
            adoptForm(std::move(made), this);
            f->load();
            return *f;
        }
        return *static_cast<F*>(form_);
    }
    F* operator->() { return &get(); }
    F& operator*() { return get(); }
    // The loaded window without loading one.
    F* ifLoaded() const { return static_cast<F*>(form_); }
};

// Makes and loads a window that is nobody's default instance (a second window of a class, a
// window of a test); the runtime owns it until it is unloaded.
template <class F, class... Args> F& loadForm(Args&&... args) {
    auto made = std::make_unique<F>(std::forward<Args>(args)...);
    F* f = made.get();
    adoptForm(std::move(made), nullptr);
    f->load();
    return *f;
}

// The windows that are loaded, in the order they were loaded.
std::vector<Form*> loadedForms();
// Unloads every loaded window (their Form_Unload handlers run), newest first.
void unloadAllForms();

// Marks a stretch of program code that runs on behalf of a control or window (a handler, a
// control's own code called by its host): while one is open, no unloaded window is deleted.
class HandlerScope {
public:
    HandlerScope();
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

} // namespace forms

#include "runtime/forms/system.h"
