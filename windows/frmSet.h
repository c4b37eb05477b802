#pragma once

// The settings window: difficulty level, number of colours and player name; starts a game or ends
// the program.

#include "runtime/forms/forms.h"

#include <string>

class FrmSet : public forms::Form {
public:
    FrmSet();

    void Form_Load() override;
    void Form_Unload() override;

    // The caption rule of the three caption boxes, public for the tests: x = 1507.5 - 52 per
    // character, y = 20 twips.
    static float captionLeft(const std::string& text);

    forms::Label& lblMoveF;
    forms::PictureBox& picLev;
    forms::PictureBox& picPlan;
    forms::PictureBox& picText;
    forms::TextBox& txtName;
    forms::Image& imgSet;

private:
    void drawLevelCaption();
    void drawColorCaption();
    void drawNameCaption();

    void butGame_Click();
    void butExit_Click();
    void scrLev_Change();
    void scrColor_Change();
    void lblMoveF_MouseMove(int button, int shift, float x, float y);

    bool gameWindowPrepared_ = false;
};

extern forms::DefaultInstance<FrmSet> frmSet;
