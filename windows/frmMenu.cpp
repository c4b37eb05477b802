/*
 * Shows the stored scores in a window and passes each button on to a save, a load or a change of
 * window. Loading the form sizes it from menuLayout and then draws the table, which is read from
 * the registry store and not from the game in memory. Saving and loading work on the shared `game`
 * object with the loader window on screen. The button handlers finish by unloading the menu, after
 * the work they call has returned.
 */
#include "windows/frmMenu.h"

#include "game/gameState.h"
#include "game/highScores.h"
#include "game/placing.h"
#include "game/session.h"
#include "game/windowDrag.h"
#include "storage/modReg.h"
#include "windows/frmLoad.h"
#include "windows/transitions.h"
#include "windows/windowLayouts.h"

#include <string>

forms::DefaultInstance<FrmMenu> frmMenu;

FrmMenu::FrmMenu()
    : Form(":/windows/frmMenu.json"), lblMoveF(label("lblMoveF")), picStat(pictureBox("picStat")),
      imgSet(image("imgSet")) {
    bind("butSave_Click", &FrmMenu::butSave_Click);
    bind("butLoad_Click", &FrmMenu::butLoad_Click);
    bind("butSet_Click", &FrmMenu::butSet_Click);
    bind("butExit_Click", &FrmMenu::butExit_Click);
    bind("lblMoveF_MouseMove", &FrmMenu::lblMoveF_MouseMove);
    bind("picStat_MouseMove", &FrmMenu::picStat_MouseMove);
}

void FrmMenu::Form_Load() {
    setPicture(imgSet.picture());
    setSize(menuLayout.width, menuLayout.height);
    lblMoveF.setTransparent(true);
    lblMoveF.move(0, 0, menuLayout.width, menuLayout.height);
    placeControl(picStat, menuLayout.picStat);
    drawHighScores();
}

void FrmMenu::Form_Unload() {}

void FrmMenu::drawHighScores() {
    picStat.cls();
    picStat.setFont(forms::Font{"Verdana", 8, true});
    picStat.setForeColor(0xDBDED3); // 211, 222, 219
    picStat.print(50, 100, "Результат");
    picStat.print(1700, 100, "Имя");
    picStat.print(3500, 100, "Время");
    picStat.print(5000, 100, "Уровень");

    picStat.setFont(forms::Font{"Verdana", 8, false});
    picStat.setForeColor(0xCDD4C0); // 192, 212, 205
    // The rows of the three levels run on without a gap; a missing score leaves its row out.
    int n = 1;
    // Each slot of the three levels is looked up, 30 in all. Only an empty score drops a row; an
    // empty name or date just leaves its column blank.
    for (int level = 0; level <= 2; ++level) {
        for (int rank = 0; rank <= 9; ++rank) {
            const std::string scoreText =
                readRegString(gameRoot, gameKeyPath, highScoreValueName("Score", level, rank));
            const std::string nameText =
                readRegString(gameRoot, gameKeyPath, highScoreValueName("Name", level, rank));
            const std::string dateText =
                readRegString(gameRoot, gameKeyPath, highScoreValueName("Date", level, rank));
            if (scoreText.empty())
                continue;
            // Counted up before use, so the first row has n = 2 and y = 420, clear of the headings
            // at 100. With all 30 slots filled the last row has n = 31 and y = 6510, still inside
            // the 6810 high box.
            n += 1;
            const float y = static_cast<float>(n * 210);
            picStat.print(250, y, scoreText);
            picStat.print(1200, y, nameText);
            picStat.print(3000, y, dateText);
            picStat.print(5300, y, std::to_string(level));
        }
    }
}

void FrmMenu::saveGame() {
    mStatLoad(2);
    // Lets pending events run so that the loader can appear before storeGame occupies the thread.
    forms::doEvents();
    storeGame(game);
    hideLoader();
}

void FrmMenu::loadGame() {
    reopenGameOnSavedGame();
}

void FrmMenu::butSave_Click() {
    saveGame();
    unload();
}

void FrmMenu::butLoad_Click() {
    loadGame();
    unload();
}

void FrmMenu::butSet_Click() {
    backToSettings();
    unload();
}

void FrmMenu::butExit_Click() {
    unload();
}

void FrmMenu::lblMoveF_MouseMove(int button, int, float, float) {
    dragOnMove(*this, button);
}

// Moves over the table arrive under picStat's own event name, so it needs its own handler for
// dragging to work there too.
void FrmMenu::picStat_MouseMove(int button, int, float, float) {
    dragOnMove(*this, button);
}
