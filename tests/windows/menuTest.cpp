// The menu window: the high-score tables, saving and loading around the game window, going back to
// the settings, and closing.

#include "tests/windows/programFixture.h"

#include "game/frmGame.h"
#include "game/highScores.h"
#include "game/turn.h"
#include "windows/frmLoad.h"
#include "windows/frmMenu.h"
#include "windows/frmQuest.h"
#include "windows/frmSet.h"

#include <string>
#include <vector>

namespace {

// ---- The high-score tables ------------------------------------------------------------------

struct Row {
    // Held as text, as the store keeps them and the table prints them. An empty text stands for a
    // value that is not stored.
    std::string score, name, date;
    // Counts from 0 and is drawn as that number, unlike the stored GameLev setting, which counts
    // from 1.
    int level;
};

// The table as the menu should draw it: the header, then the rows from y = 420 on, 210 apart.
forms::inject::PixelImage expectedTable(const forms::PictureBox& like,
                                        const std::vector<Row>& rows) {
    // The reference takes its size, back colour and picture from the menu's own box, so the two
    // images can differ only through what is drawn on them.
    forms::PictureBox& box = referenceBox(like);
    box.cls();
    box.setFont(forms::Font{"Verdana", 8, true});
    box.setForeColor(0xDBDED3);
    box.print(50, 100, "Результат");
    box.print(1700, 100, "Имя");
    box.print(3500, 100, "Время");
    box.print(5000, 100, "Уровень");
    // Only the header is bold. The font and colour must change before the first row is printed,
    // since the comparison is pixel for pixel.
    box.setFont(forms::Font{"Verdana", 8, false});
    box.setForeColor(0xCDD4C0);
    float y = 420;
    // y moves on only for the rows handed in, so a rank without a score must close up in the real
    // table too, not leave a gap.
    for (const Row& row : rows) {
        box.print(250, y, row.score);
        box.print(1200, y, row.name);
        box.print(3000, y, row.date);
        box.print(5300, y, std::to_string(row.level));
        y += 210;
    }
    return forms::inject::retainedImage(box);
}

// Writes one entry under its level and rank, both from 0. Empty texts are skipped, which leaves
// the value absent instead of stored empty. The level argument picks the value names; row.level is
// not read here.
void storeRow(int level, int rank, const Row& row) {
    if (!row.score.empty())
        writeRegString(gameRoot, gameKeyPath, highScoreValueName("Score", level, rank), row.score);
    if (!row.name.empty())
        writeRegString(gameRoot, gameKeyPath, highScoreValueName("Name", level, rank), row.name);
    if (!row.date.empty())
        writeRegString(gameRoot, gameKeyPath, highScoreValueName("Date", level, rank), row.date);
}

// Scores must be stored before this call: the table is drawn when the menu loads, and showing a
// menu that is already open does not read them again.
void expectTable(const std::vector<Row>& rows) {
    frmMenu->show();
    const forms::PictureBox& picStat = frmMenu->picStat;
    EXPECT_TRUE(sameImage(forms::inject::retainedImage(picStat), expectedTable(picStat, rows)));
}

// ---- The game in memory ---------------------------------------------------------------------

struct GameSnapshot {
    int levelIndex, colorCount, score, bricksLeft, boardCols, boardRows;
    std::string playerName;
    std::vector<int> colors; // column by column
    // Both kinds of cell mark folded into one flag: false as soon as one cell has a removeMark or
    // previewMark that is not 0.
    bool marksClear;
    // The defaulted comparison covers each member, so a field added here takes part in all the
    // save and load checks at once.
    friend bool operator==(const GameSnapshot&, const GameSnapshot&) = default;
};

GameSnapshot snapshot() {
    GameSnapshot s{game.levelIndex,
                   game.colorCount,
                   game.score,
                   game.bricksLeft,
                   game.boardCols,
                   game.boardRows,
                   game.playerName,
                   {},
                   true};
    // cols() and rows() are the highest indices, not counts, hence the <=. The easy board with 15
    // and 10 has 16 x 11 = 176 cells.
    for (int x = 0; x <= game.board.cols(); ++x)
        for (int y = 0; y <= game.board.rows(); ++y) {
            s.colors.push_back(game.board(x, y).color);
            s.marksClear = s.marksClear && game.board(x, y).removeMark == 0 &&
                           game.board(x, y).previewMark == 0;
        }
    return s;
}

} // namespace

