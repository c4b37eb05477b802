#include "controls/scrollbar/gsbScrollBar.h"

#include "runtime/core/numeric.h"

#include <algorithm>

namespace {

// The property-bag keys, which are also the names of the property-changed notifications.
constexpr const char* keyButtonsVisible = "ButtonsVisible";
constexpr const char* keyThumbAlignment = "ThumbAlignment";
constexpr const char* keyPictureBackground = "PictureBackground";
constexpr const char* keyPictureRight = "PictureRight";
constexpr const char* keyPictureLeft = "PictureLeft";
constexpr const char* keyPictureThumb = "PictureThumb";
constexpr const char* keyMin = "Min";
constexpr const char* keyMax = "Max";
constexpr const char* keyValue = "Value";
constexpr const char* keyBackColor = "BackColor";
constexpr const char* keyLargeChange = "LargeChange";
constexpr const char* keySmallChange = "SmallChange";
constexpr const char* keyAutoSize = "AutoSize";
constexpr const char* keyEnabled = "Enabled";

// The bag's defaults (the same on reading and writing).
constexpr std::int32_t bagMax = 2147483647;
constexpr std::uint32_t bagBackColor = 0x00E0E0E0;

// The colours of the parts as the control is made.
constexpr std::uint32_t surfaceColor = 0x00E0E0E0; // never shows: the track covers it
constexpr std::uint32_t trackColor = 0x00C0C0C0;
constexpr std::uint32_t buttonColor = 0x00FF8080;
constexpr std::uint32_t thumbColor = 0x00000000;

// Height of a new instance: 21 pixels.
constexpr float standardHeight = 315;

// The largest distance between Min and Max: every difference of two values in the range fits a
// signed 32-bit integer.
constexpr double widestRange = 2147483647.0;

bool isAlignment(eThumbAlign a) {
    return a == eThumbAlign::eAlignTop || a == eThumbAlign::eAlignMiddle ||
           a == eThumbAlign::eAlignBottom;
}

} // namespace

gsbScrollBar::gsbScrollBar()
    : picBG(addPart("picBG")), picLeft(addPart("picLeft", &picBG)),
      picRight(addPart("picRight", &picBG)), picTHUMB(addPart("picTHUMB", &picBG)) {
    setBackColor(surfaceColor);

    picBG.setBackColor(trackColor);
    picBG.setAutoSize(true);

    picLeft.setBackColor(buttonColor);
    picLeft.setAutoSize(true);
    picLeft.setPicture(forms::Picture::load(":/art/gsbScrollBar/left.png"));

    picRight.setBackColor(buttonColor);
    picRight.setAutoSize(true);
    picRight.setPicture(forms::Picture::load(":/art/gsbScrollBar/right.png"));

    picTHUMB.setBackColor(thumbColor);
    picTHUMB.setAutoSize(true);
    picTHUMB.setPicture(forms::Picture::load(":/art/gsbScrollBar/thumb.png"));

    // Each handler holds the control alive: a host's handler of Change or Scroll may release it
    // (by unloading the window that holds it) while the handler still has work to do.
    picBG.onMouseDown = partHandler(*this, &gsbScrollBar::picBG_MouseDown);
    picLeft.onClick = partHandler(*this, &gsbScrollBar::picLeft_Click);
    picRight.onClick = partHandler(*this, &gsbScrollBar::picRight_Click);
    picTHUMB.onMouseDown = partHandler(*this, &gsbScrollBar::picTHUMB_MouseDown);
    picTHUMB.onMouseMove = partHandler(*this, &gsbScrollBar::picTHUMB_MouseMove);
    picTHUMB.onMouseUp = partHandler(*this, &gsbScrollBar::picTHUMB_MouseUp);
}

// --- persistence ---------------------------------------------------------------------------------

void gsbScrollBar::UserControl_InitProperties() {
    ButtonsVisible = true;
    firstSizing = true;
    SmallChange = 1;
    LargeChange = 10;
    value = 0;
    Min = 0;
    Max = 32767;
}

