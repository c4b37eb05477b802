#include "controls/flatbutton/FButton.h"

namespace {

// The property-bag keys, which are also the names the property-changed notifications carry.
constexpr const char* keyVisible = "Visible";
constexpr const char* keyPictureUp = "PictureUp";
constexpr const char* keyPictureDown = "PictureDown";
constexpr const char* keyPictureFlat = "PictureFlat";
constexpr const char* keyAutoSize = "AutoSize";
constexpr const char* keyEnabled = "Enabled";
constexpr const char* keyToolTipText = "ToolTipText";

constexpr std::uint32_t lightGrey = 0x00E0E0E0; // red, green and blue 224
constexpr float holderWidth = 1500;
constexpr float holderHeight = 375;

forms::PictureBox& makeHolder(UserControl& control, const char* name, const char* builtIn) {
    forms::PictureBox& holder = control.addPart(name);
    holder.setVisible(false);
    holder.setAutoSize(true); // a holder sizes itself to a picture with an image
    holder.setSize(holderWidth, holderHeight);
    holder.setPicture(forms::Picture::load(builtIn));
    return holder;
}

} // namespace

FButton::FButton()
    : picFL(makeHolder(*this, "picFL", ":/art/FButton/flat.png")),
      picUP(makeHolder(*this, "picUP", ":/art/FButton/up.png")),
      picDN(makeHolder(*this, "picDN", ":/art/FButton/down.png")) {
    setBackColor(lightGrey);
}

// --- faces and sizing ----------------------------------------------------------------------------

void FButton::ShowFace(int state) {
    switch (state) {
    case FaceFlat:
        setFace(picFL.picture());
        break;
    case FaceUp:
        setFace(picUP.picture());
        break;
    case FaceDown:
        setFace(picDN.picture());
        break;
    default:
        break;
    }
    // Handlers of this control may run in here; they only set the face and the capture again.
    forms::doEvents();
}

void FButton::ShowFlatFace() {
    setFace(picFL.picture());
    Refresh();
}

void FButton::FitToFlatPicture() {
    firstFitPending = false;
    setWidth(picFL.width());
    setHeight(picFL.height());
    ShowFlatFace();
}

void FButton::UserControl_Resize() {
    if (firstFitPending) {
        FitToFlatPicture();
        ShowFlatFace();
    }
    if (autoSizeFlag) {
        // Each change makes the host resize the control again; that nested call finds the size
        // right and changes nothing more.
        setWidth(picFL.width());
        setHeight(picFL.height());
    }
    UpdateTipRect();
}

void FButton::UserControl_Show() {
    forms::doEvents();
    ShowFlatFace();
    CreateTip();
}

void FButton::assignPicture(forms::PictureBox& holder, const forms::Picture& nwPic,
                            const char* bagKey) {
    if (nwPic.isNone()) {
        holder.setPicture(forms::Picture()); // the holder keeps its size
    } else if (nwPic.handle() != 0) {
        holder.setPicture(nwPic); // the holder takes the size of the image
    } else {
        // A picture object without an image: the old picture stays, the holder becomes a square
        // on the shorter side of the control.
        float side = ScaleHeight() < ScaleWidth() ? ScaleHeight() : ScaleWidth();
        holder.setHeight(side);
        holder.setWidth(holder.height());
    }
    ShowFlatFace();
    PropertyChanged(bagKey);
}

// --- the properties ------------------------------------------------------------------------------

HResultOr<std::string> FButton::getToolTipText() const {
    if (!useExtenderTip)
        return tipText;
    Variant tip;
    HRESULT hr = getExtenderProperty("ToolTipText", tip);
    std::string text;
    if (SUCCEEDED(hr))
        hr = tip.toText(text);
    if (FAILED(hr))
        return Refusal{hr};
    return text;
}

HResultOr<void> FButton::letToolTipText(std::string New_ToolTipText) {
    if (useExtenderTip) {
        HRESULT hr = setExtenderProperty("ToolTipText", Variant(New_ToolTipText));
        if (FAILED(hr))
            return hr;
    } else {
        tipText = std::move(New_ToolTipText);
    }
    PropertyChanged(keyToolTipText);
    return S_OK;
}

void FButton::letAutoSize(bool& vData) {
    autoSizeFlag = vData;
    UserControl_Resize();
    PropertyChanged(keyAutoSize);
}

void FButton::letButtonsVisible(bool& vData) {
    // Only kept and saved: nothing reads it. The notification carries the property's own name,
    // although the bag keeps it under "Visible".
    buttonsVisibleFlag = vData;
    UserControl_Resize();
    PropertyChanged("ButtonsVisible");
}

void FButton::letEnabled(bool New_Enabled) {
    setEnabled(New_Enabled);
    PropertyChanged(keyEnabled);
}

