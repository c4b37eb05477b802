#include "windows/transitions.h"

#include "game/frmGame.h"
#include "game/gameState.h"
#include "game/session.h"
#include "runtime/forms/forms.h"
#include "windows/frmLoad.h"
#include "windows/frmMenu.h"
#include "windows/frmQuest.h"
#include "windows/frmSet.h"

void startGame() {
    frmSet.unload();
    frmGame->show();
}

void endFromSettings() {
    frmSet.unload();
    forms::endNow();
}

void openMenu() {
    frmMenu->show();
}

// The game-over window belongs to the game window it ends, so that it stays above it and comes to
// the front with it: it has no taskbar button of its own to be found by.
void askToPlayAgain() {
    if (FrmGame* gameWindow = frmGame.ifLoaded())
        frmQuest->show(*gameWindow);
    else
        frmQuest->show();
}

void reopenGameOnSavedGame() {
    frmGame.unload();
    mStatLoad(3);
    forms::doEvents();
    restoreGame(game);
    frmGame->show();
    // A game-over window left open belongs to the new game window, else it is lost behind it.
    if (FrmQuest* quest = frmQuest.ifLoaded())
        quest->show(*frmGame.ifLoaded());
    hideLoader();
}

void backToSettings() {
    frmSet.unload();
    frmLoad.unload();
    frmGame.unload();
    frmQuest.unload();
    frmSet->show();
}

void playAgain() {
    frmGame.unload();
    forms::doEvents();
    // A fresh game window reads the stored settings and deals a new board.
    frmGame->show();
}

void endFromGameOver() {
    frmSet.unload();
    frmMenu.unload();
    frmLoad.unload();
    frmGame.unload();
    frmQuest.unload();
    forms::endNow();
}
