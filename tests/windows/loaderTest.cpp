// The loader splash: its captions by kind and the dot animation.

#include "tests/windows/programFixture.h"

#include "windows/frmLoad.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

// Builds the tail the animation adds, with the blank after each dot included: dots(2) is ". . ",
// and dots(0) is the empty text.
std::string dots(int copies) {
    std::string text;
    for (int i = 0; i < copies; ++i)
        text += ". ";
    return text;
}

// Fires the timer by hand, so the captions can be checked step by step without waiting for its 250
// ms interval.
void tick(int times) {
    for (int i = 0; i < times; ++i)
        forms::inject::tickTimer(frmLoad->tmrMirror);
}

} // namespace

TEST_F(ProgramTest, TheSavingCaptionGrowsToElevenDotsThenStartsOver) {
    mStatLoad(2);
    FrmLoad& loader = *frmLoad.ifLoaded();
    EXPECT_EQ(loader.lblStat.caption(), "Сохранение игры. ");
    EXPECT_TRUE(loader.tmrMirror.enabled());
    // The opening caption already carries one copy while dotCount is 0, so ten ticks give 1 + 10 =
    // 11 copies at a count of 10.
    tick(10);
    EXPECT_EQ(loader.lblStat.caption(), "Сохранение игры" + dots(11));
    EXPECT_EQ(loader.dotCount, 10);
    tick(1);
    EXPECT_EQ(loader.lblStat.caption(), "Сохранение игры");
    EXPECT_EQ(loader.dotCount, 0);
    // From then on 1..10, 0 copies, one step a tick.
    tick(1);
    EXPECT_EQ(loader.lblStat.caption(), "Сохранение игры" + dots(1));
    // The caption stands at one copy here: nine ticks bring it to ten copies and the tenth starts
    // over. Later cycles therefore peak at ten copies, not eleven.
    tick(10);
    EXPECT_EQ(loader.lblStat.caption(), "Сохранение игры");
}

TEST_F(ProgramTest, ALoaderOpenedAfterAnotherClosedStartsItsCycleAfresh) {
    mStatLoad(2);
    // Stops part-way through the cycle, so a count that outlived the window would fail the check
    // for 0 below.
    tick(5);
    hideLoader();
    EXPECT_FALSE(frmLoad.isLoaded());

    mStatLoad(3);
    FrmLoad& loader = *frmLoad.ifLoaded();
    EXPECT_EQ(loader.loaderKind, 3);
    EXPECT_EQ(loader.dotCount, 0);
    EXPECT_EQ(loader.lblStat.caption(), "Идет загрузка игры. ");
    tick(10);
    EXPECT_EQ(loader.lblStat.caption(), "Идет загрузка игры" + dots(11));
    tick(1);
    EXPECT_EQ(loader.lblStat.caption(), "Идет загрузка игры");
}

TEST_F(ProgramTest, EveryKindOpensWithItsOwnCaption) {
    const char* const openings[] = {"Идет загрузка. ", "Создание игры. ", "Сохранение игры. ",
                                    "Идет загрузка игры. "};
    for (int kind = 0; kind <= 3; ++kind) {
        mStatLoad(kind);
        EXPECT_EQ(frmLoad->lblStat.caption(), openings[kind]) << "kind " << kind;
        hideLoader();
    }
    // A kind without a text keeps the designed caption.
    mStatLoad(7);
    EXPECT_EQ(frmLoad->lblStat.caption(), "Идет загрузка");
}

TEST_F(ProgramTest, TheDotsRunOnlyWhileEventsAreProcessed) {
    mStatLoad(0);
    // 600 ms is more than two timer intervals, yet the caption must stand still because no events
    // run during the sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(frmLoad->lblStat.caption(), "Идет загрузка. ");
    forms::inject::runEventsFor(1000);
    EXPECT_GT(frmLoad->dotCount, 0);
    // rfind with position 0 matches at the start alone, so this tests a prefix. Two copies are
    // there from the first tick on, which leaves the exact number of ticks in the second open.
    EXPECT_EQ(frmLoad->lblStat.caption().rfind("Идет загрузка. . ", 0), 0u);
}

// The splash's picture is decoded for each showing and let go when it closes.
TEST_F(ProgramTest, TheSplashLetsItsPictureGoWhenItCloses) {
    constexpr const char* splash = ":/art/frmLoad/imgLoad.png";
    mStatLoad(0);
    forms::doEvents();
    // Picture::load alone must not decode, or the opposite check after the close could not hold.
    EXPECT_TRUE(forms::inject::isDecoded(forms::Picture::load(splash)));
    hideLoader();
    forms::doEvents();
    EXPECT_FALSE(forms::inject::isDecoded(forms::Picture::load(splash)));
    mStatLoad(3);
    EXPECT_EQ(frmLoad->imgLoad.picture().pixel(0, 0), forms::Picture::load(splash).pixel(0, 0));
    EXPECT_EQ(frmLoad->imgLoad.picture().pixelWidth(), 300);
}

TEST_F(ProgramTest, TheSplashIsItsDesignedWindow) {
    mStatLoad(0);
    FrmLoad& loader = *frmLoad.ifLoaded();
    EXPECT_EQ(loader.width(), 4515);
    EXPECT_EQ(loader.height(), 3000);
    EXPECT_TRUE(loader.borderless());
    EXPECT_FALSE(loader.showInTaskbar());
    EXPECT_TRUE(loader.imgLoad.picture().hasImage());
    EXPECT_EQ(loader.imgLoad.picture().pixelWidth(), 300);
    EXPECT_EQ(loader.lblStat.font().name, "Small Fonts");
    EXPECT_FLOAT_EQ(loader.lblStat.font().size, 6.75f);
    EXPECT_EQ(loader.lblStat.alignment(), forms::Alignment::Center);
    EXPECT_TRUE(loader.lblStat.transparent());
    // Colour words keep red in the low byte, so this is blue DD, green EE, red EE: the pale cream
    // of the captions.
    EXPECT_EQ(loader.lblStat.foreColor(), 0xDDEEEEu);
    EXPECT_EQ(loader.tmrMirror.interval(), 250);
}
