// Windows: default instances, loading and unloading, deferred deletion, descriptions.

#include "formsFixture.h"

#include <fstream>
#include <vector>

using namespace forms;

namespace {

std::vector<std::string> journal;

// The sample window of the fixture, with handlers that record what happens.
class frmSample : public Form {
public:
    frmSample()
        : Form(":/fixtures/sample.json"), picBoard(pictureBox("picBoard")),
          lblMoveF(label("lblMoveF")) {
        ++built;
        bind("picBoard_Click", &frmSample::picBoard_Click);
        bind("picBoard_MouseDown", &frmSample::picBoard_MouseDown);
        bind("lblMoveF_MouseDown", &frmSample::lblMoveF_MouseDown);
    }
    ~frmSample() override { ++destroyed; }

    void Form_Load() override {
        journal.push_back("Load");
        move(0, 0, 4500, 3000);
    }
    void Form_Unload() override { journal.push_back("Unload"); }

    void picBoard_MouseDown(int button, int, float, float) {
        journal.push_back("picBoard_MouseDown " + std::to_string(button));
    }
    void lblMoveF_MouseDown(int button, int, float, float) {
        journal.push_back("lblMoveF_MouseDown " + std::to_string(button));
    }
    // Like every exit button: it unloads its own window, then goes on using its members.
    void picBoard_Click() {
        journal.push_back("picBoard_Click");
        unload();
        picBoard.cls();
        picBoard.fillRect(0, 0, 150, 150, 0x0000FF);
        presses += 1;
        doEvents(); // lets pending events run while the unloaded window is still on the stack
        journal.push_back("after unload");
    }

    PictureBox& picBoard;
    Label& lblMoveF;
    int presses = 0; // a member a fresh window has anew
    static inline int built = 0;
    static inline int destroyed = 0;
};

DefaultInstance<frmSample> sample;

class WindowTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        journal.clear();
        frmSample::built = frmSample::destroyed = 0;
    }
};

} // namespace

TEST_F(WindowTest, FirstTouchBuildsAndLoadsTheDefaultInstance) {
    EXPECT_FALSE(sample.isLoaded());
    EXPECT_EQ(sample.ifLoaded(), nullptr);
    sample->show();
    EXPECT_TRUE(sample.isLoaded());
    EXPECT_EQ(frmSample::built, 1);
    EXPECT_EQ(journal, std::vector<std::string>{"Load"});
    sample->show(); // shown again: neither rebuilt nor reloaded
    EXPECT_EQ(frmSample::built, 1);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(loadedForms().size(), 1u);
}

TEST_F(WindowTest, UnloadFromItsOwnHandlerReturnsSafelyAndDeletesLater) {
    sample->show();
    frmSample* first = &*sample;
    inject::click(first->picBoard, 300, 300);
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "picBoard_MouseDown 1", "picBoard_Click",
                                                 "Unload", "after unload"}));
    EXPECT_FALSE(sample.isLoaded()); // released at once
    EXPECT_TRUE(loadedForms().empty());
    EXPECT_EQ(frmSample::destroyed, 0); // the object lives until no handler runs
    doEvents();
    EXPECT_EQ(frmSample::destroyed, 1);
}

TEST_F(WindowTest, TouchAfterUnloadBuildsAFreshWindow) {
    sample->presses = 7;
    sample->unload();
    EXPECT_FALSE(sample.isLoaded());
    EXPECT_EQ(sample->presses, 0); // fresh members
    EXPECT_EQ(frmSample::built, 2);
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "Unload", "Load"}));
    doEvents();
    EXPECT_EQ(frmSample::destroyed, 1);
    sample.unload();
    sample.unload(); // unloading what is not loaded does nothing
    EXPECT_EQ(journal.size(), 4u);
}

TEST_F(WindowTest, UnloadedWindowGetsNoMoreEvents) {
    sample->show();
    frmSample* old = &*sample;
    old->unload();
    inject::click(old->picBoard, 300, 300); // still in memory, but unloaded
    EXPECT_EQ(journal, (std::vector<std::string>{"Load", "Unload"}));
}

TEST_F(WindowTest, FirstShowingCentresAfterLoadSetTheSize) {
    sample->show();
    PixelRect g = inject::windowGeometry(*sample);
    EXPECT_EQ(g.right - g.left, 300);
    EXPECT_EQ(g.bottom - g.top, 200);
    // The offscreen screen is 800 x 800.
    EXPECT_EQ(g.left, 250);
    EXPECT_EQ(g.top, 300);
}

