// The text box, timers, pending events, ending the process, the single-instance lock, JSON.

#include "formsFixture.h"

#include "runtime/core/text.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace forms;

namespace {

class ServicesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        form = &loadForm<BareForm>();
        form->show();
    }
    Form* form = nullptr;
};

} // namespace

TEST_F(ServicesTest, MaximumLengthLimitsTypingOnly) {
    TextBox box(*form, "txtName");
    box.setMaxLength(10);
    inject::typeText(box, "Иван Петрович"); // 13 characters
    EXPECT_EQ(box.text(), "Иван Петро");
    inject::pressBackspace(box, 2);
    inject::typeText(box, "ов!");
    EXPECT_EQ(box.text(), "Иван Петов");

    box.setText("Константинопольский"); // set by the program: shown whole
    EXPECT_EQ(box.text(), "Константинопольский");
    inject::typeText(box, "x"); // typing cannot lengthen it
    EXPECT_EQ(box.text(), "Константинопольский");
    inject::pressBackspace(box);
    EXPECT_EQ(codePointCount(box.text()), 18u); // deleting works
    inject::typeText(box, "й");                 // but above the limit nothing can be typed
    EXPECT_EQ(box.text(), "Константинопольски");

    box.setMaxLength(0);
    inject::typeText(box, "ab");
    EXPECT_EQ(box.text(), "Константинопольскиab");
}

TEST_F(ServicesTest, TextBoxRaisesChange) {
    TextBox box(*form, "txtName");
    int changes = 0;
    box.onChange = [&] { ++changes; };
    box.setText("a");
    inject::typeText(box, "bc");
    EXPECT_EQ(changes, 3);
}

TEST_F(ServicesTest, TimerTicksOnlyWhileEventsAreProcessed) {
    Timer timer(*form, "tmrMirror");
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    timer.setInterval(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(ticks, 0); // no events processed, no ticks
    doEvents();
    EXPECT_EQ(ticks, 1); // the due tick, once
    inject::runEventsFor(200);
    EXPECT_GE(ticks, 2); // it goes on ticking (how often depends on the machine's load)
    timer.setEnabled(false);
    int before = ticks;
    inject::runEventsFor(100);
    EXPECT_EQ(ticks, before);
    timer.setEnabled(true);
    timer.setInterval(0); // interval 0 stops it too
    inject::runEventsFor(100);
    EXPECT_EQ(ticks, before);
    inject::tickTimer(timer); // a tick delivered by hand
    EXPECT_EQ(ticks, before + 1);
}

TEST_F(ServicesTest, TimerOfAnUnloadedWindowStops) {
    Form& other = loadForm<BareForm>();
    auto timer = std::make_unique<Timer>(other, "tmr");
    int ticks = 0;
    timer->onTimer = [&] { ++ticks; };
    timer->setInterval(5);
    other.unload();
    inject::runEventsFor(50);
    EXPECT_EQ(ticks, 0);
    timer.reset();
}

TEST_F(ServicesTest, EndIsIntercepted) {
    endNow();
    EXPECT_EQ(ends, 1);
}

TEST_F(ServicesTest, WindowsAreDeletedOnlyOutsideHandlers) {
    struct Probe : BareForm {
        ~Probe() override { *gone = true; }
        bool* gone = nullptr;
    };
    bool gone = false;
    Probe& p = loadForm<Probe>();
    p.gone = &gone;
    {
        HandlerScope scope; // code of a control runs
        p.unload();
        doEvents();
        EXPECT_FALSE(gone);
    }
    EXPECT_FALSE(gone); // deleted from the event loop, not in the middle of the caller
    doEvents();
    EXPECT_TRUE(gone);
}

TEST_F(ServicesTest, ResizeMayReenterItself) {
    PictureBox box(*form, "picBG");
    std::vector<float> widths;
    box.onResize = [&] {
        widths.push_back(box.width());
        if (box.width() != 3000)
            box.setSize(3000, 210); // like a control that insists on its size
    };
    box.move(0, 0, 4000, 300);
    EXPECT_EQ(widths, (std::vector<float>{4000, 3000}));
    EXPECT_EQ(box.width(), 3000);
    EXPECT_EQ(box.height(), 210);
    box.move(15, 15); // a move without a new size raises nothing
    EXPECT_EQ(widths.size(), 2u);
    // Reads give back what was set, also where it lies between pixels.
    box.move(22.5f, 0, 300, 165);
    EXPECT_EQ(box.left(), 22.5f);
}

TEST_F(ServicesTest, WindowHandlesAreUniqueAndFindTheirControl) {
    PictureBox a(*form), b(*form);
    EXPECT_NE(a.hWnd(), 0);
    EXPECT_NE(a.hWnd(), b.hWnd());
    EXPECT_EQ(controlFromHandle(a.hWnd()), &a);
    EXPECT_EQ(controlFromHandle(form->hWnd()), form);
    WindowHandle gone = b.hWnd();
    {
        PictureBox c(*form);
        gone = c.hWnd();
    }
    EXPECT_EQ(controlFromHandle(gone), nullptr);
}

// ---- The single-instance lock: each case runs in child processes of its own ----------------

namespace {

// A folder of the test's own, taken away after it.
struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/quelmora-test-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

// Runs `probe` in a child process with the runtime folder set, and gives its exit code.
template <class F> int inChild(const std::string& runtimeDir, F probe) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
        _exit(probe());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A child that takes the lock and holds it until told over a pipe to die.
struct Holder {
    pid_t pid = -1;
    Holder(const std::string& runtimeDir) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid = fork();
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
            char c = anotherInstanceRuns("probe") ? 'y' : 'n';
            (void)!write(ready[1], &c, 1);
            pause();
            _exit(0);
        }
        char c = 0;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        EXPECT_EQ(c, 'n'); // the first instance runs
        close(ready[0]);
        close(ready[1]);
    }
    void kill() {
        ::kill(pid, SIGKILL); // dies without a chance to unlock
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~Holder() {
        if (pid > 0)
            kill();
    }
};

int probe() {
    return anotherInstanceRuns("probe") ? 1 : 0;
}

} // namespace

