/*
 * Lets the player choose a level, a colour count and a name, and carries these between the
 * registry store and the controls. Loading the form reads the stored values, fills in defaults for
 * empty ones and sets the two scroll bars and the name box. Bar events then redraw the matching
 * caption from the bar's current value. The start button writes everything back before it opens
 * the game window, which reads its settings from the store.
 */
#include "windows/frmSet.h"

#include "controls/host/hosting.h"
#include "game/frmGame.h"
#include "game/gameState.h"
#include "game/placing.h"
#include "game/windowDrag.h"
#include "runtime/core/text.h"
#include "storage/modReg.h"
#include "storage/numbers.h"
#include "windows/transitions.h"
#include "windows/windowLayouts.h"

#include <cstdint>

forms::DefaultInstance<FrmSet> frmSet;

namespace {

constexpr forms::ColorWord captionInk = 0xDDEEEE; // 238, 238, 221

// A property of one of the window's scroll bars, 0 when the bar could not be made.
std::int32_t barProperty(const forms::Form& form, const char* bar, const char* property) {
    // Stays 0 as well when the bar exists but the property cannot be read.
    std::int32_t n = 0;
    if (HostedControl* hosted = hostedControl(form, bar)) {
        Variant v;
        if (SUCCEEDED(hosted->get(property, v)))
            v.toInt32(n);
    }
    return n;
}

void setBarValue(const forms::Form& form, const char* bar, double value) {
    if (HostedControl* hosted = hostedControl(form, bar))
        hosted->put("value", Variant(value));
}

// A stored level or colour count onto its bar: the default written back when nothing is stored,
// the bar's minimum when the number lies outside its range; the bar rounds a fraction.
void applyStoredSetting(const forms::Form& form, const char* bar, const std::string& valueName,
                        const std::string& stored, const char* defaultText, int defaultValue) {
    if (stored.empty()) {
        writeRegString(gameRoot, gameKeyPath, valueName, defaultText);
        setBarValue(form, bar, defaultValue);
        return;
    }
    // A number too high also falls to the minimum, not to the maximum: on a bar from 1 to 3 a
    // stored 7 shows as 1. The store keeps the 7 until the start button writes the bar's value.
    // Without a bar both limits read as 0 and setBarValue does nothing.
    const double v = textToNumber(stored);
    const std::int32_t min = barProperty(form, bar, "Min");
    const std::int32_t max = barProperty(form, bar, "Max");
    setBarValue(form, bar, v > max || v < min ? min : v);
}

} // namespace

FrmSet::FrmSet()
    : Form(":/windows/frmSet.json"), lblMoveF(label("lblMoveF")), picLev(pictureBox("picLev")),
      picPlan(pictureBox("picPlan")), picText(pictureBox("picText")), txtName(textBox("txtName")),
      imgSet(image("imgSet")) {
    bind("butGame_Click", &FrmSet::butGame_Click);
    bind("butExit_Click", &FrmSet::butExit_Click);
    bind("scrLev_Change", &FrmSet::scrLev_Change);
    // Scroll shares the handler of Change, so the caption can follow the bar while it is being
    // dragged.
    bind("scrLev_Scroll", &FrmSet::scrLev_Change);
    bind("scrColor_Change", &FrmSet::scrColor_Change);
    bind("scrColor_Scroll", &FrmSet::scrColor_Change);
    bind("lblMoveF_MouseMove", &FrmSet::lblMoveF_MouseMove);
}

float FrmSet::captionLeft(const std::string& text) {
    // 1507.5 is half the 3015 width of the level and colour boxes, and 52 stands for half a
    // character, so the text comes out roughly centred. "Имя игрока:" has 11 characters and starts
    // at 1507.5 - 572 = 935.5. Counting its 20 UTF-8 bytes instead would put it at 467.5. The
    // longest level caption, with 29 characters, starts at -0.5.
    return 1507.5f - 52.0f * static_cast<float>(codePointCount(text));
}

namespace {

void drawCaption(forms::PictureBox& box, const std::string& text) {
    box.cls();
    box.setForeColor(captionInk);
    box.print(FrmSet::captionLeft(text), 20, text);
}

} // namespace

