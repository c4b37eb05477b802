/*
 * Draws the pictures in memory and returns them as one ordered list, with file name, purpose,
 * owner, format and scale beside each image. Most entries go through addAtBothScales, which runs a
 * drawing function at scale 1 and again at scale 2; the functions use the same logical coordinates
 * both times. Window sizes and the places of wells come from the layout tables or the windows'
 * descriptions, so the art lines up with the controls laid over it. Order matters in one place:
 * the game skins have to be in the list before the title buttons, whose idle faces are cut from a
 * skin.
 */
#include "art/src/pictures.h"

#include "art/src/layouts.h"
#include "art/src/style.h"
#include "game/gameState.h"

#include <QFontMetrics>
#include <QPainterPath>
#include <array>
#include <functional>
#include <stdexcept>
#include <string_view>

namespace art {

namespace {

// The three looks of a button; the drawing functions switch on it, and its names become part of
// the file names.
enum class Face { Flat, Up, Down };

// The order in which a button's pictures enter the list.
constexpr std::array<Face, 3> faces = {Face::Flat, Face::Up, Face::Down};

// Gives the part of the file name that tells the faces apart, as in butMenuFlat.png, so a change
// here renames pictures.
QString faceName(Face face) {
    switch (face) {
    case Face::Flat:
        return QStringLiteral("Flat");
    case Face::Up:
        return QStringLiteral("Up");
    case Face::Down:
        return QStringLiteral("Down");
    }
    // Reached just for a value outside the enumeration. Leaving out a default case lets a compiler
    // warn when a face is added but not handled.
    return {};
}

QString facePurpose(Face face) {
    switch (face) {
    case Face::Flat:
        return QStringLiteral("flat face (idle)");
    case Face::Up:
        return QStringLiteral("up face (pointer over it)");
    case Face::Down:
        return QStringLiteral("down face (pressed)");
    }
    return {};
}

// Red sits in the lowest byte of the word, then green, then blue: 0xFF8000 gives red 0, green 128,
// blue 255. The index is not checked; the callers here use 3 to 8, the brick colours.
QColor paletteColor(int index) {
    const ColorWord word = paletteColors[static_cast<std::size_t>(index)];
    return QColor(word & 0xFF, (word >> 8) & 0xFF, (word >> 16) & 0xFF);
}

// The text buttons of the windows: a raised slab in the panel colour at rest, lit with a cream
// rim under the pointer, pushed in and darker while pressed.
QImage textButton(int width, int height, const QString& text, const QFont& font, Face face,
                  int scale) {
    QImage image = canvas(width, height, scale);
    QPainter p(&image);
    const QRect all(0, 0, width, height);
    switch (face) {
    case Face::Flat:
        verticalGradient(p, all, QColor(126, 157, 146), QColor(98, 127, 117));
        bevel(p, all, ink::outline, ink::outline);
        // The second rim lies one pixel inside the outline. Light colour first and dark second
        // makes the slab look raised; the pressed face passes the dark one first and so looks
        // pushed in.
        bevel(p, all.adjusted(1, 1, -1, -1), QColor(164, 189, 180), QColor(78, 102, 94));
        centredText(p, all, text, font, ink::text, QColor(28, 37, 34, 170));
        break;
    case Face::Up:
        verticalGradient(p, all, QColor(166, 196, 185), QColor(124, 156, 145));
        bevel(p, all, ink::caption, ink::caption);
        bevel(p, all.adjusted(1, 1, -1, -1), QColor(214, 230, 222), QColor(96, 124, 114));
        centredText(p, all, text, font, QColor(255, 255, 246), QColor(28, 37, 34, 210));
        break;
    case Face::Down:
        verticalGradient(p, all, QColor(56, 73, 67), QColor(78, 101, 93));
        bevel(p, all, ink::outline, ink::outline);
        bevel(p, all.adjusted(1, 1, -1, -1), QColor(34, 45, 41), QColor(112, 140, 130));
        // A dark line just under the inner rim, from column 2 to width - 3, deepens the shadow at
        // the top of the pressed face.
        p.fillRect(2, 2, width - 4, 1, QColor(44, 57, 53));
        // The label moves one pixel right and down with the pressed slab, and is drawn without the
        // shadow colour the other faces pass.
        centredText(p, all.translated(1, 1), text, font, ink::textSoft);
        break;
    }
    return image;
}

// The two glyphs of the title buttons, drawn pixel by pixel so they stay sharp at 16 pixels.
enum class Glyph { Minimise, Close };

// Draws inside a 16 x 16 button. The offset lets a caller draw the same shape twice, as shadow and
// as glyph, or shift it for the pressed face.
void glyph(QPainter& p, Glyph which, int dx, int dy, const QColor& color) {
    if (which == Glyph::Minimise) {
        p.fillRect(4 + dx, 10 + dy, 8, 2, color);
        return;
    }
    // Two diagonals from (4, 4) to (11, 11), antialiased so their edges stay even.
    p.save();
    // Antialiasing and the wide pen are for the cross alone; the restore below gives the caller's
    // painter its settings back.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.7, Qt::SolidLine, Qt::FlatCap));
    // The lines end at 12 because pixel 11 reaches from coordinate 11 to 12.
    p.drawLine(QPointF(4 + dx, 4 + dy), QPointF(12 + dx, 12 + dy));
    p.drawLine(QPointF(12 + dx, 4 + dy), QPointF(4 + dx, 12 + dy));
    p.restore();
}

// A title button: at rest only its glyph on the title band (the band is cut from the skin, so the
// button is invisible as a button), a lit square under the pointer, a pushed-in one when pressed.
QImage titleButton(const QImage& underneath, Glyph which, Face face, int scale) {
    QImage image = canvas(16, 16, scale);
    QPainter p(&image);
    const QRect all(0, 0, 16, 16);
    switch (face) {
    case Face::Flat:
        // The piece carries its own device pixel ratio, set in cut, so at scale 2 it still covers
        // 16 x 16 logical pixels. It has to come from a skin of the same scale to match the band
        // around it.
        p.drawImage(0, 0, underneath);
        // The shadow goes first, one pixel right and down, so that the glyph covers most of it.
        glyph(p, which, 1, 1, QColor(24, 31, 29, 150));
        glyph(p, which, 0, 0, ink::text);
        break;
    case Face::Up:
        // The close button lights up red, the minimise button in the panel's green; the pressed
        // faces below keep that difference.
        if (which == Glyph::Close) {
            verticalGradient(p, all, QColor(206, 104, 92), QColor(164, 62, 54));
        } else {
            verticalGradient(p, all, QColor(166, 196, 185), QColor(124, 156, 145));
        }
        bevel(p, all, ink::caption, ink::caption);
        glyph(p, which, 1, 1, QColor(24, 31, 29, 170));
        glyph(p, which, 0, 0, QColor(255, 255, 246));
        break;
    case Face::Down:
        if (which == Glyph::Close) {
            verticalGradient(p, all, QColor(110, 40, 36), QColor(140, 54, 48));
        } else {
            verticalGradient(p, all, QColor(44, 57, 53), QColor(66, 86, 79));
        }
        bevel(p, all, ink::outline, QColor(112, 140, 130));
        // As with the text buttons, the pressed glyph moves by one pixel and loses its shadow.
        glyph(p, which, 1, 1, ink::textSoft);
        break;
    }
    return image;
}

// ---- the game window ----

// The place of the level marker: after the title, one to three small bricks and the level's name.
void levelMarker(QPainter& p, int x, int band, int level) {
    static constexpr std::array<int, 3> colors = {3, 4, 5};
    // Level index 0 gets one brick and index 2 gets three. The colour array has three entries, so
    // the index must stay within 0 to 2.
    for (int i = 0; i <= level; ++i) {
        // Bricks of 9 pixels at steps of 10 leave a gap of one pixel. gameSkin counts on the same
        // step when it places the level's name.
        brick(p, QRect(x + i * 10, band + 4, 9, 9),
              paletteColor(colors[static_cast<std::size_t>(i)]));
    }
}

// Paints from back to front: frame, title band with marker and name, then the wells. The layout
// supplies the places and the level's name, while the index sets just the number of bricks, so the
// two arguments have to belong to the same level.
QImage gameSkin(const GameLayout& layout, int level, int scale) {
    const QRect window = layout.window.pixels();
    QImage image = canvas(window.width(), window.height(), scale);
    QPainter p(&image);
    windowFrame(p, window);

    const QRect band(3, 3, window.width() - 6, 17);
    titleBand(p, band, QStringLiteral("Quelmora"));
    const QFont title = face(13, true);
    // Measures the title's width to find where the marker can start; the 8 is the space allowed
    // before the title.
    const int afterTitle = 8 + QFontMetrics(title).horizontalAdvance(QStringLiteral("Quelmora"));
    levelMarker(p, band.left() + afterTitle + 12, band.top(), level);
    const QFont small = face(11, false);
    // Repeats the marker's start, adds 10 pixels a brick and then a gap of 6. Counted from the end
    // of the title, the name begins at 28 for level index 0 and at 48 for index 2.
    const int nameX = band.left() + afterTitle + 12 + (level + 1) * 10 + 6;
    // The box is exactly as wide as the text, so centring makes the name begin at nameX. The name
    // is a plain char string with Cyrillic letters, hence fromUtf8 for both measuring and drawing.
    centredText(p,
                QRect(nameX, band.top(),
                      QFontMetrics(small).horizontalAdvance(QString::fromUtf8(layout.levelName)),
                      band.height()),
                QString::fromUtf8(layout.levelName), small, ink::textSoft, QColor(24, 31, 29, 150));

    // These rectangles are rounded by Twips::pixels from the product's own layout table, so a
    // change to that table moves the wells once the pictures are drawn again.
    well(p, layout.picGame.pixels());
    well(p, layout.picStat.pixels());
    // A socket for the menu button, so it sits in the frame rather than on it.
    const QRect menuButton = layout.butMenu.pixels();
    // The ring lies one pixel outside the button, where the button's own picture does not cover
    // it. Dark first makes it look sunken.
    bevel(p, menuButton.adjusted(-1, -1, 1, 1), ink::wellDark, ink::wellLight);
    return image;
}

// ---- the loader splash ----

QImage loaderSplash(int scale) {
    QImage image = canvas(300, 200, scale);
    QPainter p(&image);
    const QRect all(0, 0, 300, 200);
    windowFrame(p, all);

    // An inset field in the panel colour carries the name and a row of the six brick colours.
    const QRect field(14, 14, 272, 138);
    well(p, field);
    // Paints over the inside of the well just drawn, so it has to come after it.
    verticalGradient(p, field, mix(ink::panel, ink::bevelLight, 0.10),
                     mix(ink::panel, ink::frameBottom, 0.35));

    const QFont title = face(38, true);
    const QFontMetrics metrics(title);
    const QString name = QStringLiteral("Quelmora");
    // Centres the name by its measured width in the 300-pixel splash.
    const int x = (300 - metrics.horizontalAdvance(name)) / 2;
    p.setFont(title);
    p.setPen(QColor(24, 31, 29, 170));
    // The 74 is the baseline, not the top of the text. The shadow, two pixels off, is drawn before
    // the cream text that lies over it.
    p.drawText(x + 2, 74 + 2, name);
    p.setPen(ink::caption);
    p.drawText(x, 74, name);

    // Six bricks of 27 pixels at steps of 31 span 5 * 31 + 27 = 182 pixels; starting at 59 leaves
    // 59 on the right as well. The palette indices run from 3 to 8.
    for (int i = 0; i < 6; ++i) {
        brick(p, QRect(59 + i * 31, 96, 27, 27), paletteColor(3 + i));
    }
    // A dark line directly above a light one reads as an engraved rule.
    p.fillRect(40, 136, 220, 1, mix(ink::panel, ink::frameBottom, 0.55));
    p.fillRect(40, 137, 220, 1, mix(ink::panel, ink::bevelLight, 0.25));

    // The status label is transparent: it shows its cream text over this dark strip.
    const QRect label = designPlace(QStringLiteral("frmLoad"), QStringLiteral("lblStat")).pixels();
    // The strip reaches two pixels beyond the label on each side. The label's place comes from the
    // window's description, and designPlace throws if it is not found there, which ends the whole
    // run.
    well(p, label.adjusted(-2, -2, 2, 2), QColor(31, 41, 38));
    return image;
}

// ---- the menu, game-over and settings windows ----

QImage menuBackground(int scale) {
    // The canvas takes the window's size in pixels, and the well takes the place of the picture
    // box shown over it.
    const QRect window = menu::window.pixels();
    QImage image = canvas(window.width(), window.height(), scale);
    QPainter p(&image);
    windowFrame(p, window);
    well(p, menu::picStat.pixels());
    return image;
}

// Built like menuBackground, but from the game-over window's own size and panel place.
QImage questBackground(int scale) {
    const QRect window = quest::window.pixels();
    QImage image = canvas(window.width(), window.height(), scale);
    QPainter p(&image);
    windowFrame(p, window);
    well(p, quest::picStat.pixels());
    return image;
}

// The caption strip the three caption boxes show under their text (the boxes are 201 x 17 of it).
QImage captionStrip(int scale) {
    QImage image = canvas(203, 20, scale);
    QPainter p(&image);
    // The gradient spans just the 17 visible rows, so its full range is seen.
    verticalGradient(p, QRect(0, 0, 203, 17), mix(ink::field, ink::bevelLight, 0.12),
                     mix(ink::field, ink::frameBottom, 0.22));
    // The three rows below continue in the gradient's end colour, without a visible step.
    p.fillRect(0, 17, 203, 3, mix(ink::field, ink::frameBottom, 0.22));
    // A fine rule along the bottom of the visible part, faded towards the ends.
    for (int x = 0; x < 203; ++x) {
        // Distance to the nearer end, as a share of 40 pixels. Column 0 gives alpha 0, column 20
        // gives 35, and columns 40 to 162 reach the full 70, where the share is capped at 1.
        const double edge = std::min(x, 202 - x) / 40.0;
        QColor rule = ink::caption;
        rule.setAlpha(static_cast<int>(std::lround(std::min(1.0, edge) * 70)));
        p.fillRect(x, 15, 1, 1, rule);
    }
    return image;
}

// Takes its places from two sources: the layout table for the level and colour controls, and the
// window's embedded description for picText and txtName. A name that is not in the description
// makes designPlace throw.
QImage settingsBackground(int scale) {
    const QRect window = settings::window.pixels();
    QImage image = canvas(window.width(), window.height(), scale);
    QPainter p(&image);
    windowFrame(p, window);
    const Twips picText = designPlace(QStringLiteral("frmSet"), QStringLiteral("picText"));
    const Twips txtName = designPlace(QStringLiteral("frmSet"), QStringLiteral("txtName"));
    // The three caption boxes share the field colour; the scroll bars below get the grey of their
    // track.
    for (const Twips& box : {settings::picLev, settings::picPlan, picText}) {
        well(p, box.pixels(), ink::field);
    }
    for (const Twips& bar : {settings::scrLev, settings::scrColor}) {
        well(p, bar.pixels(), ink::trackGrey);
    }
    well(p, txtName.pixels(), ink::field);

    // The six brick colours stand in the margins, three a side, as on the board.
    for (int i = 0; i < 3; ++i) {
        // Bricks of 24 pixels at steps of 30 start at rows 38, 68 and 98. The left column shows
        // palette indices 3 to 5, the right one 6 to 8.
        brick(p, QRect(24, 38 + i * 30, 24, 24), paletteColor(3 + i));
        brick(p, QRect(302, 38 + i * 30, 24, 24), paletteColor(6 + i));
    }
    return image;
}

// The settings window's two scroll bars: a groove, slim end caps and a cream thumb.
QImage settingsTrack(int scale) {
    QImage image = canvas(200, 14, scale);
    QPainter p(&image);
    const QRect all(0, 0, 200, 14);
    verticalGradient(p, all, QColor(50, 64, 60), QColor(70, 89, 83));
    bevel(p, all, ink::wellDark, ink::wellLight);
    // Two lines, dark over light, form the groove. They run from column 6 to 193, leaving 6 pixels
    // free at both ends of the 200.
    p.fillRect(6, 6, 188, 1, QColor(30, 39, 36));
    p.fillRect(6, 7, 188, 1, QColor(104, 130, 121));
    return image;
}

// One function draws both caps: the flag mirrors the columns of the arrow head and of the joint,
// while the shading stays the same.
QImage settingsArrow(bool left, int scale) {
    QImage image = canvas(4, 14, scale);
    QPainter p(&image);
    // The cream of the thumb, so caps and thumb read as the parts one can press.
    verticalGradient(p, QRect(0, 0, 4, 14), QColor(246, 246, 232), QColor(176, 184, 164));
    // Just the top and bottom edges are outlined; the sides are left to the arrow head and the
    // joint.
    p.fillRect(0, 0, 4, 1, ink::outline);
    p.fillRect(0, 13, 4, 1, ink::outline);
    // A three-column arrow head, apex outwards, and a dark joint towards the track.
    for (int i = 0; i < 3; ++i) {
        // Column i of the head is 2 + 2 * i pixels high and centred between rows 6 and 7. For the
        // left cap, column 0 covers rows 6 and 7 and column 2 covers rows 4 to 9; for the right
        // cap the apex is in column 3.
        p.fillRect(left ? i : 3 - i, 6 - i, 1, 2 + 2 * i, ink::outline);
    }
    // The joint takes the one column the head leaves free, 3 on the left cap and 0 on the right,
    // which is the side facing the track.
    p.fillRect(left ? 3 : 0, 1, 1, 12, QColor(36, 47, 43));
    return image;
}

QImage settingsThumb(int scale) {
    QImage image = canvas(20, 8, scale);
    QPainter p(&image);
    const QRect all(0, 0, 20, 8);
    verticalGradient(p, all, QColor(246, 246, 232), QColor(190, 197, 178));
    bevel(p, all, ink::outline, ink::outline);
    // Three grip ridges, a dark column with a light one to its right. They occupy columns 6 to 13
    // and rows 2 to 5, which leaves 6 columns free on either side and 2 rows above and below.
    for (int x : {7, 10, 13}) {
        p.fillRect(x - 1, 2, 1, 4, QColor(118, 128, 112));
        p.fillRect(x, 2, 1, 4, QColor(255, 255, 250));
    }
    return image;
}

// ---- the scroll bar's built-in grey-tone parts ----

void classicRaised(QPainter& p, const QRect& r) {
    // The fill has to come first, since it covers the edges where the two nested rims are drawn.
    p.fillRect(r, ink::trackGrey);
    bevel(p, r, QColor(223, 223, 223), QColor(0, 0, 0));
    bevel(p, r.adjusted(1, 1, -1, -1), QColor(255, 255, 255), QColor(128, 128, 128));
}

// As in settingsArrow, one flag mirrors the arrow, but this head has a single-pixel apex and
// stands on a full raised button.
QImage builtinArrow(bool left, int scale) {
    QImage image = canvas(16, 21, scale);
    QPainter p(&image);
    classicRaised(p, QRect(0, 0, 16, 21));
    // Apex towards the button's own end; four columns, centred on row 10.
    for (int i = 0; i < 4; ++i) {
        // The left arrow widens from column 6 to 9, the right one from 9 down to 6. The heights
        // are 1, 3, 5 and 7, so the widest column covers rows 7 to 13.
        const int column = left ? 6 + i : 9 - i;
        p.fillRect(column, 10 - i, 1, 2 * i + 1, QColor(0, 0, 0));
    }
    return image;
}

QImage builtinThumb(int scale) {
    QImage image = canvas(21, 21, scale);
    QPainter p(&image);
    classicRaised(p, QRect(0, 0, 21, 21));
    // Here the dark column is at x and the light one at x + 1, giving pairs at 7/8, 10/11 and
    // 13/14. Rows 6 to 14 leave 6 free above and below.
    for (int x : {7, 10, 13}) {
        p.fillRect(x, 6, 1, 9, QColor(128, 128, 128));
        p.fillRect(x + 1, 6, 1, 9, QColor(255, 255, 255));
    }
    return image;
}

// The 16 colours of a 4-bit bitmap, in the order every 16-colour display knows them.
const std::array<QRgb, 16> sixteenColours = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// Pixel art: one character a pixel, looked up in a key.
template <typename Key> void paint(const std::array<std::string_view, 15>& rows, Key key) {
    // Calls the key with column, row and character for 16 x 15 pixels. The array fixes the number
    // of rows but not their length, and string_view does not check the index, so a row has to hold
    // at least 16 characters.
    for (int y = 0; y < 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            key(x, y, rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
        }
    }
}

// A small horizontal scroll bar: black arrows at both ends, a dithered track, a teal thumb, on the
// grey of a form designer's toolbox.
QImage scrollBarToolbox() {
    // Indexed rather than painted on a canvas, because bitmap4 accepts nothing but Format_Indexed8
    // with at most 16 colours.
    QImage image(16, 15, QImage::Format_Indexed8);
    // The table has to be set before the pixels: setPixel takes an index here, and Qt refuses one
    // that lies beyond the table.
    image.setColorTable(QList<QRgb>(sixteenColours.begin(), sixteenColours.end()));
    // 3780 dots per metre is 96 dpi, the same density the bitmap headers state.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    static constexpr std::array<std::string_view, 15> rows = {
        "................", //
        "................", //
        "................", //
        "................", //
        "gggggggggggggggg", //
        "g..kgw.wcg.gk..g", //
        "g.kkg.wwcgwgkk.g", //
        "gkkkgw.wcg.gkkkg", //
        "g.kkg.wwcgwgkk.g", //
        "g..kgw.wcg.gk..g", //
        "gggggggggggggggg", //
        "................", //
        "................", //
        "................", //
        "................", //
    };
    paint(rows, [&](int x, int y, char c) {
        // Characters without a case, here the dots, keep this silver. Since paint visits every
        // pixel, the new image, whose pixels start out undefined, needs no fill beforehand.
        int index = 7; // silver
        switch (c) {
        case 'k':
            index = 0;
            break;
        case 'w':
            index = 15;
            break;
        case 'g':
            index = 8;
            break;
        case 'c':
            index = 6; // teal
            break;
        default:
            break;
        }
        image.setPixel(x, y, static_cast<uint>(index));
    });
    return image;
}

// A flat button in the windows' colours, lit as under the pointer, with the pointer on it.
QImage flatButtonToolbox() {
    // An ordinary canvas will do, because bitmap24 reads colours through QImage::pixel and does
    // not ask for a particular format.
    QImage image = canvas(16, 15);
    static constexpr std::array<std::string_view, 15> rows = {
        "................", //
        "................", //
        "cccccccccccccccc", //
        "cllllllllllllldc", //
        "clppppppppppppdc", //
        "clpptt.tt.ttppdc", //
        "clpptt.tt.ttppdc", //
        "clppppppkpppppdc", //
        "clppppppkkppppdc", //
        "cdddddddkwkddddc", //
        "cccccccckwwkcccc", //
        "........kwwwk...", //
        "........kwkk....", //
        "........kk......", //
        "........k.......", //
    };
    paint(rows, [&](int x, int y, char c) {
        // The dots keep this grey, the same silver as index 7 of the other toolbox image.
        QColor color(192, 192, 192);
        switch (c) {
        case 'c':
            color = ink::caption;
            break;
        case 'l':
            color = QColor(214, 230, 222);
            break;
        case 'p':
            color = QColor(150, 180, 169);
            break;
        case 'd':
            color = QColor(96, 124, 114);
            break;
        case 't':
            color = QColor(40, 52, 48);
            break;
        case 'k':
            color = QColor(0, 0, 0);
            break;
        case 'w':
            color = QColor(255, 255, 255);
            break;
        default:
            break;
        }
        // Addresses real pixels, not logical ones, so this drawing could not be repeated at scale
        // 2 as the painted ones are.
        image.setPixelColor(x, y, color);
    });
    return image;
}

// ---- the flat button's built-in grey-tone faces ----

QImage builtinFace(Face face, int scale) {
    // One size, 100 x 25, serves all three faces. The idle face is a plain fill with a single rim;
    // the other two add an inner rim, light first when lit and dark first when pressed.
    QImage image = canvas(100, 25, scale);
    QPainter p(&image);
    const QRect all(0, 0, 100, 25);
    switch (face) {
    case Face::Flat:
        p.fillRect(all, QColor(224, 224, 224));
        bevel(p, all, QColor(176, 176, 176), QColor(176, 176, 176));
        break;
    case Face::Up:
        verticalGradient(p, all, QColor(246, 246, 246), QColor(222, 222, 222));
        bevel(p, all, QColor(96, 96, 96), QColor(96, 96, 96));
        bevel(p, all.adjusted(1, 1, -1, -1), QColor(255, 255, 255), QColor(160, 160, 160));
        break;
    case Face::Down:
        verticalGradient(p, all, QColor(184, 184, 184), QColor(204, 204, 204));
        bevel(p, all, QColor(96, 96, 96), QColor(96, 96, 96));
        bevel(p, all.adjusted(1, 1, -1, -1), QColor(136, 136, 136), QColor(236, 236, 236));
        break;
    }
    return image;
}

// ---- the icon ----

QImage icon(int size) {
    // Works in real pixels, since an icon is drawn anew for each size instead of being scaled.
    QImage image = canvas(size, size, 1, true);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double radius = size / 6.0;
    QPainterPath outline;
    // Half a pixel in from the canvas edges, so that a one-pixel pen centred on the path fills the
    // outermost pixels instead of being cut in half.
    outline.addRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), radius, radius);
    QLinearGradient gradient(0, 0, 0, size);
    gradient.setColorAt(0, ink::frameTop);
    gradient.setColorAt(1, ink::frameBottom);
    p.fillPath(outline, gradient);
    p.setPen(QPen(ink::outline, size >= 48 ? 1.5 : 1.0));
    p.drawPath(outline);
    // The bricks lie on whole pixels; without antialiasing their edges stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);

    // A corner of a board: a red group of three around the yellow, blue and green bricks.
    const int n = size < 24 ? 2 : 3;
    // Palette indices by row and column. An icon below 24 pixels shows just the top left 2 x 2 of
    // them: 3 and 4 over 5 and 4.
    static constexpr std::array<std::array<int, 3>, 3> cells = {{{3, 4, 4}, {5, 4, 6}, {5, 5, 7}}};
    const int margin = std::max(1, size / 8);
    // At size 32 the margin is 4, the cell (32 - 8) / 3 = 8 and the origin 4; at size 16, with two
    // cells a row, they are 2, 6 and 2.
    const int cell = (size - 2 * margin) / n;
    // Worked out again from the rounded cell, so that pixels lost in the division are shared
    // between both sides.
    const int origin = (size - cell * n) / 2;
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int color = cells[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            const QRect r(origin + x * cell, origin + y * cell, cell, cell);
            p.fillRect(r, paletteColor(color));
            // The rim grows with the brick: a 64-pixel cell, at size 256, gets 5 nested bevels,
            // and a cell below 24 pixels gets one.
            const int edge = std::max(1, cell / 12);
            for (int e = 0; e < edge; ++e) {
                bevel(p, r.adjusted(e, e, -e, -e), ink::bevelLight, ink::bevelDark);
            }
        }
    }
    return image;
}

