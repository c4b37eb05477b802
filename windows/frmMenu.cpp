#include "windows/frmMenu.h"

#include "controls/host/hosting.h"
#include "game/highScores.h"
#include "storage/modReg.h"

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
    move(left(), top(), 6000, 7500);
    lblMoveF.setTransparent(true);
    lblMoveF.move(0, 0, 6000, 7500);
    picStat.move(105, 210, 5790, 6810);
    drawHighScores();
}

void FrmMenu::Form_Unload() {}

void FrmMenu::drawHighScores() {}

void FrmMenu::saveGame() {}

void FrmMenu::loadGame() {}

void FrmMenu::butSave_Click() {
    saveGame();
    unload();
}

void FrmMenu::butLoad_Click() {
    loadGame();
    unload();
}

void FrmMenu::butSet_Click() {
    unload();
}

void FrmMenu::butExit_Click() {
    unload();
}

void FrmMenu::lblMoveF_MouseMove(int button, int, float, float) {
    if (button == forms::LeftButton)
        startWindowDrag();
}

void FrmMenu::picStat_MouseMove(int button, int, float, float) {
    if (button == forms::LeftButton)
        startWindowDrag();
}
