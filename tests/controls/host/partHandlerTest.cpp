// A part's event bound to a member of its control: the control stays alive while the member runs.
#include "controls/host/userControl.h"
#include "runtime/forms/forms.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// A control made without a library (on a surface of its own) whose part's handlers log what
// they see; its click handler lets go of the one reference the test holds, as a host's handler
// does that unloads the window holding the control.
class Probe final : public UserControl {
public:
    Probe(std::string& log, bool& gone) : log_(log), gone_(gone), picPart(addPart("picPart")) {
        picPart.onClick = partHandler(*this, &Probe::picPart_Click);
        picPart.onMouseDown = partHandler(*this, &Probe::picPart_MouseDown);
    }
    ~Probe() override { gone_ = true; }

    ComPtr<UserControl>* owner = nullptr;

private:
    void picPart_Click() {
        owner->reset();
        log_ += gone_ ? "gone;" : "alive;";
        log_ += picPart.name() + ";"; // the member still works on its own parts
    }
    void picPart_MouseDown(int Button, int Shift, float X, float Y) {
        log_ += std::to_string(Button) + "," + std::to_string(Shift) + "," +
                std::to_string(static_cast<int>(X)) + "," + std::to_string(static_cast<int>(Y)) +
                ";";
    }

    std::string& log_;
    bool& gone_;
    forms::PictureBox& picPart;
};

TEST(PartHandler, PassesTheEventsArgumentsToTheMember) {
    std::string log;
    bool gone = false;
    ComPtr<UserControl> control(new Probe(log, gone));
    control->findPart("picPart")->onMouseDown(2, 1, 45, 30);
    EXPECT_EQ(log, "2,1,45,30;");
    control.reset();
    EXPECT_TRUE(gone);
}

TEST(PartHandler, KeepsTheControlAliveWhileItsMemberRunsAndReleasesItAfter) {
    std::string log;
    bool gone = false;
    auto* probe = new Probe(log, gone);
    ComPtr<UserControl> control(probe);
    probe->owner = &control;
    // The handler is copied out first: the part goes with the control.
    auto click = probe->findPart("picPart")->onClick;
    click();
    EXPECT_EQ(log, "alive;picPart;");
    EXPECT_FALSE(control);
    EXPECT_TRUE(gone); // the handler's own reference was the last
}

} // namespace
