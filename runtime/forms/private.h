#pragma once

// Inside the forms runtime: the state behind each control and the Qt widgets that show them.

#include "runtime/forms/forms.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <map>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
// The toolkit's entry for synthetic window-system mouse events (what its own test library uses):
// such an event takes the same path as one from the window system.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace forms {

enum class Kind { Form, PictureBox, Label, Image, TextBox, Timer };

struct PictureData {
    QImage image; // null for a picture object without an image, and until `encoded` is decoded
    // A picture of the program's own is decoded when first drawn or read (picture.cpp): until
    // then its encoded bytes and the size its header gives; both empty once it is decoded.
    QByteArray encoded;
    QSize size;
    std::uint32_t handle = 0;
    std::string source;
    // The same picture drawn at twice the size, for devices of pixel ratio 2: the file beside the
    // source named "<name>@2x.<ext>" (Qt's own high-DPI convention). It is read when a device of
    // that ratio first draws the picture, so a screen at scale 1 never decodes it; a twin that
    // cannot be read or is not exactly twice the size is left alone and the picture itself shown.
    std::string twinSource; // "" for pictures not read from a file or resource
    bool twinRead = false;
    QImage twin; // null until read, and for good when there is no usable twin
};

struct ToolTipWindowState;

struct ControlPrivate {
    explicit ControlPrivate(Kind k) : kind(k) {}
    virtual ~ControlPrivate() = default;

    Kind kind;
    Control* self = nullptr;
    std::string name;
    Container* parent = nullptr;
    Form* form = nullptr;
    WindowHandle handle = 0;
    QPointer<QWidget> widget; // none for a timer
    float left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    std::vector<Control*> children;
    bool leftPressedHere = false; // a left press on this control awaits its release (Click)
    std::vector<WindowHandle> toolTipWindows; // owned tooltip windows

    bool windowless() const { return kind == Kind::Label || kind == Kind::Image; }
    // Whether events of this control may reach the program now.
    bool deliverable() const;
    // Places the widget from the twips, by the one rule.
    void applyGeometry();
};

struct PictureBoxPrivate : ControlPrivate {
    PictureBoxPrivate() : ControlPrivate(Kind::PictureBox) {}
    ColorWord backColor = 0xFFFFFF;
    ColorWord foreColor = 0x000000;
    Font font;
    Picture picture;
    bool autoSize = false;
    QImage image; // the retained image, at device resolution
    // Drawing keeps one painter open on the retained image from one repaint to the next (opening
    // a painter per line would cost more than the line). Once the handler is done, the box asks
    // for a repaint of the pixels that differ from what it last asked to show: a board drawn
    // anew after a turn repaints, and sends to the window system, only the bricks that moved.
    std::unique_ptr<QPainter> painter;
    QRect unasked;                   // logical pixels drawn on since the last ask
    bool askPending = false;         // an update request of the window is to bring the ask
    QImage shown;                    // the image as the last ask left it; null until the first ask
    QPointer<QWidget> watchedWindow; // the window whose update requests the surface watches
    // The retained image holds nothing but the back colour and the picture, as a reset leaves it:
    // nothing drawn on it since, nor cut away by a resize.
    bool asReset = false;

    // What was drawn on the image since its last reset, in logical pixels. When the window goes
    // to a screen of another scale the image is made anew at the new device pixel ratio and all
    // of it drawn again, as sharp as if it had been drawn there: the old pixels magnified or
    // shrunk would blur the text and miss the picture's twin, and the program draws what it keeps
    // in the box only once. A fill or straight line drawn again at the very same pixels drops the
    // earlier one, and now and then the strokes that later fills wholly cover are dropped, so a
    // board drawn over after every turn keeps one or two boards' worth.
    struct Stroke {
        enum class Kind : std::uint8_t { Fill, Line, Text, Cut };
        Kind kind;
        QRgb color;
        // Fill: its pixels, both corners included. Line: its ends, the first at the top-left
        // corner, the second at the bottom-right one (not normalised). Text: the rectangle's
        // top-left corner is the text's. Cut: what a resize kept of the image; beyond it the image
        // turned to back colour.
        QRect place;
        int text; // Text: its index in `texts`
        // Drawn over at the same pixels since: it shows nothing, and goes at the next tidying.
        bool dropped = false;
    };
    struct TextStroke {
        QString text;
        QFont font;
    };
    std::vector<Stroke> strokes;
    std::vector<TextStroke> texts;
    std::size_t strokesAfterDropping = 0;
    std::size_t droppedStrokes = 0; // of `strokes`, marked dropped and not yet taken out
    // Where the stroke that the next one repeats is looked for: just after the last one repeated.
    std::size_t repeatFrom = 0;

    ~PictureBoxPrivate() override { endPaint(); }
    // The painter on the image, once changed() has said so: for drawing that the box is to show.
    QPainter& paint();
    // The painter on the image, open until endPaint().
    QPainter& painterOn();
    // The image is no longer as a reset left it, and these logical pixels may have changed.
    void changed(const QRect& pixels);
    // Asks for the repaint of the pixels that changed since the last ask.
    void askRepaint();
    void endPaint();
    // Draws on the image, keeping the stroke; asks for a repaint of what changed.
    void record(Stroke stroke);
    // Draws on the image only: what record and a redraw at a new ratio share.
    void draw(const Stroke& stroke);
    // Marks the earlier stroke that this one paints over at the very same pixels dropped.
    void dropRepeated(const Stroke& stroke);
    // Takes the dropped strokes out once they are many, and drops the covered strokes once there
    // are many more than the last time.
    void keepFewStrokes();
    void dropCoveredStrokes();
    // Keeps the strokes for which shows(i) holds, in their order, and the texts they print.
    template <class Shows> void keepStrokes(Shows shows);
    // The pixels a stroke may change: a rectangle, or for a cut up to four.
    struct Reach {
        std::array<QRect, 4> rects;
        int count;
    };
    Reach reach(const Stroke& stroke) const;
    // The logical pixels the image covers.
    QRect canvas() const;
    // Fills whole pixels (device pixels of the logical rectangle, both corners included) in copy
    // mode with an opaque colour. False, with nothing done, where only the painter can (a ratio
    // that is not a whole number, an image of another format).
    bool fillPixels(int left, int top, int right, int bottom, QRgb color);
    void fill(const QRect& pixels, QRgb color);
    // Makes the retained image match the widget's size and device pixel ratio, keeping what was
    // drawn.
    void fitImage();
    void resetImage();
};

