#pragma once

// The loader splash: a small borderless window with a status line whose dots run while the program
// starts, saves or loads. Callers open it with mStatLoad and take it down with hideLoader.

#include "runtime/forms/forms.h"

#include <cstdint>

class FrmLoad : public forms::Form {
public:
    FrmLoad();

    void Form_Load() override;
    void Form_Unload() override;

    // Stores the kind and shows the window (loading it, and so choosing its caption, when it is not
    // loaded yet).
    void mStatLoad(std::uint8_t kind);

    // 0 loading, 1 creating a game, 2 saving the game, 3 loading the saved game.
    std::uint8_t loaderKind = 0;
    // Animation steps since the caption was last reset, 0..10.
    std::uint8_t dotCount = 0;

    forms::Image& imgLoad;
    forms::Label& lblStat;
    forms::Timer& tmrMirror;

private:
    void tmrMirror_Timer();
};

extern forms::DefaultInstance<FrmLoad> frmLoad;

// Opens the loader with the status text of `kind` (see FrmLoad::loaderKind). Called while no
// loader is open, so the caption always matches the kind.
void mStatLoad(int kind);

// Stops the animation and closes the loader.
void hideLoader();