void FrmSet::drawLevelCaption() {
    static const char* const names[] = {
        "Уровень сложности: Легкий", "Уровень сложности: Нормальный", "Уровень сложности: Тяжелый"};
    const std::int32_t level = barProperty(*this, "scrLev", "value");
    // Guards the array index: levels 1 to 3 map to entries 0 to 2, and the 0 read from a missing
    // bar clears the box instead.
    if (level >= 1 && level <= 3) {
        drawCaption(picLev, names[level - 1]);
    } else {
        picLev.cls();
    }
}

void FrmSet::drawColorCaption() {
    drawCaption(picPlan,
                "Количество цветов: " + numberToText(barProperty(*this, "scrColor", "value")));
}

void FrmSet::drawNameCaption() {
    drawCaption(picText, "Имя игрока:");
}

void FrmSet::Form_Load() {
    const SettingsLayout& layout = settingsLayout;
    setPicture(imgSet.picture());
    move(0, 0, layout.width, layout.height);
    lblMoveF.setTransparent(true);
    lblMoveF.move(0, 0, layout.width, layout.height);
    placeHostedControl(*this, "butGame", layout.butGame);
    placeHostedControl(*this, "butExit", layout.butExit);
    placeControl(picLev, layout.picLev);
    placeHostedControl(*this, "scrLev", layout.scrLev);
    placeControl(picPlan, layout.picPlan);
    placeHostedControl(*this, "scrColor", layout.scrColor);

    const std::string storedLevel = readRegString(gameRoot, gameKeyPath, "GameLev");
    const std::string storedColors = readRegString(gameRoot, gameKeyPath, "GameCol");
    const std::string storedName = readRegString(gameRoot, gameKeyPath, "GameNam");

    applyStoredSetting(*this, "scrLev", "GameLev", storedLevel, "1", 1);
    // Only an entirely empty stored name is replaced, in the store as well as in the box. A name
    // of blanks alone is trimmed and shows as an empty box.
    if (storedName.empty()) {
        writeRegString(gameRoot, gameKeyPath, "GameNam", "NoName");
        txtName.setText("NoName");
    } else {
        txtName.setText(trimBlanks(storedName));
    }
    applyStoredSetting(*this, "scrColor", "GameCol", storedColors, "3", 3);

    // Drawn after both bars have their values, since the first two captions read them back from
    // the bars.
    drawLevelCaption();
    drawColorCaption();
    drawNameCaption();
}

void FrmSet::Form_Unload() {}

void FrmSet::butGame_Click() {
    const std::string name = trimBlanks(txtName.text());
    // An empty box plays as "NoName" for this game, while the empty text itself is what gets
    // stored below; the next load of this window then turns it into "NoName".
    game.playerName = name.empty() ? "NoName" : name;
    writeRegString(gameRoot, gameKeyPath, "GameLev",
                   numberToText(barProperty(*this, "scrLev", "value")));
    writeRegString(gameRoot, gameKeyPath, "GameCol",
                   numberToText(barProperty(*this, "scrColor", "value")));
    writeRegString(gameRoot, gameKeyPath, "GameNam", name);
    // Comes last: it unloads this window, whose bars and name box were read above, and the new
    // game window needs the settings already stored.
    startGame();
}

void FrmSet::butExit_Click() {
    endFromSettings();
}

void FrmSet::scrLev_Change() {
    drawLevelCaption();
}

void FrmSet::scrColor_Change() {
    drawColorCaption();
}

void FrmSet::lblMoveF_MouseMove(int button, int, float, float) {
    // The game window's skin is decoded once the player's pointer comes onto this window on its
    // way to the start button, not while the window only waits: decoded it takes more memory
    // than the rest of the window together.
    if (!gameWindowPrepared_) {
        // Kept per window, so a settings window opened afresh makes the call again on its first
        // pointer move, whether or not a button is held.
        gameWindowPrepared_ = true;
        prepareGameWindow();
    }
    dragOnMove(*this, button);
}