// "frmGame/imgSkinB.png" -> "frmGame/imgSkinB@2x.png": the name the runtime looks for beside a
// picture for screens scaled by 2.
QString twinFile(const QString& file) {
    // Splits at the last dot, so the folder and the extension are kept; the name has to have an
    // extension.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

// A picture the windows or the controls show: drawn at its own size and, as its twin, at twice
// that size for screens scaled by 2, right after it in the list.
void addAtBothScales(std::vector<Picture>& list, const QString& file, const QString& purpose,
                     const QString& owner, const std::function<QImage(int scale)>& draw) {
    // The entry, including its image, is complete before push_back changes the list. A draw
    // function may therefore look up earlier pictures in this same list, as the title buttons do.
    list.push_back({file, purpose, owner, FileKind::Png, draw(1), 1});
    list.push_back({twinFile(file),
                    purpose + QStringLiteral("; twice the size, for screens scaled by 2"), owner,
                    FileKind::Png, draw(2), 2});
}

// Finds a picture by its exact file name and throws if it has not been added yet. The reference
// points into the vector and may dangle after the next push_back, so use it at once.
const QImage& drawn(const std::vector<Picture>& list, const QString& file) {
    for (const Picture& picture : list) {
        if (picture.file == file) {
            return picture.image;
        }
    }
    throw std::logic_error("no picture " + file.toStdString());
}

// The part of a picture that lies under a place given in the picture's own coordinates.
QImage cut(const QImage& image, const QRect& place) {
    // The place is in logical pixels, but QImage::copy counts real ones. At scale 2 a 16 x 16
    // place at (100, 4) becomes 32 x 32 at (200, 8).
    const int scale = static_cast<int>(image.devicePixelRatio());
    QImage part = image.copy(QRect(place.topLeft() * scale, place.size() * scale));
    // With this ratio the 32 x 32 piece counts as 16 x 16 again when a painter draws it.
    part.setDevicePixelRatio(scale);
    return part;
}

// Adds six pictures for a button, three faces at two scales, named like frmGame/butMenuFlat.png.
// They go to the quelmora target, so this does not suit pictures of the control libraries.
void addButtons(std::vector<Picture>& list, const QString& window, const QString& name,
                const QString& role, int width, int height, const QString& text,
                const QFont& font) {
    for (Face f : faces) {
        // The lambda may capture by reference, the loop variable included, because addAtBothScales
        // runs it before returning and does not keep it.
        addAtBothScales(list,
                        window + QLatin1Char('/') + name + faceName(f) + QStringLiteral(".png"),
                        QStringLiteral("%1 \"%2\" of %3 (%4): %5")
                            .arg(name, text, window, role, facePurpose(f)),
                        QStringLiteral("quelmora"),
                        [&](int scale) { return textButton(width, height, text, font, f, scale); });
    }
}

// One face size for all the buttons of a window, the largest at which every label fits.
QFont windowButtonFace(std::initializer_list<std::pair<QString, int>> labels, int largest) {
    int size = largest;
    for (const auto& [text, width] : labels) {
        // The 10 pixels taken off leave 5 free on either side of a label: a 70-pixel button has 60
        // for its text. The smallest size any label needs wins.
        size = std::min(size, fittingFace(text, width - 10, largest, true).pixelSize());
    }
    return face(size, true);
}

} // namespace

