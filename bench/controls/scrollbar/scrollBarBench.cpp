// One move of a thumb drag on the settings window's level bar (client 3000 x 210, buttons 60 wide,
// thumb 300 wide, range 1..3): the thumb placed, the value recomputed from its place, Scroll
// raised into the host's handler. Each move takes the thumb to a new place, alternating between
// two, so every one does the whole work.

#include "bench/support/benchHive.h"
#include "bench/support/controlLibrary.h"

#include "controls/host/classObjects.h"
#include "controls/host/hosting.h"
#include "runtime/forms/testing.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

namespace {

forms::Picture plain(int width, int height) {
    return forms::Picture::fromPixels(
        width, height, std::vector<forms::ColorWord>(static_cast<std::size_t>(width * height)));
}

// Pelorin registered into a hive of the run's own; one level bar on a shown window.
struct LevelBar {
    BenchHive hive;
    void* library = nullptr;
    forms::Form* window = nullptr;
    std::unique_ptr<HostedControl> bar;
    forms::PictureBox* thumb = nullptr;
    long scrolls = 0;

    LevelBar() {
        library = registerControlLibrary(QUELMORA_PELORIN_PATH);
        window = &forms::loadForm<forms::Form>();
        window->move(0, 0, 6000, 3000);
        window->show();
        PropertyBag bag;
        bag.set("thumbalignment", 4);
        bag.set("picturebackground", Variant(plain(200, 14)));
        bag.set("pictureright", Variant(plain(4, 14)));
        bag.set("pictureleft", Variant(plain(4, 14)));
        bag.set("picturethumb", Variant(plain(20, 8)));
        bag.set("min", 1);
        bag.set("max", 3);
        bag.set("value", 1);
        bag.set("autosize", true);
        HostOptions options;
        options.onControlEvent = [this](HostedControl&, std::string_view, std::span<Variant>) {
            ++scrolls;
        };
        bar = HostedControl::create(*window, "scrLev", "Pelorin.gsbScrollBar", &bag, 1080, 640,
                                    3000, 210, options);
        if (!bar)
            std::abort();
        thumb = bar->control().findPart("picTHUMB");
        forms::doEvents();
    }
    ~LevelBar() {
        bar.reset();
        window->unload();
        forms::doEvents();
        dlclose(library);
        freeUnusedLibraries();
    }
};

// The control's own work: the move handler as the thumb's pointer event calls it.
void DragMove(benchmark::State& state) {
    LevelBar level;
    forms::PictureBox& thumb = *level.thumb;
    thumb.onMouseDown(forms::LeftButton, 0, 0, 60); // grab at the thumb's left edge
    float step = 1000;
    for (auto _ : state) {
        thumb.onMouseMove(forms::LeftButton, 0, step, 60);
        step = -step;
    }
    thumb.onMouseUp(forms::LeftButton, 0, 0, 60);
    if (level.scrolls < static_cast<long>(state.iterations()))
        state.SkipWithError("a move raised no Scroll");
    state.counters["scrolls"] = static_cast<double>(level.scrolls);
}
BENCHMARK(DragMove);

// The same move as the window system delivers it: a pointer event through the toolkit to the
// thumb that holds the press.
void DragMoveThroughTheWindowSystem(benchmark::State& state) {
    LevelBar level;
    forms::PictureBox& thumb = *level.thumb;
    forms::inject::mouseDown(thumb, forms::LeftButton, 0, 60);
    float step = 1005; // whole pixels
    for (auto _ : state) {
        forms::inject::mouseMove(thumb, step, 60);
        step = -step;
    }
    forms::inject::mouseUp(thumb, forms::LeftButton, 0, 60);
    if (level.scrolls < static_cast<long>(state.iterations()))
        state.SkipWithError("a move raised no Scroll");
    state.counters["scrolls"] = static_cast<double>(level.scrolls);
}
BENCHMARK(DragMoveThroughTheWindowSystem);

} // namespace