void FButton::setPictureFlat(const forms::Picture& nwPic) {
    assignPicture(picFL, nwPic, keyPictureFlat);
}
void FButton::setPictureUp(const forms::Picture& nwPic) {
    assignPicture(picUP, nwPic, keyPictureUp);
}
void FButton::setPictureDown(const forms::Picture& nwPic) {
    assignPicture(picDN, nwPic, keyPictureDown);
}

// --- the pointer ---------------------------------------------------------------------------------

bool FButton::inside(float X, float Y) const {
    return X > 0 && X < ScaleWidth() && Y > 0 && Y < ScaleHeight();
}

void FButton::UserControl_MouseMove(int Button, int, float X, float Y) {
    bool in = inside(X, Y);
    if (Button == 0) {
        // Holding the capture while the pointer is over the button is how the button learns that
        // the pointer has left: the move that leaves still reaches it.
        if (in)
            forms::SetCapture(hWnd());
        else
            forms::ReleaseCapture();
    }
    ShowFace(in ? FaceUp : FaceFlat);
}

void FButton::UserControl_MouseDown(int Button, int, float, float) {
    if (Button == forms::LeftButton)
        ShowFace(FaceDown);
}

void FButton::UserControl_MouseUp(int Button, int, float, float) {
    if (Button == forms::LeftButton)
        ShowFace(FaceUp);
}

void FButton::UserControl_Click() {
    // The host's handler runs to its end in here and may unload the window holding the button;
    // the control outlives its own call, and the flat face then changes nothing visible.
    RaiseEvent("Click");
    ShowFace(FaceFlat);
}

// --- the tooltip ---------------------------------------------------------------------------------

void FButton::DetectExtenderTip() {
    Variant tip;
    useExtenderTip = SUCCEEDED(getExtenderProperty("ToolTipText", tip));
}

forms::PixelRect FButton::GetClientRect() const {
    return {0, 0, forms::twipsToPixels(ScaleWidth()), forms::twipsToPixels(ScaleHeight())};
}

void FButton::CreateTip() {
    // A host that cannot tell its mode counts as running.
    bool userMode = true;
    if (SUCCEEDED(AmbientUserMode(userMode)) && !userMode)
        return;
    if (tipWindow != 0)
        return;
    // Each step goes on after a failed one; calls with a window handle of 0 do nothing, and the
    // next show tries again.
    tipWindow = forms::createToolTipWindow(hWnd());
    clientRect = GetClientRect();
    toolInfo.hwnd = hWnd();
    toolInfo.uId = 0;
    HResultOr<std::string> text = getToolTipText();
    toolInfo.lpszText = SUCCEEDED(text.hr) ? text.value : std::string();
    toolInfo.rect = clientRect;
    forms::addTool(tipWindow, toolInfo.hwnd, toolInfo.rect, toolInfo.lpszText);
}

void FButton::UpdateTipRect() {
    if (tipWindow == 0)
        return;
    clientRect = GetClientRect();
    toolInfo.rect = clientRect;
    forms::doEvents();
    // Only the rectangle changes: the tool keeps the text it was registered with.
    forms::setToolRect(tipWindow, toolInfo.hwnd, toolInfo.rect);
}

// --- persistence ---------------------------------------------------------------------------------

void FButton::UserControl_InitProperties() {
    // Straight on the holders: no face change, no notification.
    picUP.setPicture(forms::Picture());
    picDN.setPicture(forms::Picture());
    picFL.setPicture(forms::Picture());
    buttonsVisibleFlag = true;
    firstFitPending = true;
    tipText.clear();
    DetectExtenderTip();
}

void FButton::UserControl_ReadProperties(PropertyBag& PropBag) {
    buttonsVisibleFlag = PropBag.readBool(keyVisible, true);
    setPictureUp(PropBag.readPicture(keyPictureUp));
    setPictureDown(PropBag.readPicture(keyPictureDown));
    setPictureFlat(PropBag.readPicture(keyPictureFlat));
    autoSizeFlag = PropBag.readBool(keyAutoSize, false); // the host's next resize applies it
    setEnabled(PropBag.readBool(keyEnabled, true));
    tipText = PropBag.readText(keyToolTipText, "");
    DetectExtenderTip();
}

void FButton::UserControl_WriteProperties(PropertyBag& PropBag) {
    PropBag.WriteProperty(keyVisible, buttonsVisibleFlag, true);
    PropBag.WriteProperty(keyPictureUp, picUP.picture(), Variant::noPicture());
    PropBag.WriteProperty(keyPictureDown, picDN.picture(), Variant::noPicture());
    PropBag.WriteProperty(keyPictureFlat, picFL.picture(), Variant::noPicture());
    PropBag.WriteProperty(keyAutoSize, autoSizeFlag, false);
    PropBag.WriteProperty(keyEnabled, Enabled(), true);
    PropBag.WriteProperty(keyToolTipText, tipText, "");
}
