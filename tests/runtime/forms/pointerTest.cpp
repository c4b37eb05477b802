// Pointer events in twips, the press's grab, Click, labels beneath, capture and tooltips.

#include "formsFixture.h"
#include "toolkitWatch.h"

#include <sstream>

using namespace forms;

namespace {

// Records every pointer event of the controls it watches, one line each.
struct Recorder {
    std::vector<std::string> lines;
    void watch(Control& c) {
        std::string n = c.name();
        c.onMouseDown = [this, n](int b, int s, float x, float y) { add(n, "down", b, s, x, y); };
        c.onMouseMove = [this, n](int b, int s, float x, float y) { add(n, "move", b, s, x, y); };
        c.onMouseUp = [this, n](int b, int s, float x, float y) { add(n, "up", b, s, x, y); };
        c.onClick = [this, n] { lines.push_back(n + " click"); };
    }
    void add(const std::string& n, const char* what, int b, int s, float x, float y) {
        std::ostringstream os;
        os << n << " " << what << " " << b << " " << s << " " << x << " " << y;
        lines.push_back(os.str());
    }
    std::vector<std::string> take() { return std::exchange(lines, {}); }
};

using Lines = std::vector<std::string>;

class PointerTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = &loadForm<BareForm>();
        // The label is made first and the boxes after, and the other way round below: either way
        // the label lies beneath.
        lbl = std::make_unique<Label>(*form, "lblMoveF");
        lbl->move(0, 0, 4500, 3000);
        lbl->setTransparent(true);
        picA = std::make_unique<PictureBox>(*form, "picA");
        picA->move(150, 150, 1500, 1500); // pixels 10..109
        picB = std::make_unique<PictureBox>(*form, "picB");
        picB->move(2250, 150, 1500, 1500); // pixels 150..249
        form->show();
        for (Control* c : {static_cast<Control*>(lbl.get()), static_cast<Control*>(picA.get()),
                           static_cast<Control*>(picB.get())})
            rec.watch(*c);
    }
    void TearDown() override {
        picB.reset();
        picA.reset();
        lbl.reset();
        FormsTest::TearDown();
    }

    Form* form = nullptr;
    std::unique_ptr<Label> lbl;
    std::unique_ptr<PictureBox> picA, picB;
    Recorder rec;
};

} // namespace

TEST_F(PointerTest, PositionsAreTwipsOfTheControl) {
    inject::mouseMove(*picA, 300, 450);
    inject::mouseDown(*picA, LeftButton, 300, 450, ShiftMask | CtrlMask);
    inject::mouseUp(*picA, LeftButton, 300, 450);
    EXPECT_EQ(rec.take(), (Lines{"picA move 0 0 300 450", "picA down 1 3 300 450",
                                 "picA up 1 0 300 450", "picA click"}));
}

// The pointer comes to a place before it presses there: the window system reports the move
// first, so each case starts with one.
TEST_F(PointerTest, MovesPassTheSumOfTheHeldButtons) {
    inject::mouseMove(*picA, 150, 150);
    inject::mouseDown(*picA, LeftButton, 150, 150);
    inject::mouseDown(*picA, RightButton, 150, 150);
    inject::mouseMove(*picA, 300, 150);
    inject::mouseDown(*picA, MiddleButton, 300, 150);
    inject::mouseMove(*picA, 450, 150);
    inject::mouseUp(*picA, LeftButton, 450, 150);
    inject::mouseMove(*picA, 600, 150);
    inject::mouseUp(*picA, MiddleButton, 600, 150);
    inject::mouseUp(*picA, RightButton, 600, 150);
    inject::mouseMove(*picA, 750, 150);
    EXPECT_EQ(rec.take(),
              (Lines{"picA move 0 0 150 150", "picA down 1 0 150 150", "picA down 2 0 150 150",
                     "picA move 3 0 300 150", "picA down 4 0 300 150", "picA move 7 0 450 150",
                     "picA up 1 0 450 150", "picA click", "picA move 6 0 600 150",
                     "picA up 4 0 600 150", "picA up 2 0 600 150", "picA move 0 0 750 150"}));
}

TEST_F(PointerTest, MovesKeepComingToThePressedBoxOutsideIt) {
    inject::mouseMove(*picA, 750, 750);
    inject::mouseDown(*picA, LeftButton, 750, 750);
    inject::mouseMove(*picB, 750, 750);   // over the other box
    inject::mouseMove(*picA, -300, -150); // left of and above the box, over the label
    inject::mouseMove(*picA, 9000, 750);  // outside the window
    inject::mouseMove(*picB, 750, 750);
    inject::mouseUp(*picB, LeftButton, 750, 750);
    inject::mouseMove(*picB, 900, 750); // released: moves go where the pointer is again
    EXPECT_EQ(rec.take(),
              (Lines{"picA move 0 0 750 750", "picA down 1 0 750 750", "picA move 1 0 2850 750",
                     "picA move 1 0 -300 -150", "picA move 1 0 9000 750", "picA move 1 0 2850 750",
                     "picA up 1 0 2850 750", "picB move 0 0 900 750"}));
}

