#pragma once

// Which window opens which: every move between the program's windows, one call each, named after
// the button or the event that makes it. Only windows/transitions.cpp knows all the windows; each
// window's handler makes its call and closes itself where the move says so. The game window's two
// moves, openMenu and askToPlayAgain, are declared in game/frmGame.h, since the game window knows
// no window of windows/; they are supplied here with the rest. The program's start is modMain's.

#include "game/frmGame.h"

// Settings window, butGame (the settings stored): the settings window closes and the game window
// opens on a new game.
void startGame();

// Settings window, butExit: the settings window closes and the process ends at once.
void endFromSettings();

// Menu, butLoad (loadGame): the game window closes, the loader shows "Идет загрузка игры. " while
// the saved game is restored, the game window opens again on it (an open game-over window stays,
// above the new game window, which owns it now) and the loader closes. The menu closes itself
// afterwards.
void reopenGameOnSavedGame();

// Menu, butSet: the settings, loader, game and game-over windows close, in this order, each only
// if open (the game in memory stays), and a fresh settings window opens. The menu closes itself
// afterwards.
void backToSettings();

// Game-over window, butRetr: the game window closes, pending events run once, and a fresh game
// window opens on a new game from the stored settings. The game-over window closes itself
// afterwards.
void playAgain();

// Game-over window, butExit: the settings, menu, loader and game windows close, in this order,
// each only if open, then the game-over window, and the process ends at once.
void endFromGameOver();
