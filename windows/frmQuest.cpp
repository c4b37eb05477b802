#include "windows/frmQuest.h"

#include "controls/host/hosting.h"
#include "game/windowDrag.h"
#include "windows/transitions.h"

forms::DefaultInstance<FrmQuest> frmQuest;

namespace {

constexpr float windowWidth = 4500;
constexpr float windowHeight = 1500;

void placeButton(const forms::Form& form, const char* name, float left, float top) {
    if (HostedControl* button = hostedControl(form, name))
        button->Move(left, top, 1650, 300);
}

} // namespace

FrmQuest::FrmQuest()
    : Form(":/windows/frmQuest.json"), picStat(pictureBox("picStat")), lblMoveF(label("lblMoveF")),
      imgSet(image("imgSet")) {
    bind("butRetr_Click", &FrmQuest::butRetr_Click);
    bind("butExit_Click", &FrmQuest::butExit_Click);
    bind("lblMoveF_MouseMove", &FrmQuest::lblMoveF_MouseMove);
}

void FrmQuest::Form_Load() {
    setPicture(imgSet.picture());
    setSize(windowWidth, windowHeight);
    lblMoveF.setTransparent(true);
    lblMoveF.move(0, 0, windowWidth, windowHeight);
    picStat.move(120, 120, 4260, 870);
    placeButton(*this, "butRetr", 150, 1100);
    placeButton(*this, "butExit", 2700, 1100);
    drawQuestion();
}

void FrmQuest::Form_Unload() {
    // The runtime releases the instance: the next game over builds a fresh window.
}

void FrmQuest::drawQuestion() {
    picStat.cls();
    picStat.setFontName("Verdana");
    picStat.setFontSize(12);
    picStat.setFontBold(true);
    picStat.setForeColor(0xDBDED3); // R 211, G 222, B 219
    picStat.print(100, 100, "Игра закончена. Может быть,");
    picStat.print(750, 400, "сыграем еще разок?");
}

void FrmQuest::butRetr_Click() {
    playAgain();
    unload();
}

void FrmQuest::butExit_Click() {
    endFromGameOver();
}

void FrmQuest::lblMoveF_MouseMove(int button, int, float, float) {
    dragOnMove(*this, button);
}