void gsbScrollBar::UserControl_ReadProperties(PropertyBag& PropBag) {
    // Members are taken as stored, past the setters' rules; only the pictures go through their
    // assignment, which shows the parts for ButtonsVisible, so that comes first.
    Max = PropBag.readInt32(keyMax, bagMax);
    Min = PropBag.readInt32(keyMin, 0);
    ButtonsVisible = PropBag.readBool(keyButtonsVisible, true);
    ThumbAlignment = static_cast<eThumbAlign>(PropBag.readInt32(keyThumbAlignment, 0));
    assignPicture(PartPicture::Background, PropBag.readPicture(keyPictureBackground));
    assignPicture(PartPicture::Right, PropBag.readPicture(keyPictureRight));
    assignPicture(PartPicture::Left, PropBag.readPicture(keyPictureLeft));
    assignPicture(PartPicture::Thumb, PropBag.readPicture(keyPictureThumb));
    value = PropBag.readInt32(keyValue, 0);
    picBG.setBackColor(static_cast<std::uint32_t>(
        PropBag.readInt32(keyBackColor, static_cast<std::int32_t>(bagBackColor))));
    LargeChange = PropBag.readInt32(keyLargeChange, 10);
    SmallChange = PropBag.readInt32(keySmallChange, 1);
    AutoSize = PropBag.readBool(keyAutoSize, false); // the track's own switch stays as it is
    setEnabled(PropBag.readBool(keyEnabled, true));
}

void gsbScrollBar::UserControl_WriteProperties(PropertyBag& PropBag) {
    const Variant none = Variant::noPicture();
    PropBag.WriteProperty(keyButtonsVisible, ButtonsVisible, true);
    PropBag.WriteProperty(keyThumbAlignment, static_cast<std::int32_t>(ThumbAlignment), 0);
    PropBag.WriteProperty(keyPictureBackground, picBG.picture(), none);
    PropBag.WriteProperty(keyPictureRight, picRight.picture(), none);
    PropBag.WriteProperty(keyPictureLeft, picLeft.picture(), none);
    PropBag.WriteProperty(keyPictureThumb, picTHUMB.picture(), none);
    PropBag.WriteProperty(keyMin, Min, 0);
    PropBag.WriteProperty(keyMax, Max, bagMax);
    PropBag.WriteProperty(keyValue, value, 0);
    PropBag.WriteProperty(keyBackColor, picBG.backColor(), bagBackColor);
    PropBag.WriteProperty(keyLargeChange, LargeChange, 10);
    PropBag.WriteProperty(keySmallChange, SmallChange, 1);
    PropBag.WriteProperty(keyAutoSize, AutoSize, false);
    PropBag.WriteProperty(keyEnabled, Enabled(), true);
}

// --- layout --------------------------------------------------------------------------------------

void gsbScrollBar::UserControl_Resize() {
    if (firstSizing) {
        SetupFirstSize();
        ShowParts();
    }
    // An auto-sized control with a track picture keeps the track's size. Changing it runs this
    // pass again, nested, before going on with the sizes it left.
    if (AutoSize && picBG.picture().handle() != 0)
        setSize(picBG.width(), picBG.height());
    picBG.move(0, 0, ScaleWidth(), ScaleHeight());
    if (!isAlignment(ThumbAlignment))
        return;

    const float SW = ScaleWidth();
    const float SH = ScaleHeight();
    const float Wl = picLeft.width(), Hl = picLeft.height();
    const float Wr = picRight.width(), Hr = picRight.height();
    // Hidden buttons are parked just outside the client area, so that the drag's stops, taken
    // from their edges, give the thumb the whole width.
    const float leftX = ButtonsVisible ? 0.0f : -Wl;
    const float rightX = ButtonsVisible ? SW - Wr : SW;
    float leftY = 0, rightY = 0;
    if (ThumbAlignment == eThumbAlign::eAlignMiddle) {
        leftY = (SH - Hl) / 2.0f;
        rightY = (SH - Hr) / 2.0f;
    } else if (ThumbAlignment == eThumbAlign::eAlignBottom) {
        leftY = SH - Hl;
        rightY = SH - Hr;
    }
    picLeft.move(leftX, leftY);
    picRight.move(rightX, rightY);
    PlaceThumb();
}

void gsbScrollBar::PlaceThumb() {
    // Extended precision for the product and the sum, as the original's floating-point unit had;
    // the left edge is kept as a single, not rounded to whole twips.
    using Wide = long double;
    const Wide lo = ButtonsVisible ? Wide(picLeft.width()) : Wide(0);
    const Wide hi = ButtonsVisible ? Wide(picRight.left()) - picTHUMB.width()
                                   : Wide(ScaleWidth()) - picTHUMB.width();
    // The differences are exact even for a range read from a bag that exceeds 32 bits. A range of
    // no width (Max = Min, only from a bag) puts the thumb at the left stop.
    const std::int64_t range = std::int64_t{Max} - Min;
    const double fraction =
        range == 0 ? 0.0
                   : static_cast<double>(std::int64_t{value} - Min) / static_cast<double>(range);
    const float left = static_cast<float>(lo + Wide(fraction) * (hi - lo));

    float top = picTHUMB.top();
    const float SH = ScaleHeight();
    if (ThumbAlignment == eThumbAlign::eAlignTop)
        top = 0;
    else if (ThumbAlignment == eThumbAlign::eAlignMiddle)
        top = (SH - picTHUMB.height()) / 2.0f;
    else if (ThumbAlignment == eThumbAlign::eAlignBottom)
        top = SH - picTHUMB.height();
    picTHUMB.move(left, top);
}

