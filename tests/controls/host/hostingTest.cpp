// The host side: controls of the test library placed on windows, with their site, extender, events
// and bags, and window descriptions that name them by ProgID.
#include "tests/controls/host/testObjects.h"
#include "tests/support/hostWindow.h"

#include "controls/host/hosting.h"
#include "runtime/forms/testing.h"

#include <fstream>

namespace {

class Hosting : public HostWindowTest {
protected:
    Hosting() : HostWindowTest(QUELMORA_TESTCONTROL_PATH) {}
    void TearDown() override {
        hosted.reset();
        HostWindowTest::TearDown();
        forms::setProgIdControlFactory({});
    }

    // Places the test control, recording events and notifications.
    HostedControl& place(const PropertyBag* bag, HostOptions options = {}, float width = 0,
                         float height = 0) {
        options.onControlEvent = [this](HostedControl&, std::string_view e, std::span<Variant> a) {
            std::string line = "event " + std::string(e);
            for (const auto& v : a)
                line += " " + textOf(v);
            journal.push_back(line);
        };
        options.onPropertyChanged = [this](HostedControl&, std::string_view key) {
            journal.push_back("changed " + std::string(key));
        };
        HRESULT hr = S_OK;
        std::string message;
        hosted = HostedControl::create(*window, "ctl", "QuelmoraTest.TestControl", bag, 150, 300,
                                       width, height, options, &hr, &message);
        EXPECT_EQ(hr, S_OK) << message;
        if (!hosted)
            throw std::runtime_error(message);
        return *hosted;
    }
    std::string get(const char* name) {
        Variant v;
        EXPECT_EQ(hosted->get(name, v), S_OK) << name;
        return textOf(v);
    }

