#pragma once

// The menu window: the three high-score tables, and saving, loading, going back to the settings
// and closing.

#include "runtime/forms/forms.h"

class FrmMenu : public forms::Form {
public:
    FrmMenu();

    void Form_Load() override;
    void Form_Unload() override;

    // Writes the game in memory as the saved game, with the loader shown meanwhile.
    void saveGame();
    // Closes the game window, reads the saved game into memory and reopens the game window on it,
    // with the loader shown meanwhile.
    void loadGame();
    // Draws the high-score tables of the three levels into picStat, read afresh.
    void drawHighScores();

    forms::Label& lblMoveF;
    forms::PictureBox& picStat;
    forms::Image& imgSet;

private:
    void butSave_Click();
    void butLoad_Click();
    void butSet_Click();
    void butExit_Click();
    void lblMoveF_MouseMove(int button, int shift, float x, float y);
    void picStat_MouseMove(int button, int shift, float x, float y);
};

extern forms::DefaultInstance<FrmMenu> frmMenu;
