#pragma once

// gsbScrollBar: a horizontal scroll bar drawn entirely from pictures. Four parts, all picture
// boxes: the track picBG covers the client area and holds the left button picLeft, the right button
// picRight and the thumb picTHUMB. The control holds one integer, value, in Min..Max; the buttons
// step it by SmallChange, a press on the track by LargeChange, and dragging the thumb sets it from
// the thumb's place. It raises Change after every value put and at the end of a drag that moved
// the thumb, and Scroll at every new place of the thumb during a drag.
//
// The control never draws: what it looks like is what its parts show. Geometry is recomputed by
// the layout pass (UserControl_Resize) on every resize and after the setters that change it.

#include "controls/host/userControl.h"
#include "runtime/forms/forms.h"

#include <cstdint>

// The vertical alignment of the buttons and the thumb. Only eAlignTop, eAlignMiddle and
// eAlignBottom take effect; the setter turns the other three into them. Any other number is kept
// as it is, and the layout then leaves buttons and thumb where they are.
enum class eThumbAlign : std::int32_t {
    eAlignLeft = 0,
    eAlignCenter = 1,
    eAlignRight = 2,
    eAlignTop = 3,
    eAlignMiddle = 4,
    eAlignBottom = 5,
};

class gsbScrollBar : public UserControl {
public:
    // The DISPIDs of the event interface.
    static constexpr DISPID dispidChange = 1;
    static constexpr DISPID dispidScroll = 2;

    gsbScrollBar();

    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    // The layout pass. It re-enters itself when it changes the control's own size.
    void UserControl_Resize() override;

    // --- the interface, in slot order ---------------------------------------------------------
    void letAutoSize(bool& vData);
    bool getAutoSize() const { return AutoSize; }
    void letButtonsVisible(bool& vData);
    bool getButtonsVisible() const { return ButtonsVisible; }
    std::int32_t getValue() const { return value; }
    void letValue(std::int32_t& vData);
    std::int32_t getSmallChange() const { return SmallChange; }
    void letSmallChange(std::int32_t& vData);
    std::int32_t getLargeChange() const { return LargeChange; }
    void letLargeChange(std::int32_t& vData);
    eThumbAlign getThumbAlignment() const { return ThumbAlignment; }
    void letThumbAlignment(eThumbAlign& vData);
    std::uint32_t getBackColor() const;
    void letBackColor(std::uint32_t& vData);
    forms::Picture getPictureBackground() const { return picBG.picture(); }
    void setPictureBackground(const forms::Picture& nwPic);
    forms::Picture getPictureThumb() const { return picTHUMB.picture(); }
    void setPictureThumb(const forms::Picture& nwPic);
    forms::Picture getPictureRight() const { return picRight.picture(); }
    void setPictureRight(const forms::Picture& nwPic);
    forms::Picture getPictureLeft() const { return picLeft.picture(); }
    void setPictureLeft(const forms::Picture& nwPic);
    std::int32_t getMin() const { return Min; }
    void letMin(std::int32_t& vData);
    std::int32_t getMax() const { return Max; }
    void letMax(std::int32_t& vData);
    bool getEnabled() const { return Enabled(); }
    void letEnabled(bool New_Enabled);

    // --- the parts' pointer handlers ----------------------------------------------------------
    void picBG_MouseDown(int Button, int Shift, float X, float Y);
    void picLeft_Click();
    void picRight_Click();
    void picTHUMB_MouseDown(int Button, int Shift, float X, float Y);
    void picTHUMB_MouseMove(int Button, int Shift, float X, float Y);
    void picTHUMB_MouseUp(int Button, int Shift, float X, float Y);

    // Places the thumb for value between the buttons, at the top the alignment gives.
    void PlaceThumb();

private:
    enum class PartPicture { Background, Left, Right, Thumb };

    // The value setter. It takes the request wide, so that a step beyond the 32-bit range is
    // simply beyond Max or below Min.
    void setValue(std::int64_t v);
    void ShowParts();
    void SetupFirstSize();
    void assignPicture(PartPicture which, const forms::Picture& nwPic);
    forms::PictureBox& partOf(PartPicture which) const;

    // State, in the order the control declares it.
    std::int32_t grabOffsetX = 0;
    bool dragActive = false;
    std::int32_t lastThumbLeft = 0;
    bool thumbMoved = false;
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    std::int32_t value = 0;
    eThumbAlign ThumbAlignment = eThumbAlign::eAlignLeft;
    std::int32_t SmallChange = 0;
    std::int32_t LargeChange = 0;
    bool AutoSize = false;
    bool ButtonsVisible = false;
    bool firstSizing = false;

    // The parts, owned by the control; picBG is the parent of the other three.
    forms::PictureBox& picBG;
    forms::PictureBox& picLeft;
    forms::PictureBox& picRight;
    forms::PictureBox& picTHUMB;
};
