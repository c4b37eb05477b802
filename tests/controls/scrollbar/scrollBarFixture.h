#pragma once

// The scroll bar as a host holds it: Pelorin registered into a hive of the test's own, one
// gsbScrollBar created by its ProgID on a window, every event and property-changed notification
// recorded in the order they happen.

#include "tests/support/hostWindow.h"

#include "controls/host/classObjects.h"
#include "controls/host/controlLibrary.h"
#include "controls/host/hosting.h"
#include "runtime/forms/testing.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace scrollbar_test {

inline constexpr const char* progId = "Pelorin.gsbScrollBar";

inline std::string textOf(const Variant& v) {
    std::string t;
    v.toText(t);
    return t;
}

// A plain picture of the given size in pixels.
inline forms::Picture picture(int pixelWidth, int pixelHeight, forms::ColorWord color = 0x404040) {
    return forms::Picture::fromPixels(
        pixelWidth, pixelHeight,
        std::vector<forms::ColorWord>(static_cast<std::size_t>(pixelWidth * pixelHeight), color));
}

// The settings window's bag of its level bar, in the stored form with lower-case keys and the
// settings window's own pictures (200 x 14, 4 x 14, 4 x 14 and 20 x 8 pixels).
inline const char* levelBarBag = R"({
    "thumbalignment": 4,
    "picturebackground": {"file": "frmSet/scrTrack.png"},
    "pictureright": {"file": "frmSet/scrRight.png"},
    "pictureleft": {"file": "frmSet/scrLeft.png"},
    "picturethumb": {"file": "frmSet/scrThumb.png"},
    "min": 1, "max": 3, "value": 1,
    "backcolor": 12632256,
    "autosize": true
})";

inline PropertyBag bagFromJson(const char* json) {
    PropertyBag bag;
    std::string error;
    EXPECT_TRUE(PropertyBag::fromJson(json, bag, &error, QUELMORA_PICTURES_SOURCE)) << error;
    return bag;
}

class ScrollBar : public HostWindowTest {
protected:
    ScrollBar() : HostWindowTest(QUELMORA_PELORIN_PATH) {}
    void TearDown() override {
        hosted.reset();
        HostWindowTest::TearDown();
    }

    // Places a bar: a new instance without a bag, a loaded one with it. A width or height of 0
    // takes the host's default.
    HostedControl& place(const PropertyBag* bag, float width = 3000, float height = 210,
                         HostOptions options = {}) {
        hosted.reset();
        journal.clear();
        // The observers see the first calls too.
        options.onControlEvent = [this](HostedControl&, std::string_view e, std::span<Variant>) {
            journal.push_back("event " + std::string(e));
            if (onEvent)
                onEvent(std::string(e));
        };
        options.onPropertyChanged = [this](HostedControl&, std::string_view key) {
            journal.push_back("changed " + std::string(key));
            if (onChanged)
                onChanged(std::string(key));
        };
        HRESULT hr = S_OK;
        std::string message;
        hosted = HostedControl::create(*window, "scrLev", progId, bag, 1080, 640, width, height,
                                       options, &hr, &message);
        EXPECT_EQ(hr, S_OK) << message;
        if (!hosted)
            throw std::runtime_error(message);
        firstCalls = takeJournal();
        return *hosted;
    }
    // The level bar of the settings window: client 3000 x 210, buttons 60 x 210, thumb 300 x 120,
    // range 1..3, value 1.
    HostedControl& placeLevelBar() {
        PropertyBag bag = bagFromJson(levelBarBag);
        return place(&bag);
    }

    Variant get(const char* name) {
        Variant v;
        EXPECT_EQ(hosted->get(name, v), S_OK) << name;
        return v;
    }
    std::int32_t getInt(const char* name) {
        std::int32_t n = 0;
        EXPECT_EQ(get(name).toInt32(n), S_OK) << name;
        return n;
    }
    HRESULT put(const char* name, Variant value) { return hosted->put(name, std::move(value)); }

    UserControl& control() const { return hosted->control(); }
    forms::PictureBox& part(const char* name) const {
        forms::PictureBox* p = control().findPart(name);
        if (!p)
            throw std::logic_error(std::string("no part ") + name);
        return *p;
    }
    // "LEFT TOP WIDTH HEIGHT visible|hidden" of a part, numbers as the host prints them.
    std::string geometry(const char* name) const {
        const forms::PictureBox& p = part(name);
        return numberText(p.left()) + " " + numberText(p.top()) + " " + numberText(p.width()) +
               " " + numberText(p.height()) + (p.visible() ? " visible" : " hidden");
    }
    float thumbLeft() const { return part("picTHUMB").left(); }

    std::vector<std::string> takeJournal() { return std::exchange(journal, {}); }

    std::unique_ptr<HostedControl> hosted;
    std::vector<std::string> journal;
    std::vector<std::string> firstCalls;               // what the journal had when place() returned
    std::function<void(const std::string&)> onEvent;   // runs inside the raising call
    std::function<void(const std::string&)> onChanged; // runs inside the notification
};

using Lines = std::vector<std::string>;

} // namespace scrollbar_test
