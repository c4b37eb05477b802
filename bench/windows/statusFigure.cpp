// statusFigure RUNS OFF_X OFF_Y BRICK_X BRICK_Y PANEL_X PANEL_Y PANEL_W PANEL_H
//
// The time from a pointer move onto a brick until the status panel on the screen shows the new
// number, as the player sees it. The game runs on the X display of the environment; the pointer
// goes to OFF (a place of the board that shows 0 points, such as the strip beyond the last
// column), waits until the panel has settled, then moves onto BRICK (a brick of a group worth
// other than 0), and the panel rectangle of the root window is read until it changes. The moves
// go through XTest (libxdo, as the end-to-end tests send them). Prints each run and the median.
#include "bench/support/figures.h"
#include "bench/support/screenFigure.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
extern "C" {
#include <xdo.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Panel = screenFigure::Rect;
using screenFigure::pixelsOf;
using screenFigure::settled;

using Clock = std::chrono::steady_clock;

} // namespace

int main(int argc, char** argv) {
    if (argc != 10) {
        std::fprintf(stderr, "usage: statusFigure RUNS OFF_X OFF_Y BRICK_X BRICK_Y PANEL_X PANEL_Y "
                             "PANEL_W PANEL_H\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    const int offX = std::atoi(argv[2]), offY = std::atoi(argv[3]);
    const int brickX = std::atoi(argv[4]), brickY = std::atoi(argv[5]);
    const Panel panel{std::atoi(argv[6]), std::atoi(argv[7]), std::atoi(argv[8]),
                      std::atoi(argv[9])};
    xdo_t* xdo = xdo_new(nullptr);
    if (!xdo) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    Display* display = xdo->xdpy;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        xdo_move_mouse(xdo, offX, offY, 0);
        XSync(display, False);
        const std::string before = settled(display, panel);
        const auto begin = Clock::now();
        xdo_move_mouse(xdo, brickX, brickY, 0);
        XSync(display, False);
        while (pixelsOf(display, panel) == before) {
            if (Clock::now() - begin > std::chrono::seconds(5)) {
                std::fprintf(stderr, "the status panel did not change after the move\n");
                return 1;
            }
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begin).count());
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    std::printf("pointer move onto a brick to the status panel repainted: median %.2f ms of %zu, "
                "fastest %.2f ms, slowest %.2f ms\n",
                median(times), n, times.front(), times.back());
    xdo_free(xdo);
    return 0;
}
