// e2eLook: what the end-to-end scripts read from a screenshot, and the small test player that
// plays from it. Screenshots are PNG files of the root window (ImageMagick's import); window
// positions are the client origin on the screen. Boards are text, one digit a cell (0 empty, 3 to 8
// a brick's palette index), column by column from the left, each column from the top: the order of
// the saved game, so a board read from the screen compares with the stored one as it is.
//
//   e2eLook board SHOT X Y LEVEL [HX HY HW HH]
//                                         the board on the screen ('?' for a cell of no colour,
//                                         '-' for one under the screen rectangle given)
//   e2eLook check BOARD LEVEL             the bricks have fallen and the columns are closed
//   e2eLook choose BOARD LEVEL            "x y n": the largest group (the first one of that size)
//   e2eLook remove BOARD LEVEL X Y        "BOARD POINTS": the group at (x, y) removed
//   e2eLook grid SHOT X Y LEVEL           every cell's square drawn exactly on its grid
//   e2eLook layout SHOT X Y ART KIND [LEVEL]
//                                         the window against its layout: the skin where no
//                                         control lies, each button's flat picture at its place,
//                                         the fills of the picture and text boxes around their
//                                         text (ART is art/pictures)
//   e2eLook same SHOT1 X1 Y1 SHOT2 X2 Y2 W H
//                                         the two regions equal pixel for pixel
//   e2eLook ink SHOT X Y W H R G B TOLERANCE
//                                         "left top right bottom" of the pixels within TOLERANCE
//                                         of the colour (an antialiased text's extent), or "none"
//   e2eLook pixel SHOT X Y                "r,g,b"
//   e2eLook painted SHOT X Y ART KIND [LEVEL]
//                                         the window's skin on the screen wherever no control
//                                         lies: the window is painted (its controls may still
//                                         show a pointer's hover)
//   e2eLook find SHOT ART KIND LEVEL [HX HY HW HH]
//                                         "X Y" of every place where the window's skin shows
//                                         wherever no control lies and the screen rectangle given
//                                         does not cover it (LEVEL is the game window's, 0 for
//                                         the others): where a compositor placed it. A few pixels
//                                         may differ, under a pointer's sprite
//   e2eLook pointer-free                  no client holds the pointer of the X server of DISPLAY:
//                                         no button is held on a window and no window manager's
//                                         move or resize runs
// Every check prints what it found wrong and exits 1; 2 for wrong arguments.
#include "tests/e2e/layout.h"

#include <QImage>
#include <QString>

#include <X11/Xlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using e2e::Rgb;

int failures = 0;

void problem(const char* format, auto... args) {
    if (++failures <= 20)
        std::printf(format, args...);
    if (failures == 21)
        std::printf("(more problems left out)\n");
}

QImage loadShot(const char* file) {
    QImage image(QString::fromLocal8Bit(file));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", file);
        std::exit(2);
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

Rgb at(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return {-1, -1, -1};
    const QRgb p = image.pixel(x, y);
    return {qRed(p), qGreen(p), qBlue(p)};
}

// Whether a place of the screenshot is on the screen: a window larger than the screen shows only
// its part on it, and only that part is the player's to see.
bool onShot(const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height();
}

int level(const char* text) {
    const int l = std::atoi(text);
    if (l < 0 || l > 2) {
        std::fprintf(stderr, "level %s is not 0, 1 or 2\n", text);
        std::exit(2);
    }
    return l;
}

// ---- the board as text, and the rules the test player plays by

struct Grid {
    int cols, rows;
    std::string cells; // column-major
    char& operator()(int x, int y) { return cells[static_cast<std::size_t>(x * rows + y)]; }
    char operator()(int x, int y) const { return cells[static_cast<std::size_t>(x * rows + y)]; }
};

Grid gridOf(const std::string& text, int lvl) {
    const e2e::Board b = e2e::boardOf(lvl);
    if (text.size() != static_cast<std::size_t>(b.cols * b.rows)) {
        std::fprintf(stderr, "a board of level %d has %d cells, not %zu\n", lvl, b.cols * b.rows,
                     text.size());
        std::exit(2);
    }
    return {b.cols, b.rows, text};
}

std::vector<std::pair<int, int>> groupAt(const Grid& g, int x, int y) {
    std::vector<std::pair<int, int>> group;
    const char colour = g(x, y);
    if (colour == '0')
        return group;
    std::vector<char> seen(g.cells.size(), 0);
    std::vector<std::pair<int, int>> todo{{x, y}};
    seen[static_cast<std::size_t>(x * g.rows + y)] = 1;
    while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        group.push_back({cx, cy});
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const auto& s : steps) {
            const int nx = cx + s[0], ny = cy + s[1];
            if (nx < 0 || ny < 0 || nx >= g.cols || ny >= g.rows)
                continue;
            auto& mark = seen[static_cast<std::size_t>(nx * g.rows + ny)];
            if (!mark && g(nx, ny) == colour) {
                mark = 1;
                todo.push_back({nx, ny});
            }
        }
    }
    return group;
}

