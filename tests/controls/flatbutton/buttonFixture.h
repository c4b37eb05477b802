#pragma once

// Flat buttons hosted on a real window: libtavisk registered into a hive of the test's own,
// created by ProgID through the host layer, pointer events injected in twips.

#include "tests/support/hostWindow.h"

#include "controls/host/controlLibrary.h"
#include "controls/host/hosting.h"
#include "controls/host/propertyBag.h"
#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"

#include <memory>
#include <string>
#include <vector>

inline constexpr Guid fbuttonClsid = "{2601DCAC-81B7-4855-8C14-F4E428C05B1B}"_guid;

// Three pictures of one size that tell the faces apart by their colour.
struct FacePictures {
    forms::Picture flat, up, down;
    static FacePictures make(int pixelWidth, int pixelHeight) {
        auto filled = [&](forms::ColorWord c) {
            return forms::Picture::fromPixels(
                pixelWidth, pixelHeight,
                std::vector<forms::ColorWord>(std::size_t(pixelWidth) * pixelHeight, c));
        };
        return {filled(0x00336699), filled(0x0066CC33), filled(0x00993366)};
    }
};

class ButtonTest : public HostWindowTest {
protected:
    ButtonTest() : HostWindowTest(QUELMORA_TAVISK_PATH) {}
    void SetUp() override {
        HostWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        forms::inject::runEventsFor(20); // the window settles before the pointer comes
        // The pointer starts away from where the tests place buttons: a move to where the pointer
        // already is reaches nobody.
        forms::inject::mouseMove(*window, 8000, 5500);
    }

    // A button loaded from `bag` (ReadProperties), or a new one (InitProperties) when it is
    // null; the window owns it. Records its events and notifications.
    HostedControl& place(const PropertyBag* bag, float width = 1500, float height = 375,
                         const HostOptions& options = {}) {
        HRESULT hr = S_OK;
        std::string message;
        auto made = HostedControl::create(*window, "butTest", "Tavisk.FButton", bag, 300, 300,
                                          width, height, options, &hr, &message);
        EXPECT_TRUE(made) << std::hex << hr << " " << message;
        if (!made)
            throw std::runtime_error("no button");
        made->onControlEvent = [this](std::string_view event, std::span<Variant>) {
            events.push_back(std::string(event));
        };
        made->onPropertyChanged = [this](std::string_view key) {
            changed.push_back(std::string(key));
        };
        HostedControl& button = *made;
        window->addControl(std::move(made));
        return button;
    }

    // A button as the game's windows hold one: three pictures, AutoSize as given.
    HostedControl& placeLoaded(const FacePictures& pictures, bool autoSize, float width = 1500,
                               float height = 375, const HostOptions& options = {}) {
        PropertyBag bag;
        bag.set("pictureup", Variant(pictures.up));
        bag.set("picturedown", Variant(pictures.down));
        bag.set("pictureflat", Variant(pictures.flat));
        if (autoSize)
            bag.set("autosize", Variant(true));
        return place(&bag, width, height, options);
    }

    // Which picture property is the picture on the face: "flat", "up", "down", "none" or "other".
    static std::string face(HostedControl& button) {
        forms::Picture shown = button.control().face();
        if (shown.isNone())
            return "none";
        for (const char* name : {"PictureFlat", "PictureUp", "PictureDown"}) {
            Variant v;
            if (SUCCEEDED(button.get(name, v)) && v.pictureValue() == shown)
                return name == std::string("PictureFlat") ? "flat"
                       : name == std::string("PictureUp") ? "up"
                                                          : "down";
        }
        return "other";
    }

    static Variant get(HostedControl& button, std::string_view name) {
        Variant v;
        EXPECT_EQ(button.get(name, v), S_OK) << name;
        return v;
    }

    static bool captured(HostedControl& button) {
        return forms::GetCapture() != 0 && forms::GetCapture() == button.hWnd();
    }

    static forms::PictureBox& holder(HostedControl& button, const char* name) {
        forms::PictureBox* part = button.control().findPart(name);
        if (!part)
            throw std::runtime_error(std::string("no part ") + name);
        return *part;
    }

    std::vector<std::string> events;
    std::vector<std::string> changed;
};
