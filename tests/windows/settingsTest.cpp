// The settings window: what it reads and writes, its captions, the name box, start and exit.

#include "tests/windows/programFixture.h"

#include "controls/host/variant.h"
#include "game/frmGame.h"
#include "windows/frmSet.h"

#include <cstdint>
#include <string>

namespace {

// Reads a bar through its value property, as the control host offers it. A bar that was not made
// gives -1, which lies below both minimums (1 for the level, 3 for the colours) and so cannot pass
// for a setting.
std::int32_t barValue(const char* bar) {
    std::int32_t n = -1;
    if (HostedControl* hosted = hostedControl(*frmSet, bar)) {
        Variant v;
        hosted->get("value", v);
        v.toInt32(n);
    }
    return n;
}

// What a caption box shows for `text`: its strip, the text in pale cream at the caption rule's
// place, drawn on a box of the same kind.
forms::inject::PixelImage expectedCaption(const forms::PictureBox& like, const std::string& text) {
    forms::PictureBox& box = referenceBox(like);
    box.cls();
    box.setForeColor(0xDDEEEE);
    // The left edge comes from the window's own rule, 1507.5 - 52 for each character, where 1507.5
    // is half the box width of 3015. "Имя игрока:" has 11 characters and starts at 1507.5 - 572 =
    // 935.5. Using the rule here means these images do not test it; the direct check of
    // captionLeft does.
    box.print(FrmSet::captionLeft(text), 20, text);
    return forms::inject::retainedImage(box);
}

void expectCaption(const forms::PictureBox& box, const std::string& text) {
    EXPECT_TRUE(sameImage(forms::inject::retainedImage(box), expectedCaption(box, text)))
        << box.name() << " does not show \"" << text << "\"";
}

} // namespace

TEST_F(ProgramTest, AFirstRunShowsTheDefaultsAndWritesThemInOrder) {
    frmSet->show();
    // Names are compared in the order of their first writing, so swapping two writes in the window
    // fails here although the values would be the same.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"GameLev", "GameNam", "GameCol"}));
    EXPECT_EQ(stored("GameLev"), "1");
    EXPECT_EQ(stored("GameNam"), "NoName");
    EXPECT_EQ(stored("GameCol"), "3");
    EXPECT_EQ(barValue("scrLev"), 1);
    EXPECT_EQ(barValue("scrColor"), 3);
    EXPECT_EQ(frmSet->txtName.text(), "NoName");
    expectCaption(frmSet->picLev, "Уровень сложности: Легкий");
    expectCaption(frmSet->picPlan, "Количество цветов: 3");
    expectCaption(frmSet->picText, "Имя игрока:");
}

TEST_F(ProgramTest, TheLoadSizesTheWindowAndPlacesItsControls) {
    // Loaded but not shown, so the layout must be complete after the load alone.
    const FrmSet& window = *frmSet;
    EXPECT_EQ(window.width(), 5250);
    EXPECT_EQ(window.height(), 3000);
    expectPlaces(window, {
                             {"lblMoveF", 0, 0, 5250, 3000},
                             {"butGame", 480, 2520, 1500, 375},
                             {"butExit", 3360, 2520, 1500, 375},
                             {"picLev", 1080, 280, 3015, 255},
                             {"scrLev", 1080, 640, 3000, 210},
                             {"picPlan", 1080, 1000, 3015, 255},
                             {"scrColor", 1080, 1360, 3000, 210},
                             // These two keep their design places.
                             {"picText", 1080, 1680, 3015, 255},
                             {"txtName", 1080, 2040, 3015, 285},
                         });
}

