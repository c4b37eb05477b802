#pragma once

// TestControl: a control built only for the tests of the host. Each member exercises one service
// of the host: every value type on the interface, values by reference and by value, methods,
// refusals, events with and without arguments, the site (property-changed notifications, ambient
// user mode, the extender by name), the property bag with every kind of value, and its own size.

#include "controls/host/userControl.h"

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
    // Sets its own size to the given one; UserControl_Resize runs inside.
    void Grow(float width, float height);
    std::string getLog() const { return log; }

private:
    std::string caption;
    std::int32_t count = 0;
    double ratio = 0;
    bool flag = false;
    std::uint32_t tint = 0;
    TestMode mode = TestMode::modeQuiet;
    std::string log; // handlers in the order the host called them, ";"-separated
};
