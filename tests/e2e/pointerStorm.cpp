// pointerStorm: a long random storm of pointer and keyboard input thrown at the running game on
// an X display, through libxdo (xdotool's own library, so the storm sends exactly what the
// end-to-end scripts send with xdotool: XTest events).
//
//   pointerStorm --program QUELMORA --reg QUELMORA-REG --hive HIVE --errors FILE
//                [--events N] [--seconds S] [--seed SEED] [--log FILE]
//
// Before the storm it plays one case by hand on the new user's hive, one its hive check must take
// for a state the game writes: level 3 stored, a game started, a load when nothing was saved, a
// save of the empty board that gives.
//
// It starts the program, and again whenever it has ended (its exit buttons end it at once, and so
// does closing its last window), and throws moves, presses and releases of every mouse button,
// drags, clicks on the controls of every window (their places from the layouts), presses on
// bricks, typing and editing keys in the name box, and restores the game window a minimise took
// away, as a task bar would. Windows come and go only as the buttons make them.
//
// One event is one input event sent to the X server: a pointer move, a button press or release, a
// key press or release. The storm stops after N events or S seconds, whichever comes first, and
// then leaves the program through its own buttons. A fault is anything else than a clean end:
//   - a run of the program that ends with a signal or a status other than 0,
//   - anything on the program's standard error (a sanitizer report, a warning),
//   - a program that shows no window for a long time,
//   - a hive that fails SQLite's integrity check, or holds a value the game could not have
//     written (checked after every run and at the end).
// It prints the events and runs it survived, the seed, and exits 1 on a fault.
//
// Reproducible: every choice comes from one generator seeded by SEED (printed, the time when not
// given). What the storm sees (which windows are up, the colours of the bricks) steers it too, so
// the same seed gives the same storm as long as the program answers the same way; --log writes
// every action, to see what came before a fault.
#include "tests/e2e/layout.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
extern "C" {
#include <xdo.h>
}

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string program, reg, hive, errors, log;
    long events = 20000;
    double seconds = 180;
    std::uint64_t seed = 0;
    bool seedGiven = false;
};

Options options;
std::FILE* logFile = nullptr;

void note(const char* format, auto... args) {
    if (logFile) {
        std::fprintf(logFile, format, args...);
        std::fputc('\n', logFile);
    }
}

[[noreturn]] void fault(const std::string& what);

// ---- the generator: splitmix64, so a seed means the same storm with any standard library

struct Random {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) {
        return n <= 1 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n));
    }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }
};

Random rng{0};

// ---- the X side

xdo_t* input = nullptr;
long eventsSent = 0;
int screenWidth = 0, screenHeight = 0;

void pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void moveTo(int x, int y) {
    x = std::clamp(x, 0, screenWidth - 1);
    y = std::clamp(y, 0, screenHeight - 1);
    xdo_move_mouse(input, x, y, 0);
    ++eventsSent;
    note("move %d %d", x, y);
}

std::set<int> buttonsHeld;

void press(int button) {
    xdo_mouse_down(input, CURRENTWINDOW, button);
    ++eventsSent;
    buttonsHeld.insert(button);
    note("press %d", button);
}

void release(int button) {
    xdo_mouse_up(input, CURRENTWINDOW, button);
    ++eventsSent;
    buttonsHeld.erase(button);
    note("release %d", button);
}

void releaseAll() {
    for (int b : std::set<int>(buttonsHeld))
        release(b);
}

void typeText(const std::string& text) {
    xdo_enter_text_window(input, CURRENTWINDOW, text.c_str(), 2000);
    // A press and a release a character; the text's code points are counted.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            eventsSent += 2;
    note("type %s", text.c_str());
}

void key(const char* keysym) {
    xdo_send_keysequence_window(input, CURRENTWINDOW, keysym, 2000);
    eventsSent += 2;
    note("key %s", keysym);
}

// ---- the program and its windows

pid_t app = 0;
int runs = 0;

struct Window_ {
    Window id;
    int x, y, w, h;
    std::string kind; // set, game, menu, quest, load
    int level = 0;    // of a game window
};

std::string kindOfSize(int w, int h, int& level) {
    for (int l = 0; l < 3; ++l) {
        const e2e::WindowLayout g = e2e::gameLayout(l);
        if (w == e2e::pixels(g.width) && h == e2e::pixels(g.height)) {
            level = l;
            return "game";
        }
    }
    for (const char* k : {"set", "menu", "quest"}) {
        const auto layout = e2e::windowLayout(k);
        if (w == e2e::pixels(layout->width) && h == e2e::pixels(layout->height))
            return k;
    }
    if (w == 301 && h == 200)
        return "load";
    return "?";
}

// Every window the storm has seen, by kind: how often each window was opened.
std::map<std::string, std::set<Window>> windowsSeen;

