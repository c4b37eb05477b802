// boardFigure PRESSES BUTTON_X BUTTON_Y BOARD_X BOARD_Y COLUMNS ROWS CELL
//
// Two figures of the game window as the player sees them, on the X display of the environment,
// with the settings window open: the time from the click on the start button (BUTTON, the
// release that makes the click) until the board of the game window is on the screen, and then,
// PRESSES times, the time from a press on a brick until the new board is on the screen. BOARD is
// the screen position of the board's top-left cell, COLUMNS x ROWS cells of CELL pixels. The
// board is on the screen when its top-left cell is no longer the black of the empty root. Each
// press goes to the top brick of the rightmost column: whatever group it belongs to, that cell is
// empty (black) afterwards, since nothing lies above it or to its right. The pointer is moved onto
// the brick first and the screen left to settle, so a press starts from a quiet window. Events go
// through XTest (libxdo, as the end-to-end tests send them). A click or press that changes nothing
// within 2 s is counted as lost and made again. Prints the medians.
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
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using screenFigure::pixelsOf;
using screenFigure::Rect;

using Clock = std::chrono::steady_clock;

// Black in every colour channel. The screen's pixels are 32 bits, of which the top byte is no
// colour: the empty root leaves it 0, a window's black may fill it.
bool black(const std::string& pixels) {
    if (pixels.empty())
        return false;
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (i % 4 != 3 && pixels[i] != 0)
            return false;
    return true;
}

double millisecondsSince(Clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

// Polls the rectangle until done(pixels) holds; false after 2 s (the event was lost).
template <class Done> bool awaitPixels(Display* display, const Rect& r, Done done) {
    const auto begin = Clock::now();
    while (!done(pixelsOf(display, r)))
        if (Clock::now() - begin > std::chrono::seconds(2))
            return false;
    return true;
}

struct Board {
    int x, y, columns, rows, cell;
    // The middle of a cell: a square inside it that misses its one-pixel bevel.
    Rect inside(int column, int row) const {
        return {x + column * cell + cell / 2 - 2, y + row * cell + cell / 2 - 2, 4, 4};
    }
};

// The top brick of the rightmost column that holds one, from one picture of the board.
std::optional<std::pair<int, int>> topOfRightmostColumn(Display* display, const Board& b) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), b.x, b.y,
                              static_cast<unsigned>(b.columns * b.cell),
                              static_cast<unsigned>(b.rows * b.cell), AllPlanes, ZPixmap);
    if (!image)
        return std::nullopt;
    auto brick = [&](int column, int row) {
        return (XGetPixel(image, column * b.cell + b.cell / 2, row * b.cell + b.cell / 2) &
                0xFFFFFF) != 0;
    };
    std::optional<std::pair<int, int>> found;
    for (int column = b.columns - 1; column >= 0 && !found; --column) {
        if (!brick(column, b.rows - 1))
            continue;
        int row = b.rows - 1;
        while (row > 0 && brick(column, row - 1))
            --row;
        found = std::make_pair(column, row);
    }
    XDestroyImage(image);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 9) {
        std::fprintf(stderr,
                     "usage: boardFigure PRESSES BUTTON_X BUTTON_Y BOARD_X BOARD_Y COLUMNS ROWS "
                     "CELL\n");
        return 2;
    }
    const int presses = std::atoi(argv[1]);
    const int buttonX = std::atoi(argv[2]), buttonY = std::atoi(argv[3]);
    const Board board{std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                      std::atoi(argv[7]), std::atoi(argv[8])};
    xdo_t* xdo = xdo_new(nullptr);
    if (!xdo) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    Display* display = xdo->xdpy;
    const Rect topLeftCell = board.inside(0, 0);
    if (!black(pixelsOf(display, topLeftCell))) {
        std::fprintf(stderr, "the board's place is not empty before the click\n");
        return 1;
    }

    // The start button, hovered first as a player's pointer would. A click the window does not
    // take (the first one after the window appeared, now and then) is counted and made again.
    int lostClicks = 0;
    double toBoard = -1;
    while (toBoard < 0) {
        if (lostClicks == 3) {
            std::fprintf(stderr, "no board on the screen after %d clicks\n", lostClicks);
            return 1;
        }
        xdo_move_mouse(xdo, buttonX, buttonY, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xdo_move_mouse(xdo, buttonX + 1, buttonY, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xdo_mouse_down(xdo, CURRENTWINDOW, 1);
        XSync(display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto clicked = Clock::now();
        xdo_mouse_up(xdo, CURRENTWINDOW, 1);
        XSync(display, False);
        if (awaitPixels(display, topLeftCell, [](const std::string& p) { return !black(p); }))
            toBoard = millisecondsSince(clicked);
        else
            ++lostClicks;
    }
    std::printf("click on the start button to the board on the screen: %.2f ms (%d clicks lost "
                "before)\n",
                toBoard, lostClicks);

    if (presses == 0) {
        xdo_free(xdo);
        return 0;
    }

    // The board and the status panel beneath it, which a move onto a brick redraws.
    const Rect wholeBoard{board.x, board.y, board.columns * board.cell,
                          board.rows * board.cell + 40};
    std::vector<double> times;
    int lostPresses = 0;
    while (static_cast<int>(times.size()) < presses) {
        const auto brick = topOfRightmostColumn(display, board);
        if (!brick)
            break; // the board is empty
        const Rect cell = board.inside(brick->first, brick->second);
        xdo_move_mouse(xdo, cell.x + 2, cell.y + 2, 0);
        XSync(display, False);
        screenFigure::settled(display, wholeBoard);
        const auto pressed = Clock::now();
        xdo_mouse_down(xdo, CURRENTWINDOW, 1);
        XSync(display, False);
        if (!awaitPixels(display, cell, black)) {
            ++lostPresses; // not counted: the next round presses again
            xdo_mouse_up(xdo, CURRENTWINDOW, 1);
            XSync(display, False);
            if (lostPresses > presses) {
                std::fprintf(stderr, "the pressed bricks do not go\n");
                return 1;
            }
            continue;
        }
        times.push_back(millisecondsSince(pressed));
        xdo_mouse_up(xdo, CURRENTWINDOW, 1);
        XSync(display, False);
    }
    if (times.empty()) {
        std::fprintf(stderr, "no brick to press\n");
        return 1;
    }
    const auto [fastest, slowest] = std::minmax_element(times.begin(), times.end());
    std::printf("press on a brick to the new board on the screen: median %.2f ms of %zu, "
                "fastest %.2f ms, slowest %.2f ms (%d presses lost)\n",
                median(times), times.size(), *fastest, *slowest, lostPresses);
    xdo_free(xdo);
    return 0;
}
