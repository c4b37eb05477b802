// A sample window for the end-to-end run of the windows runtime: a borderless window without a
// taskbar button, dragged by its bare background, with a board, a minimise and a close box and a
// text box; and a plain second window with a taskbar button. It reports what happens on standard
// output, one line per event, for the script that drives it.

#include "runtime/forms/forms.h"

#include <cstdio>
#include <string>

using namespace forms;

namespace {

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string descriptionPath;

class frmSample : public Form {
public:
    frmSample()
        : Form(descriptionPath), picBoard(pictureBox("picBoard")), txtName(textBox("txtName")) {
        bind("lblMoveF_MouseMove", &frmSample::lblMoveF_MouseMove);
        bind("picMin_Click", &frmSample::picMin_Click);
        bind("picMin_MouseDown", &frmSample::picMin_MouseDown);
        bind("picMin_MouseUp", &frmSample::picMin_MouseUp);
        bind("picExt_Click", &frmSample::picExt_Click);
        bind("picBoard_MouseDown", &frmSample::picBoard_MouseDown);
        bind("txtName_Change", &frmSample::txtName_Change);
    }

    void Form_Load() override {
        // A board of 20-pixel cells with their bevels, as the game draws it.
        const ColorWord colours[] = {0x50E0F0, 0xF08050, 0x7060E0, 0x50D050};
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 6; ++y) {
                float l = x * 300.0f, t = y * 300.0f, r = l + 285, b = t + 285;
                picBoard.fillRect(l, t, r, b, colours[(x * 7 + y * 3) % 4]);
                picBoard.line(l, t, r, t, 0xF8F8F8);
                picBoard.line(l, t, l, b, 0xF8F8F8);
                picBoard.line(l, b, r, b, 0xA0A0A0);
                picBoard.line(r, t, r, b, 0xA0A0A0);
            }
        picBoard.print(100, 1830 - 330, "Очки: 0");
        say("loaded");
    }
    void Form_Unload() override { say("unloaded sample"); }

    void lblMoveF_MouseMove(int button, int, float, float) {
        if (button == LeftButton) {
            say("drag");
            startWindowDrag();
        }
    }
    void picMin_MouseDown(int button, int, float, float) {
        say("picMin down " + std::to_string(button));
    }
    void picMin_MouseUp(int button, int, float, float) {
        say("picMin up " + std::to_string(button));
    }
    void picMin_Click() {
        say("minimise");
        setWindowState(WindowState::Minimized);
    }
    void picExt_Click() {
        say("close");
        unload();
    }
    void picBoard_MouseDown(int button, int, float x, float y) {
        say("board " + std::to_string(button) + " " + std::to_string(int(x)) + " " +
            std::to_string(int(y)));
    }
    void txtName_Change() { say("text " + txtName.text()); }

    PictureBox& picBoard;
    TextBox& txtName;
};

class frmSecond : public Form {
public:
    frmSecond() {
        setCaption("Quelmora second");
        move(0, 0, 3000, 1500);
        box = std::make_unique<PictureBox>(*this, "picClose");
        box->move(0, 0, 3000, 1500);
        box->setBackColor(0x00C000);
        box->onClick = [this] {
            say("close second");
            unload();
        };
    }
    void Form_Unload() override { say("unloaded second"); }
    std::unique_ptr<PictureBox> box;
};

DefaultInstance<frmSample> sample;
DefaultInstance<frmSecond> second;

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: formsSample DESCRIPTION\n");
        return 2;
    }
    descriptionPath = argv[1];
    if (anotherInstanceRuns("formsSample")) {
        say("another instance runs");
        endNow();
    }
    sample->show();
    second->show();
    doEvents();
    say("shown");
    runEventLoop(); // until both windows are closed
    say("ended");
    return 0;
}
