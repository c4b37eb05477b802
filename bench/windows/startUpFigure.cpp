// startUpFigure RUNS X Y FIRST_X FIRST_Y RSS_DELAY_MS PROGRAM...
//
// Starts each PROGRAM in turn, RUNS times (after one start of each that is not counted), on the X
// display of the environment, and measures the time from the start until the screen shows its
// windows: a 16 x 16 pixel square of the root window is no longer all black, the empty root of
// Xvfb. That is a window mapped and painted, as the player sees it. The square at X, Y lies inside
// the settings window but outside the smaller loader (both centred); the square at FIRST_X,
// FIRST_Y inside both: for the game it shows the loader first, for a program of one window the
// same window as the other square. RSS_DELAY_MS after the settings square it reads the program's
// resident memory. Then it ends the program and waits for both squares to go black again. Prints
// one line per start and the medians, and, when the first two PROGRAMs are the bare window and
// the bare window with picture and text, the others measured against them. Each PROGRAM keeps a
// data folder of its own beneath XDG_DATA_HOME, so that a build keeps its own hive and the
// control libraries its first start registered there, not another build's.
#include "bench/support/figures.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Screen {
    xcb_connection_t* connection;
    xcb_window_t root;
};

bool squareShown(const Screen& s, int x, int y) {
    xcb_get_image_cookie_t cookie =
        xcb_get_image(s.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, s.root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), 16, 16, ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(s.connection, cookie, nullptr);
    if (!reply)
        return false;
    const uint8_t* data = xcb_get_image_data(reply);
    const int length = xcb_get_image_data_length(reply);
    const bool shown = std::any_of(data, data + length, [](uint8_t b) { return b != 0; });
    std::free(reply);
    return shown;
}

struct Square {
    int x, y;
};

struct Start {
    double firstMs;    // the first window painted
    double settingsMs; // the window of the settings window's size painted
    long residentKb;
};

// The environment with XDG_DATA_HOME set to a folder of the program's own (made here).
std::vector<std::string> environmentOf(std::size_t program) {
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string own =
        std::string(data ? data : "/tmp") + "/figure-" + std::to_string(program);
    mkdir(own.c_str(), 0700);
    std::vector<std::string> environment{"XDG_DATA_HOME=" + own};
    for (char** e = environ; *e; ++e)
        if (std::string_view(*e).rfind("XDG_DATA_HOME=", 0) != 0)
            environment.emplace_back(*e);
    return environment;
}

Start startOnce(const Screen& s, const char* program, const std::vector<std::string>& environment,
                Square settings, Square first, int rssDelayMs) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = 0;
    const auto begin = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    auto since = [&begin] {
        return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    };
    double firstMs = -1, settingsMs = -1;
    while (settingsMs < 0) {
        if (int status = 0; waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFSIGNALED(status))
                std::fprintf(stderr, "%s ended without a window, by signal %d\n", program,
                             WTERMSIG(status));
            else
                std::fprintf(stderr, "%s ended without a window, with status %d\n", program,
                             WEXITSTATUS(status));
            std::exit(1);
        }
        if (firstMs < 0 && squareShown(s, first.x, first.y))
            firstMs = since();
        if (squareShown(s, settings.x, settings.y))
            settingsMs = since();
        std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    if (firstMs < 0)
        firstMs = settingsMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(rssDelayMs));
    const long rss = residentKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    while (squareShown(s, settings.x, settings.y) || squareShown(s, first.x, first.y))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {firstMs, settingsMs, rss};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 8) {
        std::fprintf(stderr,
                     "usage: startUpFigure RUNS X Y FIRST_X FIRST_Y RSS_DELAY_MS PROGRAM...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const Square settings{std::atoi(argv[2]), std::atoi(argv[3])};
    const Square firstSquare{std::atoi(argv[4]), std::atoi(argv[5])};
    const int rssDelayMs = std::atoi(argv[6]);
    std::vector<const char*> programs(argv + 7, argv + argc);

    int screenNumber = 0;
    Screen s{xcb_connect(nullptr, &screenNumber), 0};
    if (xcb_connection_has_error(s.connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(s.connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    s.root = it.data->root;

    const std::size_t n = programs.size();
    std::vector<std::vector<double>> first(n), settled(n), resident(n);
    std::vector<std::vector<std::string>> environments;
    for (std::size_t p = 0; p < n; ++p)
        environments.push_back(environmentOf(p));
    for (std::size_t p = 0; p < n; ++p)
        startOnce(s, programs[p], environments[p], settings, firstSquare,
                  0); // caches warm, a new user's first start done
    // The programs take turns, so that all see the same machine.
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < n; ++p) {
            const Start start =
                startOnce(s, programs[p], environments[p], settings, firstSquare, rssDelayMs);
            first[p].push_back(start.firstMs);
            settled[p].push_back(start.settingsMs);
            resident[p].push_back(static_cast<double>(start.residentKb));
            std::printf("%-56s first %7.1f ms  settings-sized %7.1f ms %8ld kB\n", programs[p],
                        start.firstMs, start.settingsMs, start.residentKb);
        }
    std::printf("\nmedian of %d starts (ms from the start to the window mapped and painted; "
                "resident memory %d ms after):\n",
                runs, rssDelayMs);
    std::printf("%-56s %9s %9s %9s\n", "", "first", "settings", "MB");
    for (std::size_t p = 0; p < n; ++p)
        std::printf("%-56s %9.1f %9.1f %9.1f\n", programs[p], median(first[p]), median(settled[p]),
                    median(resident[p]) / 1024);
    // The yardsticks come first: the bare window, then the one with picture and text.
    if (n > 2) {
        std::printf("\nagainst the yardsticks: first window / bare window, settings window / bare "
                    "window with picture and text, resident memory / the same:\n");
        for (std::size_t p = 2; p < n; ++p)
            std::printf(
                "%-56s %9.2f %9.2f %9.2f\n", programs[p], median(first[p]) / median(first[0]),
                median(settled[p]) / median(settled[1]), median(resident[p]) / median(resident[1]));
    }
    xcb_disconnect(s.connection);
    return 0;
}
