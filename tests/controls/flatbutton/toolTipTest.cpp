// The tooltip: where its text lives, when the tool is registered, and how its rectangle follows.
#include "tests/controls/flatbutton/buttonFixture.h"

#include "controls/host/hostAccess.h"

namespace {

namespace inject = forms::inject;

// Reads the registered tool back from the button and compares it with the text property, the
// extender's text and the saved bag. A host made by ownTip() has an extender without a tooltip, so
// the control must keep and show the text itself; with the default options the text belongs to the
// extender. Whether a tool is registered is settled by the host's mode when the button is first
// shown, so the options must be complete before place() is called.
struct Tool {
    bool registered = false;
    std::string text;
    forms::PixelRect rect;
};

Tool toolOf(HostedControl& button) {
    Tool t;
    // The result tells whether there is a tool; its text and rectangle come back through the
    // arguments.
    t.registered = controlToolTip(button.control(), t.text, t.rect);
    return t;
}

HostOptions ownTip() {
    HostOptions o;
    o.extenderToolTip = false;
    return o;
}

class FButtonToolTip : public ButtonTest {};

TEST_F(FButtonToolTip, AtRunTimeTheFirstShowRegistersTheTextOnce) {
    PropertyBag bag;
    bag.set("ToolTipText", Variant("Начать игру"));
    HostedControl& button = place(&bag, 1500, 375, ownTip());
    Tool t = toolOf(button);
    ASSERT_TRUE(t.registered);
    EXPECT_EQ(t.text, "Начать игру");
    // The rectangle is in pixels: 1500 / 15 = 100 and 375 / 15 = 25.
    EXPECT_EQ(t.rect, (forms::PixelRect{0, 0, 100, 25}));

    // Later assignments change the property, not the tip; a second show registers nothing new.
    ASSERT_EQ(button.put("ToolTipText", Variant("Выход")), S_OK);
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "Выход");
    UserControlAccess::show(button.control());
    UserControlAccess::show(button.control());
    EXPECT_EQ(toolOf(button).text, "Начать игру");
}

TEST_F(FButtonToolTip, TheRectangleFollowsEveryResize) {
    HostedControl& button = place(nullptr, 1500, 375, ownTip());
    button.Move(0, 0, 3000, 600);
    EXPECT_EQ(toolOf(button).rect, (forms::PixelRect{0, 0, 200, 40}));
    // 1005 and 315 are whole multiples of 15, giving 67 x 21 with no rounding involved.
    button.Move(0, 0, 1005, 315);
    EXPECT_EQ(toolOf(button).rect, (forms::PixelRect{0, 0, 67, 21}));
}

TEST_F(FButtonToolTip, InADesignHostThereIsNone) {
    HostOptions design = ownTip();
    design.userMode = false;
    HostedControl& button = place(nullptr, 1500, 375, design);
    EXPECT_FALSE(toolOf(button).registered);
    // Neither another show nor a resize may register the tool late, although a resize does update
    // the rectangle in a running host.
    UserControlAccess::show(button.control());
    button.Move(0, 0, 3000, 600);
    EXPECT_FALSE(toolOf(button).registered);
}

TEST_F(FButtonToolTip, AHostThatCannotTellItsModeCountsAsRunning) {
    HostOptions unknown = ownTip();
    unknown.userModeReadable = false;
    HostedControl& button = place(nullptr, 1500, 375, unknown);
    EXPECT_TRUE(toolOf(button).registered);
}

TEST_F(FButtonToolTip, WhereTheExtenderOffersTheTextItLivesThere) {
    PropertyBag bag;
    bag.set("_tooltiptext", Variant("Меню"));   // the host's own key for the extender's text
    bag.set("ToolTipText", Variant("ignored")); // the control's copy, kept but not shown
    HostedControl& button = place(&bag);
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "Меню");
    EXPECT_EQ(toolOf(button).text, "Меню");

    // This put goes to the extender and leaves the control's own copy alone, which is why the bag
    // saved below still holds "ignored".
    ASSERT_EQ(button.put("ToolTipText", Variant("Сохранить")), S_OK);
    EXPECT_EQ(button.toolTipText(), "Сохранить");
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "Сохранить");
    EXPECT_EQ(changed, (std::vector<std::string>{"ToolTipText"}));
    PropertyBag saved;
    button.save(saved);
    EXPECT_EQ(saved.find("ToolTipText")->textValue(), "ignored"); // the control's own copy
}

TEST_F(FButtonToolTip, ANewInstanceWithAnExtenderTipSavesNoTextOfItsOwn) {
    HostedControl& button = place(nullptr);
    ASSERT_EQ(button.put("ToolTipText", Variant("Загрузить")), S_OK);
    EXPECT_EQ(button.toolTipText(), "Загрузить");
    PropertyBag saved;
    button.save(saved);
    // The put reached only the extender, so the control has no text of its own to write, and the
    // tip is saved under the host's key instead.
    EXPECT_FALSE(saved.contains("ToolTipText"));
    EXPECT_EQ(saved.find("_tooltiptext")->textValue(), "Загрузить");
}

TEST_F(FButtonToolTip, WithoutAnExtenderTipTheControlKeepsAndSavesIt) {
    HostedControl& button = place(nullptr, 1500, 375, ownTip());
    ASSERT_EQ(button.put("ToolTipText", Variant("Закрыть")), S_OK);
    EXPECT_EQ(get(button, "ToolTipText").textValue(), "Закрыть");
    PropertyBag saved;
    button.save(saved);
    EXPECT_EQ(saved.find("ToolTipText")->textValue(), "Закрыть");
}

TEST_F(FButtonToolTip, TheTipShowsWhileThePointerRestsOnTheButton) {
    PropertyBag bag;
    bag.set("ToolTipText", Variant("Ещё раз"));
    HostedControl& button = place(&bag, 1500, 375, ownTip());
    inject::runEventsFor(50);
    inject::mouseMove(button, 300, 150);
    inject::mouseMove(button, 315, 150);
    // The tip appears some time after the pointer has come to rest, so events must go on running
    // after the last move.
    inject::runEventsFor(1200);
    EXPECT_EQ(inject::shownToolTip(), "Ещё раз");
}

TEST_F(FButtonToolTip, AButtonHiddenAndShownAgainStillShowsItsTip) {
    PropertyBag bag;
    bag.set("ToolTipText", Variant("Рекорды"));
    HostedControl& button = place(&bag, 1500, 375, ownTip());
    inject::runEventsFor(50);
    inject::mouseMove(button, 300, 150); // hovered: the button holds the capture
    // Hiding has to give up the capture that the hover took, and showing again must leave the tool
    // with its text and rectangle.
    button.setShown(false);
    EXPECT_FALSE(captured(button));
    button.setShown(true);
    Tool t = toolOf(button);
    ASSERT_TRUE(t.registered);
    EXPECT_EQ(t.text, "Рекорды");
    EXPECT_EQ(t.rect, (forms::PixelRect{0, 0, 100, 25}));

    // The pointer last stood at 300, 150, and a move to the very same place is no news to the
    // toolkit. Going elsewhere in the window first makes the next move count.
    inject::mouseMove(*window, 8000, 5500);
    inject::mouseMove(button, 300, 150);
    inject::mouseMove(button, 315, 150);
    inject::runEventsFor(1200);
    EXPECT_EQ(inject::shownToolTip(), "Рекорды");
}

} // namespace