// A window property of 32-bit items (the server hands them over as longs), empty when the window
// has gone. (libxdo's own search by pid reads a gone window's property and crashes.)
std::vector<long> cardinals(Window w, const char* name, Atom type) {
    Atom actual;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    if (XGetWindowProperty(input->xdpy, w, XInternAtom(input->xdpy, name, False), 0, 4096, False,
                           type, &actual, &format, &items, &after, &data) == Success &&
        data && format == 32)
        out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + items);
    if (data)
        XFree(data);
    return out;
}

// The program's top-level windows as the window manager lists them, mapped ones or all of them
// (a minimised window is unmapped).
std::vector<Window_> programWindows(bool onlyMapped) {
    std::vector<Window_> found;
    if (!app)
        return found;
    const Window root = DefaultRootWindow(input->xdpy);
    for (long client : cardinals(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const Window w = static_cast<Window>(client);
        const std::vector<long> pid = cardinals(w, "_NET_WM_PID", XA_CARDINAL);
        if (pid.empty() || pid[0] != app)
            continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(input->xdpy, w, &a) || (onlyMapped && a.map_state != IsViewable))
            continue;
        int x = 0, y = 0;
        Window child;
        if (!XTranslateCoordinates(input->xdpy, w, root, 0, 0, &x, &y, &child))
            continue;
        Window_ win{w, x, y, a.width, a.height, "", 0};
        win.kind = kindOfSize(win.w, win.h, win.level);
        if (win.kind != "?")
            found.push_back(win);
    }
    for (const Window_& w : found)
        windowsSeen[w.kind].insert(w.id);
    // The same order whatever order the server lists them in, so a seed means one storm.
    std::sort(found.begin(), found.end(), [](const Window_& a, const Window_& b) {
        return std::tie(a.kind, a.x, a.y) < std::tie(b.kind, b.x, b.y);
    });
    return found;
}

bool isIconic(Window w);

