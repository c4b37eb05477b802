#pragma once

// FButton: a push button drawn entirely from three pictures. It shows the flat picture while
// idle, the up picture while the pointer is over it and right after a release, and the down
// picture from a left press until the pointer next moves or the button is released. It has no
// border, caption or focus mark of its own, learns that the pointer has left by holding the
// pointer capture while the pointer is over it, and raises Click.

#include "controls/host/userControl.h"
#include "runtime/forms/forms.h"

#include <cstdint>
#include <string>

enum FaceState : int { FaceFlat = 0, FaceUp = 1, FaceDown = 2 };

class FButton : public UserControl {
public:
    FButton();

    // --- the handlers the host calls
    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
    void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
    void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
    void UserControl_Click() override;

    // --- the interface _FButton, in slot order
    HResultOr<std::string> getToolTipText() const;
    HResultOr<void> letToolTipText(std::string New_ToolTipText);
    void letAutoSize(bool& vData);
    bool getAutoSize() const { return autoSizeFlag; }
    void letButtonsVisible(bool& vData);
    bool getButtonsVisible() const { return buttonsVisibleFlag; }
    bool getEnabled() const { return Enabled(); }
    void letEnabled(bool New_Enabled);
    forms::Picture getPictureFlat() const { return picFL.picture(); }
    void setPictureFlat(const forms::Picture& nwPic);
    forms::Picture getPictureUp() const { return picUP.picture(); }
    void setPictureUp(const forms::Picture& nwPic);
    forms::Picture getPictureDown() const { return picDN.picture(); }
    void setPictureDown(const forms::Picture& nwPic);
    std::int32_t gethWnd() const { return hWnd(); }

private:
    // The tool registered with the tooltip window: what of the platform's tool record still
    // means something here. The tool is the control's own window; its rectangle is a copy of
    // clientRect; its text is the ToolTipText of the moment the tool was registered.
    struct ToolInfo {
        forms::WindowHandle hwnd = 0;
        std::uint32_t uId = 0;
        forms::PixelRect rect;
        std::string lpszText;
    };

    void ShowFace(int state);
    void ShowFlatFace();
    void FitToFlatPicture();
    void DetectExtenderTip();
    void CreateTip();
    void UpdateTipRect();
    // The picture assignment shared by PictureFlat, PictureUp and PictureDown.
    void assignPicture(forms::PictureBox& holder, const forms::Picture& nwPic, const char* bagKey);
    bool inside(float X, float Y) const;
    forms::PixelRect GetClientRect() const;

    // The three hidden holders of the faces; only their pictures and the size of picFL are used.
    forms::PictureBox& picFL;
    forms::PictureBox& picUP;
    forms::PictureBox& picDN;

    bool autoSizeFlag = false;
    bool buttonsVisibleFlag = false;
    bool firstFitPending = false;
    bool useExtenderTip = false;
    std::string tipText;
    forms::WindowHandle tipWindow = 0;
    forms::PixelRect clientRect;
    ToolInfo toolInfo;
};
