#include "runtime/forms/controlKinds.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace forms {

namespace {

// The retained image never grows past this many device pixels a side, however large a box is
// made: a size read from stored data must not exhaust memory.
constexpr int maxImageSide = 4096;

// A text laid out in a font for a device pixel ratio: its glyphs placed from the baseline's left
// end.
struct ShapedText {
    QList<QGlyphRun> runs;
    qreal ascent = 0; // the baseline's place in the runs' coordinates
};

// A panel prints the same few texts again and again (the game's status panel its three labels and
// their numbers on every pointer move): each is shaped once, and drawn from its glyphs after. The
// kept texts are bounded; past the bound they are all let go and shaped anew.
const ShapedText& shaped(const QString& text, const QFont& font, QPaintDevice* device) {
    struct Key {
        QString text, font;
        qreal devicePixelRatio;
        bool operator==(const Key& o) const {
            return devicePixelRatio == o.devicePixelRatio && text == o.text && font == o.font;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const { return qHash(k.text) ^ qHash(k.font); }
    };
    static auto* kept = new std::unordered_map<Key, ShapedText, KeyHash>;
    Key key{text, font.key(), device->devicePixelRatioF()};
    if (auto it = kept->find(key); it != kept->end())
        return it->second;
    if (kept->size() >= 256)
        kept->clear();
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    ShapedText out;
    if (line.isValid()) {
        out.runs = line.glyphRuns();
        out.ascent = line.ascent();
    }
    return kept->emplace(std::move(key), std::move(out)).first->second;
}

} // namespace

QPainter& PictureBoxPrivate::paint() {
    asReset = false;
    if (!painter)
        painter = std::make_unique<QPainter>(&image);
    if (!repaintAsked && widget) {
        repaintAsked = true;
        widget->update();
    }
    return *painter;
}

void PictureBoxPrivate::endPaint() {
    painter.reset();
}

// A board is thousands of small fills and straight lines: written straight into the image's rows
// they cost a fraction of what the painter takes for each. The painter is closed first, so that
// it never draws on rows the image may have copied away from it.
bool PictureBoxPrivate::fillPixels(int left, int top, int right, int bottom, QRgb color) {
    const qreal dpr = image.devicePixelRatio();
    if (image.isNull() || image.format() != QImage::Format_RGB32 || dpr < 1 ||
        dpr != std::floor(dpr))
        return false;
    const auto scale = static_cast<qint64>(dpr);
    const qint64 x0 = std::max<qint64>(qint64(left) * scale, 0);
    const qint64 y0 = std::max<qint64>(qint64(top) * scale, 0);
    const qint64 x1 = std::min<qint64>((qint64(right) + 1) * scale, image.width());
    const qint64 y1 = std::min<qint64>((qint64(bottom) + 1) * scale, image.height());
    endPaint();
    asReset = false;
    if (!repaintAsked && widget) {
        repaintAsked = true;
        widget->update();
    }
    if (x0 >= x1 || y0 >= y1)
        return true;
    const QRgb opaque = 0xFF000000u | color;
    uchar* bits = image.bits(); // the one copy-on-write check, not one per row
    const qsizetype stride = image.bytesPerLine();
    for (qint64 y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<QRgb*>(bits + y * stride);
        std::fill(row + x0, row + x1, opaque);
    }
    return true;
}

void PictureBoxPrivate::fitImage() {
    if (!widget)
        return;
    double dpr = widget->devicePixelRatioF();
    int w = std::clamp(int(std::ceil(widget->width() * dpr)), 0, maxImageSide);
    int h = std::clamp(int(std::ceil(widget->height() * dpr)), 0, maxImageSide);
    if (!image.isNull() && image.width() == w && image.height() == h &&
        image.devicePixelRatio() == dpr)
        return;
    endPaint();
    QImage grown(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    grown.setDevicePixelRatio(dpr);
    grown.fill(toQColor(backColor));
    asReset = image.isNull(); // what was drawn before stays, clipped or bordered by back colour
    if (!image.isNull()) {
        QPainter p(&grown);
        p.drawImage(QPointF(0, 0), image);
    } else {
        const QImage& pic = imageOf(picture, dpr);
        if (!pic.isNull()) {
            QPainter p(&grown);
            p.drawImage(QPointF(0, 0), pic);
        }
    }
    image = std::move(grown);
}

void PictureBoxPrivate::resetImage() {
    if (image.isNull())
        fitImage();
    endPaint();
    image.fill(toQColor(backColor));
    const QImage& pic = imageOf(picture, image.devicePixelRatio());
    if (!pic.isNull())
        paint().drawImage(QPointF(0, 0), pic);
    else
        paint();
    asReset = true;
}

// ---- PictureBox -----------------------------------------------------------------------------

PictureBox::PictureBox(Container& parent, std::string name)
    : Container(made(std::make_unique<PictureBoxPrivate>(), &parent, std::move(name))) {
    auto& d = privOf<PictureBoxPrivate>(this);
    d.widget = new Surface(d, parent.priv().widget);
    d.applyGeometry();
    d.fitImage();
    d.widget->setVisible(true);
    restack(parent.priv());
}

PictureBox::~PictureBox() = default;

ColorWord PictureBox::backColor() const {
    return privOf<PictureBoxPrivate>(this).backColor;
}

void PictureBox::setBackColor(ColorWord color) {
    auto& d = privOf<PictureBoxPrivate>(this);
    d.backColor = color & 0xFFFFFF;
    d.resetImage();
}

ColorWord PictureBox::foreColor() const {
    return privOf<PictureBoxPrivate>(this).foreColor;
}
void PictureBox::setForeColor(ColorWord c) {
    privOf<PictureBoxPrivate>(this).foreColor = c;
}
const Font& PictureBox::font() const {
    return privOf<PictureBoxPrivate>(this).font;
}
void PictureBox::setFont(const Font& f) {
    privOf<PictureBoxPrivate>(this).font = f;
}
void PictureBox::setFontName(std::string n) {
    privOf<PictureBoxPrivate>(this).font.name = n;
}
void PictureBox::setFontSize(float s) {
    privOf<PictureBoxPrivate>(this).font.size = s;
}
void PictureBox::setFontBold(bool b) {
    privOf<PictureBoxPrivate>(this).font.bold = b;
}

void PictureBox::cls() {
    privOf<PictureBoxPrivate>(this).resetImage();
}

void PictureBox::fillRect(float x1, float y1, float x2, float y2, ColorWord color) {
    auto& d = privOf<PictureBoxPrivate>(this);
    int l = twipsToPixels(std::min(x1, x2)), r = twipsToPixels(std::max(x1, x2));
    int t = twipsToPixels(std::min(y1, y2)), b = twipsToPixels(std::max(y1, y2));
    if (d.fillPixels(l, t, r, b, toQColor(color).rgb()))
        return;
    QPainter& p = d.paint();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(QPoint(l, t), QPoint(r, b)), toQColor(color));
}

void PictureBox::line(float x1, float y1, float x2, float y2, ColorWord color) {
    auto& d = privOf<PictureBoxPrivate>(this);
    QPoint a(twipsToPixels(x1), twipsToPixels(y1)), b(twipsToPixels(x2), twipsToPixels(y2));
    QRect bounds = QRect(a, b).normalized();
    const bool straight = a.x() == b.x() || a.y() == b.y();
    if (straight && d.fillPixels(bounds.left(), bounds.top(), bounds.right(), bounds.bottom(),
                                 toQColor(color).rgb()))
        return;
    QPainter& p = d.paint();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (straight) {
        // Straight lines are filled pixel rows, exact at any device pixel ratio.
        p.fillRect(bounds, toQColor(color));
    } else {
        QPen pen(toQColor(color), 1, Qt::SolidLine, Qt::SquareCap);
        p.setPen(pen);
        p.drawLine(a, b);
    }
}

void PictureBox::print(float x, float y, std::string_view text) {
    auto& d = privOf<PictureBoxPrivate>(this);
    QFont font = toQFont(d.font);
    QFontMetricsF fm(font, &d.image);
    QPainter& p = d.paint();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver); // glyph edges blend
    p.setFont(font);
    p.setPen(toQColor(d.foreColor));
    const ShapedText& glyphs = shaped(toQString(text), font, &d.image);
    const QPointF origin(twipsToPixels(x), twipsToPixels(y) + fm.ascent() - glyphs.ascent);
    for (const QGlyphRun& run : glyphs.runs)
        p.drawGlyphRun(origin, run);
}