// What a task bar does to bring a window up: a minimised one is mapped again (the way a client
// asks its window manager to restore it), then the window manager is asked to activate it. Plain
// requests only: libxdo's activation first reads properties of the window and crashes when the
// window has just gone, which the storm makes happen often. A request for a window that has gone
// fails harmlessly (the error handler ignores it).
void activate(Window w) {
    if (isIconic(w))
        XMapRaised(input->xdpy, w);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(input->xdpy, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2; // from a pager or task bar
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(input->xdpy, DefaultRootWindow(input->xdpy), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(input->xdpy);
}

bool isIconic(Window w) {
    Atom wmState = XInternAtom(input->xdpy, "WM_STATE", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    bool iconic = false;
    if (XGetWindowProperty(input->xdpy, w, wmState, 0, 2, False, wmState, &type, &format, &items,
                           &after, &data) == Success &&
        data && items >= 1)
        iconic = reinterpret_cast<long*>(data)[0] == IconicState;
    if (data)
        XFree(data);
    return iconic;
}

// ---- the hive: SQLite's integrity check, and every value one the game could have written

std::string run(const std::string& command) {
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
            out.append(buffer, n);
        pclose(p);
    }
    return out;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::u32string decode(const std::string& s, bool& valid) {
    std::u32string out;
    valid = true;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<std::size_t>(n) > s.size()) {
            valid = false;
            return out;
        }
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k)
            cp =
                (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out += cp;
        i += static_cast<std::size_t>(n);
    }
    return out;
}

// What the storm types into the name box: Latin and Cyrillic letters, digits, blanks and commas.
const std::vector<std::string> typedLetters = {"a", "Z", "q", "N", "o", "7", "0", " ", ",",
                                               "Ж", "и", "в", "Я", "ё", "Ц", "ь", "-", "."};

// A name the game can hold: typed into the ten-character box and trimmed of blanks, or "NoName";
// a loaded game's name carries U+201A where the typed name had a comma.
bool gameCouldName(const std::string& name) {
    bool valid = false;
    const std::u32string cps = decode(name, valid);
    if (!valid || cps.size() > 10)
        return false;
    if (!cps.empty() && (cps.front() == U' ' || cps.back() == U' '))
        return false;
    std::u32string allowed = U"NoName\u201A";
    for (const std::string& l : typedLetters) {
        bool ok = false;
        allowed += decode(l, ok);
    }
    return std::all_of(cps.begin(), cps.end(),
                       [&](char32_t c) { return allowed.find(c) != std::u32string::npos; });
}

bool integerText(const std::string& s, long long* value = nullptr) {
    // Decimal digits, a leading "-" for a negative number, no leading zeros, no blanks.
    std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
    if (i == s.size() || (s[i] == '0' && s.size() > i + 1) || (i == 1 && s == "-0"))
        return false;
    for (std::size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9')
            return false;
    if (s.size() > 11)
        return false;
    if (value)
        *value = std::stoll(s);
    return true;
}

// The date and time of a table row as the game writes it in the C locale: "MM/DD/YY HH:MM:SS".
bool dateText(const std::string& s) {
    if (s.size() != 17)
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char want = i == 2 || i == 5 ? '/' : i == 8 ? ' ' : i == 11 || i == 14 ? ':' : 'd';
        if (want == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != want)
            return false;
    }
    return true;
}

std::vector<std::string> checkStoredValues(const std::map<std::string, std::string>& values,
                                           const std::map<std::string, std::string>& types) {
    std::vector<std::string> wrong;
    auto bad = [&](const std::string& name, const std::string& why) {
        wrong.push_back(name + " = \"" + (values.count(name) ? values.at(name) : "") +
                        "\": " + why);
    };
    auto get = [&](const std::string& name) -> std::optional<std::string> {
        if (auto it = values.find(name); it != values.end())
            return it->second;
        return std::nullopt;
    };
    std::set<std::string> known = {"GameLev", "GameCol", "GameNam", "GameSaveA", "GameSaveB"};
    for (int l = 0; l < 3; ++l) {
        known.insert("HiRes" + std::to_string(l));
        for (int r = 0; r < 10; ++r)
            for (const char* f : {"Score", "Name", "Date"})
                known.insert(f + std::to_string(l) + std::to_string(r));
    }
    for (const auto& [name, type] : types) {
        if (!known.count(name))
            bad(name, "a value the game never writes");
        if (type != "REG_SZ")
            bad(name, "of type " + type + ", the game writes only strings");
    }
    if (auto v = get("GameLev"); v && *v != "1" && *v != "2" && *v != "3")
        bad("GameLev", "not a level 1 to 3");
    if (auto v = get("GameCol"); v && (v->size() != 1 || (*v)[0] < '3' || (*v)[0] > '6'))
        bad("GameCol", "not a colour count 3 to 6");
    if (auto v = get("GameNam"); v && !gameCouldName(*v))
        bad("GameNam", "not a name the box could give");
    for (int l = 0; l < 3; ++l) {
        const std::string L = std::to_string(l);
        const auto hiRes = get("HiRes" + L);
        long long best = 0;
        if (hiRes && (!integerText(*hiRes, &best) || best < 0))
            bad("HiRes" + L, "not a best score");
        // The table: the ranks that hold a score come first, best first; a default row is "0",
        // "NoName" and no date; an entry beat a default row, so it is above 0 and has a date.
        bool ended = false;
        long long above = 0;
        for (int r = 0; r < 10; ++r) {
            const std::string R = L + std::to_string(r);
            const std::string score = get("Score" + R).value_or("");
            const std::string name = get("Name" + R).value_or("");
            const std::string date = get("Date" + R).value_or("");
            if (score.empty()) {
                ended = true;
                if (!name.empty() || !date.empty())
                    bad("Name" + R, "a row without a score holds a name or a date");
                continue;
            }
            long long s = 0;
            if (ended)
                bad("Score" + R, "a rank below an empty one");
            if (!integerText(score, &s) || s < 0) {
                bad("Score" + R, "not a score a table row can hold");
                continue;
            }
            if (r > 0 && s > above)
                bad("Score" + R, "above the rank before it");
            above = s;
            if (s == 0 && (name != "NoName" || !date.empty()))
                bad("Score" + R, "a row of 0 that is no default row");
            if (s > 0 && !dateText(date))
                bad("Date" + R, "an entry without the date of its making");
            if (s > 0 && !gameCouldName(name))
                bad("Name" + R, "an entry with a name no player had");
            if (r == 0 && hiRes && s != best)
                bad("HiRes" + L, "not the score of rank 0 (" + score + ")");
        }
    }
    const auto header = get("GameSaveA");
    const auto cells = get("GameSaveB");
    if (header.has_value() != cells.has_value())
        bad("GameSaveA", "the saved game's two values are not both there");
    if (header && cells) {
        std::vector<std::string> fields;
        std::stringstream in(*header);
        for (std::string f; std::getline(in, f, ',');)
            fields.push_back(f);
        if (!header->empty() && header->back() == ',')
            fields.push_back("");
        long long level = -1, colours = 0, score = 0, left = -1;
        if (fields.size() != 5 || !integerText(fields[0], &level) || level < 0 || level > 2 ||
            !integerText(fields[1], &colours) || colours < 3 || colours > 6 ||
            !integerText(fields[2], &score) || !gameCouldName(fields[3]) ||
            !integerText(fields[4], &left)) {
            bad("GameSaveA", "not a header the game writes");
        } else {
            const e2e::Board b = e2e::boardOf(static_cast<int>(level));
            const std::string& board = *cells;
            if (board.size() != static_cast<std::size_t>(b.cols * b.rows)) {
                bad("GameSaveB", "not the cells of the header's level");
            } else {
                long long bricks = 0;
                bool emptyColumn = false;
                for (int x = 0; x < b.cols; ++x) {
                    bool brickSeen = false;
                    for (int y = 0; y < b.rows; ++y) {
                        const char c = board[static_cast<std::size_t>(x * b.rows + y)];
                        if (c != '0' && (c < '3' || c > '0' + 2 + colours))
                            bad("GameSaveB", "a cell of no colour the game dealt");
                        if (c != '0') {
                            brickSeen = true;
                            ++bricks;
                        } else if (brickSeen) {
                            bad("GameSaveB", "bricks above a hole");
                        }
                    }
                    if (!brickSeen)
                        emptyColumn = true;
                    else if (emptyColumn)
                        bad("GameSaveB", "bricks right of an empty column");
                }
                // Loading when nothing was saved empties the board, level 0's, and keeps the
                // bricks count of the game before, which may have been dealt on any level; a save
                // after that keeps both as they are.
                int mostCells = 0;
                for (int l = 0; l < 3; ++l)
                    mostCells = std::max(mostCells, e2e::boardOf(l).cols * e2e::boardOf(l).rows);
                if (left != bricks && bricks != 0)
                    bad("GameSaveA", "bricks left is not the board's count");
                if (left < 0 || left > (bricks == 0 ? mostCells : b.cols * b.rows))
                    bad("GameSaveA", "more bricks than cells");
            }
        }
    }
    return wrong;
}

void checkHive() {
    const std::string integrity =
        run("sqlite3 " + quoted(options.hive) + " 'PRAGMA integrity_check' 2>&1");
    if (integrity != "ok\n")
        fault("the hive fails SQLite's integrity check: " + integrity);
    const std::string listing = run(quoted(options.reg) + " --hive " + quoted(options.hive) +
                                    " query 'HKLM\\Software\\Ferrowind\\Quelmora' 2>&1");
    std::map<std::string, std::string> values, types;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        // "    NAME    TYPE    DATA"; the data may hold blanks of its own.
        if (line.rfind("    ", 0) != 0)
            continue;
        const std::size_t nameEnd = line.find("    ", 4);
        if (nameEnd == std::string::npos)
            continue;
        const std::size_t typeEnd = line.find("    ", nameEnd + 4);
        const std::string name = line.substr(4, nameEnd - 4);
        const std::string type = line.substr(
            nameEnd + 4, typeEnd == std::string::npos ? std::string::npos : typeEnd - nameEnd - 4);
        types[name] = type;
        values[name] = typeEnd == std::string::npos ? "" : line.substr(typeEnd + 4);
    }
    if (values.empty() && listing.find("Quelmora") == std::string::npos)
        fault("the hive's key cannot be listed: " + listing);
    const std::vector<std::string> wrong = checkStoredValues(values, types);
    if (!wrong.empty()) {
        std::string all;
        for (const std::string& w : wrong)
            all += "\n  " + w;
        fault("the hive holds values the game could not have written:" + all);
    }
}

