// Start-up: the order of its windows, the single instance, and the control libraries of a new user.

#include "tests/windows/programFixture.h"

#include "tests/support/runProgram.h"

#include "controls/host/registration.h"
#include "windows/frmLoad.h"
#include "windows/frmSet.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <filesystem>

namespace {

// What the toolkit does with the program's top-level windows, in order: "loader show",
// "settings paint"... The two windows are told apart by their width in pixels (301 and 350).
class WindowJournal : public QObject {
public:
    // An application-wide filter sees events bound for any widget, so windows that do not exist
    // yet are covered too; the application object must already be there.
    WindowJournal() { QApplication::instance()->installEventFilter(this); }
    // Taken off before the members are destroyed, so no late event can append to lines that are
    // gone.
    ~WindowJournal() override { QApplication::instance()->removeEventFilter(this); }

    std::vector<std::string> lines;
    // Both flags are taken at the moment of the event, because start-up has moved on by the time
    // the test can look. If the event never comes they stay false and the expectation fails.
    bool settingsVisibleWhenLoaderHid = false;
    bool paletteFilledWhenSettingsShowed = false;

    // An event that never came gives lines.size(), one past the last index. With {"loader show",
    // "loader paint"}, "loader paint" gives 1 and "loader hide" gives 2.
    std::size_t first(const std::string& line) const {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) -
                                        lines.begin());
    }

protected:
    // Each path returns false, so the widget still gets its event and start-up runs as it would
    // without the journal.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Child widgets are passed over; one that happened to be 350 pixels wide would otherwise
        // count as the settings window.
        if (!widget || !widget->isWindow())
            return false;
        const char* what = event->type() == QEvent::Show    ? "show"
                           : event->type() == QEvent::Paint ? "paint"
                           : event->type() == QEvent::Hide  ? "hide"
                                                            : nullptr;
        const char* window = widget->width() == 301   ? "loader"
                             : widget->width() == 350 ? "settings"
                                                      : nullptr;
        if (!what || !window)
            return false;
        const std::string line = std::string(window) + " " + what;
        if (line == "settings show")
            paletteFilledWhenSettingsShowed = game.tileColors == paletteColors;
        // Once true, this flag stays true, while the palette flag follows the latest show.
        if (line == "loader hide")
            for (QWidget* other : QApplication::topLevelWidgets())
                if (other->width() == 350 && other->isVisible())
                    settingsVisibleWhenLoaderHid = true;
        lines.push_back(line);
        return false;
    }
};

} // namespace

TEST_F(ProgramTest, StartUpPaintsTheLoaderOpensTheSettingsWindowThenClosesTheLoader) {
    freshRun(); // the palette is start-up's to fill
    // Events still waiting are handled before the journal exists, so it records start-up's alone.
    forms::doEvents();
    WindowJournal journal;
    startUp(QUELMORA_PROGRAM);

    const auto& lines = journal.lines;
    // These three checks come first because a missing event has index lines.size(), larger than
    // any real one: without them, a loader that never hid would still pass as hiding after
    // "settings show".
    ASSERT_LT(journal.first("loader paint"), lines.size()) << "the loader never painted";
    ASSERT_LT(journal.first("settings show"), lines.size());
    ASSERT_LT(journal.first("loader hide"), lines.size());
    EXPECT_LT(journal.first("loader show"), journal.first("loader paint"));
    EXPECT_LT(journal.first("loader paint"), journal.first("settings show"));
    EXPECT_LT(journal.first("settings show"), journal.first("loader hide"));
    EXPECT_TRUE(journal.paletteFilledWhenSettingsShowed);
    EXPECT_TRUE(journal.settingsVisibleWhenLoaderHid);

    EXPECT_FALSE(frmLoad.isLoaded());
    ASSERT_TRUE(frmSet.isLoaded());
    EXPECT_EQ(forms::loadedForms().size(), 1u);
    EXPECT_EQ(stored("GameNam"), "NoName"); // the settings window loaded
    EXPECT_EQ(ends, 0);
}

TEST_F(ProgramTest, ASecondInstanceEndsAtOnceWithoutAWindow) {
    // This process is the instance that runs. The second one gets no display at all: reaching for
    // any window would make it fail instead of ending with 0.
    ASSERT_FALSE(forms::anotherInstanceRuns());
    const std::string data = folder_.file("data");
    // Sharing this process's runtime folder is what lets the child notice the running instance.
    // That entry must stay first, since alone[0] is replaced below.
    const std::vector<std::string> environment = {
        "XDG_RUNTIME_DIR=" + runtimeFolder().path().string(), "XDG_DATA_HOME=" + data,
        "QT_QPA_PLATFORM=xcb", "DISPLAY=", "WAYLAND_DISPLAY="};
    ProgramRun second = runProgram(QUELMORA_PROGRAM, {}, {}, environment);
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
    EXPECT_FALSE(std::filesystem::exists(data + "/quelmora/hive.db")) << "it wrote to its hive";

    // The same start with no other instance does reach for its windows, so the check above means
    // something.
    const std::string otherRun = folder_.file("other");
    std::filesystem::create_directory(otherRun);
    // The XDG rules want a runtime folder open to its owner alone, mode 0700.
    std::filesystem::permissions(otherRun, std::filesystem::perms::owner_all);
    std::vector<std::string> alone = environment;
    alone[0] = "XDG_RUNTIME_DIR=" + otherRun;
    EXPECT_NE(runProgram(QUELMORA_PROGRAM, {}, {}, alone).status, 0);
}

