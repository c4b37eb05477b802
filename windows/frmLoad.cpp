#include "windows/frmLoad.h"

#include <array>
#include <string>

forms::DefaultInstance<FrmLoad> frmLoad;

namespace {

constexpr const char* description = ":/windows/frmLoad.json";

struct LoaderTexts {
    const char* opening; // when the window opens
    const char* reset;   // when the animation starts over
};

// By loaderKind.
constexpr std::array<LoaderTexts, 4> loaderTexts = {{
    {"Идет загрузка. ", "Идет загрузка"},
    {"Создание игры. ", "Создание игры"},
    {"Сохранение игры. ", "Сохранение игры"},
    {"Идет загрузка игры. ", "Идет загрузка игры"},
}};

// The kind the next fresh loader is built with: mStatLoad stores it before the window loads, so
// the load handler already sees it; every other opening builds a window of kind 0.
std::uint8_t kindOfNextLoader = 0;

} // namespace

FrmLoad::FrmLoad()
    : Form(description), loaderKind(kindOfNextLoader), imgLoad(image("imgLoad")),
      lblStat(label("lblStat")), tmrMirror(timer("tmrMirror")) {
    kindOfNextLoader = 0;
    bind("tmrMirror_Timer", &FrmLoad::tmrMirror_Timer);
}

void FrmLoad::Form_Load() {
    tmrMirror.setEnabled(true);
    dotCount = 0;
    if (loaderKind < loaderTexts.size())
        lblStat.setCaption(loaderTexts[loaderKind].opening);
}

void FrmLoad::Form_Unload() {}

void FrmLoad::mStatLoad(std::uint8_t kind) {
    loaderKind = kind;
    show();
}

void FrmLoad::tmrMirror_Timer() {
    // Each step lets the label repaint before it counts, so a caller's own pending events may run
    // here too.
    if (dotCount < 10) {
        lblStat.setCaption(lblStat.caption() + ". ");
        forms::doEvents();
        ++dotCount;
    } else {
        if (loaderKind < loaderTexts.size())
            lblStat.setCaption(loaderTexts[loaderKind].reset);
        forms::doEvents();
        dotCount = 0;
    }
}

void mStatLoad(int kind) {
    const auto narrow = static_cast<std::uint8_t>(kind);
    if (!frmLoad.isLoaded())
        kindOfNextLoader = narrow;
    frmLoad->mStatLoad(narrow);
}

void hideLoader() {
    if (FrmLoad* loader = frmLoad.ifLoaded()) {
        loader->tmrMirror.setEnabled(false);
        frmLoad.unload();
        // The splash shows for a moment at start and around saving and loading: its picture is
        // decoded again then rather than kept for the whole run.
        forms::forgetPictures(description);
    }
}
