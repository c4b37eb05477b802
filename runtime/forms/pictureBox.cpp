#include "runtime/forms/controlKinds.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace forms {

namespace {

// The retained image never grows past this many device pixels a side, however large a box is
// made: a size read from stored data must not exhaust memory.
constexpr int maxImageSide = 4096;

// The covered strokes are dropped once there are this many, and twice as many as were kept the
// time before; the dropped ones are taken out once there are this many, and as many as are kept.
constexpr std::size_t fewStrokes = 1024;

// How many strokes on from the last one repeated the next repeat is looked for. A board drawn
// anew repeats the one before stroke for stroke, but where a brick went it skips the four lines
// of its bevel, and the tail of the drawing before may hold those of its last square.
constexpr std::size_t repeatLookAhead = 8;

using Stroke = PictureBoxPrivate::Stroke;

// The rectangle of both corners (QRect's own is not inlined, and a board asks it thousands of
// times).
QRect normalized(const QRect& r) {
    return QRect(QPoint(std::min(r.left(), r.right()), std::min(r.top(), r.bottom())),
                 QPoint(std::max(r.left(), r.right()), std::max(r.top(), r.bottom())));
}

bool straight(const Stroke& s) {
    return s.place.left() == s.place.right() || s.place.top() == s.place.bottom();
}

bool opaque(const Stroke& s) {
    return s.kind == Stroke::Kind::Fill || s.kind == Stroke::Kind::Cut ||
           (s.kind == Stroke::Kind::Line && straight(s));
}

// Which logical pixels of the canvas the strokes seen so far paint opaque, a bit each. Dropping
// strokes asks this of thousands of small rectangles after every redraw of a board: a row of a
// square of 20 pixels is one or two words here, where a region kept as merged rectangles costs
// an allocation a question.
class Coverage {
public:
    explicit Coverage(QSize canvas)
        : width_(std::max(canvas.width(), 0)), height_(std::max(canvas.height(), 0)),
          words_((width_ + 63) / 64), bits_(std::size_t(words_) * std::size_t(height_)) {}
    // Whether every pixel of the rectangle that lies on the canvas is painted.
    bool covers(const QRect& r) const {
        const Span on = clipped(r);
        for (int k = on.left / 64; k <= on.right / 64 && on.top <= on.bottom; ++k) {
            const std::uint64_t m = mask(on, k);
            for (int y = on.top; y <= on.bottom; ++y)
                if ((word(y, k) & m) != m)
                    return false;
        }
        return true;
    }
    void paint(const QRect& r) {
        const Span on = clipped(r);
        for (int k = on.left / 64; k <= on.right / 64 && on.top <= on.bottom; ++k) {
            const std::uint64_t m = mask(on, k);
            for (int y = on.top; y <= on.bottom; ++y)
                word(y, k) |= m;
        }
    }

private:
    struct Span {
        int left, top, right, bottom; // both corners included; empty where right < left
    };
    Span clipped(const QRect& r) const {
        Span on{std::max(r.left(), 0), std::max(r.top(), 0), std::min(r.right(), width_ - 1),
                std::min(r.bottom(), height_ - 1)};
        if (on.right < on.left)
            on.top = on.bottom + 1; // nothing: no row
        return on;
    }
    // The bits of word k that the columns of the span take.
    static std::uint64_t mask(const Span& on, int k) {
        const int lo = std::max(on.left - 64 * k, 0), hi = std::min(on.right - 64 * k, 63);
        return (~std::uint64_t(0) >> (63 - hi)) & (~std::uint64_t(0) << lo);
    }
    std::uint64_t& word(int y, int k) {
        return bits_[std::size_t(y) * std::size_t(words_) + std::size_t(k)];
    }
    std::uint64_t word(int y, int k) const {
        return bits_[std::size_t(y) * std::size_t(words_) + std::size_t(k)];
    }
    int width_, height_; // the canvas, at (0, 0)
    int words_;          // a row's
    std::vector<std::uint64_t> bits_;
};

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
    changed(canvas());
    return painterOn();
}

QPainter& PictureBoxPrivate::painterOn() {
    if (!painter)
        painter = std::make_unique<QPainter>(&image);
    return *painter;
}