// Larger than the screen's free area in one direction or both: its top-left corner stays on it.
TEST_F(WindowTest, FirstShowingKeepsALargeWindowsCornerOnTheScreen) {
    struct Case {
        float width, height;
        int left, top;
    };
    for (Case c :
         {Case{15000, 3000, 0, 300}, Case{4500, 15000, 250, 0}, Case{15000, 15000, 0, 0}}) {
        SCOPED_TRACE(c.width);
        Form& form = loadForm<BareForm>();
        form.setBorderless(true);
        form.setSize(c.width, c.height);
        form.show();
        PixelRect g = inject::windowGeometry(form);
        EXPECT_EQ(g.left, c.left);
        EXPECT_EQ(g.top, c.top);
        form.unload();
    }
}

TEST_F(WindowTest, WindowSettingsFromTheDescription) {
    frmSample& f = *sample;
    EXPECT_EQ(f.caption(), "Sample window");
    EXPECT_EQ(inject::windowTitle(f), "Sample window");
    EXPECT_TRUE(f.borderless());
    EXPECT_FALSE(f.showInTaskbar());
    EXPECT_EQ(f.backColor(), 0x828D6Eu);
    EXPECT_EQ(f.picture().pixelWidth(), 20);

    PictureBox& board = f.pictureBox("picBoard");
    EXPECT_EQ(board.left(), 150);
    EXPECT_EQ(board.top(), 300);
    EXPECT_EQ(board.width(), 3000);
    EXPECT_EQ(board.height(), 1500);
    EXPECT_EQ(board.backColor(), 0x828D6Eu);
    EXPECT_EQ(board.foreColor(), 0xDBDED3u);
    EXPECT_EQ(board.font().name, "Verdana");
    EXPECT_EQ(board.font().size, 10);
    EXPECT_TRUE(board.font().bold);

    PictureBox& strip = f.pictureBox("picStrip");
    EXPECT_EQ(strip.width(), 60); // fitted to its 4 x 3 picture
    EXPECT_EQ(strip.height(), 45);

    Label& stat = f.label("lblStat");
    EXPECT_EQ(stat.caption(), "Идет загрузка");
    EXPECT_EQ(stat.alignment(), Alignment::Center);
    EXPECT_TRUE(stat.transparent());
    EXPECT_EQ(stat.font().size, 6.75f);

    Image& holder = f.image("imgHolder");
    EXPECT_FALSE(holder.visible());
    EXPECT_EQ(holder.picture().pixelWidth(), 6);
    EXPECT_EQ(holder.width(), 90);

    TextBox& name = f.textBox("txtName");
    EXPECT_EQ(name.maxLength(), 10);
    EXPECT_EQ(name.text(), "NoName");

    Timer& timer = f.timer("tmrMirror");
    EXPECT_EQ(timer.interval(), 250);
    EXPECT_FALSE(timer.enabled());

    EXPECT_EQ(f.control("butGame"), nullptr); // no control host installed
    EXPECT_THROW(f.pictureBox("lblStat"), std::logic_error);
    EXPECT_THROW(f.label("nothing"), std::logic_error);
}

