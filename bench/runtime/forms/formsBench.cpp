// Drawing speed of picture boxes, at the sizes the game window draws: the status panel on every
// pointer move over the board, and the whole board after every turn.

#include "runtime/forms/forms.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace forms;

namespace {

struct Window {
    Form& form = loadForm<Form>();
    std::unique_ptr<PictureBox> box;
    Window(float width, float height) {
        form.move(0, 0, width + 300, height + 300);
        box = std::make_unique<PictureBox>(form, "pic");
        box->move(150, 150, width, height);
        box->setBackColor(0x828D6E);
        form.show();
        doEvents();
    }
    ~Window() {
        box.reset();
        form.unload();
        doEvents();
    }
};

// The status panel: 573 x 29 pixels, cleared, three bold labels and three bold numbers.
void StatusPanelRedraw(benchmark::State& state) {
    Window w(8595, 435);
    PictureBox& pic = *w.box;
    int score = 0;
    for (auto _ : state) {
        pic.cls();
        pic.setFont(Font{"Verdana", 10, true});
        pic.setForeColor(0xDBDED3);
        pic.print(100, 100, "Очки: ");
        pic.print(2000, 100, "Выбрано: ");
        pic.print(4200, 100, "Лучший результат: ");
        pic.setForeColor(0xCDD4C0);
        pic.setFont(Font{"Verdana", 10, true});
        pic.print(800, 100, std::to_string(score++));
        pic.print(3100, 100, "-5");
        pic.print(6400, 100, "2216");
    }
}
BENCHMARK(StatusPanelRedraw)->Unit(benchmark::kMicrosecond);

// The largest board: 35 x 23 cells of 300 twips into a 700 x 460-pixel box, each a filled square
// and four bevel lines.
void BoardRedraw(benchmark::State& state) {
    Window w(10500, 6900);
    PictureBox& pic = *w.box;
    const ColorWord colours[] = {0x50E0F0, 0xF08050, 0x7060E0, 0x50D050, 0x50A0F0, 0xE050E0};
    for (auto _ : state) {
        for (int x = 0; x < 35; ++x)
            for (int y = 0; y < 23; ++y) {
                float l = x * 300.0f, t = y * 300.0f, r = l + 285, b = t + 285;
                pic.fillRect(l, t, r, b, colours[(x + y) % 6]);
                pic.line(l, t, r, t, 0xF8F8F8);
                pic.line(l, t, l, b, 0xF8F8F8);
                pic.line(l, b, r, b, 0xA0A0A0);
                pic.line(r, t, r, b, 0xA0A0A0);
            }
    }
    state.counters["cells"] = 805;
}
BENCHMARK(BoardRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