struct LabelPrivate : ControlPrivate {
    LabelPrivate() : ControlPrivate(Kind::Label) {}
    std::string caption;
    Alignment alignment = Alignment::Left;
    bool transparent = false;
    ColorWord backColor = 0xC8D0D4;
    ColorWord foreColor = 0x000000;
    Font font;
};

struct ImagePrivate : ControlPrivate {
    ImagePrivate() : ControlPrivate(Kind::Image) {}
    Picture picture;
};

struct TextBoxPrivate : ControlPrivate {
    TextBoxPrivate() : ControlPrivate(Kind::TextBox) {}
    int maxLength = 0;
    std::string lastText; // the text before the edit being checked
    ColorWord backColor = 0xFFFFFF;
    ColorWord foreColor = 0x000000;
    Font font;
};

struct TimerPrivate : ControlPrivate {
    TimerPrivate() : ControlPrivate(Kind::Timer) {}
    int interval = 0;
    std::unique_ptr<QTimer> timer;
    void apply();
    void tick(); // one tick, as the toolkit's timer delivers it
};

struct FormPrivate : ControlPrivate {
    FormPrivate() : ControlPrivate(Kind::Form) {}
    bool loaded = false;
    bool unloading = false;
    bool shownOnce = false;
    bool firstPaintPending = false; // shown for the first time, not yet exposed on the screen
    std::string caption;
    Picture picture;
    ColorWord backColor = 0xC8D0D4;
    bool borderless = false;
    bool showInTaskbar = true;
    QPointer<QWidget> owner; // the window this one stays above, from its first showing
    WindowState state = WindowState::Normal;
    DefaultInstanceBase* slot = nullptr;
    std::map<std::string, Control*, std::less<>> named; // the controls of the description
    std::vector<std::string> unmade;                    // described controls that could not be made
    std::vector<std::unique_ptr<Control>> owned;
};

// The widget behind a form, picture box, label or image.
class Surface : public QWidget {
public:
    Surface(ControlPrivate& d, QWidget* parent);
    ControlPrivate& d;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // A picture box watches its window for the repaint, to ask for its own first.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int pressedHere = 0; // the buttons pressed on this widget and not yet released
};

// Makes sure the one application object exists (made on first use, never in a static initialiser).
void ensureApplication();
// Before the toolkit starts: where no session bus can be found, gives libdbus the place where
// it is not, so that it does not fork a child to look for one.
void sayWhereNoSessionBusIs();

QColor toQColor(ColorWord color);
// The same colour as a pixel value, for the thousands of strokes of a board: no QColor made.
inline QRgb toQRgb(ColorWord color) {
    return qRgb(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
QFont toQFont(const Font& font);
QString toQString(std::string_view text);
std::string fromQString(const QString& text);
const QImage& imageOf(const Picture& picture); // a null image without one
// The image to draw on a device of the given pixel ratio: the twin at twice the size where the
// ratio is 2 and there is one, else the picture's own image (which the painter then scales).
const QImage& imageOf(const Picture& picture, double devicePixelRatio);
// Lets go of the pixels kept for the picture file at `source` and for its twin (picture.cpp).
void forgetDecoded(std::string_view source);

// Handles of controls.
WindowHandle registerHandle(Control* control);
void unregisterHandle(WindowHandle handle);

// Called as a control goes, so that the capture and the tooltip service forget it and the
// controls inside it, whose windows go with it.
void forgetControl(ControlPrivate& d);
// A hidden control loses the capture; its tooltip windows and tools stay.
void releaseCaptureOf(const ControlPrivate& d);
// The tooltip text of the tool under a point of a control's widget, if any.
bool toolTipAt(const ControlPrivate& d, QPoint pixel, QString* text, QRect* rect);
// The release of the last button ends the capture.
void endCaptureOnRelease();
// Whether the window system grants the capture a pointer grab (not on Wayland).
bool pointerGrabGranted();

// A window drag hands the pointer to the window manager, which swallows the release of the button:
// the release the runtime then reports to the toolkit itself reaches no handler.
extern bool releaseEndsWindowDrag;

// Stacks windowless controls beneath the windowed ones of the same container.
void restack(ControlPrivate& container);

// Window lifecycle.
void scheduleDeletion();
int handlerDepth();
// What the event loop and the end (system.cpp) need of it: whether any window is loaded, that the
// loop runs (it ends when the last window goes), the deletion of unloaded windows once no handler
// runs, and the interceptor of endNow.
bool anyFormLoaded();
void setEventLoopRunning(bool running);
void deleteUnloadedForms();
std::function<void()>& endInterceptor();
// Waits, a bounded while, until each window shown for the first time is on the screen and painted.
void awaitFirstPaints();
// Whether the font configuration read ahead (loadFontConfigurationAhead) is still being read; and
// the configuration read by this thread in that case, before the toolkit is let paint.
bool fontConfigurationPending();
void ensureFontConfiguration();

} // namespace forms