int points(int n) {
    if (n == 1)
        return -5;
    const int m = std::min(8, n / 4);
    return n + (1 << (m + 3)) - 8;
}

// Bricks fall within their column; empty columns close up to the left.
Grid collapsed(const Grid& g) {
    Grid out{g.cols, g.rows, std::string(g.cells.size(), '0')};
    int to = 0;
    for (int x = 0; x < g.cols; ++x) {
        std::string column;
        for (int y = 0; y < g.rows; ++y)
            if (g(x, y) != '0')
                column += g(x, y);
        if (column.empty())
            continue;
        const int top = g.rows - static_cast<int>(column.size());
        for (std::size_t i = 0; i < column.size(); ++i)
            out(to, top + static_cast<int>(i)) = column[i];
        ++to;
    }
    return out;
}

int checkBoard(const Grid& g) {
    bool emptyColumnSeen = false;
    for (int x = 0; x < g.cols; ++x) {
        bool brickSeen = false;
        for (int y = 0; y < g.rows; ++y) {
            const char c = g(x, y);
            if (c != '0' && (c < '3' || c > '8'))
                problem("cell %d,%d is no colour of the palette (%c)\n", x, y, c);
            if (c != '0')
                brickSeen = true;
            else if (brickSeen)
                problem("column %d has a hole at row %d: the bricks above did not fall\n", x, y);
        }
        if (!brickSeen)
            emptyColumnSeen = true;
        else if (emptyColumnSeen)
            problem("column %d holds bricks right of an empty column: the columns did not close\n",
                    x);
    }
    return failures ? 1 : 0;
}

// ---- reading the screen