// The tests reach a game the way a player does, through stored settings, presses on the board and
// the menu's buttons, and then compare the game in memory with a snapshot taken earlier.
class Menu : public ProgramTest {
protected:
    // A new game in the game window for a stored level (1 to 3) and colour count.
    void playNewGame(int storedLevel, int colors) {
        store("GameLev", std::to_string(storedLevel));
        store("GameCol", std::to_string(colors));
        // The settings are read when the game window loads, so an open one has to go first;
        // showing it again would not deal a new game.
        frmGame.unload();
        frmGame->show();
        // The stored level counts from 1 and levelIndex from 0. A failed ASSERT leaves this helper
        // only, and the calling test runs on.
        ASSERT_EQ(game.levelIndex, storedLevel - 1);
    }
    // Presses a brick on the game window's board, as the player does.
    void pressCell(int x, int y) {
        // Half a cell moves the point from the cell's corner to its centre: column 2 is pressed at
        // 2.5 cell sizes.
        const float middle = static_cast<float>(game.cellSize) / 2;
        forms::inject::mouseDown(frmGame->picGame, forms::LeftButton, x * game.cellSize + middle,
                                 y * game.cellSize + middle);
        forms::inject::mouseUp(frmGame->picGame, forms::LeftButton, x * game.cellSize + middle,
                               y * game.cellSize + middle);
    }
    // Opens the menu if needed and clicks one of its buttons. The checks ask the holders with a
    // dot, because the arrow would load a closed window again and hide the answer.
    void menuButton(const char* name) {
        frmMenu->show();
        clickButton(*frmMenu, name);
        EXPECT_FALSE(frmMenu.isLoaded()) << name << " leaves the menu open";
        EXPECT_FALSE(frmLoad.isLoaded()) << name << " leaves the loader open";
    }
};

TEST_F(Menu, TheLoadSizesTheWindowAndPlacesItsControls) {
    // Dereferencing loads the window without showing it, so the places checked are those the load
    // itself sets.
    const FrmMenu& window = *frmMenu;
    EXPECT_EQ(window.width(), 6000);
    EXPECT_EQ(window.height(), 7500);
    // The table box is centred: 105 + 5790 + 105 = 6000. It ends at 210 + 6810 = 7020, which
    // leaves 90 twips above the buttons.
    expectPlaces(window, {
                             {"lblMoveF", 0, 0, 6000, 7500},
                             {"picStat", 105, 210, 5790, 6810},
                             // The buttons keep their design places.
                             {"butSave", 150, 7110, 1350, 300},
                             {"butLoad", 1750, 7110, 1350, 300},
                             {"butSet", 3300, 7110, 1350, 300},
                             {"butExit", 4800, 7110, 1050, 300},
                         });
}

TEST_F(Menu, WithNoScoresTheTableIsTheHeaderAlone) {
    expectTable({});
}

TEST_F(Menu, TenRowsOfTheNormalLevelRunFrom420To2310) {
    std::vector<Row> rows;
    for (int rank = 0; rank < 10; ++rank) {
        // Scores fall from 9000 to 4500 in steps of 500 and names and seconds carry the rank, so
        // two rows in the wrong order would change the image. Ranks stay one digit, which keeps
        // the seconds at two.
        rows.push_back({std::to_string(9000 - rank * 500), "Игрок" + std::to_string(rank),
                        "12.03.2024 21:14:0" + std::to_string(rank), 1});
        storeRow(1, rank, rows.back());
    }
    expectTable(rows); // the last of them at 420 + 9 x 210 = 2310
}

TEST_F(Menu, MissingScoresLeaveRowsOutAndMissingNamesOrDatesLeaveColumnsEmpty) {
    storeRow(0, 0, {"5130", "Мирослава", "12.03.2024 21:14:05", 0});
    storeRow(0, 1, {"", "Призрак", "01.01.2024 00:00:00", 0}); // no score: no row
    // A negative score is still a score: the row is drawn, with its name column empty.
    storeRow(0, 2, {"-5", "", "11.03.2024 19:02:41", 0});
    // The last rank of the last level, so a loop that stops one short would lose this row.
    storeRow(2, 9, {"9990", "Тимофей", "", 2});
    expectTable({{"5130", "Мирослава", "12.03.2024 21:14:05", 0},
                 {"-5", "", "11.03.2024 19:02:41", 0},
                 {"9990", "Тимофей", "", 2}});
}