void PictureBoxPrivate::changed(const QRect& pixels) {
    asReset = false;
    if (!widget)
        return;
    if (unasked.isEmpty())
        unasked = pixels;
    else
        unasked.setCoords(
            std::min(unasked.left(), pixels.left()), std::min(unasked.top(), pixels.top()),
            std::max(unasked.right(), pixels.right()), std::max(unasked.bottom(), pixels.bottom()));
    if (askPending)
        return;
    // The box asks as its window is about to be repainted (its surface watches the window's
    // update requests), and brings that about as the toolkit does, so that what a handler drew is
    // painted in the one pass of the event loop that follows it.
    askPending = true;
    QWidget* window = widget->window();
    if (window != watchedWindow) {
        window->installEventFilter(widget);
        watchedWindow = window;
    }
    if (shown.isNull())
        widget->update(); // the whole box, as the ask will: the toolkit's request is the one
    else
        QCoreApplication::postEvent(window, new QEvent(QEvent::UpdateRequest),
                                    Qt::LowEventPriority);
}

// A board redrawn whole changes its pixels twice over, the squares and then their bevels, but
// ends as it was but for the bricks that moved: what the box shows is compared with what it last
// asked to show, and only the rectangle round what differs is repainted.
void PictureBoxPrivate::askRepaint() {
    askPending = false;
    endPaint(); // a painter drawing on after this would draw on the pixels `shown` may share
    const QRect logical = std::exchange(unasked, QRect()) & canvas();
    if (!widget || logical.isEmpty())
        return;
    const qreal dpr = image.devicePixelRatio();
    if (shown.size() != image.size() || shown.devicePixelRatio() != dpr ||
        shown.format() != image.format() || image.depth() != 32) {
        shown = image; // shares the pixels until the next stroke
        widget->update();
        return;
    }
    const QRect device =
        QRect(QPoint(int(std::floor(logical.left() * dpr)), int(std::floor(logical.top() * dpr))),
              QPoint(int(std::ceil((logical.right() + 1) * dpr)) - 1,
                     int(std::ceil((logical.bottom() + 1) * dpr)) - 1))
            .adjusted(-1, -1, 1, 1) & // the painter may round a fractional edge outwards
        image.rect();
    const int x0 = device.left(), width = device.width();
    // The columns that differ, lo to hi of the device rectangle; a row is looked at pixel by
    // pixel only beyond them, and only where it differs there.
    int top = -1, bottom = -1, lo = width, hi = -1;
    auto same = [](const QRgb* a, const QRgb* b, int n) {
        return n <= 0 || std::memcmp(a, b, std::size_t(n) * sizeof(QRgb)) == 0;
    };
    for (int y = device.top(); y <= device.bottom(); ++y) {
        const auto* now = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + x0;
        const auto* was = reinterpret_cast<const QRgb*>(shown.constScanLine(y)) + x0;
        if (same(now, was, width))
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        if (!same(now, was, lo))
            for (int l = 0; l < lo; ++l)
                if (now[l] != was[l]) {
                    lo = l;
                    break;
                }
        if (!same(now + hi + 1, was + hi + 1, width - hi - 1))
            for (int r = width - 1; r > hi; --r)
                if (now[r] != was[r]) {
                    hi = r;
                    break;
                }
    }
    if (top < 0)
        return; // drawn over with what it showed
    const int left = x0 + lo, right = x0 + hi;
    for (int y = top; y <= bottom; ++y)
        std::memcpy(reinterpret_cast<QRgb*>(shown.scanLine(y)) + left,
                    reinterpret_cast<const QRgb*>(image.constScanLine(y)) + left,
                    std::size_t(right - left + 1) * sizeof(QRgb));
    widget->update(QRect(
        QPoint(int(std::floor(left / dpr)), int(std::floor(top / dpr))),
        QPoint(int(std::ceil((right + 1) / dpr)) - 1, int(std::ceil((bottom + 1) / dpr)) - 1)));
}

void PictureBoxPrivate::endPaint() {
    painter.reset();
}

QRect PictureBoxPrivate::canvas() const {
    const qreal dpr = image.devicePixelRatio();
    return QRect(0, 0, int(std::lround(image.width() / dpr)),
                 int(std::lround(image.height() / dpr)));
}

void PictureBoxPrivate::record(Stroke stroke) {
    asReset = false;
    dropRepeated(stroke);
    strokes.push_back(stroke);
    draw(stroke);
    // A text's glyph box costs more to find than the whole of the small boxes that print.
    const Reach pixels = stroke.kind == Stroke::Kind::Text ? Reach{{canvas()}, 1} : reach(stroke);
    for (int i = 0; i < pixels.count; ++i)
        changed(pixels.rects[std::size_t(i)]);
    keepFewStrokes();
}