TEST(SingleInstance, SecondProcessSeesTheFirstAndNotAfterItDied) {
    TempDir dir;
    chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(inChild(dir.path, probe), 0); // nobody holds it
    Holder first(dir.path);
    EXPECT_EQ(inChild(dir.path, probe), 1);
    EXPECT_EQ(inChild(dir.path,
                      [] {
                          // Asking again in the same process gives the same answer.
                          return anotherInstanceRuns("probe") && anotherInstanceRuns("probe") ? 1
                                                                                              : 0;
                      }),
              1);
    EXPECT_EQ(inChild(dir.path, [] { return anotherInstanceRuns("other") ? 1 : 0; }), 0);
    first.kill();
    EXPECT_EQ(inChild(dir.path, probe), 0); // the system dropped the dead one's lock
}

TEST(SingleInstance, TheInstanceThatHoldsTheLockIsNotAnother) {
    TempDir dir;
    chmod(dir.path.c_str(), 0700);
    EXPECT_EQ(
        inChild(dir.path,
                [] { return !anotherInstanceRuns("probe") && !anotherInstanceRuns("probe"); }),
        1);
}

TEST(SingleInstance, LinksInPlaceOfTheLockAreRefused) {
    TempDir dir;
    chmod(dir.path.c_str(), 0700);
    std::string target = dir.path + "/elsewhere";
    ASSERT_EQ(symlink(target.c_str(), (dir.path + "/probe.lock").c_str()), 0);
    EXPECT_EQ(inChild(dir.path, probe), 0);
    EXPECT_FALSE(std::filesystem::exists(target)); // the link was not followed
}

TEST(SingleInstance, AFolderOpenToOthersIsNotUsed) {
    TempDir dir;
    chmod(dir.path.c_str(), 0777);
    Holder first(dir.path);
    // The lock went to the private fallback folder, not to the open one.
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/probe.lock"));
    EXPECT_EQ(inChild(dir.path, probe), 1);
}

// ---- The session bus: where libdbus could find none, it is told so rather than fork to look -----

namespace {

void makeSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(s);
}

void makeFile(const std::string& path, std::filesystem::perms perms) {
    std::ofstream(path) << "#!/bin/sh\n";
    std::filesystem::permissions(path, perms);
}

} // namespace

