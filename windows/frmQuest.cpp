/*
 * Puts a two-line question on screen with one button for another game and one for ending the
 * program. Loading the form places its controls from questLayout and draws the text last, into the
 * box at its final size. What the buttons do lies in the transitions module, and the two differ in
 * who closes this window.
 */
#include "windows/frmQuest.h"

#include "game/placing.h"
#include "game/windowDrag.h"
#include "windows/transitions.h"
#include "windows/windowLayouts.h"

forms::DefaultInstance<FrmQuest> frmQuest;

FrmQuest::FrmQuest()
    : Form(":/windows/frmQuest.json"), picStat(pictureBox("picStat")), lblMoveF(label("lblMoveF")),
      imgSet(image("imgSet")) {
    bind("butRetr_Click", &FrmQuest::butRetr_Click);
    bind("butExit_Click", &FrmQuest::butExit_Click);
    bind("lblMoveF_MouseMove", &FrmQuest::lblMoveF_MouseMove);
}

void FrmQuest::Form_Load() {
    setPicture(imgSet.picture());
    setSize(questLayout.width, questLayout.height);
    lblMoveF.setTransparent(true);
    lblMoveF.move(0, 0, questLayout.width, questLayout.height);
    placeControl(picStat, questLayout.picStat);
    placeHostedControl(*this, "butRetr", questLayout.butRetr);
    placeHostedControl(*this, "butExit", questLayout.butExit);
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
    // The second line starts 650 twips further right and 300 lower than the first.
    picStat.print(100, 100, "Игра закончена. Может быть,");
    picStat.print(750, 400, "сыграем еще разок?");
}

// playAgain replaces the game window but leaves this one open, so it is unloaded here, last.
void FrmQuest::butRetr_Click() {
    playAgain();
    unload();
}

// No unload follows, because endFromGameOver unloads this window itself before it ends the
// process.
void FrmQuest::butExit_Click() {
    endFromGameOver();
}

void FrmQuest::lblMoveF_MouseMove(int button, int, float, float) {
    dragOnMove(*this, button);
}
