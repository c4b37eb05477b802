#include "controls/testcontrol/testControl.h"

namespace {
// The keys of the bag and of the property-changed notifications.
constexpr const char* keyCaption = "Caption";
constexpr const char* keyCount = "Count";
constexpr const char* keyRatio = "Ratio";
constexpr const char* keyFlag = "Flag";
constexpr const char* keyTint = "Tint";
constexpr const char* keyMode = "Mode";
} // namespace

TestControl::TestControl() = default;

void TestControl::UserControl_InitProperties() {
    log += "InitProperties;";
    caption = "new";
    count = 1;
    ratio = 0.5;
}

void TestControl::UserControl_ReadProperties(PropertyBag& PropBag) {
    log += "ReadProperties;";
    caption = PropBag.ReadProperty(keyCaption, "").textValue();
    PropBag.ReadProperty(keyCount, 0).toInt32(count);
    PropBag.ReadProperty(keyRatio, 0.5).toDouble(ratio);
    PropBag.ReadProperty(keyFlag, false).toBool(flag);
    std::int32_t bits = 0xFF;
    PropBag.ReadProperty(keyTint, 0xFF).toInt32(bits);
    tint = static_cast<std::uint32_t>(bits);
    std::int32_t m = 0;
    PropBag.ReadProperty(keyMode, 0).toInt32(m);
    mode = static_cast<TestMode>(m);
}

void TestControl::UserControl_WriteProperties(PropertyBag& PropBag) {
    log += "WriteProperties;";
    PropBag.WriteProperty(keyCaption, caption, "");
    PropBag.WriteProperty(keyCount, count, 0);
    PropBag.WriteProperty(keyRatio, ratio, 0.5);
    PropBag.WriteProperty(keyFlag, flag, false);
    PropBag.WriteProperty(keyTint, tint, 0xFF);
    PropBag.WriteProperty(keyMode, static_cast<std::int32_t>(mode), 0);
}

void TestControl::UserControl_Resize() {
    log += "Resize;";
}
void TestControl::UserControl_Show() {
    log += "Show;";
}
void TestControl::UserControl_Hide() {
    log += "Hide;";
}

void TestControl::letCaption(std::string New_Caption) {
    caption = std::move(New_Caption);
    PropertyChanged(keyCaption);
}

void TestControl::letCount(std::int32_t& vData) {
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
    Variant args[] = {Variant(count), Variant(caption)};
    RaiseEvent("Counted", args);
    log += "Fired;"; // the object must still be alive here
}

HResultOr<void> TestControl::letLocked(std::int32_t) {
    return E_INVALIDARG;
}

std::string TestControl::getUserMode() const {
    bool userMode = false;
    if (FAILED(AmbientUserMode(userMode)))
        return "unknown";
    return userMode ? "run" : "design";
}

HResultOr<std::string> TestControl::getExtenderTip() const {
    Variant tip;
    HRESULT hr = getExtenderProperty("ToolTipText", tip);
    if (FAILED(hr))
        return Refusal{hr};
    std::string text;
    tip.toText(text);
    return text;
}

HResultOr<void> TestControl::letExtenderTip(std::string New_Tip) {
    return setExtenderProperty("tooltiptext", Variant(New_Tip));
}

void TestControl::Grow(float width, float height) {
    log += "Grow;";
    setSize(width, height);
    log += "Grown;";
}
