// The yardsticks of the start-up figure: the barest Qt 6 Widgets program with a window of the
// settings window's size, borderless and centred, built with the same compiler and flags; and,
// built from this file with BARE_WINDOW_WITH_PICTURE_AND_TEXT, the same window showing the
// settings window's background picture (embedded as the game embeds it) and one line of Cyrillic
// text in the settings window's font, so that decoding a picture and finding a face with Cyrillic
// are in the yardstick too.
#include <QApplication>
#include <QScreen>
#include <QWidget>

#ifdef BARE_WINDOW_WITH_PICTURE_AND_TEXT
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

class PictureAndText : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), background_);
        QFont font("Verdana");
        font.setPixelSize(11); // 8.25 points at 96 dots per inch
        p.setFont(font);
        p.setPen(QColor(238, 238, 221));
        p.drawText(QPointF(72, 20 + p.fontMetrics().ascent()), "Уровень сложности: Легкий");
    }

private:
    QImage background_{":/art/frmSet/imgSet.png"};
};

} // namespace

using Window = PictureAndText;
#else
using Window = QWidget;
#endif

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle("Quelmora bare window");
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(350, 200);
    window.move(window.screen()->geometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