TEST_F(ProgramTest, StoredSettingsShowAsTheBarsAndTheBoxTakeThem) {
    // The first three are raw texts as they lie in the store; the want fields are what the bars
    // and the box make of them.
    struct Case {
        const char* level;
        const char* colors;
        const char* name;
        int wantLevel;
        int wantColors;
        const char* wantName;
        const char* why;
    };
    const Case cases[] = {
        {"2", "5", "Иван", 2, 5, "Иван", "in range"},
        {"7", "9", "Иван", 1, 3, "Иван", "above the range: the minimum"},
        {"0", "2", "Иван", 1, 3, "Иван", "below the range: the minimum"},
        {"abc", "xyz", "Иван", 1, 3, "Иван", "no leading number reads 0"},
        {"2.5", "2.5", "Иван", 2, 3, "Иван", "2.5 rounds to even; below 3 is the minimum"},
        {"3abc", "4.5", "Иван", 3, 4, "Иван", "the leading number; 4.5 rounds to even"},
        {" 3", "6", "  Мария  ", 3, 6, "Мария", "blanks before the number; a trimmed name"},
        {"1", "3", "   ", 1, 3, "", "a name of blanks leaves the box empty"},
        {"1", "3", "Константинополь", 1, 3, "Константинополь", "a long stored name shows whole"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        store("GameLev", c.level);
        store("GameCol", c.colors);
        store("GameNam", c.name);
        // The window reads the store as it loads, so the case's values have to be written before
        // this line.
        frmSet->show();
        EXPECT_EQ(barValue("scrLev"), c.wantLevel);
        EXPECT_EQ(barValue("scrColor"), c.wantColors);
        EXPECT_EQ(frmSet->txtName.text(), c.wantName);
        // Nothing stored is written back while the window only shows it.
        EXPECT_EQ(stored("GameLev"), c.level);
        // The raw text must survive: "9" stays stored although the bar shows 3.
        EXPECT_EQ(stored("GameCol"), c.colors);
        EXPECT_EQ(stored("GameNam"), c.name);
        // Without this the next case would find the window still open with the values of this one.
        frmSet.unload();
    }
}

TEST_F(ProgramTest, TheCaptionsFollowTheBarsAndMayStartLeftOfTheirBox) {
    // 29 characters: 1507.5 - 52 x 29.
    EXPECT_FLOAT_EQ(FrmSet::captionLeft("Уровень сложности: Нормальный"), -0.5f);
    store("GameLev", "2");
    store("GameCol", "4");
    frmSet->show();
    expectCaption(frmSet->picLev, "Уровень сложности: Нормальный");
    expectCaption(frmSet->picPlan, "Количество цветов: 4");

    // A change of a bar redraws its caption.
    hostedControl(*frmSet, "scrLev")->put("value", Variant(std::int32_t{3}));
    expectCaption(frmSet->picLev, "Уровень сложности: Тяжелый");
    hostedControl(*frmSet, "scrColor")->put("value", Variant(std::int32_t{6}));
    expectCaption(frmSet->picPlan, "Количество цветов: 6");

    // So does dragging its thumb, while the button is still held (Scroll, before any Change):
    // grabbed 150 twips inside, brought to the middle of the travel.
    forms::PictureBox* thumb = hostedControl(*frmSet, "scrLev")->control().findPart("picTHUMB");
    // The thumb is dereferenced below, so the test must stop here if the part is not found.
    ASSERT_TRUE(thumb);
    // The bar stood at 3; back at 1, the thumb starts from the beginning of its travel and the
    // caption has to change during the drag.
    hostedControl(*frmSet, "scrLev")->put("value", Variant(std::int32_t{1}));
    forms::inject::mouseDown(*thumb, forms::LeftButton, 150, 60);
    forms::inject::mouseMove(*thumb, 1995 - 60, 60);
    // Checked before the release, so the new caption can come only from the drag itself.
    expectCaption(frmSet->picLev, "Уровень сложности: Нормальный");
    forms::inject::mouseUp(*thumb, forms::LeftButton, 150, 60);
}

TEST_F(ProgramTest, TypingStopsAtTenCharactersOfAnyScript) {
    frmSet->show();
    forms::TextBox& box = frmSet->txtName;
    // Six strokes remove the default "NoName", letter by letter.
    forms::inject::pressBackspace(box, 6);
    ASSERT_EQ(box.text(), "");
    forms::inject::typeText(box, "Александра Петровна");
    // The limit counts characters, not bytes: these ten letters take 20 bytes in UTF-8.
    EXPECT_EQ(box.text(), "Александра");
    // Leaves "Алекс", five characters. Five more fit, "ei, J", and the final "o" is refused.
    forms::inject::pressBackspace(box, 5);
    forms::inject::typeText(box, "ei, Jo");
    EXPECT_EQ(box.text(), "Алексei, J"); // a comma too: the saved game keeps it whole
    frmSet.unload();

    // Fifteen letters, over the typing limit. The limit holds for typing alone: the stored name
    // shows whole, but one more letter is not taken.
    store("GameNam", "Константинополь");
    frmSet->show();
    forms::inject::typeText(frmSet->txtName, "ь");
    EXPECT_EQ(frmSet->txtName.text(), "Константинополь");
}

TEST_F(ProgramTest, StartStoresTheSettingsAndOpensTheGameWindow) {
    store("GameLev", "3");
    // The bar turns this into its minimum of 3, and the start writes that 3 back over the stored
    // "2.5".
    store("GameCol", "2.5");
    store("GameNam", "NoName");
    frmSet->show();
    forms::TextBox& box = frmSet->txtName;
    forms::inject::pressBackspace(box, 6);
    // The blanks at both ends are typed into the box and must be gone from the game's name as well
    // as from the stored one.
    forms::inject::typeText(box, " Иван ");
    clickButton(*frmSet, "butGame");

    EXPECT_EQ(game.playerName, "Иван");
    EXPECT_EQ(stored("GameLev"), "3");
    EXPECT_EQ(stored("GameCol"), "3");
    EXPECT_EQ(stored("GameNam"), "Иван");
    EXPECT_FALSE(frmSet.isLoaded());
    ASSERT_TRUE(frmGame.isLoaded());
    EXPECT_TRUE(frmGame->visible());
    EXPECT_EQ(game.levelIndex, 2);
    EXPECT_EQ(game.colorCount, 3);
    // 35 x 23 = 805 bricks, a full board on the hard level.
    EXPECT_EQ(game.bricksLeft, 35 * 23);
    // The settings window has closed, but the program runs on in the game window.
    EXPECT_EQ(ends, 0);
}

TEST_F(ProgramTest, StartWithAnEmptyNamePlaysAsNoNameAndStoresItEmpty) {
    store("GameNam", "   ");
    frmSet->show();
    clickButton(*frmSet, "butGame");
    // The fallback name is for the game in memory only. The store gets the empty text, so the
    // blanks written above are replaced but "NoName" is not put in their place.
    EXPECT_EQ(game.playerName, "NoName");
    EXPECT_EQ(stored("GameNam"), "");
    EXPECT_TRUE(frmGame.isLoaded());
}

TEST_F(ProgramTest, ExitEndsTheProgramAtOnceAndWritesNothing) {
    store("GameLev", "7");
    store("GameCol", "4");
    store("GameNam", "Иван");
    frmSet->show();
    // Both the bar and the name are changed before leaving, so a write on exit would show up as
    // "6" or "Иванов".
    hostedControl(*frmSet, "scrColor")->put("value", Variant(std::int32_t{6}));
    forms::inject::typeText(frmSet->txtName, "ов");
    clickButton(*frmSet, "butExit");
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(frmSet.isLoaded());
    EXPECT_FALSE(frmGame.isLoaded());
    // Still the out-of-range "7", neither corrected to the bar's minimum nor rewritten.
    EXPECT_EQ(stored("GameLev"), "7");
    EXPECT_EQ(stored("GameCol"), "4");
    EXPECT_EQ(stored("GameNam"), "Иван");
}

// The game window's skin is decoded when the pointer first moves onto the settings window, not
// while the window only waits; the start button opens the game window on it all the same.
TEST_F(ProgramTest, TheGameSkinIsDecodedOnceThePointerComesOntoTheWindow) {
    constexpr const char* skin = ":/art/frmGame/imgSkinB.png"; // the easy level's, the default
    forms::forgetPictures(":/game/frmGame.json"); // what an earlier test of this process decoded
    frmSet->show();
    // Lets pending events run first, so a decode queued by showing the window would be caught by
    // the next check.
    forms::doEvents();
    EXPECT_FALSE(forms::inject::isDecoded(forms::Picture::load(skin)));
    // lblMoveF covers the whole window, and x = 900 lies left of the captions and bars, which
    // begin at 1080, so the pointer is over bare background.
    forms::inject::mouseMove(frmSet->lblMoveF, 900, 900);
    EXPECT_TRUE(forms::inject::isDecoded(forms::Picture::load(skin)));
    clickButton(*frmSet, "butGame");
    ASSERT_TRUE(frmGame.isLoaded());
    EXPECT_EQ(frmGame->picture().pixelWidth(), 682);
}
