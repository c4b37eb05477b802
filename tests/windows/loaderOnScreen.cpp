// For the end-to-end run: opens the loader as start-up and saving do (show, then let pending events
// run once) and reads back from the X server what the screen shows where the loader stands. Exit
// status 0 when the splash picture is on the screen both times.
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "windows/frmLoad.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

namespace {

// Whether the screen shows the loader's picture: a few of its pixels, where no label lies.
bool splashOnScreen(const char* when) {
    FrmLoad& loader = *frmLoad.ifLoaded();
    const forms::PixelRect place = forms::inject::windowGeometry(loader);
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, place.left, place.top, 300, 200)
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    const forms::Picture& picture = loader.imgLoad.picture();
    int same = 0, points = 0;
    for (int y = 10; y < 160; y += 30)
        for (int x = 10; x < 300; x += 30) {
            const QRgb seen = screen.pixel(x, y);
            const forms::ColorWord want = picture.pixel(x, y);
            const forms::ColorWord got =
                static_cast<forms::ColorWord>(qRed(seen) | qGreen(seen) << 8 | qBlue(seen) << 16);
            ++points;
            same += got == want;
        }
    std::printf("%s: %d of %d points of the splash on the screen\n", when, same, points);
    return same == points;
}

} // namespace

int main() {
    mStatLoad(0);
    forms::doEvents();
    const bool atStart = splashOnScreen("start-up");
    hideLoader();
    mStatLoad(2);
    forms::doEvents();
    const bool whileSaving = splashOnScreen("saving");
    hideLoader();
    return atStart && whileSaving ? 0 : 1;
}