TEST_F(PointerTest, ClickNeedsALeftPressAndReleaseOnTheControl) {
    inject::mouseMove(*picA, 300, 300);
    inject::click(*picA, 300, 300, RightButton);
    inject::click(*picA, 300, 300, MiddleButton);
    EXPECT_EQ(rec.take(),
              (Lines{"picA move 0 0 300 300", "picA down 2 0 300 300", "picA up 2 0 300 300",
                     "picA down 4 0 300 300", "picA up 4 0 300 300"}));
    inject::mouseDown(*picA, LeftButton, 300, 300);
    inject::mouseMove(*picA, 3000, 300);
    inject::mouseUp(*picA, LeftButton, 3000, 300); // released outside
    EXPECT_EQ(rec.take(),
              (Lines{"picA down 1 0 300 300", "picA move 1 0 3000 300", "picA up 1 0 3000 300"}));
    inject::mouseMove(*picA, 0, 0);
    inject::click(*picA, 0, 0);
    EXPECT_EQ(rec.take(),
              (Lines{"picA move 0 0 0 0", "picA down 1 0 0 0", "picA up 1 0 0 0", "picA click"}));
}

// However quickly a second press follows the first (the toolkit calls it a double click), it is
// a press like any other: its MouseDown, MouseUp and, for the left button, Click all come.
TEST_F(PointerTest, EveryPressCountsHoweverQuick) {
    struct Case {
        int gap; // milliseconds between one event and the next
        int button;
    };
    for (Case c : {Case{30, LeftButton}, Case{100, LeftButton}, Case{200, LeftButton},
                   Case{100, RightButton}}) {
        SCOPED_TRACE(c.gap);
        for (Control* target :
             {static_cast<Control*>(picA.get()), static_cast<Control*>(lbl.get())}) {
            SCOPED_TRACE(target->name());
            float x = target == lbl.get() ? 3900 : 300; // the label where no box lies
            inject::mouseMove(*target, x, 300);
            rec.take();
            inject::setEventGap(c.gap);
            for (int press = 0; press < 3; ++press)
                inject::click(*target, x, 300, c.button);
            inject::setEventGap(0);
            std::ostringstream down, up;
            down << target->name() << " down " << c.button << " 0 " << x << " 300";
            up << target->name() << " up " << c.button << " 0 " << x << " 300";
            Lines once{down.str(), up.str()};
            if (c.button == LeftButton)
                once.push_back(target->name() + " click");
            Lines want;
            for (int press = 0; press < 3; ++press)
                want.insert(want.end(), once.begin(), once.end());
            EXPECT_EQ(rec.take(), want);
        }
    }
}

TEST_F(PointerTest, LabelsCatchThePointerOnlyWhereNothingElseIs) {
    inject::mouseMove(*picA, 300, 300);
    inject::click(*picA, 300, 300);
    inject::mouseMove(*lbl, 1800, 300); // between the boxes
    inject::click(*lbl, 1800, 300);
    inject::mouseMove(*lbl, 2400, 300); // over picB
    EXPECT_EQ(rec.take(),
              (Lines{"picA move 0 0 300 300", "picA down 1 0 300 300", "picA up 1 0 300 300",
                     "picA click", "lblMoveF move 0 0 1800 300", "lblMoveF down 1 0 1800 300",
                     "lblMoveF up 1 0 1800 300", "lblMoveF click", "picB move 0 0 150 150"}));
    // A label made after the boxes lies beneath them too.
    Label late(*form, "lblLate");
    late.move(0, 0, 4500, 3000);
    rec.watch(late);
    inject::mouseMove(late, 300, 300);
    inject::mouseMove(late, 1800, 300);
    EXPECT_EQ(rec.take(), (Lines{"picA move 0 0 150 150", "lblLate move 0 0 1800 300"}));
}

TEST_F(PointerTest, TransparentLabelShowsWhatLiesBeneath) {
    Label opaque(*form, "lblOpaque");
    opaque.move(3900, 2400, 300, 300);
    opaque.setBackColor(0x0000FF);
    form->setBackColor(0x00FF00);
    auto shown = inject::grabWindow(*form);
    EXPECT_EQ(shown.at(5, 190), 0x00FF00u);   // under the transparent label
    EXPECT_EQ(shown.at(265, 165), 0x0000FFu); // the opaque one
}

