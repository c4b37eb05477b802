// The windows as they will look: each background with its picture boxes, controls and buttons
// placed where the windows' load handlers put them, filled with sample content drawn the way the
// windows draw it. These are for looking at, not for the build.

#include "art/src/layouts.h"
#include "art/src/pictures.h"
#include "art/src/style.h"
#include "game/gameState.h"

#include <QFontMetricsF>
#include <map>
#include <stdexcept>

namespace art {

namespace {

class Sheet {
public:
    explicit Sheet(const std::vector<Picture>& pictures) {
        for (const Picture& picture : pictures) {
            byFile_.emplace(picture.file, &picture.image);
        }
    }

    const QImage& operator[](const QString& file) const {
        auto found = byFile_.find(file);
        if (found == byFile_.end()) {
            throw std::logic_error("no picture " + file.toStdString());
        }
        return *found->second;
    }

private:
    std::map<QString, const QImage*> byFile_;
};

// A face at a size in points, as the windows ask for Verdana.
QFont verdana(double points, bool bold) {
    QFont font = face(12, bold);
    font.setPointSizeF(points);
    return font;
}

QColor word(ColorWord w) {
    return QColor(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
}

// Text at a place in twips inside a box.
void print(QPainter& p, const QRect& box, double x, double y, const QString& text,
           const QFont& font, const QColor& color) {
    p.save();
    p.setClipRect(box);
    textAt(p, box.left() + x / 15, box.top() + y / 15, text, font, color);
    p.restore();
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

// A board part-way through a game, drawn square by square as the board drawing does: each cell
// ends one pixel before the next begins, so the squares tile the box.
void sampleBoard(QPainter& p, const QRect& box, const GameLayout& layout, int colors) {
    p.fillRect(box, ink::panel);
    Sequence random;
    auto edge = [&](int i) { return (i * layout.cellSize) / 15; };
    for (int x = 0; x <= layout.boardCols; ++x) {
        // Columns further right have lost more bricks, as after a few turns of play.
        const int gone =
            (x * x * (layout.boardRows + 1)) / (layout.boardCols * layout.boardCols * 2) +
            random.next(2);
        for (int y = 0; y <= layout.boardRows; ++y) {
            const QRect cell(box.left() + edge(x), box.top() + edge(y), edge(x + 1) - edge(x),
                             edge(y + 1) - edge(y));
            const int color = random.next(colors) + 3;
            if (y < gone) {
                p.fillRect(cell, QColor(0, 0, 0));
            } else {
                brick(p, cell, word(paletteColors[static_cast<std::size_t>(color)]));
            }
        }
    }
}

void status(QPainter& p, const QRect& box, int score, int selected, int best) {
    p.fillRect(box, ink::panel);
    const QFont font = verdana(10, true);
    print(p, box, 100, 100, QStringLiteral("Очки: "), font, ink::text);
    print(p, box, 2000, 100, QStringLiteral("Выбрано: "), font, ink::text);
    print(p, box, 4200, 100, QStringLiteral("Лучший результат: "), font, ink::text);
    print(p, box, 800, 100, QString::number(score), font, ink::textSoft);
    print(p, box, 3100, 100, QString::number(selected), font, ink::textSoft);
    print(p, box, 6400, 100, QString::number(best), font, ink::textSoft);
}

void put(QPainter& p, const QImage& picture, const Twips& place) {
    p.drawImage(place.pixels().topLeft(), picture);
}

QImage gamePreview(const Sheet& s, int level) {
    const GameLayout& layout = gameLayouts[static_cast<std::size_t>(level)];
    QImage image = s[QStringLiteral("frmGame/%1.png").arg(QLatin1String(layout.skin))].copy();
    QPainter p(&image);
    sampleBoard(p, layout.picGame.pixels(), layout, 4 + level);
    status(p, layout.picStat.pixels(), 1240 + 1000 * level, 42, 5130 + 900 * level);
    put(p, s[QStringLiteral("frmGame/butMinFlat.png")], layout.butMin);
    put(p, s[QStringLiteral("frmGame/butExtFlat.png")], layout.butExt);
    put(p, s[QStringLiteral("frmGame/butMenuFlat.png")], layout.butMenu);
    return image;
}

QImage loaderPreview(const Sheet& s) {
    QImage image = canvas(loader::window.pixels().width(), loader::window.pixels().height());
    QPainter p(&image);
    p.drawImage(0, 0, s[QStringLiteral("frmLoad/imgLoad.png")]);
    // "Small Fonts" 6.75 pt: fontconfig answers with DejaVu Sans at 9 pixels.
    centredText(p, loader::lblStat.pixels(), QStringLiteral("Идет загрузка. . . "), face(9, false),
                ink::caption);
    return image;
}

QImage menuPreview(const Sheet& s) {
    QImage image = s[QStringLiteral("frmMenu/imgSet.png")].copy();
    QPainter p(&image);
    const QRect box = menu::picStat.pixels();
    p.fillRect(box, ink::panel);
    const QFont header = verdana(8, true);
    print(p, box, 50, 100, QStringLiteral("Результат"), header, ink::text);
    print(p, box, 1700, 100, QStringLiteral("Имя"), header, ink::text);
    print(p, box, 3500, 100, QStringLiteral("Время"), header, ink::text);
    print(p, box, 5000, 100, QStringLiteral("Уровень"), header, ink::text);
    struct Row {
        const char* score;
        const char* name;
        const char* date;
        int level;
    };
    static constexpr Row rows[] = {
        {"5130", "Мирослава", "12.03.2024 21:14:05", 0},
        {"4875", "NoName", "11.03.2024 19:02:41", 0},
        {"3310", "Тимофей", "09.03.2024 08:55:10", 0},
        {"0", "NoName", "", 0},
        {"7720", "Мирослава", "14.03.2024 22:40:18", 1},
        {"6105", "Ярослав", "13.03.2024 17:21:33", 1},
        {"0", "NoName", "", 1},
        {"9990", "Тимофей", "15.03.2024 23:59:59", 2},
    };
    const QFont font = verdana(8, false);
    int n = 1;
    for (const Row& row : rows) {
        n += 1;
        const double y = n * 210;
        print(p, box, 250, y, QString::fromUtf8(row.score), font, ink::textSoft);
        print(p, box, 1200, y, QString::fromUtf8(row.name), font, ink::textSoft);
        print(p, box, 3000, y, QString::fromUtf8(row.date), font, ink::textSoft);
        print(p, box, 5300, y, QString::number(row.level), font, ink::textSoft);
    }
    put(p, s[QStringLiteral("frmMenu/butSaveFlat.png")], menu::butSave);
    put(p, s[QStringLiteral("frmMenu/butLoadFlat.png")], menu::butLoad);
    put(p, s[QStringLiteral("frmMenu/butSetFlat.png")], menu::butSet);
    put(p, s[QStringLiteral("frmMenu/butExitFlat.png")], menu::butExit);
    return image;
}

QImage questPreview(const Sheet& s) {
    QImage image = s[QStringLiteral("frmQuest/imgSet.png")].copy();
    QPainter p(&image);
    const QRect box = quest::picStat.pixels();
    p.fillRect(box, ink::panel);
    const QFont font = verdana(12, true);
    print(p, box, 100, 100, QStringLiteral("Игра закончена. Может быть,"), font, ink::text);
    print(p, box, 750, 400, QStringLiteral("сыграем еще разок?"), font, ink::text);
    put(p, s[QStringLiteral("frmQuest/butRetrFlat.png")], quest::butRetr);
    put(p, s[QStringLiteral("frmQuest/butExitFlat.png")], quest::butExit);
    return image;
}

// A caption box: its strip at the top-left, the caption printed over it at x = 1507.5 - 52 x the
// number of characters, y = 20 twips.
void caption(QPainter& p, const Sheet& s, const Twips& place, const QString& text) {
    const QRect box = place.pixels();
    p.save();
    p.setClipRect(box);
    p.fillRect(box, ink::field);
    p.drawImage(box.topLeft(), s[QStringLiteral("frmSet/picCaption.png")]);
    p.restore();
    print(p, box, 1507.5 - 52.0 * static_cast<double>(text.size()), 20, text, verdana(8.25, false),
          ink::caption);
}

// A settings scroll bar: track at the origin, buttons at both ends, the thumb placed for value.
void scrollBar(QPainter& p, const Sheet& s, const Twips& place, int min, int max, int value) {
    const QRect box = place.pixels();
    p.fillRect(box, ink::trackGrey);
    const QImage& track = s[QStringLiteral("frmSet/scrTrack.png")];
    const QImage& left = s[QStringLiteral("frmSet/scrLeft.png")];
    const QImage& right = s[QStringLiteral("frmSet/scrRight.png")];
    const QImage& thumb = s[QStringLiteral("frmSet/scrThumb.png")];
    p.drawImage(box.topLeft(), track);
    p.drawImage(box.left(), box.top() + (box.height() - left.height()) / 2, left);
    const int rightLeft = box.width() - right.width();
    p.drawImage(box.left() + rightLeft, box.top() + (box.height() - right.height()) / 2, right);
    const double lo = left.width();
    const double hi = rightLeft - thumb.width();
    const double x = lo + static_cast<double>(value - min) / (max - min) * (hi - lo);
    p.drawImage(
        QPointF(box.left() + std::round(x), box.top() + (box.height() - thumb.height()) / 2),
        thumb);
}

QImage settingsPreview(const Sheet& s) {
    QImage image = s[QStringLiteral("frmSet/imgSet.png")].copy();
    QPainter p(&image);
    caption(p, s, settings::picLev, QStringLiteral("Уровень сложности: Нормальный"));
    scrollBar(p, s, settings::scrLev, 1, 3, 2);
    caption(p, s, settings::picPlan, QStringLiteral("Количество цветов: 5"));
    scrollBar(p, s, settings::scrColor, 3, 6, 5);
    caption(p, s, settings::picText, QStringLiteral("Имя игрока:"));
    const QRect name = settings::txtName.pixels();
    p.fillRect(name, ink::field);
    textAt(p, name.left() + 3, name.top() + 2, QStringLiteral("Мирослава"), verdana(8.25, false),
           QColor(0, 0, 0));
    put(p, s[QStringLiteral("frmSet/butGameFlat.png")], settings::butGame);
    put(p, s[QStringLiteral("frmSet/butExitFlat.png")], settings::butExit);
    return image;
}

// Every button of every window in its three faces, side by side, and the controls' built-ins.
QImage buttonSheet(const Sheet& s) {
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
        height += s[QString::fromUtf8(e.stem) + QStringLiteral("Flat.png")].height() + rowGap;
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
        const QImage& first = s[stem + suffixes[0]];
        textAt(p, 10, y + (first.height() - 13) / 2.0, text, label, ink::text);
        for (int i = 0; i < 3; ++i) {
            p.drawImage(labelWidth + i * column, y, s[stem + suffixes[i]]);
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
// bars at both ends of their range, and the two toolbox images at four times their size.
QImage controlSheet(const Sheet& s) {
    QImage image = canvas(320, 170);
    QPainter p(&image);
    windowFrame(p, image.rect());
    const QFont label = face(11, false);

    textAt(p, 10, 8, QStringLiteral("gsbScrollBar, new instance"), label, ink::text);
    const QRect bar(10, 26, 200, 21);
    p.fillRect(bar, ink::trackGrey);
    p.drawImage(bar.left(), bar.top(), s[QStringLiteral("gsbScrollBar/left.png")]);
    p.drawImage(bar.right() - 15, bar.top(), s[QStringLiteral("gsbScrollBar/right.png")]);
    p.drawImage(bar.left() + 16 + 40, bar.top(), s[QStringLiteral("gsbScrollBar/thumb.png")]);

    textAt(p, 10, 56, QStringLiteral("frmSet bars at Min and Max"), label, ink::text);
    scrollBar(p, s, {150, 74 * 15, 3000, 210}, 1, 3, 1);
    scrollBar(p, s, {150, 94 * 15, 3000, 210}, 1, 3, 3);

    textAt(p, 10, 116, QStringLiteral("toolbox images x4"), label, ink::text);
    const QImage scroll =
        s[QStringLiteral("gsbScrollBar/toolbox.bmp")].convertToFormat(QImage::Format_RGB32);
    const QImage button = s[QStringLiteral("FButton/toolbox.bmp")];
    p.drawImage(QRect(150, 108, 64, 60), scroll);
    p.drawImage(QRect(230, 108, 64, 60), button);
    return image;
}

} // namespace

std::vector<Preview> composePreviews(const std::vector<Picture>& pictures) {
    const Sheet s(pictures);
    std::vector<Preview> list;
    for (int level = 0; level < 3; ++level) {
        list.push_back({QStringLiteral("frmGame%1.png").arg(level),
                        QStringLiteral("game window, level index %1").arg(level),
                        gamePreview(s, level)});
    }
    list.push_back(
        {QStringLiteral("frmLoad.png"), QStringLiteral("loader splash"), loaderPreview(s)});
    list.push_back({QStringLiteral("frmMenu.png"), QStringLiteral("menu window"), menuPreview(s)});
    list.push_back(
        {QStringLiteral("frmQuest.png"), QStringLiteral("game-over window"), questPreview(s)});
    list.push_back(
        {QStringLiteral("frmSet.png"), QStringLiteral("settings window"), settingsPreview(s)});
    list.push_back({QStringLiteral("buttons.png"),
                    QStringLiteral("every window button in its three faces"), buttonSheet(s)});
    list.push_back({QStringLiteral("controls.png"),
                    QStringLiteral("the scroll bar's built-in parts and both toolbox images"),
                    controlSheet(s)});
    return list;
}

} // namespace art
