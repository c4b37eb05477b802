#pragma once

// The game-over window: asks, once the board is cleared, whether to play another game.

#include "runtime/forms/forms.h"

class FrmQuest : public forms::Form {
public:
    FrmQuest();

    void Form_Load() override;
    void Form_Unload() override;

    // The two lines of the question into picStat.
    void drawQuestion();

    forms::PictureBox& picStat;
    forms::Label& lblMoveF;
    forms::Image& imgSet;

private:
    void butRetr_Click();
    void butExit_Click();
    void lblMoveF_MouseMove(int button, int shift, float x, float y);
};

extern forms::DefaultInstance<FrmQuest> frmQuest;
