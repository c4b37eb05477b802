// startUpFigure RUNS X Y RSS_DELAY_MS PROGRAM...
//
// Starts each PROGRAM in turn, RUNS times (after one start of each that is not counted), on the X
// display of the environment, and measures the time from the start until the screen shows its
// window: a 16 x 16 pixel square at X, Y of the root window (inside the window, which both
// programs centre) is no longer all black, the empty root of Xvfb. That is the window mapped and
// painted, as the player sees it. RSS_DELAY_MS after that it reads the program's resident memory.
// Then it ends the program and waits for the square to go black again. Prints one line per start
// and the medians.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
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

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Start {
    double milliseconds;
    long residentKb;
};

Start startOnce(const Screen& s, const char* program, int x, int y, int rssDelayMs) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const auto begin = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    while (!squareShown(s, x, y)) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s ended without a window\n", program);
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(rssDelayMs));
    const long rss = residentKilobytes(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    while (squareShown(s, x, y))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return {ms, rss};
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: startUpFigure RUNS X Y RSS_DELAY_MS PROGRAM...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    const int rssDelayMs = std::atoi(argv[4]);
    std::vector<const char*> programs(argv + 5, argv + argc);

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

    std::vector<std::vector<double>> times(programs.size());
    std::vector<std::vector<double>> resident(programs.size());
    for (const char* program : programs)
        startOnce(s, program, x, y, 0); // caches warm, a new user's first start done
    // The programs take turns, so that both see the same machine.
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const Start start = startOnce(s, programs[p], x, y, rssDelayMs);
            times[p].push_back(start.milliseconds);
            resident[p].push_back(static_cast<double>(start.residentKb));
            std::printf("%-60s %8.1f ms %8ld kB\n", programs[p], start.milliseconds,
                        start.residentKb);
        }
    std::printf("\nmedian of %d starts:\n", runs);
    for (std::size_t p = 0; p < programs.size(); ++p)
        std::printf("%-60s %8.1f ms to the window painted, %6.1f MB resident after %d ms\n",
                    programs[p], median(times[p]), median(resident[p]) / 1024, rssDelayMs);
    if (programs.size() == 2)
        std::printf("ratio %.2f\n", median(times[0]) / median(times[1]));
    xcb_disconnect(s.connection);
    return 0;
}