TEST(SessionBus, LibdbusIsToldWhereNoBusIsOnlyWhereItCouldFindNone) {
    // libdbus also runs dbus-launch from /usr/bin, whatever PATH says: where this machine has it
    // there, a bus can always be looked for.
    const bool systemLaunches = ::access("/usr/bin/dbus-launch", X_OK) == 0;
    enum class Runtime { Own, Unset, Relative };
    struct Case {
        const char* name;
        const char* address;  // DBUS_SESSION_BUS_ADDRESS as the user set it, or null
        Runtime runtime;      // XDG_RUNTIME_DIR
        const char* atBus;    // what lies at the runtime folder's "bus": "socket", "file", null
        const char* launcher; // a dbus-launch in the folder on PATH: "executable", "plain", null
        bool told;            // the address set to the runtime folder's socket
    };
    const Case cases[] = {
        {"no bus and nothing to launch one", nullptr, Runtime::Own, nullptr, nullptr, true},
        {"the user's address", "unix:path=/elsewhere", Runtime::Own, nullptr, nullptr, false},
        {"a bus's socket in the runtime folder", nullptr, Runtime::Own, "socket", nullptr, false},
        {"a file that is no socket at its place", nullptr, Runtime::Own, "file", nullptr, true},
        {"dbus-launch on PATH", nullptr, Runtime::Own, nullptr, "executable", false},
        {"a dbus-launch that cannot run", nullptr, Runtime::Own, nullptr, "plain", true},
        {"no runtime folder", nullptr, Runtime::Unset, nullptr, nullptr, false},
        {"a relative runtime folder", nullptr, Runtime::Relative, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string run = dir.path + "/run", bin = dir.path + "/bin";
        std::filesystem::create_directory(run);
        std::filesystem::create_directory(bin);
        if (c.atBus && std::string(c.atBus) == "socket")
            makeSocket(run + "/bus");
        else if (c.atBus)
            makeFile(run + "/bus", std::filesystem::perms::owner_read);
        if (c.launcher)
            makeFile(bin + "/dbus-launch", std::string(c.launcher) == "executable"
                                               ? std::filesystem::perms::owner_all
                                               : std::filesystem::perms::owner_read);
        const std::string expected = c.address                   ? c.address
                                     : c.told && !systemLaunches ? "unix:path=" + run + "/bus"
                                                                 : "";
        // In a child: the environment is the process's own.
        const int status = inChild(run, [&] {
            if (c.address)
                setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
            else
                unsetenv("DBUS_SESSION_BUS_ADDRESS");
            if (c.runtime == Runtime::Unset)
                unsetenv("XDG_RUNTIME_DIR");
            else if (c.runtime == Runtime::Relative)
                setenv("XDG_RUNTIME_DIR", "run", 1);
            setenv("PATH", bin.c_str(), 1);
            inject::sayWhereNoSessionBusIs();
            const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
            return std::string(now ? now : "") == expected ? 0 : 1;
        });
        EXPECT_EQ(status, 0) << c.name << ": expected \"" << expected << "\"";
    }
}

// The font configuration is read on a thread of its own, and fontconfig reads the environment
// all through: what the toolkit is told through the environment is set before that thread starts
// (setenv may move the environment away from under a reader).
TEST(SessionBus, TheEnvironmentIsSettledBeforeTheFontReaderStarts) {
    TempDir dir;
    const std::string run = dir.path + "/run";
    std::filesystem::create_directory(run);
    const bool systemLaunches = ::access("/usr/bin/dbus-launch", X_OK) == 0;
    EXPECT_EQ(inChild(run,
                      [&] {
                          unsetenv("QT_XCB_NO_MITSHM");
                          unsetenv("DBUS_SESSION_BUS_ADDRESS");
                          setenv("PATH", dir.path.c_str(), 1);
                          loadFontConfigurationAhead();
                          const char* shm = std::getenv("QT_XCB_NO_MITSHM");
                          const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
                          return shm && std::string(shm) == "1" && (systemLaunches || bus) ? 0 : 1;
                      }),
              0);
}

// ---- JSON ---------------------------------------------------------------------------------

TEST(Json, ReadsAndWritesValues) {
    std::string error;
    auto v = parseJson(R"({"a": [1, true, "Имя", null], "B": {"x": 2.5}})", &error);
    ASSERT_TRUE(v) << error;
    const JsonValue* a = v->find("a");
    ASSERT_TRUE(a && a->isArray());
    EXPECT_EQ(a->array()[0].toNumber(), 1);
    EXPECT_TRUE(a->array()[1].toBool());
    EXPECT_EQ(a->array()[2].toString(), "Имя");
    EXPECT_TRUE(a->array()[3].isNull());
    EXPECT_EQ(v->find("b"), nullptr);
    ASSERT_NE(v->findNoCase("b"), nullptr);
    EXPECT_EQ(v->findNoCase("b")->find("x")->toNumber(), 2.5);
    EXPECT_EQ(a->toString("fallback"), "fallback");

    JsonValue w;
    w.set("k", 1);
    w.set("k", "two");
    w.set("list", JsonValue::Array{1, 2});
    auto back = parseJson(formatJson(w));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, w);
    EXPECT_FALSE(parseJson("{", &error));
    EXPECT_FALSE(error.empty());
}

