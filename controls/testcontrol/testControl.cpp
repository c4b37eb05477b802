/*
 * Exercises the host and leaves traces a test can read back: lifecycle handlers append their names
 * to log, setters store a value and then report its key, and pointer input is raised again as the
 * control's own events. Either UserControl_InitProperties or UserControl_ReadProperties fills the
 * state, and both end by deciding where the tooltip text lives, which getTip and letTip then
 * follow. UserControl_Show creates the tooltip window, and UserControl_Resize keeps its area equal
 * to the client area.
 */
#include "controls/testcontrol/testControl.h"

namespace {
// The keys of the bag and of the property-changed notifications.
constexpr const char* keyCaption = "Caption";
constexpr const char* keyCount = "Count";
constexpr const char* keyRatio = "Ratio";
constexpr const char* keyFlag = "Flag";
constexpr const char* keyTint = "Tint";
constexpr const char* keyMode = "Mode";
constexpr const char* keyFace = "Face";
constexpr const char* keySquare = "Square";
constexpr const char* keyEnabled = "Enabled";
constexpr const char* keyTip = "Tip";

// The tooltip calls want pixels while the control measures in twips: at 15 twips a pixel, a width
// of 1500 gives 100.
forms::PixelRect clientRect(const UserControl& c) {
    return {0, 0, forms::twipsToPixels(c.ScaleWidth()), forms::twipsToPixels(c.ScaleHeight())};
}

void raise(UserControl& c, const char* event, int button, int shift, float x, float y) {
    Variant args[] = {Variant(static_cast<std::int32_t>(button)),
                      Variant(static_cast<std::int32_t>(shift)), Variant(x), Variant(y)};
    c.RaiseEvent(event, args);
}
} // namespace

// picKnob takes the address of picPad as its parent, so picPad must be initialised first. The
// order of declaration in the class decides that, not the order written here.
TestControl::TestControl()
    : picPad(addPart("picPad")), picKnob(addPart("picKnob", &picPad)), picFace(addPart("picFace")),
      picStock(addPart("picStock")) {
    picPad.setBackColor(0x808080);
    picKnob.setBackColor(0x000000);
    picKnob.move(15, 15, 150, 150);
    for (forms::PictureBox* holder : {&picFace, &picStock}) {
        holder->setVisible(false);
        holder->setAutoSize(true);
    }
    picPad.onMouseDown = [this](int b, int s, float x, float y) {
        raise(*this, "PadDown", b, s, x, y);
    };
    picPad.onMouseMove = [this](int b, int s, float x, float y) {
        raise(*this, "PadMove", b, s, x, y);
    };
    picPad.onMouseUp = [this](int b, int s, float x, float y) {
        raise(*this, "PadUp", b, s, x, y);
    };
    picPad.onClick = [this] { RaiseEvent("PadClick"); };
}

void TestControl::UserControl_InitProperties() {
    log += "InitProperties;";
    caption = "new";
    count = 1;
    ratio = 0.5;
    tint = 0xFF;
    detectExtenderTip();
}

// Each default must equal the one UserControl_WriteProperties passes for the same key, because a
// key absent from the bag yields the default given here.
void TestControl::UserControl_ReadProperties(PropertyBag& PropBag) {
    log += "ReadProperties;";
    caption = PropBag.ReadProperty(keyCaption, "").textValue();
    PropBag.ReadProperty(keyCount, 0).toInt32(count);
    PropBag.ReadProperty(keyRatio, 0.5).toDouble(ratio);
    PropBag.ReadProperty(keyFlag, false).toBool(flag);
    // The bag delivers signed integers, so the colour passes through a signed local and the cast
    // keeps its bits: -1 becomes 0xFFFFFFFF.
    std::int32_t bits = 0xFF;
    PropBag.ReadProperty(keyTint, 0xFF).toInt32(bits);
    tint = static_cast<std::uint32_t>(bits);
    std::int32_t m = 0;
    PropBag.ReadProperty(keyMode, 0).toInt32(m);
    mode = static_cast<TestMode>(m);
    forms::Picture face;
    PropBag.ReadProperty(keyFace, Variant::noPicture()).toPicture(face);
    setFace(face);
    PropBag.ReadProperty(keySquare, false).toBool(square);
    bool enabled = true;
    PropBag.ReadProperty(keyEnabled, true).toBool(enabled);
    // Calling the base setter instead of letEnabled restores the state without a property-changed
    // notification.
    UserControl::setEnabled(enabled);
    tipText = PropBag.ReadProperty(keyTip, "").textValue();
    detectExtenderTip();
}

void TestControl::UserControl_WriteProperties(PropertyBag& PropBag) {
    log += "WriteProperties;";
    PropBag.WriteProperty(keyCaption, caption, "");
    PropBag.WriteProperty(keyCount, count, 0);
    PropBag.WriteProperty(keyRatio, ratio, 0.5);
    PropBag.WriteProperty(keyFlag, flag, false);
    PropBag.WriteProperty(keyTint, tint, 0xFF);
    PropBag.WriteProperty(keyMode, static_cast<std::int32_t>(mode), 0);
    PropBag.WriteProperty(keyFace, picFace.picture(), Variant::noPicture());
    PropBag.WriteProperty(keySquare, square, false);
    PropBag.WriteProperty(keyEnabled, Enabled(), true);
    PropBag.WriteProperty(keyTip, tipText, "");
}

void TestControl::UserControl_Resize() {
    log += "Resize;";
    ++resizeDepth;
    picPad.move(0, 0, ScaleWidth() / 2, ScaleHeight());
    // The comparison ends the recursion. At 1500 x 375 the outer call sets the height to 1500; the
    // inner call finds both equal, lays out the pad at the new height and returns.
    if (square && Height() != Width())
        setHeight(Width()); // runs this handler again, inside this call
    if (tipWindow)
        forms::setToolRect(tipWindow, hWnd(), clientRect(*this));
    --resizeDepth;
}

