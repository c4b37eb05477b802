#include "game/frmGame.h"

#include "game/gameState.h"
#include "game/levelLayouts.h"
#include "game/placing.h"
#include "game/session.h"
#include "game/windowDrag.h"
#include "storage/numbers.h"

#include <array>
#include <chrono>
#include <cstddef>

forms::DefaultInstance<FrmGame> frmGame;

namespace {

constexpr forms::ColorWord panelColor = 0x828D6E;
constexpr forms::ColorWord labelColor = 0xDBDED3;  // R 211, G 222, B 219
constexpr forms::ColorWord numberColor = 0xCDD4C0; // R 192, G 212, B 205

constexpr const char* description = ":/game/frmGame.json";

} // namespace

void prepareGameWindow() {
    // What the window shows on the level it opens on: that level's skin and the buttons' faces.
    // The other skins stay encoded until a level shows them.
    const int level = levelOfNextGame(game);
    if (level < 0 || level >= static_cast<int>(levelLayouts.size()))
        return;
    forms::preparePictures(description, {levelLayouts[static_cast<std::size_t>(level)].skin,
                                         "butMin", "butExt", "butMenu"});
}

FrmGame::FrmGame()
    : Form(description), picGame(pictureBox("picGame")), picStat(pictureBox("picStat")),
      lblMoveF(label("lblMoveF")) {
    bind("picGame_MouseMove", &FrmGame::picGame_MouseMove);
    bind("picGame_MouseDown", &FrmGame::picGame_MouseDown);
    bind("lblMoveF_MouseMove", &FrmGame::lblMoveF_MouseMove);
    bind("butMin_Click", &FrmGame::butMin_Click);
    bind("butExt_Click", &FrmGame::butExt_Click);
    bind("butMenu_Click", &FrmGame::butMenu_Click);
}

void FrmGame::Form_Load() {
    picGame.setBackColor(panelColor);
    beginGame(game, std::chrono::system_clock::now(),
              [this](int level) { applyLevelLayout(level); });
    drawBoard();
}

void FrmGame::Form_Unload() {
    // Nothing is saved or asked: the game state outlives the window, and the menu can still save
    // it. The runtime releases the instance, so the next opening builds a fresh window.
}

void FrmGame::applyLevelLayout(int level) {
    if (level < 0 || level >= static_cast<int>(levelLayouts.size()))
        return;
    const LevelLayout& layout = levelLayouts[static_cast<std::size_t>(level)];
    setPicture(image(layout.skin).picture());
    setSize(layout.width, layout.height);
    placeHostedControl(*this, "butMin", layout.butMin);
    placeHostedControl(*this, "butExt", layout.butExt);
    placeControl(picGame, layout.picGame);
    placeControl(picStat, layout.picStat);
    lblMoveF.setTransparent(true);
    lblMoveF.move(0, 0, layout.width, layout.height);
    placeHostedControl(*this, "butMenu", layout.butMenu);
}

void FrmGame::drawBoard() {
    const ColorWord light = game.tileColors[1];
    const ColorWord dark = game.tileColors[2];
    // The board's own bounds: they are the state's after every deal and restore, and a walk over
    // them never leaves the board.
    for (int x = 0; x <= game.board.cols(); ++x)
        for (int y = 0; y <= game.board.rows(); ++y) {
            const Cell& cell = game.board(x, y);
            // Each square stops one pixel (15 twips) before the next begins. No clearing first:
            // the strip beyond the last column and row keeps the back colour.
            const float l = static_cast<float>(x) * game.cellSize;
            const float t = static_cast<float>(y) * game.cellSize;
            const float r = l + game.cellSize - 15;
            const float b = t + game.cellSize - 15;
            picGame.fillRect(l, t, r, b, paletteColorOf(game.tileColors, cell.color));
            if (cell.color == 0)
                continue;
            // A brick a press left marked (only a restored board that breaks the gravity rule
            // can) shows its bevel the other way round.
            const bool marked = cell.removeMark == 1;
            const ColorWord topLeft = marked ? dark : light;
            const ColorWord bottomRight = marked ? light : dark;
            picGame.line(l, t, r, t, topLeft);
            picGame.line(l, t, l, b, topLeft);
            picGame.line(l, b, r, b, bottomRight);
            picGame.line(r, t, r, b, bottomRight);
        }
    drawStatus(0);
}

void FrmGame::drawStatus(int selected) {
    picStat.cls();
    picStat.setFontName("Verdana");
    picStat.setFontSize(10);
    picStat.setFontBold(true);
    picStat.setForeColor(labelColor);
    picStat.print(100, 100, "Очки: ");
    picStat.print(2000, 100, "Выбрано: ");
    picStat.print(4200, 100, "Лучший результат: ");
    // The bold style stays on: the numbers are bold too.
    picStat.setForeColor(numberColor);
    picStat.setFontName("Verdana");
    picStat.setFontSize(10);
    picStat.print(800, 100, numberToText(game.score));
    picStat.print(3100, 100, numberToText(selected));
    picStat.print(6400, 100, numberToText(game.bestScore));
}

void FrmGame::picGame_MouseMove(int, int, float x, float y) {
    // A position off the board shows what an empty cell shows.
    const auto points = previewAt(game, x, y);
    if (points)
        previewPoints = *points;
    drawStatus(points.value_or(0));
}

void FrmGame::picGame_MouseDown(int, int, float x, float y) {
    // Every button acts alike.
    const auto press = pressAt(game, x, y);
    if (!press)
        return; // an empty cell, or none: nothing changes and nothing is redrawn
    drawBoard();
    if (press->gameOver) {
        finishGame(game, std::chrono::system_clock::now());
        askToPlayAgain();
    }
}

void FrmGame::lblMoveF_MouseMove(int button, int, float, float) {
    dragOnMove(*this, button);
}

void FrmGame::butMin_Click() {
    setWindowState(forms::WindowState::Minimized);
}

void FrmGame::butExt_Click() {
    unload();
}

void FrmGame::butMenu_Click() {
    openMenu();
}