void gsbScrollBar::ShowParts() {
    picRight.setVisible(false);
    picLeft.setVisible(false);
    picTHUMB.setVisible(true);
    if (ButtonsVisible) {
        picRight.setVisible(true);
        picLeft.setVisible(true);
    }
}

void gsbScrollBar::SetupFirstSize() {
    firstSizing = false;
    picBG.move(0, 0, ScaleWidth(), ScaleHeight());
    ShowParts();
    ThumbAlignment = eThumbAlign::eAlignMiddle;
    setHeight(standardHeight); // runs the layout pass again, nested
}

forms::PictureBox& gsbScrollBar::partOf(PartPicture which) const {
    switch (which) {
    case PartPicture::Background:
        return picBG;
    case PartPicture::Left:
        return picLeft;
    case PartPicture::Right:
        return picRight;
    case PartPicture::Thumb:
        break;
    }
    return picTHUMB;
}

void gsbScrollBar::assignPicture(PartPicture which, const forms::Picture& nwPic) {
    forms::PictureBox& part = partOf(which);
    if (nwPic.isNone()) {
        part.setPicture(forms::Picture());
        if (which == PartPicture::Left)
            picLeft.setSize(0, 0);
    } else if (nwPic.handle() != 0) {
        part.setPicture(nwPic); // a part with its switch on takes the picture's size
        if (which == PartPicture::Background)
            setSize(picBG.width(), picBG.height());
    } else {
        // A picture object without an image: the part keeps its picture and is only sized.
        const float SW = ScaleWidth(), SH = ScaleHeight();
        if (which == PartPicture::Background) {
            picBG.setSize(SW, SH);
        } else {
            const float side = SH < SW ? SH : SW;
            part.setSize(side, side);
        }
    }
    ShowParts();
    switch (which) {
    case PartPicture::Background:
        PropertyChanged(keyPictureBackground);
        break;
    case PartPicture::Left:
        PropertyChanged(keyPictureLeft);
        break;
    case PartPicture::Right:
        PropertyChanged(keyPictureRight);
        break;
    case PartPicture::Thumb:
        PropertyChanged(keyPictureThumb);
        break;
    }
}

// --- the value model -----------------------------------------------------------------------------

void gsbScrollBar::setValue(std::int64_t v) {
    if (v < Min)
        value = Min;
    else if (v > Max)
        value = Max;
    else
        value = static_cast<std::int32_t>(v);
    PlaceThumb();
    RaiseEvent(dispidChange); // also when value stayed as it was
    PropertyChanged(keyValue);
}

void gsbScrollBar::letValue(std::int32_t& vData) {
    setValue(vData);
}

void gsbScrollBar::letMin(std::int32_t& vData) {
    const std::int32_t v = vData;
    if (static_cast<double>(Max) - static_cast<double>(v) > widestRange)
        return;
    if (v >= Max)
        return;
    Min = v;
    setValue(std::max(value, v));
    UserControl_Resize();
    PropertyChanged(keyMin);
}

void gsbScrollBar::letMax(std::int32_t& vData) {
    const std::int32_t v = vData;
    if (v <= Min)
        return;
    if (static_cast<double>(v) - static_cast<double>(Min) > widestRange)
        return;
    Max = v;
    setValue(std::min(value, v));
    UserControl_Resize();
    PropertyChanged(keyMax);
}

void gsbScrollBar::letSmallChange(std::int32_t& vData) {
    const std::int32_t n = vData;
    SmallChange = n <= 0 || n > 32767 ? 1 : n;
    PropertyChanged(keySmallChange);
}

void gsbScrollBar::letLargeChange(std::int32_t& vData) {
    const std::int32_t n = vData;
    LargeChange = n <= 0 || n > 32767 ? 1 : n;
    PropertyChanged(keyLargeChange);
}