void TestControl::UserControl_Show() {
    log += "Show;";
    bool userMode = true;
    AmbientUserMode(userMode); // an unreadable flag counts as running
    // No tooltip is made at design time, and a later Show keeps the window already created.
    if (!userMode || tipWindow)
        return;
    tipWindow = forms::createToolTipWindow(hWnd());
    forms::addTool(tipWindow, hWnd(), clientRect(*this), getTip());
}

void TestControl::UserControl_Hide() {
    log += "Hide;";
}

void TestControl::UserControl_MouseDown(int Button, int Shift, float X, float Y) {
    raise(*this, "MouseDown", Button, Shift, X, Y);
}
void TestControl::UserControl_MouseMove(int Button, int Shift, float X, float Y) {
    raise(*this, "MouseMove", Button, Shift, X, Y);
}
void TestControl::UserControl_MouseUp(int Button, int Shift, float X, float Y) {
    raise(*this, "MouseUp", Button, Shift, X, Y);
}
void TestControl::UserControl_Click() {
    RaiseEvent("Click");
}

void TestControl::letCaption(std::string New_Caption) {
    caption = std::move(New_Caption);
    PropertyChanged(keyCaption);
}

void TestControl::letCount(std::int32_t& vData) {
    // The argument itself is clamped before it is copied, so 140 leaves 100 in both count and
    // vData, and -5 leaves 0.
    if (vData < 0)
        vData = 0;
    if (vData > 100)
        vData = 100;
    count = vData;
    PropertyChanged(keyCount);
}

void TestControl::letRatio(double New_Ratio) {
    ratio = New_Ratio;
    PropertyChanged(keyRatio);
}

void TestControl::letFlag(bool& vData) {
    flag = vData;
    PropertyChanged(keyFlag);
}

void TestControl::letTint(std::uint32_t New_Tint) {
    tint = New_Tint;
    PropertyChanged(keyTint);
}

void TestControl::letMode(TestMode New_Mode) {
    mode = New_Mode;
    PropertyChanged(keyMode);
}

void TestControl::Fire() {
    log += "Fire;";
    RaiseEvent("Changed");
    // The arguments are built after Changed has been raised, so a Changed handler that sets Count
    // to 7 makes Counted carry 7.
    Variant args[] = {Variant(count), Variant(caption)};
    RaiseEvent("Counted", args);
    log += "Fired;";               // the object must still be alive here
    picPad.setBackColor(0x404040); // and its surface calls must not fail
    Refresh();
}

HResultOr<void> TestControl::letLocked(std::int32_t) {
    return E_INVALIDARG;
}

std::string TestControl::getUserMode() const {
    bool userMode = false;
    // Unlike UserControl_Show, this tells an unreadable flag apart from a running one.
    if (FAILED(AmbientUserMode(userMode)))
        return "unknown";
    return userMode ? "run" : "design";
}

HResultOr<std::string> TestControl::getExtenderTip() const {
    Variant tip;
    HRESULT hr = getExtenderProperty("ToolTipText", tip);
    // The extender's own error code is passed on, so a missing property isn't mistaken for an
    // empty text.
    if (FAILED(hr))
        return Refusal{hr};
    std::string text;
    tip.toText(text);
    return text;
}

HResultOr<void> TestControl::letExtenderTip(std::string New_Tip) {
    // The lower-case spelling reaches the property the getter reads only if the lookup by name
    // ignores case.
    return setExtenderProperty("tooltiptext", Variant(New_Tip));
}

void TestControl::Grow(float Width, float Height) {
    // The two entries bracket the nested resize, so the log reads Grow;Resize;Grown; when it runs
    // inside setSize.
    log += "Grow;";
    setSize(Width, Height);
    log += "Grown;";
}

forms::Picture TestControl::getFace() const {
    return picFace.picture();
}

void TestControl::setFace(const forms::Picture& nwPic) {
    picFace.setPicture(nwPic);
    UserControl::setFace(picFace.picture());
    Refresh();
    PropertyChanged(keyFace);
}

forms::Picture TestControl::getStock() const {
    return picStock.picture();
}

void TestControl::setStock(const forms::Picture& nwPic) {
    picStock.setPicture(nwPic);
    PropertyChanged("Stock");
}

void TestControl::letSquare(bool& vData) {
    square = vData;
    // Changing the flag resizes nothing by itself, so the layout is run here: a control of 1500 x
    // 375 becomes square at once.
    UserControl_Resize();
    PropertyChanged(keySquare);
}

void TestControl::letEnabled(bool New_Enabled) {
    UserControl::setEnabled(New_Enabled);
    PropertyChanged(keyEnabled);
}

void TestControl::Capture(bool Take) {
    if (Take)
        forms::SetCapture(hWnd());
    else
        forms::ReleaseCapture();
}

void TestControl::detectExtenderTip() {
    Variant tip;
    // Only the success of the read counts; the text is dropped, so an empty tooltip still selects
    // the extender.
    useExtenderTip = SUCCEEDED(getExtenderProperty("ToolTipText", tip));
}

std::string TestControl::getTip() const {
    if (useExtenderTip) {
        Variant tip;
        std::string text;
        if (SUCCEEDED(getExtenderProperty("ToolTipText", tip)))
            tip.toText(text);
        return text;
    }
    return tipText;
}

void TestControl::letTip(std::string New_Tip) {
    // Only one store is written, and tipText keeps its old text while the extender's is in use.
    if (useExtenderTip)
        setExtenderProperty("ToolTipText", Variant(New_Tip));
    else
        tipText = std::move(New_Tip);
    PropertyChanged(keyTip);
}