    std::unique_ptr<HostedControl> hosted;
    std::vector<std::string> journal;
};

TEST_F(Hosting, FirstCallsComeInTheirOrder) {
    place(nullptr); // a new instance
    EXPECT_EQ(get("Log"), "InitProperties;Resize;Show;");
    EXPECT_EQ(get("Caption"), "new");
    EXPECT_EQ(hosted->width(), 1500); // the class's size for a new instance
    EXPECT_EQ(hosted->height(), 375);
    EXPECT_EQ(hosted->left(), 150);
    EXPECT_EQ(hosted->top(), 300);

    PropertyBag bag;
    bag.set("caption", "stored");
    bag.set("_extentx", 2400);
    bag.set("_extenty", 600);
    place(&bag); // a loaded one
    EXPECT_EQ(get("Log"), "ReadProperties;Resize;Show;");
    EXPECT_EQ(get("Caption"), "stored");
    EXPECT_EQ(hosted->control().ScaleWidth(), 2400);
    EXPECT_EQ(hosted->control().ScaleHeight(), 600);
}

TEST_F(Hosting, TheSiteHearsEachPropertyChangeByItsBagKey) {
    PropertyBag empty;
    place(&empty);
    journal.clear();
    EXPECT_FALSE(hosted->modified());
    EXPECT_EQ(hosted->put("caption", Variant("x")), S_OK);
    EXPECT_EQ(hosted->put("Count", Variant(3)), S_OK);
    EXPECT_EQ(journal, (std::vector<std::string>{"changed Caption", "changed Count"}));
    EXPECT_TRUE(hosted->modified());
    PropertyBag saved;
    hosted->save(saved);
    EXPECT_FALSE(hosted->modified());
}

TEST_F(Hosting, AmbientUserModeIsRunDesignOrUnreadable) {
    struct Case {
        bool userMode, readable;
        const char* seen;
    };
    for (const Case& c :
         {Case{true, true, "run"}, Case{false, true, "design"}, Case{true, false, "unknown"}}) {
        HostOptions options;
        options.userMode = c.userMode;
        options.userModeReadable = c.readable;
        place(nullptr, options);
        EXPECT_EQ(get("UserMode"), c.seen);
        // The tooltip is made only while the host runs (an unreadable flag counts as running).
        std::string text;
        forms::PixelRect rect;
        EXPECT_EQ(controlToolTip(hosted->control(), text, rect), c.userMode) << c.seen;
    }
}

TEST_F(Hosting, TheExtenderIsReadAndWrittenByName) {
    place(nullptr);
    EXPECT_EQ(hosted->put("ExtenderTip", Variant("Начать игру")), S_OK);
    EXPECT_EQ(hosted->toolTipText(), "Начать игру");
    EXPECT_EQ(get("ExtenderTip"), "Начать игру");
    EXPECT_EQ(get("Tip"), "Начать игру"); // the control found the extender's text
    PropertyBag bag;
    hosted->save(bag);
    EXPECT_EQ(bag.ReadProperty("_tooltiptext").textValue(), "Начать игру");
    EXPECT_FALSE(bag.contains("Tip"));

    HostOptions noTip;
    noTip.extenderToolTip = false;
    place(nullptr, noTip);
    Variant v;
    EXPECT_EQ(hosted->get("ExtenderTip", v), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(hosted->put("Tip", Variant("own")), S_OK);
    EXPECT_EQ(get("Tip"), "own"); // kept by the control itself
    hosted->save(bag);
    EXPECT_EQ(bag.ReadProperty("Tip").textValue(), "own");
}

TEST_F(Hosting, TheHostMovesAndSizesThroughTheExtenderByDispid) {
    place(nullptr);
    ComPtr<IDispatch> ext = hosted->extender();
    Variant place4[] = {Variant(600), Variant(450.5f), Variant(3000), Variant(210)};
    EXPECT_EQ(ext->Invoke(extender::Move, DISPATCH_METHOD, place4, nullptr), S_OK);
    EXPECT_EQ(get("Log"), "InitProperties;Resize;Show;Resize;");
    EXPECT_EQ(hosted->left(), 600);
    EXPECT_EQ(hosted->top(), 450.5f); // kept as set
    EXPECT_EQ(hosted->control().ScaleWidth(), 3000);
    // Move with the left edge only keeps the rest; the size is unchanged, so no Resize.
    Variant one[] = {Variant(0)};
    EXPECT_EQ(ext->Invoke(extender::Move, DISPATCH_METHOD, one, nullptr), S_OK);
    EXPECT_EQ(hosted->left(), 0);
    EXPECT_EQ(hosted->control().ScaleHeight(), 210);
    EXPECT_EQ(get("Log"), "InitProperties;Resize;Show;Resize;");

    struct Case {
        const char* name;
        const char* value;
    };
    for (const Case& c :
         {Case{"name", "ctl"}, Case{"LEFT", "0"}, Case{"Top", "450.5"}, Case{"Width", "3000"},
          Case{"Height", "210"}, Case{"Visible", "True"}, Case{"ToolTipText", ""}})
        EXPECT_EQ(textOf(getProperty(*ext, c.name)), c.value) << c.name;
    EXPECT_EQ(putProperty(*ext, "Width", Variant(1200)), S_OK);
    EXPECT_EQ(hosted->control().Width(), 1200);
    EXPECT_EQ(putProperty(*ext, "Visible", Variant(false)), S_OK);
    EXPECT_FALSE(hosted->visible());
    EXPECT_EQ(putProperty(*ext, "Name", Variant("other")), DISP_E_MEMBERNOTFOUND);
    Variant five[] = {Variant(0), Variant(0), Variant(0), Variant(0), Variant(0)};
    EXPECT_EQ(ext->Invoke(extender::Move, DISPATCH_METHOD, five, nullptr), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(get("Log"), "InitProperties;Resize;Show;Resize;Resize;Hide;");
}

TEST_F(Hosting, AControlSettingItsOwnSizeIsResizedInsideTheCall) {
    place(nullptr);
    Variant size[] = {Variant(2000), Variant(500)};
    EXPECT_EQ(hosted->call("Grow", size), S_OK);
    EXPECT_EQ(hosted->width(), 2000);
    // Square makes each Resize set the height, which runs Resize again inside it.
    EXPECT_EQ(hosted->put("Square", Variant(true)), S_OK);
    EXPECT_EQ(hosted->height(), 2000);
    EXPECT_EQ(get("Log"), "InitProperties;Resize;Show;Grow;Resize;Grown;Resize;Resize;");
    hosted->Move(0, 0, 900, 100);
    EXPECT_EQ(hosted->height(), 900);
}

TEST_F(Hosting, PartsHaveTheirOwnPointerEventsAndADisabledSurfaceGetsNone) {
    place(nullptr, {}, 3000, 600);
    forms::PictureBox* pad = hosted->control().findPart("picPad");
    ASSERT_TRUE(pad);
    journal.clear();
    forms::inject::mouseDown(*pad, 1, 600, 300);
    forms::inject::mouseMove(*pad, 4000, 300); // beyond the pad and the control: still the pad's
    forms::inject::mouseUp(*pad, 1, 4000, 300);
    // The pointer comes to the press first; 4000 twips lie on pixel 267.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"event PadMove 0 0 600 300", "event PadDown 1 0 600 300",
                                        "event PadMove 1 0 4005 300", "event PadUp 1 0 4005 300"}));
    journal.clear();
    forms::inject::click(*hosted, 2400, 300);
    EXPECT_EQ(journal.back(), "event Click");

