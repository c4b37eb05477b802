// A scroll bar loaded from any stored bag (a window description or a file a person may edit), then
// sized, set, pressed and dragged: no stored value may crash it, read outside anything or
// overflow, and the thumb always gets a place that is a number.
#include "controls/host/classObjects.h"
#include "controls/host/controlLibrary.h"
#include "controls/host/hosting.h"
#include "controls/host/registration.h"
#include "runtime/registry/registry.h"

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
forms::Form* window = nullptr;

void check(bool ok) {
    if (!ok)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string folder = (std::filesystem::temp_directory_path() / "quelmora-fuzz-XXXXXX").string();
    check(::mkdtemp(folder.data()) != nullptr);
    regUseHive(folder + "/hive.db");
    void* library = dlopen(QUELMORA_PELORIN_PATH, RTLD_NOW | RTLD_LOCAL);
    check(library != nullptr);
    check(callSelfRegistration(QUELMORA_PELORIN_PATH).outcome == SelfRegistration::Outcome::Done);
    window = &forms::loadForm<forms::Form>();
    window->move(0, 0, 9000, 6000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PropertyBag bag;
    if (!PropertyBag::fromJson(text, bag, nullptr, "/nonexistent"))
        return 0;
    HostOptions options;
    options.onControlEvent = [](HostedControl& bar, std::string_view event, std::span<Variant>) {
        if (event == "Scroll") { // a host's handler that reads the value back
            Variant v;
            check(SUCCEEDED(bar.get("value", v)));
        }
    };
    auto bar =
        HostedControl::create(*window, "scr", "Pelorin.gsbScrollBar", &bag, 0, 0, 0, 0, options);
    check(bar != nullptr);
    UserControl& control = bar->control();
    forms::PictureBox* thumb = control.findPart("picTHUMB");
    forms::PictureBox* track = control.findPart("picBG");
    forms::PictureBox* left = control.findPart("picLeft");
    forms::PictureBox* right = control.findPart("picRight");
    check(thumb && track && left && right);

    bar->Move(0, 0, 3000, 210);
    check(!std::isnan(thumb->left()) && !std::isnan(thumb->top()));
    // Steps through the value setter from whatever was stored, at both sides of the thumb.
    track->onMouseDown(1, 0, thumb->left() + 1, 0);
    track->onMouseDown(1, 0, thumb->left() - 1, 0);
    left->onClick();
    right->onClick();
    // A drag from the thumb's middle far to both sides and back.
    thumb->onMouseDown(1, 0, thumb->width() / 2, 0);
    for (float x : {-1e9f, 37.5f, 1e9f, 0.0f})
        thumb->onMouseMove(1, 0, x, 0);
    thumb->onMouseUp(1, 0, 0, 0);
    check(!std::isnan(thumb->left()));
    // Setters with the stored values as they are, then a save.
    for (const char* name : {"Min", "Max", "value", "SmallChange", "ThumbAlignment"}) {
        Variant v;
        check(SUCCEEDED(bar->get(name, v)));
        bar->put(name, v);
    }
    PropertyBag saved;
    bar->save(saved);
    bar.reset();
    forms::doEvents(); // what the window runtime deletes later goes now
    return 0;
}