TEST(Json, KeysKeepTheirOrderThroughReadingAndWriting) {
    const std::string text = R"({"width": 5250, "caption": "Quelmora", "controls": [)"
                             R"({"name": "b", "kind": "Label", "bag": {"Min": 1, "Ratio": 0.5,)"
                             R"( "AutoSize": true}}], "empty": {}, "none": []})";
    std::string error;
    auto v = parseJson(text, &error);
    ASSERT_TRUE(v) << error;
    std::vector<std::string> keys;
    for (const auto& member : v->object())
        keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"width", "caption", "controls", "empty", "none"}));
    EXPECT_EQ(formatJson(*v, JsonLayout::OneLine),
              R"({"width":5250,"caption":"Quelmora","controls":[{"name":"b","kind":"Label",)"
              R"("bag":{"Min":1,"Ratio":0.5,"AutoSize":true}}],"empty":{},"none":[]})");
    EXPECT_EQ(formatJson(*v), "{\n"
                              "    \"width\": 5250,\n"
                              "    \"caption\": \"Quelmora\",\n"
                              "    \"controls\": [\n"
                              "        {\n"
                              "            \"name\": \"b\",\n"
                              "            \"kind\": \"Label\",\n"
                              "            \"bag\": {\n"
                              "                \"Min\": 1,\n"
                              "                \"Ratio\": 0.5,\n"
                              "                \"AutoSize\": true\n"
                              "            }\n"
                              "        }\n"
                              "    ],\n"
                              "    \"empty\": {},\n"
                              "    \"none\": []\n"
                              "}\n");
    EXPECT_EQ(parseJson(formatJson(*v)), v);
    // A key given twice keeps its first place and its last value.
    v = parseJson(R"({"b": 1, "a": 2, "b": 3})");
    ASSERT_TRUE(v);
    EXPECT_EQ(formatJson(*v, JsonLayout::OneLine), R"({"b":3,"a":2})");
}

TEST(Json, NumbersAndTextsWriteBackExactly) {
    struct Case {
        JsonValue value;
        const char* text;
    };
    const Case cases[] = {
        {JsonValue(1e12), "1e+12"}, // the shorter of the two forms
        {JsonValue(2147483647), "2147483647"},
        {JsonValue(22.5), "22.5"},
        {JsonValue(0.1), "0.1"}, // the shortest that reads back as the same double
        {JsonValue(-0.0), "0"},
        {JsonValue(std::numeric_limits<double>::infinity()), "null"}, // JSON has no infinity
        {JsonValue("Начать \"игру\"\n\t\\"), R"("Начать \"игру\"\n\t\\")"},
        {JsonValue(std::string("\x01")), R"("\u0001")"},
        {JsonValue(std::string("bad \xff")), "\"bad \xef\xbf\xbd\""}, // not UTF-8: U+FFFD
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatJson(c.value, JsonLayout::OneLine), c.text);
    }
}

TEST(Json, MalformedOrTooDeepTextIsRefusedWithAReason) {
    const std::string deepest = std::string(512, '[') + std::string(512, ']');
    EXPECT_TRUE(parseJson(deepest));
    const std::vector<std::string> refused = {
        "",
        "{",
        "{\"a\": 1,}",
        "[1 2]",
        "{\"a\": tru}",
        "\"\xff\"",
        "{} {}",
        std::string(513, '[') + std::string(513, ']'),
        std::string(100000, '['), // would recurse a hundred thousand levels deep
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text.substr(0, 20));
        std::string error;
        EXPECT_FALSE(parseJson(text, &error));
        EXPECT_FALSE(error.empty());
    }
}
