#pragma once

// The one visual style of every window: colours, fonts and the few shapes everything is built of.
// Every shape is drawn on whole pixels with fillRect, so the result does not depend on how a
// renderer rounds half-pixel lines; only text and glyphs are antialiased.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace art {

// The colours the windows use for their panels and texts.
namespace ink {
inline const QColor panel{110, 141, 130};      // picture boxes, 0x828D6E
inline const QColor text{211, 222, 219};       // labels of the status panel and the tables
inline const QColor textSoft{192, 212, 205};   // numbers and rows
inline const QColor caption{238, 238, 221};    // captions of the settings window and the loader
inline const QColor field{136, 147, 164};      // text box and caption boxes
inline const QColor bevelLight{248, 248, 248}; // light edge of a brick
inline const QColor bevelDark{160, 160, 160};  // dark edge of a brick
inline const QColor trackGrey{192, 192, 192};  // the scroll bars' back colour

// Derived from the panel colour: the frame every window is drawn in.
inline const QColor frameTop{70, 89, 83};
inline const QColor frameBottom{47, 60, 56};
inline const QColor outline{22, 29, 27};
inline const QColor rimLight{146, 172, 163};
inline const QColor rimDark{30, 39, 36};
inline const QColor wellDark{27, 35, 33};
inline const QColor wellLight{128, 154, 145};
} // namespace ink

QColor mix(const QColor& a, const QColor& b, double t);

// An image of the given size, opaque or fully transparent, at 96 dpi so point sizes come out as
// the windows draw them. At scale 2 it has twice the pixels each way and a device pixel ratio of
// 2: the same drawing code, in the same coordinates, draws the picture for screens scaled by 2,
// with text and antialiased edges rendered at that resolution rather than magnified.
QImage canvas(int width, int height, int scale = 1, bool transparent = false);

// DejaVu Sans, the face fontconfig gives for the windows' Verdana; pixel sizes, hinted fully so
// small Cyrillic text stays sharp.
QFont face(int pixelSize, bool bold, bool condensed = false);

// The largest pixel size up to `largest` at which `text` fits into `width` pixels.
QFont fittingFace(const QString& text, int width, int largest, bool bold, bool condensed = false);

// One-pixel lines of a raised (light top-left, dark bottom-right) or sunken frame just inside r.
void bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight);

// A vertical gradient over r, one colour per row of device pixels.
void verticalGradient(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom);

// A brick as the board draws it: palette colour, light top and left edge, dark bottom and right.
void brick(QPainter& p, const QRect& r, const QColor& color);

// Text centred in r (horizontally on the advance width, vertically on the cap height plus
// descent, which sits Cyrillic capitals and lowercase in the optical middle).
void centredText(QPainter& p, const QRect& r, const QString& text, const QFont& font,
                 const QColor& color, const QColor& shadow = QColor());

// Text with its top-left corner at (x, y), as the windows' picture boxes print.
void textAt(QPainter& p, double x, double y, const QString& text, const QFont& font,
            const QColor& color);

// The frame every window background starts from: gradient, a faint brick bond, rims.
void windowFrame(QPainter& p, const QRect& r);

// A sunken well just outside `inside`, which is filled with the panel colour (the picture box or
// control placed there covers it).
void well(QPainter& p, const QRect& inside, const QColor& fill = ink::panel);

// The title band across the top of a window with its name in the caption colour.
void titleBand(QPainter& p, const QRect& band, const QString& title);

} // namespace art