TEST_F(Menu, ASecondShowReusesTheOpenMenu) {
    frmMenu->show();
    FrmMenu* first = frmMenu.ifLoaded();
    const auto before = forms::inject::retainedImage(first->picStat);
    storeRow(0, 0, {"100", "Иван", "", 0}); // shows only at the next opening
    frmMenu->show();
    EXPECT_EQ(frmMenu.ifLoaded(), first);
    EXPECT_EQ(forms::loadedForms().size(), 1u);
    EXPECT_TRUE(sameImage(forms::inject::retainedImage(first->picStat), before));
}

TEST_F(Menu, SaveThenLoadRestoresTheGameOnEveryLevel) {
    // The levels differ in board and cell size, so each one takes the save and the load through
    // different dimensions.
    for (int storedLevel = 1; storedLevel <= 3; ++storedLevel) {
        SCOPED_TRACE("level " + std::to_string(storedLevel));
        playNewGame(storedLevel, 5);
        game.playerName = "Иван";
        pressCell(0, game.boardRows); // a turn: holes, a score of its own
        pressCell(game.boardCols, game.boardRows);
        game.score -= 1000; // and negative
        game.board(1, 1).previewMark = 1;
        game.board(2, 2).removeMark = 1;
        GameSnapshot saved = snapshot();
        saved.marksClear = true; // marks are not part of the game

        menuButton("butSave");
        // The board is stored as one character a cell, holes included: 16 x 11 = 176 for the easy
        // level.
        EXPECT_EQ(stored("GameSaveB").size(),
                  static_cast<std::size_t>((game.boardCols + 1) * (game.boardRows + 1)));
        EXPECT_TRUE(frmGame.isLoaded()) << "saving leaves the game window";

        // Another game in between, on another level, by another player.
        playNewGame(storedLevel % 3 + 1, 3);
        game.playerName = "Пётр";
        // Without a real difference here, the equality after the load would prove nothing.
        ASSERT_NE(snapshot(), saved);

        // Kept for its address alone. The load closes this window, so the pointer must not be
        // followed afterwards.
        FrmGame* before = frmGame.ifLoaded();
        menuButton("butLoad");
        EXPECT_EQ(snapshot(), saved);
        ASSERT_TRUE(frmGame.isLoaded());
        EXPECT_NE(frmGame.ifLoaded(), before) << "the game window is opened afresh";
        EXPECT_TRUE(frmGame->visible());
        // The flag has to be down again once the window has loaded, so that a later game window
        // deals its own board.
        EXPECT_FALSE(game.gameRestored) << "the game window took the restored board";
        EXPECT_EQ(game.cellSize, levelTable[static_cast<std::size_t>(storedLevel - 1)].cellSize);
        // The settings stay as they were.
        EXPECT_EQ(stored("GameLev"), std::to_string(storedLevel % 3 + 1));
    }
}

TEST_F(Menu, LoadingWhenNothingWasSavedOpensTheEmptyEasyBoard) {
    // Starts from the hard level with a name and a score, so it shows which parts of the game the
    // load replaces and which it leaves.
    playNewGame(3, 4);
    game.playerName = "Иван";
    game.score = 120;
    menuButton("butLoad");
    EXPECT_EQ(game.levelIndex, 0);
    EXPECT_EQ(game.board.cols(), 15);
    EXPECT_EQ(game.board.rows(), 10);
    // The loop binds to a member of the temporary snapshot, which keeps the whole snapshot alive
    // until the loop ends.
    for (int color : snapshot().colors)
        ASSERT_EQ(color, 0);
    // Colour count, score and name keep the values they had in memory before the load.
    EXPECT_EQ(game.colorCount, 4);
    EXPECT_EQ(game.score, 120);
    EXPECT_EQ(game.playerName, "Иван");
    EXPECT_TRUE(frmGame.isLoaded());
}

