#pragma once

// The game window: the board, the status panel below it, the minimise, close and menu buttons. The
// game itself, from the deal to the game over, is game/session.h; the window lays itself out,
// hands the pointer to it and draws.

#include "runtime/forms/forms.h"

class FrmGame : public forms::Form {
public:
    FrmGame();

    void Form_Load() override;
    void Form_Unload() override;

    // Lays the window out for level index 0, 1 or 2: skin, size and places of the controls. Any
    // other value applies nothing. The game's own opening (beginGame) calls it.
    void applyLevelLayout(int levelIndex);

    // The whole board into picGame, then drawStatus(0).
    void drawBoard();
    // The score line into picStat, `selected` after "Выбрано: ".
    void drawStatus(int selected);

    // The points of the group under the pointer as last computed.
    int previewPoints = 0;

    forms::PictureBox& picGame;
    forms::PictureBox& picStat;
    forms::Label& lblMoveF;

private:
    void picGame_MouseMove(int button, int shift, float x, float y);
    void picGame_MouseDown(int button, int shift, float x, float y);
    void lblMoveF_MouseMove(int button, int shift, float x, float y);
    void butMin_Click();
    void butExt_Click();
    void butMenu_Click();
};

extern forms::DefaultInstance<FrmGame> frmGame;

// The game window's two moves to another window, supplied by windows/transitions.cpp with every
// other move between windows, so that the game window names none of them.
// The menu button: the menu opens, not modal; the game window stays usable.
void openMenu();
// The end of a game, once its high-score entry is made: the game-over question opens, not modal.
void askToPlayAgain();

// Decodes the pictures the game window will show when it next opens (the skin of the level it
// opens on, the buttons' faces) ahead of that opening, which then takes them decoded: for a
// moment when the player is not waiting on it.
void prepareGameWindow();