    EXPECT_EQ(hosted->put("Enabled", Variant(false)), S_OK);
    journal.clear();
    forms::inject::click(*hosted, 2400, 300);
    forms::inject::click(*pad, 600, 300);
    EXPECT_TRUE(journal.empty());
}

TEST_F(Hosting, SavingWritesTheControlsKeysAndTheHostsAndLoadsBack) {
    place(nullptr, {}, 2400, 600);
    hosted->put("Caption", Variant("Уровень"));
    hosted->put("Ratio", Variant(22.5));
    hosted->put("Mode", Variant(1));
    hosted->putref("Face", Variant(forms::Picture::fromPixels(2, 1, {0x0000FF, 0x00FF00})));
    PropertyBag bag;
    hosted->save(bag);
    EXPECT_EQ(bag.keys(), (std::vector<std::string>{"Caption", "Count", "Ratio", "Mode", "Face",
                                                    "_extentx", "_extenty"}));
    std::string error;
    PropertyBag back;
    ASSERT_TRUE(PropertyBag::fromJson(bag.toJson(), back, &error)) << error;
    place(&back);
    EXPECT_EQ(get("Caption"), "Уровень");
    EXPECT_EQ(get("Ratio"), "22.5");
    EXPECT_EQ(get("Mode"), "1");
    EXPECT_EQ(hosted->width(), 2400);
    Variant face;
    ASSERT_EQ(hosted->get("Face", face), S_OK);
    ASSERT_TRUE(face.pictureValue().hasImage());
    EXPECT_EQ(face.pictureValue().pixel(1, 0), 0x00FF00u);
    EXPECT_EQ(hosted->control().face(), face.pictureValue()); // the face is that same object
}

TEST_F(Hosting, AControlOutlivingItsSurfaceStillAnswers) {
    place(nullptr);
    ComPtr<IDispatch> kept = hosted->object();
    hosted.reset(); // the window lets go of its control while someone else still holds it
    EXPECT_EQ(textOf(getProperty(*kept, "Caption")), "new");
    Variant size[] = {Variant(800), Variant(200)};
    DISPID grow = 0;
    ASSERT_EQ(kept->GetIDOfName("Grow", grow), S_OK);
    EXPECT_EQ(kept->Invoke(grow, DISPATCH_METHOD, size, nullptr), S_OK);
    EXPECT_EQ(textOf(getProperty(*kept, "Log")), "InitProperties;Resize;Show;Grow;Resize;Grown;");
}