TEST_F(Menu, ALoadedGameFinishedAndPlayedAgainDealsANewBoard) {
    playNewGame(1, 3);
    // A fresh Board is empty but leaves bricksLeft alone; the two are separate, so the count is
    // set by hand below to match the one brick.
    game.board = Board(game.boardCols, game.boardRows);
    game.board(0, game.boardRows).color = 4; // one brick left
    game.bricksLeft = 1;
    game.score = 700;
    menuButton("butSave");
    // Stores level 2 and 6 colours, the settings the replay must pick up, while the loaded game is
    // an easy one.
    playNewGame(2, 6);
    menuButton("butLoad");
    ASSERT_EQ(game.bricksLeft, 1);

    pressCell(0, game.boardRows);
    EXPECT_EQ(game.bricksLeft, 0);
    // Taking the last single brick costs 5 points: 700 - 5 = 695.
    EXPECT_EQ(game.score, 695);
    ASSERT_TRUE(frmQuest.isLoaded()) << "no game-over question";
    clickButton(*frmQuest, "butRetr");
    EXPECT_FALSE(frmQuest.isLoaded());
    ASSERT_TRUE(frmGame.isLoaded());
    // The stored settings (level 2, 6 colours), a full board.
    EXPECT_EQ(game.levelIndex, 1);
    // 22 x 15 = 330 bricks, one for each cell of the level 2 board.
    EXPECT_EQ(game.bricksLeft, 22 * 15);
    EXPECT_EQ(game.score, 0);
    // Empty cells hold 0 and dealt bricks start at 3, so this rules out holes left from the
    // finished game.
    for (int color : snapshot().colors)
        ASSERT_GE(color, 3);
}

TEST_F(Menu, SettingsClosesEveryOtherWindowAndOpensAFreshSettingsWindow) {
    playNewGame(2, 4);
    // A turn makes the game differ from a fresh deal, so the snapshot would notice a new game
    // being started behind the menu.
    pressCell(0, game.boardRows);
    const GameSnapshot inPlay = snapshot();
    frmQuest->show(); // a game-over question left open
    frmSet->show();   // and a settings window, say with a name typed and not started
    forms::inject::typeText(frmSet->txtName, "xyz");
    FrmSet* oldSettings = frmSet.ifLoaded();

    menuButton("butSet");
    EXPECT_FALSE(frmGame.isLoaded());
    EXPECT_FALSE(frmQuest.isLoaded());
    ASSERT_TRUE(frmSet.isLoaded());
    EXPECT_NE(frmSet.ifLoaded(), oldSettings);
    EXPECT_EQ(frmSet->txtName.text(), "NoName"); // read again from the store
    // The settings window alone is left: the menu, the game and the question are all closed.
    EXPECT_EQ(forms::loadedForms().size(), 1u);
    EXPECT_EQ(snapshot(), inPlay) << "the game in memory stays";

    // Starting again deals a new game.
    clickButton(*frmSet, "butGame");
    ASSERT_TRUE(frmGame.isLoaded());
    EXPECT_EQ(game.bricksLeft, 22 * 15);
    EXPECT_EQ(game.score, 0);
    // Closing the other windows on the way must not count as ending the program.
    EXPECT_EQ(ends, 0);
}

TEST_F(Menu, CloseLeavesTheGameAsItWas) {
    playNewGame(1, 5);
    pressCell(3, game.boardRows);
    const GameSnapshot inPlay = snapshot();
    FrmGame* gameWindow = frmGame.ifLoaded();
    menuButton("butExit");
    // The same address shows that the game window was neither closed nor opened again.
    EXPECT_EQ(frmGame.ifLoaded(), gameWindow);
    EXPECT_EQ(snapshot(), inPlay);
    // Reads as empty because closing the menu saves nothing.
    EXPECT_EQ(stored("GameSaveA"), "");
}

TEST_F(Menu, TheProgramEndsWhenItsLastWindowClosesAndAtOnceFromTheGameOverQuestion) {
    playNewGame(1, 3);
    frmMenu->show();
    clickButton(*frmGame, "butExt"); // the menu keeps the program running
    EXPECT_FALSE(frmGame.isLoaded());
    EXPECT_EQ(forms::loadedForms().size(), 1u);
    menuButton("butExit");
    // Nothing is loaded any more, yet ends stays 0: it counts only the immediate end that the
    // fixture intercepts, not the last window closing.
    EXPECT_TRUE(forms::loadedForms().empty()); // the event loop ends here
    EXPECT_EQ(ends, 0);

    playNewGame(1, 3);
    frmMenu->show();
    frmQuest->show();
    clickButton(*frmQuest, "butExit");
    // The question's exit takes the immediate end, and the menu and game windows still open go
    // with it.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(forms::loadedForms().empty());
}