// ---- running the program

std::string errorsSeen() {
    std::ifstream in(options.errors);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void startProgram() {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, options.errors.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    char* argv[] = {const_cast<char*>(options.program.c_str()), nullptr};
    if (posix_spawn(&app, options.program.c_str(), &files, nullptr, argv, environ) != 0)
        fault("cannot start " + options.program);
    posix_spawn_file_actions_destroy(&files);
    ++runs;
    note("start run %d", runs);
}

// After the program ended: it must have ended cleanly and said nothing.
void ended(int status) {
    app = 0;
    buttonsHeld.clear();
    // What it wrote says why (a sanitizer's report ends the program with status 1).
    const std::string errors = errorsSeen();
    const std::string said =
        errors.empty() ? "" : "; it wrote to standard error:\n" + errors.substr(0, 4000);
    if (WIFSIGNALED(status))
        fault("the program died of signal " + std::to_string(WTERMSIG(status)) + said);
    if (WEXITSTATUS(status) != 0)
        fault("the program ended with status " + std::to_string(WEXITSTATUS(status)) + said);
    if (!errors.empty())
        fault("the program wrote to standard error:\n" + errors.substr(0, 4000));
    checkHive();
}

bool programEnded() {
    int status = 0;
    if (app && waitpid(app, &status, WNOHANG) == app) {
        note("ended run %d", runs);
        ended(status);
        return true;
    }
    return false;
}

double patience() {
    const char* p = std::getenv("E2E_PATIENCE");
    return p ? std::max(1.0, std::atof(p)) : 4.0;
}

// The program's mapped windows, once it shows any. A game window that a minimise took away is
// brought back as a task bar would do it.
std::vector<Window_> windowsUp() {
    const auto limit = Clock::now() + std::chrono::duration<double>(15 * patience());
    for (int tries = 0;; ++tries) {
        if (programEnded())
            return {};
        std::vector<Window_> up = programWindows(true);
        if (!up.empty())
            return up;
        if (tries > 20)
            for (const Window_& w : programWindows(false))
                if (isIconic(w.id)) {
                    note("restore %s", w.kind.c_str());
                    activate(w.id);
                }
        if (Clock::now() > limit)
            fault("the program showed no window for " + std::to_string(int(15 * patience())) +
                  " s");
        pause(10);
    }
}

// ---- the storm's actions

struct Target {
    int x, y, w, h; // pixels within the window
    int weight;
};

// The controls a click can go to. The buttons that end the program or close its last window weigh
// little, so that a run lasts a while; the settings window's scroll bars and name box count as
// controls too.
std::vector<Target> targetsOf(const Window_& w) {
    std::vector<Target> t;
    const e2e::WindowLayout layout =
        w.kind == "game" ? e2e::gameLayout(w.level) : *e2e::windowLayout(w.kind);
    for (const e2e::Control& c : layout.controls) {
        int weight = 10;
        if ((w.kind == "set" && c.name == "butExit") || (w.kind == "quest" && c.name == "butExit"))
            weight = 1;
        if (w.kind == "game" && (c.name == "butExt" || c.name == "picGame"))
            weight = c.name == "butExt" ? 1 : 0; // bricks have an action of their own
        if (w.kind == "set" && c.name.rfind("pic", 0) == 0)
            weight = 2;
        if (weight)
            t.push_back({e2e::pixels(c.left), e2e::pixels(c.top), e2e::pixels(c.width),
                         e2e::pixels(c.height), weight});
    }
    return t;
}

template <typename T> const T& weighted(const std::vector<T>& items) {
    int total = 0;
    for (const T& i : items)
        total += i.weight;
    int pick = rng.below(total);
    for (const T& i : items) {
        if (pick < i.weight)
            return i;
        pick -= i.weight;
    }
    return items.back();
}

void pointInside(const Window_& w, const Target& t, int& x, int& y) {
    x = w.x + t.x + rng.below(t.w);
    y = w.y + t.y + rng.below(t.h);
}

void anywhereIn(const Window_& w, int& x, int& y) {
    x = w.x + rng.below(w.w);
    y = w.y + rng.below(w.h);
}

int randomButton() {
    // Mostly the left button; the others, the wheel's included, now and then.
    static const int buttons[] = {1, 1, 1, 1, 1, 1, 2, 3, 3, 4, 5};
    return buttons[rng.below(static_cast<int>(std::size(buttons)))];
}

void clickAt(int x, int y, int button) {
    // A move onto the control first, as a hand makes it, so a flat button sees the pointer come.
    moveTo(x - 1, y);
    pause(3);
    moveTo(x, y);
    pause(3);
    press(button);
    pause(2);
    release(button);
    pause(5);
}

void actMoves(const Window_& w) {
    for (int n = rng.between(1, 12); n > 0; --n) {
        int x, y;
        if (rng.chance(10)) {
            x = rng.below(screenWidth);
            y = rng.below(screenHeight);
        } else {
            anywhereIn(w, x, y);
        }
        moveTo(x, y);
        pause(1);
    }
}

void actClickControl(const Window_& w) {
    const std::vector<Target> targets = targetsOf(w);
    if (targets.empty())
        return;
    int x, y;
    pointInside(w, weighted(targets), x, y);
    note("click %s control", w.kind.c_str());
    clickAt(x, y, rng.chance(85) ? 1 : randomButton());
}

// A press on a brick: the board is read from the screen, one cell centre at a time.
void actBrick(const Window_& w) {
    const e2e::Board b = e2e::boardOf(w.level);
    const int boxX = w.x + e2e::pixels(b.left), boxY = w.y + e2e::pixels(b.top);
    XImage* image = XGetImage(input->xdpy, DefaultRootWindow(input->xdpy), boxX, boxY,
                              static_cast<unsigned>(e2e::pixels(b.width)),
                              static_cast<unsigned>(e2e::pixels(b.height)), AllPlanes, ZPixmap);
    std::vector<std::pair<int, int>> bricks;
    if (image) {
        for (int x = 0; x < b.cols; ++x)
            for (int y = 0; y < b.rows; ++y) {
                const int px = (x * b.cellSize + b.cellSize / 2) / 15;
                const int py = (y * b.cellSize + b.cellSize / 2) / 15;
                if (px < image->width && py < image->height &&
                    (XGetPixel(image, px, py) & 0xFFFFFF))
                    bricks.push_back({px, py});
            }
        XDestroyImage(image);
    }
    int x, y;
    if (bricks.empty() || rng.chance(5)) { // now and then an empty cell or the strip
        x = boxX + rng.below(e2e::pixels(b.width) + 2);
        y = boxY + rng.below(e2e::pixels(b.height) + 2);
    } else {
        const auto [px, py] =
            bricks[static_cast<std::size_t>(rng.below(static_cast<int>(bricks.size())))];
        x = boxX + px + rng.between(-3, 3);
        y = boxY + py + rng.between(-3, 3);
    }
    note("brick");
    clickAt(x, y, randomButton());
}

void actDrag(const Window_& w) {
    int x, y;
    if (rng.chance(60)) { // from the bare background
        const e2e::WindowLayout layout =
            w.kind == "game" ? e2e::gameLayout(w.level) : *e2e::windowLayout(w.kind);
        x = w.x + e2e::pixels(layout.bareLeft) + rng.between(-2, 2);
        y = w.y + e2e::pixels(layout.bareTop) + rng.between(-2, 2);
    } else {
        anywhereIn(w, x, y);
    }
    const int button = rng.chance(80) ? 1 : randomButton();
    note("drag %s", w.kind.c_str());
    moveTo(x, y);
    pause(3);
    press(button);
    // The window stays on the screen, so that its controls stay within the storm's reach.
    const int dx = std::clamp(rng.between(-40, 40), -w.x, std::max(0, screenWidth - w.w - w.x));
    const int dy = std::clamp(rng.between(-30, 30), -w.y, std::max(0, screenHeight - w.h - w.y));
    for (int step = 1, steps = rng.between(2, 12); step <= steps; ++step) {
        moveTo(x + dx * step / steps, y + dy * step / steps);
        pause(4);
    }
    release(button);
    pause(5);
}

void actButtons(const Window_& w) {
    // Presses and releases of any buttons, held together, released in any order.
    note("buttons");
    int x, y;
    anywhereIn(w, x, y);
    moveTo(x, y);
    for (int n = rng.between(1, 4); n > 0; --n) {
        const int b = randomButton();
        if (buttonsHeld.count(b))
            release(b);
        else
            press(b);
        pause(2);
        if (rng.chance(50)) {
            anywhereIn(w, x, y);
            moveTo(x, y);
        }
    }
    releaseAll();
    pause(5);
}

void actType(const Window_& w) {
    const e2e::WindowLayout layout = *e2e::windowLayout("set");
    const auto box = std::find_if(layout.controls.begin(), layout.controls.end(),
                                  [](const e2e::Control& c) { return c.name == "txtName"; });
    const Target t{e2e::pixels(box->left), e2e::pixels(box->top), e2e::pixels(box->width),
                   e2e::pixels(box->height), 1};
    int x, y;
    pointInside(w, t, x, y);
    clickAt(x, y, 1);
    static const char* keys[] = {"BackSpace", "Delete",     "Home",   "End",    "Left",
                                 "Right",     "shift+Home", "ctrl+a", "Return", "Tab"};
    for (int n = rng.between(1, 6); n > 0; --n) {
        if (rng.chance(35)) {
            key(keys[rng.below(static_cast<int>(std::size(keys)))]);
        } else {
            std::string text;
            for (int k = rng.between(1, 4); k > 0; --k)
                text += typedLetters[static_cast<std::size_t>(
                    rng.below(static_cast<int>(typedLetters.size())))];
            typeText(text);
        }
        pause(3);
    }
}

// What a task bar does: a minimised window restored, or a window brought to the top.
void actTaskBar(const std::vector<Window_>& up) {
    for (const Window_& w : programWindows(false))
        if (isIconic(w.id)) {
            note("restore %s", w.kind.c_str());
            activate(w.id);
            return;
        }
    const Window_& w = up[static_cast<std::size_t>(rng.below(static_cast<int>(up.size())))];
    if (w.kind == "set" || w.kind == "game" || w.kind == "menu") { // those with a task bar button
        note("raise %s", w.kind.c_str());
        activate(w.id);
    }
}

void oneAction() {
    std::vector<Window_> up = windowsUp();
    if (up.empty())
        return; // it ended: the next action starts it again
    std::vector<Window_> usable;
    for (const Window_& w : up)
        if (w.kind != "load")
            usable.push_back(w);
    if (usable.empty()) {
        pause(5);
        return;
    }
    // The game window draws the most, so that games get played to their end now and then.
    std::vector<int> choice;
    for (std::size_t i = 0; i < usable.size(); ++i)
        choice.insert(choice.end(), usable[i].kind == "game" ? 3 : 1, static_cast<int>(i));
    const Window_& w = usable[static_cast<std::size_t>(
        choice[static_cast<std::size_t>(rng.below(static_cast<int>(choice.size())))])];
    // Weights of: moves, a click on a control, a brick, a drag, buttons pressed and released,
    // typing, the task bar.
    struct Weights {
        int moves, control, brick, drag, buttons, type, taskBar;
    };
    const Weights weights = w.kind == "game"  ? Weights{15, 12, 45, 10, 12, 0, 6}
                            : w.kind == "set" ? Weights{20, 35, 0, 12, 10, 20, 3}
                                              : Weights{25, 40, 0, 15, 15, 0, 5};
    int dice = rng.below(weights.moves + weights.control + weights.brick + weights.drag +
                         weights.buttons + weights.type + weights.taskBar);
    if ((dice -= weights.moves) < 0)
        actMoves(w);
    else if ((dice -= weights.control) < 0)
        actClickControl(w);
    else if ((dice -= weights.brick) < 0)
        actBrick(w);
    else if ((dice -= weights.drag) < 0)
        actDrag(w);
    else if ((dice -= weights.buttons) < 0)
        actButtons(w);
    else if ((dice -= weights.type) < 0)
        actType(w);
    else
        actTaskBar(usable);
    XSync(input->xdpy, False);
}

// Leaves the program through its own buttons: settings' exit, the game-over window's exit, or the
// game window's menu and then the settings.
void finish() {
    const auto limit = Clock::now() + std::chrono::duration<double>(30 * patience());
    releaseAll();
    while (app) {
        if (Clock::now() > limit)
            fault("the program could not be ended through its buttons");
        std::vector<Window_> up = windowsUp();
        if (up.empty())
            break;
        auto find = [&](const char* kind) {
            return std::find_if(up.begin(), up.end(),
                                [&](const Window_& w) { return w.kind == kind; });
        };
        auto centreOf = [](const Window_& w, const e2e::WindowLayout& layout, const char* name) {
            for (const e2e::Control& c : layout.controls)
                if (c.name == name)
                    return std::pair{w.x + e2e::pixels(c.left + c.width / 2),
                                     w.y + e2e::pixels(c.top + c.height / 2)};
            return std::pair{0, 0};
        };
        // A window that the storm's drags left partly off the screen comes back whole, as the
        // window manager's own move would bring it, so that its buttons can be reached.
        bool moved = false;
        for (const Window_& w : up)
            if (w.x < 0 || w.y < 0 || w.x + w.w > screenWidth || w.y + w.h > screenHeight) {
                xdo_move_window(input, w.id, std::clamp(w.x, 0, screenWidth - w.w),
                                std::clamp(w.y, 0, screenHeight - w.h));
                moved = true;
            }
        if (moved) {
            XSync(input->xdpy, False);
            pause(100);
            continue;
        }
        // The first of these that is up, and the button that takes it a step towards the end.
        static const std::pair<const char*, const char*> steps[] = {
            {"set", "butExit"}, {"quest", "butExit"}, {"menu", "butSet"}, {"game", "butMenu"}};
        for (const auto& [kind, button] : steps) {
            const auto w = find(kind);
            if (w == up.end())
                continue;
            // It may lie under another window: brought up first, as from the task bar.
            activate(w->id);
            XSync(input->xdpy, False);
            pause(50);
            const auto [x, y] = centreOf(
                *w, w->kind == "game" ? e2e::gameLayout(w->level) : *e2e::windowLayout(kind),
                button);
            note("finish");
            clickAt(x, y, 1);
            break;
        }
        XSync(input->xdpy, False);
        for (int i = 0; i < 50 && app && !programEnded(); ++i)
            pause(10);
    }
}

// ---- a case played by hand before the storm

// A value of the game's key as the hive tool shows it; nullopt when it is not there.
std::optional<std::string> storedValue(const std::string& name) {
    const std::string listing =
        run(quoted(options.reg) + " --hive " + quoted(options.hive) +
            " query 'HKLM\\Software\\Ferrowind\\Quelmora' /v " + quoted(name) + " 2>/dev/null");
    const std::string marker = "    " + name + "    REG_SZ    ";
    const std::size_t at = listing.find(marker);
    if (at == std::string::npos)
        return std::nullopt;
    const std::size_t begin = at + marker.size();
    return listing.substr(begin, listing.find('\n', begin) - begin);
}

// The program's window of that kind (of that level, for a game window), if it is up.
std::optional<Window_> windowUp(const std::string& kind, int level) {
    for (const Window_& w : programWindows(true))
        if (w.kind == kind && (kind != "game" || w.level == level))
            return w;
    return std::nullopt;
}

// Clicks the control of the window of that kind until `done` holds: a click that came before the
// window took input is lost, and the next one lands. Every look waits for what it checks.
template <typename Done>
void clickUntil(const std::string& kind, int level, const char* control, Done&& done) {
    const auto limit = Clock::now() + std::chrono::duration<double>(15 * patience());
    while (!done()) {
        if (Clock::now() > limit)
            fault(std::string("clicks on ") + control + " of the " + kind +
                  " window did nothing the storm could see");
        if (programEnded())
            fault("the program ended during the case played by hand");
        if (const std::optional<Window_> w = windowUp(kind, level)) {
            const e2e::WindowLayout layout =
                kind == "game" ? e2e::gameLayout(level) : *e2e::windowLayout(kind);
            for (const e2e::Control& c : layout.controls)
                if (c.name == control) {
                    activate(w->id);
                    XSync(input->xdpy, False);
                    note("by hand: %s of %s", control, kind.c_str());
                    clickAt(w->x + e2e::pixels(c.left + c.width / 2),
                            w->y + e2e::pixels(c.top + c.height / 2), 1);
                    XSync(input->xdpy, False);
                }
        }
        for (int i = 0; i < 100 && !done(); ++i)
            pause(10);
    }
}

// Loading when nothing was saved keeps the bricks count of the game dealt before, so a save of
// the empty level-0 board it gives carries that count: 805 after a game on level 3. The storm's
// check once took that record for one the game cannot write; it is played here on every storm so
// that the check keeps telling it from a wrong one.
void loadNothingThenSave() {
    run(quoted(options.reg) + " --hive " + quoted(options.hive) +
        " add 'HKLM\\Software\\Ferrowind\\Quelmora' /v GameLev /d 3 /f >/dev/null 2>&1");
    startProgram();
    auto up = [](const char* kind, int level) {
        return [=] { return windowUp(kind, level).has_value(); };
    };
    clickUntil("set", 0, "butGame", up("game", 2));
    clickUntil("game", 2, "butMenu", up("menu", 0));
    clickUntil("menu", 0, "butLoad", up("game", 0));
    clickUntil("game", 0, "butMenu", up("menu", 0));
    clickUntil("menu", 0, "butSave", [] { return storedValue("GameSaveA").has_value(); });
    const std::string header = storedValue("GameSaveA").value_or("");
    if (header != "0,3,0,NoName,805" || storedValue("GameSaveB") != std::string(176, '0'))
        fault("the case played by hand saved \"" + header +
              "\", not an empty level-0 board with the 805 bricks of the level-3 deal");
    checkHive();
    finish();
}

void fault(const std::string& what) {
    std::printf("FAULT after %ld events in %d runs (seed %llu): %s\n", eventsSent, runs,
                static_cast<unsigned long long>(options.seed), what.c_str());
    if (app) {
        kill(app, SIGKILL);
        waitpid(app, nullptr, 0);
    }
    if (logFile)
        std::fclose(logFile);
    std::exit(1);
}

void parse(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--program")
            options.program = value();
        else if (a == "--reg")
            options.reg = value();
        else if (a == "--hive")
            options.hive = value();
        else if (a == "--errors")
            options.errors = value();
        else if (a == "--log")
            options.log = value();
        else if (a == "--events")
            options.events = std::stol(value());
        else if (a == "--seconds")
            options.seconds = std::stod(value());
        else if (a == "--seed") {
            options.seed = std::stoull(value());
            options.seedGiven = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            std::exit(2);
        }
    }
    if (options.program.empty() || options.reg.empty() || options.hive.empty() ||
        options.errors.empty()) {
        std::fprintf(stderr, "usage: pointerStorm --program P --reg R --hive H --errors FILE "
                             "[--events N] [--seconds S] [--seed SEED] [--log FILE]\n");
        std::exit(2);
    }
}

} // namespace