TEST_F(PointerTest, DisabledControlsGetNothing) {
    picA->setEnabled(false);
    inject::click(*picA, 300, 300);
    inject::mouseMove(*picA, 300, 300);
    EXPECT_TRUE(rec.take().empty()); // nor does the label beneath
    picA->setEnabled(true);
    // Children of a disabled box are disabled with it.
    PictureBox part(*picA, "part");
    part.move(0, 0, 600, 600);
    rec.watch(part);
    picA->setEnabled(false);
    inject::click(part, 150, 150);
    EXPECT_TRUE(rec.take().empty());
}

TEST_F(PointerTest, ChildBoxesHaveTheirOwnEventsInTheirOwnTwips) {
    PictureBox part(*picA, "part");
    part.move(300, 450, 600, 300);
    rec.watch(part);
    inject::mouseMove(*picA, 450, 600);
    EXPECT_EQ(rec.take(), (Lines{"part move 0 0 150 150"}));
    EXPECT_EQ(part.parent(), picA.get());
    EXPECT_EQ(part.form(), form);
}

TEST_F(PointerTest, CaptureTakesEveryEventUntilTheRelease) {
    SetCapture(picA->hWnd());
    EXPECT_EQ(GetCapture(), picA->hWnd());
    inject::mouseMove(*picB, 150, 150); // over picB: still goes to picA
    inject::mouseMove(*lbl, 3900, 2700);
    EXPECT_EQ(rec.take(), (Lines{"picA move 0 0 2250 150", "picA move 0 0 3750 2550"}));
    // A press and release anywhere go to it too, and the release ends the capture.
    inject::mouseMove(*picB, 300, 150);
    inject::mouseDown(*picB, LeftButton, 300, 150);
    inject::mouseUp(*picB, LeftButton, 300, 150);
    EXPECT_EQ(GetCapture(), 0);
    inject::mouseMove(*picB, 450, 150);
    EXPECT_EQ(rec.take(), (Lines{"picA move 0 0 2400 150", "picA down 1 0 2400 150",
                                 "picA up 1 0 2400 150", "picB move 0 0 450 150"}));
    SetCapture(picA->hWnd());
    ReleaseCapture();
    inject::mouseMove(*picB, 600, 150);
    EXPECT_EQ(rec.take(), (Lines{"picB move 0 0 600 150"}));
    SetCapture(12345); // no such window: nothing happens
    EXPECT_EQ(GetCapture(), 0);
}

TEST_F(PointerTest, HidingOrDestroyingTheCapturerEndsTheCapture) {
    SetCapture(picB->hWnd());
    picB->setVisible(false);
    EXPECT_EQ(GetCapture(), 0);
    picB->setVisible(true);
    SetCapture(picB->hWnd());
    picB.reset();
    EXPECT_EQ(GetCapture(), 0);
    inject::mouseMove(*picA, 150, 150);
    EXPECT_EQ(rec.take(), (Lines{"picA move 0 0 150 150"}));
}

TEST_F(PointerTest, TakingTheCaptureAgainAsksTheWindowSystemNothing) {
    ToolkitWatch watch;
    EXPECT_EQ(SetCapture(picA->hWnd()), 0); // the handle that held it before
    int asked = watch.grabRequests;
    ASSERT_GT(asked, 0) << "the platform no longer tells of grab requests";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SetCapture(picA->hWnd()), picA->hWnd());
    EXPECT_EQ(watch.grabRequests, asked);
    EXPECT_EQ(GetCapture(), picA->hWnd());
    inject::mouseMove(*picB, 150, 150); // the capture still holds
    EXPECT_EQ(rec.take(), (Lines{"picA move 0 0 2250 150"}));

    // Another control takes it over; a handle that names nothing changes nothing.
    EXPECT_EQ(SetCapture(picB->hWnd()), picA->hWnd());
    EXPECT_EQ(SetCapture(12345), 0);
    EXPECT_EQ(GetCapture(), picB->hWnd());
    inject::mouseMove(*picA, 150, 150);
    EXPECT_EQ(rec.take(), (Lines{"picB move 0 0 -1950 150"}));

    // After a release the next SetCapture takes the pointer again.
    ReleaseCapture();
    asked = watch.grabRequests;
    EXPECT_EQ(SetCapture(picB->hWnd()), 0);
    EXPECT_GT(watch.grabRequests, asked);
    EXPECT_EQ(GetCapture(), picB->hWnd());
}

TEST_F(PointerTest, HandlerMayReplaceItselfWhileItRuns) {
    int calls = 0;
    picA->onClick = [&] {
        ++calls;
        picA->onClick = nullptr; // destroys the function object that is running
    };
    inject::click(*picA);
    inject::click(*picA);
    EXPECT_EQ(calls, 1);
}

