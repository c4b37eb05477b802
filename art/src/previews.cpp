// quelmora-previews FOLDER: the program's own windows as a player sees them, written to
// FOLDER/previews/. Each window is opened by its own code on the toolkit's offscreen platform, in
// a hive of its own (a game under way, a few high scores, stored settings), with the control
// libraries built beside this program registered into it as the game registers them, and grabbed
// as it paints itself. The windows show the pictures the build embeds, the committed ones: after
// redrawing art/pictures/, build again before this program runs. Two sheets beside the windows
// put every button face and the controls' built-in parts side by side.

#include "art/src/files.h"
#include "art/src/layouts.h"
#include "art/src/style.h"

#include "controls/host/classObjects.h"
#include "controls/host/hosting.h"
#include "game/frmGame.h"
#include "game/gameState.h"
#include "game/highScores.h"
#include "game/session.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "runtime/registry/registry.h"
#include "storage/modReg.h"
#include "windows/frmLoad.h"
#include "windows/frmMenu.h"
#include "windows/frmQuest.h"
#include "windows/frmSet.h"
#include "windows/modMain.h"

#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryDir>
#include <stdexcept>
#include <vector>

namespace {

struct Preview {
    QString file; // below previews/
    QImage image;
};

QImage toImage(const forms::inject::PixelImage& pixels) {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    for (int y = 0; y < pixels.height; ++y) {
        for (int x = 0; x < pixels.width; ++x) {
            const forms::ColorWord c = pixels.at(x, y);
            image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        }
    }
    return image;
}

// The window as it is painted once the events its opening raised have run.
QImage grab(const forms::Form& window) {
    forms::doEvents();
    const QImage image = toImage(forms::inject::grabWindow(window));
    if (image.isNull()) {
        throw std::runtime_error("a window could not be grabbed");
    }
    return image;
}

// A control's place in its window, as the window put it.
QRect placeOf(const forms::Control& control) {
    return art::Twips{control.left(), control.top(), control.width(), control.height()}.pixels();
}

HostedControl& hosted(const forms::Form& window, const char* name) {
    HostedControl* control = hostedControl(window, name);
    if (!control) {
        throw std::runtime_error(std::string("the window could not make ") + name +
                                 " (are the control libraries built?)");
    }
    return *control;
}

void store(const std::string& name, const std::string& text) {
    writeRegString(gameRoot, gameKeyPath, name, text);
}

// A fixed sequence, so that the sample board is the same on every run.
class Sequence {
public:
    int next(int n) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<unsigned>(n));
    }

private:
    unsigned state_ = 20240607u;
};

// A board part-way through a game: columns further right have lost more bricks, as after a few
// turns of play, and what is left lies at the bottom, as the rules leave it.
Board sampleBoard(const LevelGeometry& level, int colors) {
    Board board(level.boardCols, level.boardRows);
    Sequence random;
    for (int x = 0; x <= level.boardCols; ++x) {
        const int gone = (x * x * (level.boardRows + 1)) / (level.boardCols * level.boardCols * 2) +
                         random.next(2);
        for (int y = 0; y <= level.boardRows; ++y) {
            const int color = random.next(colors) + 3;
            board(x, y).color = static_cast<std::uint8_t>(y < gone ? 0 : color);
        }
    }
    return board;
}

// The game window of a level on a game under way, as the menu's load opens it, with the pointer
// on the largest group so that the status panel shows what it would score.
QImage gameWindow(int level) {
    const LevelGeometry& geometry = levelTable[static_cast<std::size_t>(level)];
    game.levelIndex = level;
    game.colorCount = 4 + level;
    game.board = sampleBoard(geometry, game.colorCount);
    game.bricksLeft = 0;
    for (int x = 0; x <= geometry.boardCols; ++x) {
        for (int y = 0; y <= geometry.boardRows; ++y) {
            game.bricksLeft += game.board(x, y).color != 0 ? 1 : 0;
        }
    }
    game.score = 1240 + 1000 * level;
    game.bestScore = 5130 + 900 * level;
    game.gameRestored = true;

    FrmGame& window = *frmGame;
    window.show();
    int best = 0;
    float bestX = 0;
    float bestY = 0;
    for (int x = 0; x <= geometry.boardCols; ++x) {
        for (int y = 0; y <= geometry.boardRows; ++y) {
            const float px = (static_cast<float>(x) + 0.5f) * static_cast<float>(geometry.cellSize);
            const float py = (static_cast<float>(y) + 0.5f) * static_cast<float>(geometry.cellSize);
            const int points = previewAt(game, px, py).value_or(0);
            if (points > best) {
                best = points;
                bestX = px;
                bestY = py;
            }
        }
    }
    forms::inject::mouseMove(window.picGame, bestX, bestY);
    QImage image = grab(window);
    frmGame.unload();
    return image;
}

