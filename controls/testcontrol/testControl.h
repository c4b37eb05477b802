#pragma once

// TestControl: a control built only for the tests of the host. Each member exercises one service
// of the host: every value type on the interface, values by reference and by value, methods,
// refusals, events with and without arguments, the site (property-changed notifications, ambient
// user mode, the extender by name), the property bag with every kind of value, its own size
// (re-entrantly, from its Resize), child parts with pointer events, the face, pointer capture and
// the tooltip service.

#include "controls/host/userControl.h"
#include "runtime/forms/forms.h"

#include <cstdint>
#include <string>

enum class TestMode : std::int32_t { modeQuiet = 0, modeLoud = 1 };

class TestControl : public UserControl {
public:
    TestControl();

    void UserControl_InitProperties() override;
    void UserControl_ReadProperties(PropertyBag& PropBag) override;
    void UserControl_WriteProperties(PropertyBag& PropBag) override;
    void UserControl_Resize() override;
    void UserControl_Show() override;
    void UserControl_Hide() override;
    void UserControl_MouseDown(int Button, int Shift, float X, float Y) override;
    void UserControl_MouseMove(int Button, int Shift, float X, float Y) override;
    void UserControl_MouseUp(int Button, int Shift, float X, float Y) override;
    void UserControl_Click() override;

    // The interface, in slot order.
    std::string getCaption() const { return caption; }
    void letCaption(std::string New_Caption);
    std::int32_t getCount() const { return count; }
    void letCount(std::int32_t& vData); // clamps into 0..100 and hands the clamped value back
    double getRatio() const { return ratio; }
    void letRatio(double New_Ratio);
    bool getFlag() const { return flag; }
    void letFlag(bool& vData);
    std::uint32_t getTint() const { return tint; }
    void letTint(std::uint32_t New_Tint);
    TestMode getMode() const { return mode; }
    void letMode(TestMode New_Mode);
    std::int32_t Add(std::int32_t a, std::int32_t b) { return a + b; }
    // Raises Changed, then Counted with its own count, then touches its members again: a handler
    // that releases the control meanwhile must leave it alive until this returns.
    void Fire();
    HResultOr<void> letLocked(std::int32_t vData); // always refused
    std::string getUserMode() const;
    HResultOr<std::string> getExtenderTip() const;
    HResultOr<void> letExtenderTip(std::string New_Tip);
    // Sets its own size; UserControl_Resize runs inside.
    void Grow(float Width, float Height);
    std::string getLog() const { return log; }
    // The face shows this picture (held by the hidden holder picFace).
    forms::Picture getFace() const;
    void setFace(const forms::Picture& nwPic);
    // A second picture property, held by picStock and never shown.
    forms::Picture getStock() const;
    void setStock(const forms::Picture& nwPic);
    // While on, each resize makes the control square (height := width), re-entrantly.
    bool getSquare() const { return square; }
    void letSquare(bool& vData);
    bool getEnabled() const { return Enabled(); }
    void letEnabled(bool New_Enabled);
    std::int32_t gethWnd() const { return hWnd(); }
    // Takes (true) or releases (false) the pointer capture for its window.
    void Capture(bool Take);
    // The tooltip text: the extender's ToolTipText where it offers one, else its own.
    std::string getTip() const;
    void letTip(std::string New_Tip);

private:
    void detectExtenderTip();

    forms::PictureBox& picPad;
    forms::PictureBox& picKnob;
    forms::PictureBox& picFace;
    forms::PictureBox& picStock;

    std::string caption;
    std::int32_t count = 0;
    double ratio = 0;
    bool flag = false;
    std::uint32_t tint = 0;
    TestMode mode = TestMode::modeQuiet;
    bool square = false;
    bool useExtenderTip = false;
    std::string tipText;
    forms::WindowHandle tipWindow = 0;
    int resizeDepth = 0;
    std::string log; // handlers in the order the host called them, ";"-separated
};