TEST_F(PointerTest, ToolTipShowsTheRegisteredTextOnItsRectangle) {
    inject::runEventsFor(50); // the shown window settles (its activation would cancel a tip)
    WindowHandle tip = createToolTipWindow(picA->hWnd());
    ASSERT_NE(tip, 0);
    addTool(tip, picA->hWnd(), PixelRect{0, 0, 50, 50}, "Подсказка");
    PixelRect r;
    std::string text;
    ASSERT_TRUE(toolInfo(tip, picA->hWnd(), &r, &text));
    EXPECT_EQ(r, (PixelRect{0, 0, 50, 50}));
    EXPECT_EQ(text, "Подсказка");

    // The pointer comes into the window and rests on the rectangle.
    inject::mouseMove(*picA, 300, 300);
    inject::mouseMove(*picA, 315, 300);
    inject::runEventsFor(1200);
    EXPECT_EQ(inject::shownToolTip(), "Подсказка");

    inject::mouseMove(*picB, 300, 300);
    inject::runEventsFor(400);
    EXPECT_EQ(inject::shownToolTip(), "");

    setToolRect(tip, picA->hWnd(), PixelRect{60, 60, 100, 100});
    inject::mouseMove(*picA, 300, 300); // off the moved rectangle
    inject::runEventsFor(1200);
    EXPECT_EQ(inject::shownToolTip(), "");
    ASSERT_TRUE(toolInfo(tip, picA->hWnd(), &r, nullptr));
    EXPECT_EQ(r, (PixelRect{60, 60, 100, 100}));
}

TEST_F(PointerTest, HidingTheOwnerKeepsItsToolTipWindowAndTools) {
    inject::runEventsFor(50);
    WindowHandle tip = createToolTipWindow(picA->hWnd());
    addTool(tip, picA->hWnd(), PixelRect{0, 0, 100, 100}, "Новая игра");
    addTool(tip, picB->hWnd(), PixelRect{0, 0, 100, 100}, "Выход");
    SetCapture(picA->hWnd());
    picA->setVisible(false);
    picB->setVisible(false);
    EXPECT_EQ(GetCapture(), 0); // only the capture goes
    picA->setVisible(true);
    picB->setVisible(true);
    std::string text;
    ASSERT_TRUE(toolInfo(tip, picA->hWnd(), nullptr, &text));
    EXPECT_EQ(text, "Новая игра");
    ASSERT_TRUE(toolInfo(tip, picB->hWnd(), nullptr, &text));
    EXPECT_EQ(text, "Выход");

    inject::mouseMove(*picA, 300, 300);
    inject::mouseMove(*picA, 315, 300);
    inject::runEventsFor(1200);
    EXPECT_EQ(inject::shownToolTip(), "Новая игра");
}

TEST_F(PointerTest, ToolTipWindowsGoWithTheContainerOfTheirOwner) {
    auto part = std::make_unique<PictureBox>(*picA, "part");
    part->move(150, 150, 600, 600);
    WindowHandle tip = createToolTipWindow(part->hWnd());
    addTool(tip, part->hWnd(), PixelRect{0, 0, 40, 40}, "Часть");
    ASSERT_TRUE(toolInfo(tip, part->hWnd(), nullptr, nullptr));
    picA.reset(); // the part's object stays, its window goes with the container's
    EXPECT_FALSE(toolInfo(tip, part->hWnd(), nullptr, nullptr));
}

TEST_F(PointerTest, AnOwnerListsItsToolTipWindowsUntilItGoes) {
    EXPECT_TRUE(toolTipWindowsOf(picA->hWnd()).empty());
    const WindowHandle first = createToolTipWindow(picA->hWnd());
    const WindowHandle second = createToolTipWindow(picA->hWnd());
    const WindowHandle other = createToolTipWindow(picB->hWnd());
    EXPECT_EQ(toolTipWindowsOf(picA->hWnd()), (std::vector<WindowHandle>{first, second}));
    EXPECT_EQ(toolTipWindowsOf(picB->hWnd()), std::vector<WindowHandle>{other});
    EXPECT_TRUE(toolTipWindowsOf(999999).empty());
    const WindowHandle owner = picA->hWnd();
    picA.reset();
    EXPECT_TRUE(toolTipWindowsOf(owner).empty());
}

TEST_F(PointerTest, EmptyToolTipTextShowsNothingAndTipsGoWithTheirOwner) {
    inject::runEventsFor(50);
    WindowHandle tip = createToolTipWindow(picB->hWnd());
    addTool(tip, picB->hWnd(), PixelRect{0, 0, 100, 100}, "");
    inject::mouseMove(*picB, 300, 300);
    inject::mouseMove(*picB, 315, 300);
    inject::runEventsFor(1200);
    EXPECT_EQ(inject::shownToolTip(), "");
    EXPECT_TRUE(toolInfo(tip, picB->hWnd(), nullptr, nullptr));
    picB.reset();
    EXPECT_FALSE(toolInfo(tip, 0, nullptr, nullptr));
    EXPECT_EQ(createToolTipWindow(999999), 0);
}