TEST_F(WindowTest, ProgIdControlsComeFromTheHook) {
    struct Seen {
        std::string name, progId, bag, baseDirectory;
        float left, top, width, height;
        std::vector<std::string> keys;
    } seen{};
    setProgIdControlFactory([&](Form& form, const ControlDescription& d) {
        seen = {d.name,          d.progId, formatJson(*d.settings.find("bag")),
                d.baseDirectory, d.left,   d.top,
                d.width,         d.height, {}};
        for (const auto& setting : d.settings.object())
            seen.keys.push_back(setting.first);
        auto surface = std::make_unique<PictureBox>(form, d.name);
        surface->move(d.left, d.top, d.width, d.height);
        return surface;
    });
    frmSample& f = *sample;
    EXPECT_EQ(seen.name, "butGame");
    EXPECT_EQ(seen.progId, "Quelmora.TestButton");
    EXPECT_NE(seen.bag.find("\"autosize\": true"), std::string::npos);
    EXPECT_EQ(seen.baseDirectory, ":/fixtures");
    EXPECT_EQ(seen.left, 480);
    EXPECT_EQ(seen.height, 375);
    // The entry as the description has it, in its own order.
    EXPECT_EQ(seen.keys, (std::vector<std::string>{"name", "progId", "left", "top", "width",
                                                   "height", "bag"}));
    ASSERT_NE(f.control("butGame"), nullptr);
    EXPECT_EQ(f.control("butGame")->width(), 1500);
    // Handlers bind to it by name like to any other control.
    int clicks = 0;
    f.bind("butGame_Click", std::function<void()>([&] { ++clicks; }));
    inject::click(*f.control("butGame"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowTest, HandlersOfAnUnmadeControlBindSilently) {
    setProgIdControlFactory([](Form&, const ControlDescription&) { return nullptr; });
    frmSample& f = *sample;
    EXPECT_EQ(f.control("butGame"), nullptr);
    EXPECT_NO_THROW(f.bind("butGame_Click", std::function<void()>([] {})));
}

TEST_F(WindowTest, BindingMistakesAreCaught) {
    frmSample& f = *sample;
    using H = std::function<void()>;
    EXPECT_THROW(f.bind("picNothing_Click", H([] {})), std::logic_error);
    EXPECT_THROW(f.bind("picBoard_Bounce", H([] {})), std::logic_error);
    EXPECT_THROW(f.bind("picBoard", H([] {})), std::logic_error);
    // MouseDown takes (button, shift, x, y): a handler without them does not fit.
    EXPECT_THROW(f.bind("picBoard_MouseDown", H([] {})), std::logic_error);
    EXPECT_THROW(f.bind("tmrMirror_Click", H([] {})), std::logic_error);
    EXPECT_NO_THROW(f.bind("tmrMirror_Timer", H([] {})));
    EXPECT_NO_THROW(f.bind("txtName_Change", H([] {})));
    EXPECT_NO_THROW(f.bind("picBoard_Resize", H([] {})));
}

namespace {
struct BadCase {
    const char* name;
    const char* json;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadDescription : public FormsTest, public ::testing::WithParamInterface<BadCase> {};
} // namespace

TEST_P(BadDescription, Throws) {
    std::string path = ::testing::TempDir() + "/bad.json";
    std::ofstream(path) << GetParam().json;
    EXPECT_THROW(Form form(path), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescription,
    ::testing::Values(
        BadCase{"not json", "{ controls: "}, BadCase{"not an object", "[1, 2]"},
        BadCase{"unknown window setting", R"({"colour": 1})"},
        BadCase{"unknown kind", R"({"controls": [{"name": "x", "kind": "Slider"}]})"},
        BadCase{"no kind", R"({"controls": [{"name": "x"}]})"},
        BadCase{"no name", R"({"controls": [{"kind": "Label"}]})"},
        BadCase{
            "twice the same name",
            R"({"controls": [{"name": "x", "kind": "Label"}, {"name": "x", "kind": "Timer"}]})"},
        BadCase{"unknown setting", R"({"controls": [{"name": "x", "kind": "Label", "bold": 1}]})"},
        BadCase{"number as text", R"({"controls": [{"name": "x", "kind": "Label", "left": "1"}]})"},
        BadCase{"bad colour",
                R"({"controls": [{"name": "x", "kind": "Label", "backColor": "red"}]})"},
        BadCase{"missing picture", R"({"picture": "nowhere.png"})"},
        BadCase{"bad alignment",
                R"({"controls": [{"name": "x", "kind": "Label", "alignment": "middle"}]})"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST_F(WindowTest, MissingDescriptionThrows) {
    EXPECT_THROW(Form form(":/fixtures/none.json"), std::runtime_error);
}

// Preparing a description's pictures ahead of its window is quiet about what it cannot read, and
// the window built afterwards is the one built without it: a rewritten picture shows as it is now.
TEST_F(WindowTest, PreparedPicturesLeaveTheWindowAsItWouldBe) {
    for (const std::string& description :
         {fixture("none.json"), fixture("red4x3.png"), fixture("sample.json")})
        EXPECT_NO_THROW(preparePictures(description)) << description;
    Form& f = loadForm<Form>(fixture("sample.json"));
    EXPECT_EQ(f.pictureBox("picStrip").picture().pixelWidth(), 4);
    EXPECT_EQ(f.pictureBox("picStrip").picture().pixel(0, 0), 0xFF0000u);
}

// A window names pictures it may never show (the game window every level's skin): a picture of
// the program's own is decoded when it is first drawn or read, its size known before. Preparing
// the named controls' pictures decodes those and no other, and a window built after takes them
// decoded.
TEST_F(WindowTest, OwnPicturesAreDecodedWhenFirstShownOrPrepared) {
    preparePictures(":/fixtures/pictures.json", {"imgYellow"});
    Form& f = loadForm<Form>(":/fixtures/pictures.json");
    const Picture blue = f.image("imgBlue").picture();
    const Picture yellow = f.image("imgYellow").picture();
    EXPECT_TRUE(inject::isDecoded(yellow));
    EXPECT_FALSE(inject::isDecoded(blue));
    ASSERT_TRUE(blue.hasImage());
    EXPECT_NE(blue.handle(), 0u);
    EXPECT_EQ(blue.pixelWidth(), 7);
    EXPECT_EQ(blue.pixelHeight(), 5);
    EXPECT_EQ(blue.width(), 7 * 15.0f);

    // Read before it is drawn: the pixels all the same. Another object of the same picture.
    EXPECT_EQ(Picture::load(":/fixtures/blue7x5.png").pixel(6, 4), 0xFF0000u);
    EXPECT_FALSE(inject::isDecoded(blue));

    f.setPicture(blue);
    f.show();
    EXPECT_EQ(inject::grabWindow(f).at(6, 4), 0xFF0000u);
    EXPECT_TRUE(inject::isDecoded(blue));
    EXPECT_EQ(yellow.pixel(4, 6), 0x00FFFFu);
}

// A window shown seldom lets go of its pictures' pixels: the next object of the same picture is
// decoded again when drawn or read, while one still held keeps what it has.
TEST_F(WindowTest, ForgottenPicturesAreDecodedAgainButHeldOnesStay) {
    preparePictures(":/fixtures/pictures.json");
    Form& f = loadForm<Form>(":/fixtures/pictures.json");
    const Picture held = f.image("imgYellow").picture();
    ASSERT_TRUE(inject::isDecoded(held));
    forgetPictures(":/fixtures/pictures.json");
    EXPECT_TRUE(inject::isDecoded(held));
    EXPECT_EQ(held.pixel(4, 6), 0x00FFFFu);

    for (const char* source : {":/fixtures/yellow5x7.png", ":/fixtures/blue7x5.png"}) {
        const Picture again = Picture::load(source);
        EXPECT_FALSE(inject::isDecoded(again)) << source;
        EXPECT_NE(again.pixel(0, 0), 0u) << source;
        EXPECT_TRUE(inject::isDecoded(again)) << source;
    }
    EXPECT_NO_THROW(forgetPictures(fixture("none.json")));
}

TEST_F(WindowTest, DescriptionFromAFileFindsPicturesBesideIt) {
    Form& f = loadForm<Form>(fixture("sample.json"));
    EXPECT_EQ(f.pictureBox("picStrip").picture().pixelWidth(), 4);
    EXPECT_EQ(f.pictureBox("picStrip").picture().source(), fixture("red4x3.png"));
}

TEST_F(WindowTest, MinimisedState) {
    sample->show();
    EXPECT_EQ(sample->windowState(), WindowState::Normal);
    sample->setWindowState(WindowState::Minimized);
    EXPECT_EQ(sample->windowState(), WindowState::Minimized);
    sample->setWindowState(WindowState::Normal);
    EXPECT_EQ(sample->windowState(), WindowState::Normal);
}

TEST_F(WindowTest, EventLoopEndsWhenTheLastWindowUnloads) {
    Form& a = loadForm<BareForm>();
    Form& b = loadForm<BareForm>();
    a.show();
    b.show();
    Timer& t = *new Timer(b); // owned by the test below
    std::unique_ptr<Timer> owner(&t);
    int ticks = 0;
    t.setInterval(5);
    t.onTimer = [&] {
        ++ticks;
        if (ticks == 1)
            a.unload();
        else
            b.unload();
    };
    runEventLoop(); // returns only because both windows went
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(loadedForms().empty());
    owner.reset();
    runEventLoop(); // nothing loaded: returns at once
}

TEST_F(WindowTest, AHandlerThatClosesTheLastWindowMayOpenAnother) {
    Form& first = loadForm<BareForm>();
    first.show();
    Form* second = nullptr;
    std::unique_ptr<Timer> closeFirst(new Timer(first));
    std::unique_ptr<Timer> closeSecond;
    closeFirst->setInterval(5);
    closeFirst->onTimer = [&] {
        closeFirst->setEnabled(false);
        first.unload(); // no window is loaded for a moment
        second = &loadForm<BareForm>();
        second->show();
        closeSecond.reset(new Timer(*second));
        closeSecond->setInterval(5);
        closeSecond->onTimer = [&] {
            closeSecond->setEnabled(false);
            second->unload();
        };
    };
    runEventLoop(); // returns only once the second window went too
    ASSERT_TRUE(closeSecond);
    EXPECT_FALSE(closeSecond->enabled()) << "the loop ended before the second window closed";
    EXPECT_TRUE(loadedForms().empty());
}
