// sessionFigure RUNS RSS_DELAY_MS WIDTH SESSION... where SESSION is
//     LABEL DISPLAY X,Y,W,H COMMAND... ;
//
// Starts each session's COMMAND in turn, RUNS times (after one start of each that is not counted),
// and measures the time from the start until the area X,Y,W,H of the root window of the X display
// DISPLAY shows something WIDTH pixels wide or wider: the bounding box of the pixels that are not
// black. On an empty black screen that is a window of that width mapped and painted, as the player
// sees it, whether the window is the X server's own or a Wayland compositor's shown in a window of
// that server (its output in the area). RSS_DELAY_MS later it reads the resident memory of the
// process it started (COMMAND may be `env VAR=VALUE PROGRAM`: env becomes the program). Then it
// ends the program and waits for the area to go black. Prints one line per start and the medians,
// and every session against the first.
#include "bench/support/figures.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
    std::string label;
    std::string display;
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<char*> command; // ends with nullptr
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::vector<double> startMs, residentMb;
};

// The width of the bounding box of the area's pixels that are not black; 0 for none.
int shownWidth(const Session& s) {
    xcb_get_image_cookie_t cookie = xcb_get_image(
        s.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, s.root, static_cast<int16_t>(s.x),
        static_cast<int16_t>(s.y), static_cast<uint16_t>(s.w), static_cast<uint16_t>(s.h), ~0u);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(s.connection, cookie, nullptr);
    if (!reply)
        return 0;
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    const int count = xcb_get_image_data_length(reply) / 4;
    int left = s.w, right = -1;
    for (int i = 0; i < count; ++i)
        if (pixels[i] & 0xFFFFFF) {
            left = std::min(left, i % s.w);
            right = std::max(right, i % s.w);
        }
    std::free(reply);
    return right < left ? 0 : right - left + 1;
}

void startOnce(Session& s, int width, int rssDelayMs, bool counted) {
    pid_t pid = 0;
    const auto begin = Clock::now();
    if (posix_spawnp(&pid, s.command[0], nullptr, nullptr, s.command.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", s.command[0]);
        std::exit(1);
    }
    double ms = -1;
    while (ms < 0) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "%s: %s ended without a window\n", s.label.c_str(), s.command[0]);
            std::exit(1);
        }
        if (shownWidth(s) >= width)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(250));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(rssDelayMs));
    const double mb = static_cast<double>(residentKilobytes(pid)) / 1024;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    while (shownWidth(s) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!counted)
        return;
    s.startMs.push_back(ms);
    s.residentMb.push_back(mb);
    std::printf("%-12s start to the window %8.1f ms   resident %7.1f MB\n", s.label.c_str(), ms,
                mb);
    std::fflush(stdout);
}

int usage() {
    std::fprintf(stderr, "usage: sessionFigure RUNS RSS_DELAY_MS WIDTH "
                         "{LABEL DISPLAY X,Y,W,H COMMAND... ;}...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 8)
        return usage();
    const int runs = std::atoi(argv[1]);
    const int rssDelayMs = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    std::vector<Session> sessions;
    for (int i = 4; i < argc;) {
        if (argc - i < 4)
            return usage();
        Session s;
        s.label = argv[i];
        s.display = argv[i + 1];
        if (std::sscanf(argv[i + 2], "%d,%d,%d,%d", &s.x, &s.y, &s.w, &s.h) != 4)
            return usage();
        for (i += 3; i < argc && std::strcmp(argv[i], ";") != 0; ++i)
            s.command.push_back(argv[i]);
        ++i; // the ";"
        if (s.command.empty())
            return usage();
        s.command.push_back(nullptr);
        sessions.push_back(std::move(s));
    }

    std::map<std::string, std::pair<xcb_connection_t*, xcb_window_t>> displays;
    for (Session& s : sessions) {
        auto it = displays.find(s.display);
        if (it == displays.end()) {
            int screenNumber = 0;
            xcb_connection_t* c = xcb_connect(s.display.c_str(), &screenNumber);
            if (xcb_connection_has_error(c)) {
                std::fprintf(stderr, "no X display %s\n", s.display.c_str());
                return 1;
            }
            xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
            for (int n = 0; n < screenNumber; ++n)
                xcb_screen_next(&screens);
            it = displays.emplace(s.display, std::make_pair(c, screens.data->root)).first;
        }
        s.connection = it->second.first;
        s.root = it->second.second;
        // A compositor paints its black output in its own time after it has started.
        const auto until = Clock::now() + std::chrono::seconds(20);
        while (shownWidth(s) > 0) {
            if (Clock::now() > until) {
                std::fprintf(stderr, "%s: the area is not black before the start\n",
                             s.label.c_str());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    for (Session& s : sessions)
        startOnce(s, width, 0, false); // caches warm, a new user's first start done
    // The sessions take turns, so that all see the same machine.
    for (int run = 0; run < runs; ++run)
        for (Session& s : sessions)
            startOnce(s, width, rssDelayMs, true);

    std::printf("\nmedian of %d starts (ms from the start to a window %d pixels wide on the "
                "screen; resident memory %d ms after), and against %s:\n",
                runs, width, rssDelayMs, sessions[0].label.c_str());
    std::printf("%-12s %9s %9s %12s %12s\n", "", "start ms", "MB", "start ratio", "MB ratio");
    for (const Session& s : sessions)
        std::printf("%-12s %9.1f %9.1f %12.2f %12.2f\n", s.label.c_str(), median(s.startMs),
                    median(s.residentMb), median(s.startMs) / median(sessions[0].startMs),
                    median(s.residentMb) / median(sessions[0].residentMb));
    for (auto& [name, display] : displays)
        xcb_disconnect(display.first);
    return 0;
}