float PictureBox::textWidth(std::string_view text) const {
    auto& d = privOf<PictureBoxPrivate>(this);
    QFontMetricsF fm(toQFont(d.font), &d.image);
    return pixelsToTwips(fm.horizontalAdvance(toQString(text)));
}

float PictureBox::textHeight(std::string_view) const {
    auto& d = privOf<PictureBoxPrivate>(this);
    QFontMetricsF fm(toQFont(d.font), &d.image);
    return pixelsToTwips(fm.height());
}

void PictureBox::refresh() {
    auto& d = privOf<PictureBoxPrivate>(this);
    if (d.widget)
        d.widget->repaint();
}

const Picture& PictureBox::picture() const {
    return privOf<PictureBoxPrivate>(this).picture;
}

void PictureBox::setPicture(const Picture& picture) {
    auto& d = privOf<PictureBoxPrivate>(this);
    bool same = d.picture == picture;
    d.picture = picture;
    if (d.autoSize && picture.hasImage())
        setSize(picture.width(), picture.height());
    // The picture it shows, on an image nothing was drawn on since: a reset would make the very
    // same pixels, so the box is left as it is and not repainted. Anything drawn over the picture
    // is cleared away as ever.
    if (same && d.asReset && !d.image.isNull())
        return;
    d.resetImage();
}

bool PictureBox::autoSize() const {
    return privOf<PictureBoxPrivate>(this).autoSize;
}

void PictureBox::setAutoSize(bool on) {
    auto& d = privOf<PictureBoxPrivate>(this);
    d.autoSize = on;
    if (on && d.picture.hasImage())
        setSize(d.picture.width(), d.picture.height());
}

float PictureBox::scaleWidth() const {
    return width();
}
float PictureBox::scaleHeight() const {
    return height();
}

bool PictureBox::bindEvent(std::string_view event, const std::any& handler) {
    if (event == "Resize")
        return assign(onResize, handler);
    return bindPointer(*this, event, handler);
}

} // namespace forms
