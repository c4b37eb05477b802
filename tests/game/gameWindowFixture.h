#pragma once

// The game's windows as the program opens them: a hive of the test's own on a disk that can be
// watched, the flat-button library registered in it, the control host installed, the palette
// filled and the game state as at program start. When the test ends every window goes, and the
// end of the process is intercepted throughout.

#include "tests/support/failingDiskHive.h"
#include "tests/support/gameRecords.h"
#include "tests/support/noWindowLeft.h"

#include "controls/host/classObjects.h"
#include "controls/host/controlLibrary.h"
#include "controls/host/hosting.h"
#include "controls/host/registration.h"
#include "game/frmGame.h"
#include "game/gameState.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "storage/modReg.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class GameWindowTest : public FailingDiskHive {
protected:
    void SetUp() override {
        FailingDiskHive::SetUp();
        forms::interceptEnd([this] {
            ++ends;
            if (onEnd)
                onEnd();
        });
        library_ = dlopen(QUELMORA_TAVISK_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(library_) << dlerror();
        const SelfRegistration registered = callSelfRegistration(QUELMORA_TAVISK_PATH);
        ASSERT_EQ(registered.outcome, SelfRegistration::Outcome::Done) << registered.detail;
        installControlHost();
        resetGameState();
    }
    void TearDown() override {
        leaveNoWindowBehind();
        if (library_)
            dlclose(std::exchange(library_, nullptr));
        freeUnusedLibraries();
        FailingDiskHive::TearDown();
    }

    static void store(const std::string& name, const std::string& text) {
        writeRegString(gameRoot, gameKeyPath, name, text);
    }

    // The game window opened as the settings window opens it, on the stored settings, shown and
    // settled, with the pointer away from everything.
    FrmGame& openGame() {
        FrmGame& gameWindow = *frmGame;
        gameWindow.show();
        forms::inject::runEventsFor(20);
        parkPointer(gameWindow);
        return gameWindow;
    }

    // Moves the pointer onto the bare skin of the window, over nothing that reacts but the drag
    // label (no button held, so that does nothing either).
    static void parkPointer(forms::Form& window) {
        forms::inject::mouseMove(window, 60, window.height() - 60);
    }

    // The flat button of a window by name; fails the test when the window could not make it.
    static HostedControl& button(const forms::Form& window, const char* name) {
        HostedControl* made = hostedControl(window, name);
        if (!made)
            throw std::runtime_error(std::string("no button ") + name);
        return *made;
    }

    // Clicks a flat button as a player does, and moves the pointer off it again.
    static void clickButton(forms::Form& window, const char* name) {
        HostedControl& b = button(window, name);
        forms::inject::mouseMove(b, b.width() / 2, b.height() / 2);
        forms::inject::click(b, b.width() / 2, b.height() / 2);
    }

    int ends = 0;
    std::function<void()> onEnd;

private:
    void* library_ = nullptr;
};
