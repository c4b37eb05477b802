#include "art/src/style.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

QColor mix(const QColor& a, const QColor& b, double t) {
    auto channel = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()),
                  channel(a.blue(), b.blue()), channel(a.alpha(), b.alpha()));
}

QImage canvas(int width, int height, int scale, bool transparent) {
    QImage image(width * scale, height * scale,
                 transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    image.setDevicePixelRatio(scale);
    image.fill(transparent ? QColor(0, 0, 0, 0) : QColor(0, 0, 0));
    return image;
}

QFont face(int pixelSize, bool bold, bool condensed) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    if (condensed) {
        font.setStretch(QFont::SemiCondensed);
    }
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setKerning(true);
    // A picture drawn in another face than the one its sizes were fitted for would come out
    // different on every machine; refuse rather than write it.
    if (!QFontInfo(font).family().startsWith(QStringLiteral("DejaVu Sans"))) {
        throw std::runtime_error("the DejaVu Sans face (fonts-dejavu-core) is not installed");
    }
    return font;
}

QFont fittingFace(const QString& text, int width, int largest, bool bold, bool condensed) {
    for (int size = largest; size > 6; --size) {
        QFont font = face(size, bold, condensed);
        if (QFontMetrics(font).horizontalAdvance(text) <= width) {
            return font;
        }
    }
    return face(6, bold, condensed);
}

void bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    p.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
    p.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
    p.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
    p.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
}

void verticalGradient(QPainter& p, const QRect& r, const QColor& top, const QColor& bottom) {
    // A picture at scale 2 gets a step of its own on each of its rows, not one on every second.
    const int scale = static_cast<int>(p.device()->devicePixelRatio());
    const int rows = r.height() * scale;
    for (int i = 0; i < rows; ++i) {
        const double t = rows > 1 ? static_cast<double>(i) / (rows - 1) : 0.0;
        p.fillRect(
            QRectF(r.left(), r.top() + static_cast<double>(i) / scale, r.width(), 1.0 / scale),
            mix(top, bottom, t));
    }
}

void brick(QPainter& p, const QRect& r, const QColor& color) {
    p.fillRect(r, color);
    bevel(p, r, ink::bevelLight, ink::bevelDark);
}

void centredText(QPainter& p, const QRect& r, const QString& text, const QFont& font,
                 const QColor& color, const QColor& shadow) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    // Centre the band from the top of the capitals to the bottom of the descenders... of the
    // lowercase only: Cyrillic lowercase descends (р, у, д), capitals mostly do not, and a whole
    // descent below makes text sit high. Half the descent balances both.
    const int capHeight = metrics.capHeight();
    const int band = capHeight + metrics.descent() / 2;
    const int x = r.left() + (r.width() - width) / 2;
    const int baseline = r.top() + (r.height() - band + 1) / 2 + capHeight;
    p.save();
    p.setFont(font);
    if (shadow.isValid()) {
        p.setPen(shadow);
        p.drawText(x + 1, baseline + 1, text);
    }
    p.setPen(color);
    p.drawText(x, baseline, text);
    p.restore();
}

void textAt(QPainter& p, double x, double y, const QString& text, const QFont& font,
            const QColor& color) {
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(QPointF(x, y + QFontMetricsF(font).ascent()), text);
    p.restore();
}

namespace {

// A fixed scramble of a brick's row and column, so that the bond has a little life in it and
// comes out the same on every run.
int brickShade(int row, int column) {
    unsigned h = static_cast<unsigned>(row) * 73856093u ^ static_cast<unsigned>(column) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 9u) - 4; // -4 .. 4
}

} // namespace

void windowFrame(QPainter& p, const QRect& r) {
    verticalGradient(p, r, ink::frameTop, ink::frameBottom);

    // A faint running bond of bricks, 24 x 11 pixels: the game's own material.
    const int brickW = 24;
    const int brickH = 11;
    for (int row = 0; r.top() + row * brickH < r.bottom(); ++row) {
        const int y = r.top() + row * brickH;
        const int offset = (row % 2) ? brickW / 2 : 0;
        for (int column = -1; r.left() + column * brickW + offset < r.right(); ++column) {
            const int x = r.left() + column * brickW + offset;
            const QRect b = QRect(x, y, brickW, brickH).intersected(r);
            if (b.isEmpty()) {
                continue;
            }
            const int shade = brickShade(row, column);
            const QColor tint =
                shade >= 0 ? QColor(255, 255, 255, 3 * shade) : QColor(0, 0, 0, -4 * shade);
            p.fillRect(b, tint);
            // Mortar: the top and left line of each brick.
            p.fillRect(b.left(), b.top(), b.width(), 1, QColor(0, 0, 0, 34));
            if (x >= r.left()) {
                p.fillRect(x, b.top(), 1, b.height(), QColor(0, 0, 0, 34));
            }
            p.fillRect(b.left() + 1, b.top() + 1, b.width() - 1, 1, QColor(255, 255, 255, 12));
        }
    }

    bevel(p, r, ink::outline, ink::outline);
    bevel(p, r.adjusted(1, 1, -1, -1), ink::rimLight, ink::rimDark);
    bevel(p, r.adjusted(2, 2, -2, -2), mix(ink::rimLight, ink::frameTop, 0.6),
          mix(ink::rimDark, ink::frameBottom, 0.5));
}

void well(QPainter& p, const QRect& inside, const QColor& fill) {
    bevel(p, inside.adjusted(-2, -2, 2, 2), ink::wellDark, ink::wellLight);
    bevel(p, inside.adjusted(-1, -1, 1, 1), mix(ink::wellDark, ink::frameTop, 0.4),
          mix(ink::wellLight, ink::frameBottom, 0.45));
    p.fillRect(inside, fill);
}

void titleBand(QPainter& p, const QRect& band, const QString& title) {
    verticalGradient(p, band, QColor(88, 112, 104), QColor(60, 77, 72));
    p.fillRect(band.left(), band.bottom(), band.width(), 1, ink::rimDark);
    p.fillRect(band.left(), band.bottom() + 1, band.width(), 1, QColor(120, 146, 137));
    const QFont font = face(13, true);
    const QFontMetrics metrics(font);
    const int baseline =
        band.top() + (band.height() - metrics.capHeight()) / 2 + metrics.capHeight();
    p.save();
    p.setFont(font);
    p.setPen(QColor(24, 31, 29, 190));
    p.drawText(band.left() + 9, baseline + 1, title);
    p.setPen(ink::caption);
    p.drawText(band.left() + 8, baseline, title);
    p.restore();
}

} // namespace art
