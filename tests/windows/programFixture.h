#pragma once

// The program's windows as the program runs them: a hive of the test's own into which the control
// libraries built beside the program are registered as the program registers them for a new
// user, the control host installed, the palette filled, and the end at once intercepted (counted
// in `ends`). Every test starts from the game state of a fresh run and leaves no window behind.

#include "tests/support/gameRecords.h"
#include "tests/support/noWindowLeft.h"
#include "tests/support/tempHive.h"

#include "controls/host/classObjects.h"
#include "controls/host/hosting.h"
#include "game/gameState.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "storage/modReg.h"
#include "windows/modMain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

class ProgramTest : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        ::setenv("XDG_RUNTIME_DIR", runtimeFolder().path().c_str(), 1);
        forms::interceptEnd([this] { ++ends; });
        freshRun();
        registerMissingControls(QUELMORA_PROGRAM);
        installControlHost();
        game.tileColors = paletteColors;
    }
    void TearDown() override {
        leaveNoWindowBehind();
        freeUnusedLibraries();
        TempHive::TearDown();
    }

    // Where the single-instance lock of this process lies: a folder of its own, never beside a game
    // the developer is playing nor another test process's, kept for the life of the process since
    // the lock is.
    static const TempFolder& runtimeFolder() {
        static const TempFolder folder;
        return folder;
    }

    // The game state as a new run of the program has it.
    static void freshRun() { resetGameState({}); }

    static std::string stored(const std::string& name) {
        return readRegString(gameRoot, gameKeyPath, name);
    }
    static void store(const std::string& name, const std::string& text) {
        writeRegString(gameRoot, gameKeyPath, name, text);
    }
    // The names of the game's values in the order they were first written.
    static std::vector<std::string> storedNames() { return valuesInWriteOrder(); }

    // Clicks a window's flat button, as the player does.
    static void clickButton(const forms::Form& window, const char* name) {
        HostedControl* button = hostedControl(window, name);
        ASSERT_TRUE(button) << name << " was not made";
        forms::inject::click(*button);
    }

    int ends = 0;
};

// A picture box like one of a window's, on a window of the test's own, to draw what the window
// should show with the same calls and compare the two images pixel for pixel.
class ReferenceForm : public forms::Form {
public:
    ReferenceForm() { move(0, 0, 9000, 9000); }
};

inline forms::PictureBox& referenceBox(const forms::PictureBox& like) {
    auto& window = forms::loadForm<ReferenceForm>();
    auto box = std::make_unique<forms::PictureBox>(window, "picReference");
    box->move(0, 0, like.width(), like.height());
    box->setBackColor(like.backColor());
    box->setPicture(like.picture());
    box->setFont(like.font());
    return static_cast<forms::PictureBox&>(window.addControl(std::move(box)));
}

inline bool sameImage(const forms::inject::PixelImage& a, const forms::inject::PixelImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Where a window's load should have put a control, in twips: written down in each test, apart
// from the program's layout tables, so that a control the program misplaces fails.
struct ExpectedPlace {
    const char* name;
    float left, top, width, height;
};

// Each control of the window by name (a plain control or one made by ProgID) at its place.
inline void expectPlaces(const forms::Form& window, std::initializer_list<ExpectedPlace> places) {
    for (const ExpectedPlace& want : places) {
        const forms::Control* control = window.control(want.name);
        if (!control) {
            ADD_FAILURE() << "the window has no " << want.name;
            continue;
        }
        EXPECT_EQ(control->left(), want.left) << want.name;
        EXPECT_EQ(control->top(), want.top) << want.name;
        EXPECT_EQ(control->width(), want.width) << want.name;
        EXPECT_EQ(control->height(), want.height) << want.name;
    }
}