// The loader as start-up shows it, its dots run two steps on. Its own ticks are held off (an hour
// apart), so that every run shows the same two steps.
QImage loader() {
    mStatLoad(0);
    frmLoad->tmrMirror.setInterval(3600 * 1000);
    forms::inject::tickTimer(frmLoad->tmrMirror);
    forms::inject::tickTimer(frmLoad->tmrMirror);
    QImage image = grab(*frmLoad);
    hideLoader();
    return image;
}

QImage menu() {
    struct Row {
        int level, rank;
        const char* score;
        const char* name;
        const char* date;
    };
    static constexpr Row rows[] = {
        {0, 0, "5130", "Мирослава", "12.03.2024 21:14:05"},
        {0, 1, "4875", "NoName", "11.03.2024 19:02:41"},
        {0, 2, "3310", "Тимофей", "09.03.2024 08:55:10"},
        {1, 0, "7720", "Мирослава", "14.03.2024 22:40:18"},
        {1, 1, "6105", "Ярослав", "13.03.2024 17:21:33"},
        {2, 0, "9990", "Тимофей", "15.03.2024 23:59:59"},
    };
    for (const Row& row : rows) {
        store(highScoreValueName("Score", row.level, row.rank), row.score);
        store(highScoreValueName("Name", row.level, row.rank), row.name);
        store(highScoreValueName("Date", row.level, row.rank), row.date);
    }
    QImage image = grab(*frmMenu);
    frmMenu.unload();
    return image;
}

QImage gameOver() {
    QImage image = grab(*frmQuest);
    frmQuest.unload();
    return image;
}

// The settings window on stored settings; `scrLev`, when asked, gets the level bar's part of it.
QImage settings(const char* level, const char* colors, QImage* scrLev = nullptr) {
    store("GameLev", level);
    store("GameCol", colors);
    store("GameNam", "Мирослава");
    QImage image = grab(*frmSet);
    if (scrLev) {
        *scrLev = image.copy(placeOf(hosted(*frmSet, "scrLev")));
    }
    frmSet.unload();
    return image;
}

// A window of this program's own with a scroll bar and a flat button made as new instances, as a
// form designer places them: they show their built-in pictures.
class NewInstances : public forms::Form {
public:
    NewInstances() { move(0, 0, 3300, 1200); }

    HostedControl& place(const char* name, const char* progId, float top, float width,
                         float height) {
        HRESULT hr = S_OK;
        std::string message;
        std::unique_ptr<HostedControl> made = HostedControl::create(
            *this, name, progId, nullptr, 150, top, width, height, {}, &hr, &message);
        if (!made) {
            throw std::runtime_error(message);
        }
        return static_cast<HostedControl&>(addControl(std::move(made)));
    }
};

QImage picture(const QString& file) {
    const QImage image(QStringLiteral(":/art/") + file);
    if (image.isNull()) {
        throw std::runtime_error("no picture " + file.toStdString());
    }
    return image;
}

// Every button of every window in its three faces, side by side, and the flat button's built-ins
// (the flat-button library is loaded while a flat button lives).
QImage buttonSheet() {
    using namespace art;
    struct Entry {
        const char* label;
        const char* stem; // file stem before Flat/Up/Down
    };
    static constexpr Entry entries[] = {
        {"frmGame butMin", "frmGame/butMin"},     {"frmGame butExt", "frmGame/butExt"},
        {"frmGame butMenu", "frmGame/butMenu"},   {"frmMenu butSave", "frmMenu/butSave"},
        {"frmMenu butLoad", "frmMenu/butLoad"},   {"frmMenu butSet", "frmMenu/butSet"},
        {"frmMenu butExit", "frmMenu/butExit"},   {"frmQuest butRetr", "frmQuest/butRetr"},
        {"frmQuest butExit", "frmQuest/butExit"}, {"frmSet butGame", "frmSet/butGame"},
        {"frmSet butExit", "frmSet/butExit"},
    };
    const int labelWidth = 130;
    const int column = 124;
    const int rowGap = 10;
    int height = 34;
    for (const Entry& e : entries) {
        height += picture(QString::fromUtf8(e.stem) + QStringLiteral("Flat.png")).height() + rowGap;
    }
    height += 25 + rowGap + 10;
    QImage image = canvas(labelWidth + 3 * column + 10, height);
    QPainter p(&image);
    windowFrame(p, image.rect());
    const QFont label = face(11, false);
    const QFont head = face(11, true);
    const char* heads[] = {"flat", "up (hover)", "down (pressed)"};
    for (int i = 0; i < 3; ++i) {
        textAt(p, labelWidth + i * column, 10, QString::fromUtf8(heads[i]), head, ink::caption);
    }
    int y = 34;
    auto row = [&](const QString& text, const QString& stem, const QStringList& suffixes) {
        const QImage first = picture(stem + suffixes[0]);
        textAt(p, 10, y + (first.height() - 13) / 2.0, text, label, ink::text);
        for (int i = 0; i < 3; ++i) {
            p.drawImage(labelWidth + i * column, y, picture(stem + suffixes[i]));
        }
        y += first.height() + rowGap;
    };
    const QStringList windowFaces = {QStringLiteral("Flat.png"), QStringLiteral("Up.png"),
                                     QStringLiteral("Down.png")};
    for (const Entry& e : entries) {
        row(QString::fromUtf8(e.label), QString::fromUtf8(e.stem), windowFaces);
    }
    row(QStringLiteral("FButton built-in"), QStringLiteral("FButton/"),
        {QStringLiteral("flat.png"), QStringLiteral("up.png"), QStringLiteral("down.png")});
    return image;
}