// Only the same pixels, painted opaque by a fill or a straight line, and never a cut (a resize
// may leave it beyond the canvas, and the strokes after it tell nothing of the pixels it made).
void PictureBoxPrivate::dropRepeated(const Stroke& s) {
    if (s.kind == Stroke::Kind::Cut || !opaque(s))
        return;
    const QRect pixels = normalized(s.place);
    const std::size_t end = std::min(strokes.size(), repeatFrom + repeatLookAhead);
    for (std::size_t i = repeatFrom; i < end; ++i) {
        Stroke& earlier = strokes[i];
        if (!earlier.dropped && earlier.kind != Stroke::Kind::Cut && opaque(earlier) &&
            normalized(earlier.place) == pixels) {
            earlier.dropped = true;
            ++droppedStrokes;
            repeatFrom = i + 1;
            return;
        }
    }
}

void PictureBoxPrivate::keepFewStrokes() {
    const std::size_t live = strokes.size() - droppedStrokes;
    if (live >= std::max(fewStrokes, 2 * strokesAfterDropping))
        dropCoveredStrokes();
    else if (droppedStrokes >= std::max(fewStrokes, live))
        keepStrokes([this](std::size_t i) { return !strokes[i].dropped; });
}

template <class Shows> void PictureBoxPrivate::keepStrokes(Shows shows) {
    // In place, so the lists keep their room for the strokes to come.
    std::size_t keptStrokes = 0, keptTexts = 0, keptBeforeRepeatFrom = 0;
    for (std::size_t i = 0; i < strokes.size(); ++i) {
        if (!shows(i))
            continue;
        if (i < repeatFrom)
            ++keptBeforeRepeatFrom;
        Stroke& s = strokes[keptStrokes++] = strokes[i];
        if (s.kind == Stroke::Kind::Text) {
            texts[keptTexts] = std::move(texts[std::size_t(s.text)]);
            s.text = int(keptTexts++);
        }
    }
    strokes.resize(keptStrokes);
    texts.resize(keptTexts);
    droppedStrokes = 0;
    repeatFrom = keptBeforeRepeatFrom;
}

void PictureBoxPrivate::draw(const Stroke& s) {
    switch (s.kind) {
    case Stroke::Kind::Fill:
        fill(s.place, s.color);
        break;
    case Stroke::Kind::Line:
        if (straight(s)) {
            // Straight lines are filled pixel rows, exact at any device pixel ratio.
            fill(normalized(s.place), s.color);
        } else {
            QPainter& p = painterOn();
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setPen(QPen(QColor(s.color), 1, Qt::SolidLine, Qt::SquareCap));
            p.drawLine(s.place.topLeft(), s.place.bottomRight());
        }
        break;
    case Stroke::Kind::Text: {
        const TextStroke& t = texts[std::size_t(s.text)];
        QPainter& p = painterOn();
        p.setCompositionMode(QPainter::CompositionMode_SourceOver); // glyph edges blend
        p.setFont(t.font);
        p.setPen(QColor(s.color));
        const ShapedText& glyphs = shaped(t.text, t.font, &image);
        const QPointF origin = QPointF(s.place.topLeft()) +
                               QPointF(0, QFontMetricsF(t.font, &image).ascent() - glyphs.ascent);
        for (const QGlyphRun& run : glyphs.runs)
            p.drawGlyphRun(origin, run);
        break;
    }
    case Stroke::Kind::Cut:
        for (const QRect& r : QRegion(canvas()).subtracted(s.place))
            fill(r, toQRgb(backColor));
        break;
    }
}

// The pixels a stroke may change.
PictureBoxPrivate::Reach PictureBoxPrivate::reach(const Stroke& s) const {
    switch (s.kind) {
    case Stroke::Kind::Fill:
        return {{s.place}, 1};
    case Stroke::Kind::Line:
        if (straight(s))
            return {{normalized(s.place)}, 1};
        // A slanting line's square caps reach half its width beyond its ends.
        return {{normalized(s.place).adjusted(-1, -1, 1, 1)}, 1};
    case Stroke::Kind::Text: {
        // The glyphs' box, and two pixels round it for the edges that blend into their
        // neighbours.
        const TextStroke& t = texts[std::size_t(s.text)];
        const QFontMetricsF fm(t.font, &image);
        return {{fm.boundingRect(t.text)
                     .translated(QPointF(s.place.topLeft()) + QPointF(0, fm.ascent()))
                     .toAlignedRect()
                     .adjusted(-2, -2, 2, 2)},
                1};
    }
    case Stroke::Kind::Cut: {
        // What lies beyond a rectangle is at most four: above, left, right and below it.
        Reach out{{}, 0};
        for (const QRect& r : QRegion(canvas()).subtracted(s.place))
            if (out.count < int(out.rects.size()))
                out.rects[std::size_t(out.count++)] = r;
        return out;
    }
    }
    return {{}, 0};
}

