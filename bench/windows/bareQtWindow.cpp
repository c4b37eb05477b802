// The yardstick of the start-up figure: the barest Qt 6 Widgets program with a window of the
// settings window's size, borderless and centred, built with the same compiler and flags.
#include <QApplication>
#include <QScreen>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Quelmora bare window");
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.resize(350, 200);
    window.move(window.screen()->geometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