// The scroll bar as a new instance shows itself (built-in parts on the grey track), the settings
// window's level bar at both ends of its range, and the two toolbox images at four times their
// size.
QImage controlSheet(const QImage& newBar, const QImage& atMin, const QImage& atMax) {
    using namespace art;
    QImage image = canvas(320, 170);
    QPainter p(&image);
    windowFrame(p, image.rect());
    const QFont label = face(11, false);

    textAt(p, 10, 8, QStringLiteral("gsbScrollBar, new instance"), label, ink::text);
    p.drawImage(10, 26, newBar);

    textAt(p, 10, 56, QStringLiteral("frmSet bars at Min and Max"), label, ink::text);
    p.drawImage(10, 74, atMin);
    p.drawImage(10, 94, atMax);

    textAt(p, 10, 116, QStringLiteral("toolbox images x4"), label, ink::text);
    const QImage scroll =
        picture(QStringLiteral("gsbScrollBar/toolbox.bmp")).convertToFormat(QImage::Format_RGB32);
    p.drawImage(QRect(150, 108, 64, 60), scroll);
    p.drawImage(QRect(230, 108, 64, 60), picture(QStringLiteral("FButton/toolbox.bmp")));
    return image;
}

std::vector<Preview> grabPreviews() {
    std::vector<Preview> list;
    for (int level = 0; level < 3; ++level) {
        list.push_back({QStringLiteral("frmGame%1.png").arg(level), gameWindow(level)});
    }
    list.push_back({QStringLiteral("frmLoad.png"), loader()});
    list.push_back({QStringLiteral("frmMenu.png"), menu()});
    list.push_back({QStringLiteral("frmQuest.png"), gameOver()});
    list.push_back({QStringLiteral("frmSet.png"), settings("2", "5")});

    QImage atMin;
    QImage atMax;
    settings("1", "3", &atMin);
    settings("3", "6", &atMax);
    NewInstances& window = forms::loadForm<NewInstances>();
    const HostedControl& scrNew = window.place("scrNew", "Pelorin.gsbScrollBar", 150, 3000, 315);
    window.place("butNew", "Tavisk.FButton", 600, 1500, 375);
    window.show();
    const QImage newBar = grab(window).copy(placeOf(scrNew));
    list.push_back({QStringLiteral("buttons.png"), buttonSheet()});
    list.push_back({QStringLiteral("controls.png"), controlSheet(newBar, atMin, atMax)});
    window.unload();
    forms::doEvents();
    return list;
}

int run(const QString& out) {
    QTemporaryDir hive;
    if (!hive.isValid()) {
        throw std::runtime_error("cannot make a folder for the hive");
    }
    regUseHive(hive.filePath(QStringLiteral("hive.db")).toStdString());
    registerMissingControls(QCoreApplication::applicationFilePath().toStdString());
    installControlHost();
    game.tileColors = paletteColors;

    QSet<QString> written;
    for (const Preview& preview : grabPreviews()) {
        const QString path = out + QStringLiteral("/previews/") + preview.file;
        art::write(path, art::png(preview.image));
        written.insert(QFileInfo(path).absoluteFilePath());
    }
    art::removeStale(out + QStringLiteral("/previews"), written);
    freeUnusedLibraries();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Offscreen whatever the session is, at the pictures' own size: a preview is the same on every
    // desktop.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_SCALE_FACTOR");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    // Never destroyed, as the runtime's own: windows may be touched until the process ends.
    auto* app = new QApplication(argc, argv);
    // A text box's caret stands still, so that a grab never catches it half a blink apart.
    QApplication::setCursorFlashTime(0);
    return art::runOnFolder(app->arguments(),
                            "writes FOLDER/previews/ from the program's own windows", run);
}
