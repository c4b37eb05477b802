// One pointer move over a hovered flat button: the capture taken again, the up face set and the
// pending window events run, as every move over the button does.
#include "bench/support/benchHive.h"
#include "bench/support/controlLibrary.h"

#include "controls/host/hosting.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"
#include "runtime/registry/registry.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

// A hive of its own, the library registered into it, and one button hosted on a shown window.
class HoveredButton {
public:
    HoveredButton() {
        library_ = registerControlLibrary(QUELMORA_TAVISK_PATH);
        form_ = &forms::loadForm<forms::Form>();
        form_->move(0, 0, 6000, 3000);
        form_->show();
        PropertyBag bag;
        std::vector<forms::ColorWord> pixels(100 * 25, 0x00336699);
        bag.set("pictureflat", Variant(forms::Picture::fromPixels(100, 25, pixels)));
        bag.set("pictureup", Variant(forms::Picture::fromPixels(100, 25, pixels)));
        bag.set("picturedown", Variant(forms::Picture::fromPixels(100, 25, pixels)));
        bag.set("autosize", Variant(true));
        auto made =
            HostedControl::create(*form_, "butBench", "Tavisk.FButton", &bag, 300, 300, 0, 0);
        if (!made)
            throw std::runtime_error("no button");
        button_ = made.get();
        form_->addControl(std::move(made));
        forms::inject::runEventsFor(50);
        forms::inject::mouseMove(*button_, 750, 180); // hovered: up face, capture held
    }
    ~HoveredButton() {
        forms::ReleaseCapture();
        forms::unloadAllForms();
        forms::doEvents();
        if (library_)
            dlclose(library_);
    }
    HostedControl& button() { return *button_; }

private:
    BenchHive hive_;
    void* library_ = nullptr;
    forms::Form* form_ = nullptr;
    HostedControl* button_ = nullptr;
};

HoveredButton& hovered() {
    static HoveredButton b;
    return b;
}

// The button's own handling of a move, as the host calls it.
void BM_MoveHandler(benchmark::State& state) {
    UserControl& control = hovered().button().control();
    float x = 600;
    for (auto _ : state) {
        control.UserControl_MouseMove(0, 0, x, 180);
        x = x == 600 ? 615 : 600;
    }
}
BENCHMARK(BM_MoveHandler)->Unit(benchmark::kMicrosecond);

// The whole way of a move: the window system's delivery to the button, and its handling.
void BM_MoveDelivered(benchmark::State& state) {
    HostedControl& button = hovered().button();
    float x = 600;
    for (auto _ : state) {
        forms::inject::mouseMove(button, x, 180);
        x = x == 600 ? 615 : 600; // a move to where the pointer is reaches nobody
    }
}
BENCHMARK(BM_MoveDelivered)->Unit(benchmark::kMicrosecond);

} // namespace
// Where the time of a move goes: the platform's share, each step alone.
namespace {

void BM_StepCaptureAgain(benchmark::State& state) {
    HostedControl& button = hovered().button();
    for (auto _ : state)
        forms::SetCapture(button.hWnd());
}
BENCHMARK(BM_StepCaptureAgain)->Unit(benchmark::kMicrosecond);

void BM_StepFaceSet(benchmark::State& state) {
    UserControl& control = hovered().button().control();
    forms::Picture face = control.face();
    for (auto _ : state)
        control.setFace(face);
}
BENCHMARK(BM_StepFaceSet)->Unit(benchmark::kMicrosecond);

void BM_StepPendingEvents(benchmark::State& state) {
    hovered();
    for (auto _ : state)
        forms::doEvents();
}
BENCHMARK(BM_StepPendingEvents)->Unit(benchmark::kMicrosecond);

// The face set again and the pending events run (the same face repaints nothing).
void BM_StepFaceSetAndPendingEvents(benchmark::State& state) {
    UserControl& control = hovered().button().control();
    forms::Picture face = control.face();
    for (auto _ : state) {
        control.setFace(face);
        forms::doEvents();
    }
}
BENCHMARK(BM_StepFaceSetAndPendingEvents)->Unit(benchmark::kMicrosecond);

} // namespace