// The list's order is the order in pictures.json. File names have to be unique, because they form
// the output path, and a PNG or BMP in the output folder that is not listed here is deleted after
// the run.
std::vector<Picture> drawPictures() {
    std::vector<Picture> list;
    const QString quelmora = QStringLiteral("quelmora");

    // The game window.
    for (int level = 0; level < 3; ++level) {
        const GameLayout& layout = gameLayouts[static_cast<std::size_t>(level)];
        // The file is named after the level's skin holder in the layout table, not after the
        // level.
        addAtBothScales(list, QStringLiteral("frmGame/%1.png").arg(QLatin1String(layout.skin)),
                        QStringLiteral("game window skin of level index %1 (%2): the whole "
                                       "background with frame, title and wells for the board and "
                                       "the status panel")
                            .arg(level)
                            .arg(QString::fromUtf8(layout.levelName)),
                        quelmora, [&](int scale) { return gameSkin(layout, level, scale); });
    }
    // The title band is the same on all three skins; the flat title buttons are cut from it.
    const QString skin = QStringLiteral("frmGame/%1.png").arg(QLatin1String(gameLayouts[0].skin));
    // Picks the skin of the requested scale, so the twin of a title button is cut from the twin of
    // the skin. It works only after the loop above has added both.
    auto skinAt = [&](int scale) -> const QImage& {
        return drawn(list, scale == 1 ? skin : twinFile(skin));
    };
    // Both places belong to level index 0, like the skin they are cut from; the three have to
    // change together.
    const QRect minPlace = gameLayouts[0].butMin.pixels();
    const QRect extPlace = gameLayouts[0].butExt.pixels();
    for (Face f : faces) {
        addAtBothScales(list, QStringLiteral("frmGame/butMin%1.png").arg(faceName(f)),
                        QStringLiteral("butMin of frmGame (minimise): ") + facePurpose(f), quelmora,
                        [&](int scale) {
                            // The cut piece is passed for all three faces, though titleButton
                            // draws it just for the flat one.
                            return titleButton(cut(skinAt(scale), minPlace), Glyph::Minimise, f,
                                               scale);
                        });
    }
    for (Face f : faces) {
        addAtBothScales(list, QStringLiteral("frmGame/butExt%1.png").arg(faceName(f)),
                        QStringLiteral("butExt of frmGame (close): ") + facePurpose(f), quelmora,
                        [&](int scale) {
                            return titleButton(cut(skinAt(scale), extPlace), Glyph::Close, f,
                                               scale);
                        });
    }
    // This button has a fixed face of 15 pixels instead of a fitted one.
    addButtons(list, QStringLiteral("frmGame"), QStringLiteral("butMenu"),
               QStringLiteral("opens the menu"), 80, 31, QStringLiteral("Меню"), face(15, true));
    // Icons are added once per size, without twins; the list already holds sizes that are doubles
    // of one another.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        list.push_back(
            {QStringLiteral("icon/quelmora%1.png").arg(size),
             QStringLiteral("icon of the game window and the desktop entry, %1 x %1").arg(size),
             quelmora, FileKind::Png, icon(size)});
    }

    // The loader splash.
    addAtBothScales(list, QStringLiteral("frmLoad/imgLoad.png"),
                    QStringLiteral("loader splash (imgLoad of frmLoad), with a dark strip for "
                                   "the status label at 24, 168"),
                    quelmora, loaderSplash);

    // The menu window.
    addAtBothScales(list, QStringLiteral("frmMenu/imgSet.png"),
                    QStringLiteral("menu window background (imgSet of frmMenu), the high-score "
                                   "panel covering 7, 14 to 393, 468"),
                    quelmora, menuBackground);
    {
        // The widths here have to equal those passed to addButtons below, or the size is fitted to
        // the wrong room. With 12 as the upper limit, the four buttons share one face.
        const QFont font = windowButtonFace({{QStringLiteral("Сохранить"), 90},
                                             {QStringLiteral("Загрузить"), 90},
                                             {QStringLiteral("Настройки"), 90},
                                             {QStringLiteral("Закрыть"), 70}},
                                            12);
        const QString window = QStringLiteral("frmMenu");
        addButtons(list, window, QStringLiteral("butSave"), QStringLiteral("saves the game"), 90,
                   20, QStringLiteral("Сохранить"), font);
        addButtons(list, window, QStringLiteral("butLoad"), QStringLiteral("loads the saved game"),
                   90, 20, QStringLiteral("Загрузить"), font);
        addButtons(list, window, QStringLiteral("butSet"), QStringLiteral("back to the settings"),
                   90, 20, QStringLiteral("Настройки"), font);
        addButtons(list, window, QStringLiteral("butExit"), QStringLiteral("closes the menu"), 70,
                   20, QStringLiteral("Закрыть"), font);
    }

    // The game-over window.
    addAtBothScales(list, QStringLiteral("frmQuest/imgSet.png"),
                    QStringLiteral("game-over window background (imgSet of frmQuest)"), quelmora,
                    questBackground);
    {
        // Both labels have 100 of the 110 pixels to fit in.
        const QFont font = windowButtonFace(
            {{QStringLiteral("Ещё раз"), 110}, {QStringLiteral("Выход"), 110}}, 12);
        addButtons(list, QStringLiteral("frmQuest"), QStringLiteral("butRetr"),
                   QStringLiteral("plays again"), 110, 20, QStringLiteral("Ещё раз"), font);
        addButtons(list, QStringLiteral("frmQuest"), QStringLiteral("butExit"),
                   QStringLiteral("ends the program"), 110, 20, QStringLiteral("Выход"), font);
    }

    // The settings window.
    addAtBothScales(list, QStringLiteral("frmSet/imgSet.png"),
                    QStringLiteral("settings window background (imgSet of frmSet)"), quelmora,
                    settingsBackground);
    // One strip serves the three boxes, so a change to it shows in all of them.
    addAtBothScales(list, QStringLiteral("frmSet/picCaption.png"),
                    QStringLiteral("caption strip of picLev, picPlan and picText of frmSet"),
                    quelmora, captionStrip);
    addAtBothScales(list, QStringLiteral("frmSet/scrTrack.png"),
                    QStringLiteral("track (PictureBackground) of scrLev and scrColor of frmSet"),
                    quelmora, settingsTrack);
    // The two arrows come from the same function and differ in the flag alone, hence the small
    // lambdas that fix it.
    addAtBothScales(list, QStringLiteral("frmSet/scrLeft.png"),
                    QStringLiteral("left arrow button (PictureLeft) of scrLev and scrColor"),
                    quelmora, [](int scale) { return settingsArrow(true, scale); });
    addAtBothScales(list, QStringLiteral("frmSet/scrRight.png"),
                    QStringLiteral("right arrow button (PictureRight) of scrLev and scrColor"),
                    quelmora, [](int scale) { return settingsArrow(false, scale); });
    addAtBothScales(list, QStringLiteral("frmSet/scrThumb.png"),
                    QStringLiteral("thumb (PictureThumb) of scrLev and scrColor"), quelmora,
                    settingsThumb);
    {
        // These buttons are 25 pixels high instead of 20, and the upper limit for their face is 13
        // instead of 12.
        const QFont font = windowButtonFace(
            {{QStringLiteral("Начать игру"), 100}, {QStringLiteral("Выход"), 100}}, 13);
        addButtons(list, QStringLiteral("frmSet"), QStringLiteral("butGame"),
                   QStringLiteral("starts the game"), 100, 25, QStringLiteral("Начать игру"), font);
        addButtons(list, QStringLiteral("frmSet"), QStringLiteral("butExit"),
                   QStringLiteral("ends the program"), 100, 25, QStringLiteral("Выход"), font);
    }

    // Built into the scroll-bar library.
    const QString pelorin = QStringLiteral("pelorin");
    // The owner is written out as the picture's target, so these are embedded into the scroll-bar
    // library rather than the game.
    addAtBothScales(list, QStringLiteral("gsbScrollBar/left.png"),
                    QStringLiteral("built-in grey-tone left arrow button of a new scroll bar"),
                    pelorin, [](int scale) { return builtinArrow(true, scale); });
    addAtBothScales(list, QStringLiteral("gsbScrollBar/right.png"),
                    QStringLiteral("built-in grey-tone right arrow button of a new scroll bar"),
                    pelorin, [](int scale) { return builtinArrow(false, scale); });
    addAtBothScales(list, QStringLiteral("gsbScrollBar/thumb.png"),
                    QStringLiteral("built-in grey-tone thumb of a new scroll bar"), pelorin,
                    builtinThumb);
    // The kind has to match the image: Bmp4 sends it to bitmap4, which throws for anything but an
    // indexed image of at most 16 colours. It has no twin.
    list.push_back({QStringLiteral("gsbScrollBar/toolbox.bmp"),
                    QStringLiteral("toolbox image of gsbScrollBar in the type library, 16 colours"),
                    pelorin, FileKind::Bmp4, scrollBarToolbox()});

    // Built into the flat-button library.
    const QString tavisk = QStringLiteral("tavisk");
    for (Face f : faces) {
        // Lower case here, unlike the window buttons: flat.png, up.png and down.png.
        addAtBothScales(list, QStringLiteral("FButton/%1.png").arg(faceName(f).toLower()),
                        QStringLiteral("built-in grey-tone picture of a new flat button: ") +
                            facePurpose(f),
                        tavisk, [f](int scale) { return builtinFace(f, scale); });
    }
    // Stored at 24 bits because its colours are not among the sixteen of the other toolbox image.
    list.push_back({QStringLiteral("FButton/toolbox.bmp"),
                    QStringLiteral("toolbox image of FButton in the type library, 24-bit colour"),
                    tavisk, FileKind::Bmp24, flatButtonToolbox()});
    return list;
}

} // namespace art