int main(int argc, char** argv) {
    parse(argc, argv);
    if (!options.seedGiven)
        options.seed =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    rng.state = options.seed;
    // The storm's own leaks (libxdo keeps what it reads from the server) are no fault of the
    // program: a sanitizer build runs the storm without the leak check and gives the program the
    // options meant for it.
    if (const char* programOptions = std::getenv("STORM_PROGRAM_ASAN_OPTIONS"))
        setenv("ASAN_OPTIONS", programOptions, 1);
    if (!options.log.empty())
        logFile = std::fopen(options.log.c_str(), "w");
    input = xdo_new(nullptr);
    if (!input) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    // Windows come and go between a search and a look at them: an error about a window that has
    // just gone is no fault of the program, and the look simply finds nothing.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    screenWidth = DisplayWidth(input->xdpy, DefaultScreen(input->xdpy));
    screenHeight = DisplayHeight(input->xdpy, DefaultScreen(input->xdpy));
    std::printf("storm: seed %llu, at most %ld events in %.0f s\n",
                static_cast<unsigned long long>(options.seed), options.events, options.seconds);
    std::fflush(stdout);

    const auto begin = Clock::now();
    loadNothingThenSave();
    const auto limit = begin + std::chrono::duration<double>(options.seconds);
    long reported = 0;
    while (eventsSent < options.events && Clock::now() < limit) {
        if (!app)
            startProgram();
        oneAction();
        if (eventsSent - reported >= 10000) {
            reported = eventsSent;
            std::printf("  %ld events, %d runs, %.0f s\n", eventsSent, runs,
                        std::chrono::duration<double>(Clock::now() - begin).count());
            std::fflush(stdout);
        }
    }
    finish();
    const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("storm survived: %ld events in %d runs of the program, %.0f s, seed %llu\n",
                eventsSent, runs, seconds, static_cast<unsigned long long>(options.seed));
    std::printf("windows opened:");
    for (const auto& [kind, ids] : windowsSeen)
        std::printf(" %s %zu", kind.c_str(), ids.size());
    std::printf("\n");
    if (logFile)
        std::fclose(logFile);
    xdo_free(input);
    return 0;
}