void gsbScrollBar::letThumbAlignment(eThumbAlign& vData) {
    ThumbAlignment = vData;
    // Each test sees the value the one before left, so nothing is mapped twice.
    if (ThumbAlignment == eThumbAlign::eAlignLeft)
        ThumbAlignment = eThumbAlign::eAlignTop;
    if (ThumbAlignment == eThumbAlign::eAlignCenter)
        ThumbAlignment = eThumbAlign::eAlignMiddle;
    if (ThumbAlignment == eThumbAlign::eAlignRight)
        ThumbAlignment = eThumbAlign::eAlignBottom;
    UserControl_Resize();
    PropertyChanged(keyThumbAlignment);
}

std::uint32_t gsbScrollBar::getBackColor() const {
    return picBG.backColor();
}

void gsbScrollBar::letBackColor(std::uint32_t& vData) {
    picBG.setBackColor(vData);
    UserControl_Resize();
    PropertyChanged(keyBackColor);
}

void gsbScrollBar::letAutoSize(bool& vData) {
    AutoSize = vData;
    picBG.setAutoSize(AutoSize);
    UserControl_Resize();
    PropertyChanged(keyAutoSize);
}

void gsbScrollBar::letButtonsVisible(bool& vData) {
    ButtonsVisible = vData;
    picRight.setVisible(false);
    picLeft.setVisible(false);
    if (ButtonsVisible) {
        picRight.setVisible(true);
        picLeft.setVisible(true);
    }
    UserControl_Resize();
    PropertyChanged(keyButtonsVisible);
}

void gsbScrollBar::setPictureBackground(const forms::Picture& nwPic) {
    assignPicture(PartPicture::Background, nwPic);
}
void gsbScrollBar::setPictureThumb(const forms::Picture& nwPic) {
    assignPicture(PartPicture::Thumb, nwPic);
}
void gsbScrollBar::setPictureRight(const forms::Picture& nwPic) {
    assignPicture(PartPicture::Right, nwPic);
}
void gsbScrollBar::setPictureLeft(const forms::Picture& nwPic) {
    assignPicture(PartPicture::Left, nwPic);
}

void gsbScrollBar::letEnabled(bool New_Enabled) {
    setEnabled(New_Enabled); // a disabled surface passes no pointer event to its parts
    PropertyChanged(keyEnabled);
}

// --- pointer -------------------------------------------------------------------------------------

void gsbScrollBar::picBG_MouseDown(int, int, float X, float) {
    // Pages towards the press, judged by the thumb's left edge only.
    if (X > picTHUMB.left())
        setValue(std::int64_t{value} + LargeChange);
    else
        setValue(std::int64_t{value} - LargeChange);
}

void gsbScrollBar::picLeft_Click() {
    setValue(std::int64_t{value} - SmallChange);
}

void gsbScrollBar::picRight_Click() {
    setValue(std::int64_t{value} + SmallChange);
}

void gsbScrollBar::picTHUMB_MouseDown(int, int, float X, float) {
    grabOffsetX = roundToInt32(X);
    dragActive = true;
    // The pointer's place on the track, not the thumb's edge: the first move report is normally
    // taken as a new place even when the pointer has not moved.
    lastThumbLeft = roundToInt32(static_cast<double>(picTHUMB.left()) + X);
}

void gsbScrollBar::picTHUMB_MouseMove(int, int, float X, float) {
    if (!dragActive)
        return;
    const std::int32_t a = roundToInt32(static_cast<double>(picLeft.left()) + picLeft.width());
    const std::int32_t b = roundToInt32(static_cast<double>(picRight.left()) - picTHUMB.width());
    std::int32_t c = roundToInt32(static_cast<double>(picTHUMB.left()) + X - grabOffsetX);
    if (c >= b)
        c = b;
    if (c <= a)
        c = a;
    if (c == lastThumbLeft)
        return;
    picTHUMB.move(static_cast<float>(c), picTHUMB.top());

    // The value follows the thumb's place as the platform left it. With no travel (b = a) the
    // thumb stands at the left stop, which is where Min lies.
    const std::int64_t travel = std::int64_t{b} - a;
    const std::int64_t range = std::int64_t{Max} - Min;
    const double fraction =
        travel == 0 ? 0.0
                    : (static_cast<double>(picTHUMB.left()) - a) / static_cast<double>(travel);
    value = roundToInt32(fraction * static_cast<double>(range) + Min);
    RaiseEvent(dispidScroll);
    thumbMoved = true;
    lastThumbLeft = c;
}

void gsbScrollBar::picTHUMB_MouseUp(int, int, float, float) {
    dragActive = false;
    if (thumbMoved) {
        thumbMoved = false;
        RaiseEvent(dispidChange);
    }
}