struct Rect {
    int x, y, w, h;
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Origin {
    int x, y;
};

// A cell is read at its centre, far inside its square whatever rounding puts its edges.
std::string readBoard(const QImage& shot, Origin o, int lvl, Rect hidden) {
    const e2e::Board b = e2e::boardOf(lvl);
    std::string cells;
    for (int x = 0; x < b.cols; ++x)
        for (int y = 0; y < b.rows; ++y) {
            const int px = o.x + e2e::pixels(b.left) + (x * b.cellSize + b.cellSize / 2) / 15;
            const int py = o.y + e2e::pixels(b.top) + (y * b.cellSize + b.cellSize / 2) / 15;
            const Rgb c = at(shot, px, py);
            char digit = hidden.contains(px, py) ? '-' : '?';
            for (int i : {0, 3, 4, 5, 6, 7, 8})
                if (digit == '?' && c == e2e::palette[static_cast<std::size_t>(i)])
                    digit = static_cast<char>('0' + i);
            cells += digit;
        }
    return cells;
}

// The square of each brick, edge by edge. Its edges lie within a pixel of where the twips put them
// (rounding is the program's choice), the next square begins on the pixel after its last, and it
// has its light top and left edge, its dark bottom and right edge (drawn last, so they own the
// corners they share with the light ones) and one colour inside. The strip of the picture box
// beyond the last square keeps the back colour.
int checkGrid(const QImage& shot, Origin o, int lvl) {
    const e2e::Board b = e2e::boardOf(lvl);
    const int boxX = o.x + e2e::pixels(b.left), boxY = o.y + e2e::pixels(b.top);
    const int boxW = e2e::pixels(b.width), boxH = e2e::pixels(b.height);
    const Rgb light = e2e::palette[1], dark = e2e::palette[2];
    struct Square {
        int l, t, r, b;
        bool brick;
    };
    std::vector<Square> squares;
    for (int x = 0; x < b.cols; ++x)
        for (int y = 0; y < b.rows; ++y) {
            const int cx = boxX + (x * b.cellSize + b.cellSize / 2) / 15;
            const int cy = boxY + (y * b.cellSize + b.cellSize / 2) / 15;
            const Rgb inside = at(shot, cx, cy);
            // Black squares run into each other; only a brick's square can be seen whole.
            const bool brick = inside != e2e::palette[0];
            squares.push_back({0, 0, 0, 0, brick});
            if (!brick)
                continue;
            // From the centre to the first pixel that is not the inside: the bevel.
            int l = cx, r = cx, t = cy, btm = cy;
            while (l > boxX - 2 && at(shot, l - 1, cy) == inside)
                --l;
            while (r < boxX + boxW + 2 && at(shot, r + 1, cy) == inside)
                ++r;
            while (t > boxY - 2 && at(shot, cx, t - 1) == inside)
                --t;
            while (btm < boxY + boxH + 2 && at(shot, cx, btm + 1) == inside)
                ++btm;
            --l, ++r, --t, ++btm;
            squares.back() = {l, t, r, btm, true};
            for (int px = l; px < r; ++px)
                if (at(shot, px, t) != light)
                    problem("cell %d,%d: top edge not light at x %d\n", x, y, px - boxX);
            for (int py = t; py < btm; ++py)
                if (at(shot, l, py) != light)
                    problem("cell %d,%d: left edge not light at y %d\n", x, y, py - boxY);
            for (int px = l + 1; px <= r; ++px)
                if (at(shot, px, btm) != dark)
                    problem("cell %d,%d: bottom edge not dark at x %d\n", x, y, px - boxX);
            for (int py = t; py <= btm; ++py)
                if (at(shot, r, py) != dark)
                    problem("cell %d,%d: right edge not dark at y %d\n", x, y, py - boxY);
            for (int py = t + 1; py < btm; ++py)
                for (int px = l + 1; px < r; ++px)
                    if (at(shot, px, py) != inside)
                        problem("cell %d,%d: not one colour inside at %d,%d\n", x, y, px - boxX,
                                py - boxY);
            const double wantL = x * b.cellSize / 15.0, wantT = y * b.cellSize / 15.0;
            const double wantR = ((x + 1) * b.cellSize - 15) / 15.0;
            const double wantB = ((y + 1) * b.cellSize - 15) / 15.0;
            if (std::abs(l - boxX - wantL) > 1 || std::abs(t - boxY - wantT) > 1 ||
                std::abs(r - boxX - wantR) > 1 || std::abs(btm - boxY - wantB) > 1)
                problem("cell %d,%d: square %d,%d to %d,%d, want %.1f,%.1f to %.1f,%.1f\n", x, y,
                        l - boxX, t - boxY, r - boxX, btm - boxY, wantL, wantT, wantR, wantB);
        }
    auto square = [&](int x, int y) { return squares[static_cast<std::size_t>(x * b.rows + y)]; };
    for (int x = 0; x < b.cols; ++x)
        for (int y = 0; y < b.rows; ++y) {
            const Square s = square(x, y);
            if (!s.brick)
                continue;
            if (x + 1 < b.cols && square(x + 1, y).brick && square(x + 1, y).l != s.r + 1)
                problem("cells %d and %d of row %d: squares at %d and %d do not abut\n", x, x + 1,
                        y, s.r - boxX, square(x + 1, y).l - boxX);
            if (y + 1 < b.rows && square(x, y + 1).brick && square(x, y + 1).t != s.b + 1)
                problem("rows %d and %d of column %d: squares at %d and %d do not abut\n", y, y + 1,
                        x, s.b - boxY, square(x, y + 1).t - boxY);
        }
    // The strip beyond the last square, inside the picture box, is the back colour.
    const int stripX = boxX + (b.cols * b.cellSize + 14) / 15;
    const int stripY = boxY + (b.rows * b.cellSize + 14) / 15;
    for (int py = boxY; py < boxY + boxH; ++py)
        for (int px = stripX; px < boxX + boxW; ++px)
            if (at(shot, px, py) != e2e::panelRgb)
                problem("right strip not the back colour at %d,%d\n", px - boxX, py - boxY);
    for (int py = stripY; py < boxY + boxH; ++py)
        for (int px = boxX; px < boxX + boxW; ++px)
            if (at(shot, px, py) != e2e::panelRgb)
                problem("bottom strip not the back colour at %d,%d\n", px - boxX, py - boxY);
    return failures ? 1 : 0;
}

Rect pixelsOf(const e2e::Control& c) {
    const int l = e2e::pixels(c.left), t = e2e::pixels(c.top);
    return {l, t, e2e::pixels(c.left + c.width) - l, e2e::pixels(c.top + c.height) - t};
}

QImage loadPicture(const std::string& art, const std::string& file) {
    QImage picture(QString::fromStdString(art + "/" + file));
    if (picture.isNull()) {
        std::fprintf(stderr, "cannot read %s/%s\n", art.c_str(), file.c_str());
        std::exit(2);
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

enum class Check { Layout, SkinOnly };

int checkLayout(const QImage& shot, Origin o, const std::string& art, const e2e::WindowLayout& w,
                Check check = Check::Layout) {
    const QImage skin = loadPicture(art, w.skin);
    if (skin.width() != e2e::pixels(w.width) || skin.height() != e2e::pixels(w.height))
        problem("skin %s is %dx%d, the window %dx%d\n", w.skin.c_str(), skin.width(), skin.height(),
                e2e::pixels(w.width), e2e::pixels(w.height));
    std::vector<Rect> covered;
    for (const e2e::Control& c : w.controls)
        covered.push_back(pixelsOf(c));
    // The skin wherever no control lies: the window's background, from its top-left corner.
    int skinWrong = 0;
    for (int y = 0; y < e2e::pixels(w.height); ++y)
        for (int x = 0; x < e2e::pixels(w.width); ++x) {
            if (std::any_of(covered.begin(), covered.end(),
                            [&](const Rect& r) { return r.contains(x, y); }) ||
                !onShot(shot, o.x + x, o.y + y))
                continue;
            const QRgb want =
                skin.pixel(std::min(x, skin.width() - 1), std::min(y, skin.height() - 1));
            if (at(shot, o.x + x, o.y + y) != Rgb{qRed(want), qGreen(want), qBlue(want)} &&
                ++skinWrong <= 5)
                problem("%s: not the skin at %d,%d\n", w.kind.c_str(), x, y);
        }
    if (skinWrong > 5)
        problem("%s: %d pixels of the skin wrong in all\n", w.kind.c_str(), skinWrong);
    if (check == Check::SkinOnly)
        return failures ? 1 : 0;
    for (const e2e::Control& c : w.controls) {
        const Rect r = pixelsOf(c);
        if (c.part == e2e::Part::Button) {
            const QImage face = loadPicture(art, c.picture);
            if (face.width() != r.w || face.height() != r.h)
                problem("%s: picture %dx%d, place %dx%d\n", c.name.c_str(), face.width(),
                        face.height(), r.w, r.h);
            int wrong = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x) {
                    const QRgb want = face.pixel(x, y);
                    if (onShot(shot, o.x + r.x + x, o.y + r.y + y) &&
                        at(shot, o.x + r.x + x, o.y + r.y + y) !=
                            Rgb{qRed(want), qGreen(want), qBlue(want)})
                        ++wrong;
                }
            if (wrong)
                problem("%s: %d pixels differ from its flat picture at %d,%d\n", c.name.c_str(),
                        wrong, r.x, r.y);
        } else if (c.part == e2e::Part::Fill) {
            // Text lies on a fill, but not on its left and bottom edges nor in the part the
            // layout keeps free of it: one colour there, compared exactly. (The menu's header
            // runs into the right edge.)
            int wrong = 0;
            const int freeX = e2e::pixels(c.freeLeft), freeY = e2e::pixels(c.freeTop);
            for (int y = 0; y < r.h; ++y)
                for (int x = 0; x < r.w; ++x) {
                    const bool edge = x == 0 || y == r.h - 1;
                    if ((edge || (x >= freeX && y >= freeY)) &&
                        onShot(shot, o.x + r.x + x, o.y + r.y + y) &&
                        at(shot, o.x + r.x + x, o.y + r.y + y) != c.fill)
                        ++wrong;
                }
            if (wrong)
                problem("%s: %d pixels of its fill are another colour\n", c.name.c_str(), wrong);
        }
    }
    return failures ? 1 : 0;
}

// Every place of the shot where the window's skin shows: a sparse sample of the skin's free pixels
// rules out most places at once, the rest are counted pixel by pixel. A window's skin shows whole
// (a pointer's sprite may lie on it, a few hundred pixels at most), the skin of any other place
// does not.
int findWindow(const QImage& shot, const std::string& art, const e2e::WindowLayout& w,
               Rect hidden) {
    const QImage skin = loadPicture(art, w.skin);
    std::vector<Rect> covered;
    for (const e2e::Control& c : w.controls)
        covered.push_back(pixelsOf(c));
    struct Free {
        int x, y;
        QRgb rgb;
    };
    std::vector<Free> free;
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            if (std::none_of(covered.begin(), covered.end(),
                             [&](const Rect& r) { return r.contains(x, y); }))
                free.push_back({x, y, skin.pixel(x, y) & 0xFFFFFF});
    if (free.empty())
        return 2;
    std::vector<Free> sample;
    for (std::size_t i = 0; i < free.size(); i += std::max<std::size_t>(1, free.size() / 64))
        sample.push_back(free[i]);
    const int allowedWrong = 600;
    int found = 0;
    for (int oy = -skin.height() + 1; oy < shot.height(); ++oy)
        for (int ox = -skin.width() + 1; ox < shot.width(); ++ox) {
            auto wrong = [&](const Free& f) {
                const int x = ox + f.x, y = oy + f.y;
                if (hidden.contains(x, y))
                    return false;
                return !onShot(shot, x, y) || (shot.pixel(x, y) & 0xFFFFFF) != f.rgb;
            };
            int missed = 0;
            for (const Free& f : sample)
                if (wrong(f) && ++missed > 3)
                    break;
            if (missed > 3)
                continue;
            if (std::count_if(free.begin(), free.end(), wrong) > allowedWrong)
                continue;
            std::printf("%d %d\n", ox, oy);
            ++found;
        }
    return found ? 0 : 1;
}

int number(const char* text) {
    return std::atoi(text);
}

// A grab of our own succeeds only when no other client holds the pointer: an active grab (a
// window manager's move) or the implicit one of a button held on a window.
int pointerFree() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const int grab = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                  GrabModeAsync, None, None, CurrentTime);
    if (grab == GrabSuccess)
        XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    if (grab != GrabSuccess)
        std::printf("the pointer is held (%s)\n", grab == AlreadyGrabbed ? "grabbed" : "frozen");
    return grab == GrabSuccess ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    auto args = [&](int n) {
        if (argc != n + 2) {
            std::fprintf(stderr, "e2eLook %s: wrong arguments (see the source's head)\n",
                         command.c_str());
            std::exit(2);
        }
    };
    if (command == "board") {
        if (argc != 6 && argc != 10)
            args(4);
        const Rect hidden =
            argc == 10 ? Rect{number(argv[6]), number(argv[7]), number(argv[8]), number(argv[9])}
                       : Rect{0, 0, 0, 0};
        const std::string cells = readBoard(loadShot(argv[2]), {number(argv[3]), number(argv[4])},
                                            level(argv[5]), hidden);
        std::printf("%s\n", cells.c_str());
        return cells.find('?') == std::string::npos ? 0 : 1;
    }
    if (command == "check") {
        args(2);
        return checkBoard(gridOf(argv[2], level(argv[3])));
    }
    if (command == "choose") {
        args(2);
        const Grid g = gridOf(argv[2], level(argv[3]));
        int bestX = -1, bestY = -1;
        std::size_t best = 0;
        for (int x = 0; x < g.cols; ++x)
            for (int y = 0; y < g.rows; ++y)
                if (const auto group = groupAt(g, x, y); group.size() > best) {
                    best = group.size();
                    bestX = x;
                    bestY = y;
                }
        if (best == 0)
            return 1;
        std::printf("%d %d %zu\n", bestX, bestY, best);
        return 0;
    }
    if (command == "remove") {
        args(4);
        Grid g = gridOf(argv[2], level(argv[3]));
        const int x = number(argv[4]), y = number(argv[5]);
        if (x < 0 || y < 0 || x >= g.cols || y >= g.rows)
            return 2;
        const auto group = groupAt(g, x, y);
        for (auto [gx, gy] : group)
            g(gx, gy) = '0';
        std::printf("%s %d\n", collapsed(g).cells.c_str(),
                    group.empty() ? 0 : points(static_cast<int>(group.size())));
        return 0;
    }
    if (command == "grid") {
        args(4);
        return checkGrid(loadShot(argv[2]), {number(argv[3]), number(argv[4])}, level(argv[5]));
    }
    if (command == "layout" || command == "painted") {
        if (argc != 7 && argc != 8)
            args(5);
        const std::string kind = argv[6];
        std::optional<e2e::WindowLayout> w =
            kind == "game" ? std::optional(e2e::gameLayout(argc == 8 ? level(argv[7]) : 0))
                           : e2e::windowLayout(kind);
        if (!w) {
            std::fprintf(stderr, "no window of kind %s\n", kind.c_str());
            return 2;
        }
        return checkLayout(loadShot(argv[2]), {number(argv[3]), number(argv[4])}, argv[5], *w,
                           command == "painted" ? Check::SkinOnly : Check::Layout);
    }
    if (command == "find") {
        if (argc != 6 && argc != 10)
            args(4);
        const std::string kind = argv[4];
        std::optional<e2e::WindowLayout> w = kind == "game"
                                                 ? std::optional(e2e::gameLayout(level(argv[5])))
                                                 : e2e::windowLayout(kind);
        if (!w) {
            std::fprintf(stderr, "no window of kind %s\n", kind.c_str());
            return 2;
        }
        const Rect hidden =
            argc == 10 ? Rect{number(argv[6]), number(argv[7]), number(argv[8]), number(argv[9])}
                       : Rect{0, 0, 0, 0};
        return findWindow(loadShot(argv[2]), argv[3], *w, hidden);
    }
    if (command == "same") {
        args(8);
        const QImage a = loadShot(argv[2]), b = loadShot(argv[5]);
        const int ax = number(argv[3]), ay = number(argv[4]), bx = number(argv[6]),
                  by = number(argv[7]), w = number(argv[8]), h = number(argv[9]);
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (at(a, ax + x, ay + y) != at(b, bx + x, by + y) || at(a, ax + x, ay + y).r < 0)
                    ++wrong;
        if (wrong)
            std::printf("%d of %d pixels differ\n", wrong, w * h);
        return wrong ? 1 : 0;
    }
    if (command == "ink") {
        args(9);
        const QImage shot = loadShot(argv[2]);
        const int x0 = number(argv[3]), y0 = number(argv[4]), w = number(argv[5]),
                  h = number(argv[6]);
        const Rgb want{number(argv[7]), number(argv[8]), number(argv[9])};
        const int tolerance = number(argv[10]);
        int left = x0 + w, top = y0 + h, right = -1, bottom = -1;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const Rgb c = at(shot, x, y);
                if (std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
                    std::abs(c.b - want.b) <= tolerance) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        if (right < 0)
            std::printf("none\n");
        else
            std::printf("%d %d %d %d\n", left, top, right, bottom);
        return 0;
    }
    if (command == "pointer-free") {
        args(0);
        return pointerFree();
    }
    if (command == "pixel") {
        args(3);
        const Rgb c = at(loadShot(argv[2]), number(argv[3]), number(argv[4]));
        std::printf("%d,%d,%d\n", c.r, c.g, c.b);
        return 0;
    }
    std::fprintf(stderr,
                 "usage: e2eLook board|check|choose|remove|grid|layout|painted|find|same|ink|pixel|"
                 "pointer-free ...\n");
    return 2;
}