// Where no display can be had, the first start says so in one line and ends with 1: before, the
// toolkit aborted (status 134, a core dump) inside its platform plugin.
TEST_F(ProgramTest, WithoutADisplayTheProgramSaysSoAndEndsWithOne) {
    struct Case {
        const char* name;
        const char* display;
        const char* wayland;
    };
    const Case cases[] = {
        {"none named", "", ""},
        {"an X display that is not there", ":9999", ""},
        {"a Wayland display that is not there", "", "wayland-nothing-here"},
    };
    const std::string data = folder_.file("data");
    for (const Case& c : cases) {
        // Each case has its own runtime folder, so no start can be taken for a second instance of
        // another. The data folder is shared, and the one check after the loop covers all three.
        const std::string run = folder_.file(std::string("run ") + c.name);
        std::filesystem::create_directory(run);
        std::filesystem::permissions(run, std::filesystem::perms::owner_all);
        ProgramRun started = runProgram(QUELMORA_PROGRAM, {}, {},
                                        {"XDG_RUNTIME_DIR=" + run, "XDG_DATA_HOME=" + data,
                                         "QT_QPA_PLATFORM=", std::string("DISPLAY=") + c.display,
                                         std::string("WAYLAND_DISPLAY=") + c.wayland});
        EXPECT_EQ(started.status, 1) << c.name << ": " << started.err;
        EXPECT_EQ(started.out, "") << c.name;
        // Exactly one newline means the program's own message with no toolkit warnings beside it.
        EXPECT_EQ(std::count(started.err.begin(), started.err.end(), '\n'), 1)
            << c.name << ": " << started.err;
        EXPECT_NE(started.err.find("there is no display to show the game on"), std::string::npos)
            << c.name << ": " << started.err;
        EXPECT_NE(started.err.find("xvfb-run"), std::string::npos) << c.name;
    }
    EXPECT_FALSE(std::filesystem::exists(data + "/quelmora/hive.db")) << "it wrote to its hive";
}

namespace {

const char* const neededProgIds[] = {"Pelorin.gsbScrollBar", "Tavisk.FButton"};

// Goes from ProgID to class ID to library path. Either lookup failing gives an empty string, so
// the tests can compare with "" to mean not registered.
std::string registeredLibrary(const char* progId) {
    Guid clsid;
    std::string path;
    if (FAILED(CLSIDFromProgID(progId, clsid)) || FAILED(registeredServerPath(clsid, path)))
        return {};
    return path;
}

} // namespace

TEST_F(ProgramTest, ANewUsersHiveGetsTheControlsBuiltWithTheProgram) {
    regUseHive(folder_.file("new-user.db"));
    // Shows that the new hive starts without the two controls, so the paths found afterwards must
    // come from registerMissingControls.
    for (const char* progId : neededProgIds)
        EXPECT_EQ(registeredLibrary(progId), "") << progId;

    registerMissingControls(QUELMORA_PROGRAM);
    EXPECT_EQ(registeredLibrary("Pelorin.gsbScrollBar"),
              std::filesystem::canonical(QUELMORA_PELORIN_PATH).string());
    EXPECT_EQ(registeredLibrary("Tavisk.FButton"),
              std::filesystem::canonical(QUELMORA_TAVISK_PATH).string());

    // And the settings window makes both kinds of control from that registration.
    frmSet->show();
    EXPECT_TRUE(hostedControl(*frmSet, "scrLev"));
    EXPECT_TRUE(hostedControl(*frmSet, "butGame"));
}

TEST_F(ProgramTest, ARegistrationWhoseLibraryIsGoneIsMadeAgain) {
    Guid clsid;
    ASSERT_EQ(CLSIDFromProgID("Tavisk.FButton", clsid), S_OK);
    const std::string server = "CLSID\\" + clsid.text() + "\\InprocServer32";
    HKEY key = 0;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, server.c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    const std::string gone = folder_.file("moved/libtavisk.so");
    // A null name sets the key's default value, and the size counts the closing null, which REG_SZ
    // data includes.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(gone.c_str()),
                   static_cast<DWORD>(gone.size() + 1));
    RegCloseKey(key);
    // Proves the edit reached the value that lookups read; otherwise the last check could pass on
    // the old path.
    ASSERT_EQ(registeredLibrary("Tavisk.FButton"), gone);

    registerMissingControls(QUELMORA_PROGRAM);
    EXPECT_EQ(registeredLibrary("Tavisk.FButton"),
              std::filesystem::canonical(QUELMORA_TAVISK_PATH).string());
}

TEST_F(ProgramTest, AProgramWithoutItsLibrariesLeavesTheHiveAlone) {
    regUseHive(folder_.file("new-user.db"));
    // The path given lies in the test's folder, away from the built libraries; both controls must
    // then stay unregistered rather than get a path that leads nowhere.
    registerMissingControls(folder_.file("bin/quelmora"));
    for (const char* progId : neededProgIds)
        EXPECT_EQ(registeredLibrary(progId), "") << progId;
}