// From the newest stroke to the oldest: one whose pixels the opaque strokes after it paint over
// wholly shows nothing of itself, and neither does one wholly outside the canvas (should the box
// grow, a cut turns what lies beyond to back colour).
void PictureBoxPrivate::dropCoveredStrokes() {
    Coverage covered(canvas().size());
    std::vector<bool> shows(strokes.size());
    for (std::size_t i = strokes.size(); i-- > 0;) {
        if (strokes[i].dropped)
            continue; // painted over at the same pixels by a stroke looked at already
        const Reach pixels = reach(strokes[i]);
        const auto end = pixels.rects.begin() + pixels.count;
        shows[i] = !std::all_of(pixels.rects.begin(), end,
                                [&covered](const QRect& r) { return covered.covers(r); });
        if (shows[i] && opaque(strokes[i]))
            std::for_each(pixels.rects.begin(), end,
                          [&covered](const QRect& r) { covered.paint(r); });
    }
    keepStrokes([&shows](std::size_t i) { return shows[i]; });
    strokesAfterDropping = strokes.size();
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

void PictureBoxPrivate::fill(const QRect& pixels, QRgb color) {
    if (fillPixels(pixels.left(), pixels.top(), pixels.right(), pixels.bottom(), color))
        return;
    QPainter& p = painterOn();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(pixels, QColor(color));
}

// A new size at the same ratio keeps the pixels drawn, clipped or bordered by back colour; a new
// ratio draws everything anew: the back colour, the picture (its twin at 2) and the strokes.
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
    const bool wasReset = asReset;
    shown = QImage(); // the toolkit repaints a box resized or moved to another screen whole
    QImage old = std::exchange(image, QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32));
    image.setDevicePixelRatio(dpr);
    image.fill(toQColor(backColor));
    if (!old.isNull()) {
        const qreal oldDpr = old.devicePixelRatio();
        const QRect kept(0, 0, int(std::lround(old.width() / oldDpr)),
                         int(std::lround(old.height() / oldDpr)));
        if (!kept.contains(canvas()))
            strokes.push_back(Stroke{Stroke::Kind::Cut, 0, kept, 0});
    }
    if (!old.isNull() && old.devicePixelRatio() == dpr) {
        QPainter p(&image);
        p.drawImage(QPointF(0, 0), old);
    } else {
        if (const QImage& pic = imageOf(picture, dpr); !pic.isNull()) {
            QPainter p(&image);
            p.drawImage(QPointF(0, 0), pic);
        }
        for (const Stroke& s : strokes)
            if (!s.dropped)
                draw(s);
        endPaint();
    }
    asReset = old.isNull() || (wasReset && strokes.empty());
    keepFewStrokes(); // a box grown again and again, with nothing drawn, keeps its cuts few
}

void PictureBoxPrivate::resetImage() {
    if (image.isNull())
        fitImage();
    endPaint();
    strokes.clear();
    texts.clear();
    strokesAfterDropping = 0;
    droppedStrokes = 0;
    repeatFrom = 0;
    shown = QImage(); // a clear repaints the whole box, whatever it shows after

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
    int l = twipsToPixels(std::min(x1, x2)), r = twipsToPixels(std::max(x1, x2));
    int t = twipsToPixels(std::min(y1, y2)), b = twipsToPixels(std::max(y1, y2));
    privOf<PictureBoxPrivate>(this).record(
        {Stroke::Kind::Fill, toQRgb(color), QRect(QPoint(l, t), QPoint(r, b)), 0});
}

void PictureBox::line(float x1, float y1, float x2, float y2, ColorWord color) {
    QPoint a(twipsToPixels(x1), twipsToPixels(y1)), b(twipsToPixels(x2), twipsToPixels(y2));
    privOf<PictureBoxPrivate>(this).record({Stroke::Kind::Line, toQRgb(color), QRect(a, b), 0});
}

void PictureBox::print(float x, float y, std::string_view text) {
    auto& d = privOf<PictureBoxPrivate>(this);
    const QPoint origin(twipsToPixels(x), twipsToPixels(y));
    d.texts.push_back({toQString(text), toQFont(d.font)});
    d.record(
        {Stroke::Kind::Text, toQRgb(d.foreColor), QRect(origin, origin), int(d.texts.size() - 1)});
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