// A window of a description naming the test control by ProgID.
class frmHost : public forms::Form {
public:
    explicit frmHost(const std::string& description) : Form(description) {
        bind("ctl_Changed", &frmHost::ctl_Changed);
        bind("ctl_Counted", std::function<void(std::span<Variant>)>(
                                [this](std::span<Variant> a) { counted = textOf(a[0]); }));
        bind("gone_Click", &frmHost::gone_Click); // a control that could not be made
    }
    // Like every exit button: unloads the window that holds the control raising the event.
    void ctl_Changed() {
        ++changes;
        unload();
    }
    void gone_Click() {}
    int changes = 0;
    std::string counted;
};

TEST_F(Hosting, AWindowDescriptionCreatesItsControlsByProgIdWithTheirBags) {
    {
        auto png =
            forms::Picture::fromPixels(3, 2, std::vector<forms::ColorWord>(6, 0xFF)).pngData();
        std::ofstream(folder_.file("face.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    }
    std::ofstream(folder_.file("frmHost.json")) << R"({
        "caption": "host", "width": 6000, "height": 3000,
        "controls": [
            {"name": "ctl", "progId": "QuelmoraTest.TestControl", "left": 300, "top": 150,
             "width": 3000, "height": 600,
             "bag": {"caption": "from the bag", "count": 7, "face": {"file": "face.png"}}},
            {"name": "gone", "progId": "Nobody.Control", "left": 0, "top": 0},
            {"name": "odd", "progId": "QuelmoraTest.TestControl", "colour": 3}
        ]})";
    installControlHost();
    testing::internal::CaptureStderr();
    frmHost& form = forms::loadForm<frmHost>(folder_.file("frmHost.json"));
    const std::string err = testing::internal::GetCapturedStderr();
    // The window opens without the controls it could not make, and says what to run.
    EXPECT_NE(err.find("Nobody.Control"), std::string::npos) << err;
    EXPECT_NE(err.find("quelmora-regsvr"), std::string::npos) << err;
    EXPECT_NE(err.find("\"colour\""), std::string::npos) << err;
    EXPECT_FALSE(hostedControl(form, "gone"));
    EXPECT_FALSE(hostedControl(form, "odd"));

    HostedControl* ctl = hostedControl(form, "ctl");
    ASSERT_TRUE(ctl);
    Variant v;
    EXPECT_EQ(ctl->get("Caption", v), S_OK);
    EXPECT_EQ(v.textValue(), "from the bag");
    EXPECT_EQ(ctl->get("Log", v), S_OK);
    EXPECT_EQ(v.textValue(), "ReadProperties;Resize;Show;");
    EXPECT_EQ(ctl->get("Face", v), S_OK);
    EXPECT_EQ(v.pictureValue().pixelWidth(), 3);
    EXPECT_EQ(ctl->width(), 3000);
    EXPECT_EQ(ctl->left(), 300);

    // Saved back, the bag holds what it was given and the picture by its reference.
    PropertyBag bag;
    ctl->save(bag);
    EXPECT_EQ(bag.ReadProperty("caption").textValue(), "from the bag");
    EXPECT_EQ(bag.ReadProperty("count").int32Value(), 7);
    EXPECT_NE(bag.toJson().find("face.png"), std::string::npos) << bag.toJson();

    // The control's event reaches the window's handler, which unloads the window: the control
    // returns into a live object, and the window goes once no handler runs.
    const std::string path = std::filesystem::canonical(QUELMORA_TESTCONTROL_PATH).string();
    EXPECT_EQ(ctl->call("Fire", {}), S_OK);
    EXPECT_EQ(form.changes, 1);
    EXPECT_EQ(form.counted, "7");
    EXPECT_FALSE(form.isLoaded());
    forms::doEvents();
    freeUnusedLibraries();
    EXPECT_FALSE(isLibraryLoaded(path));

    // Unregistered, the class is gone for the next window.
    auto unregisterServer =
        reinterpret_cast<DllUnregisterServerFunction>(symbol("DllUnregisterServer"));
    ASSERT_EQ(unregisterServer(), S_OK);
    testing::internal::CaptureStderr();
    frmHost& again = forms::loadForm<frmHost>(folder_.file("frmHost.json"));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(hostedControl(again, "ctl"));
}

} // namespace
