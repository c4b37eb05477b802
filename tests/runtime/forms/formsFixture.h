#pragma once

#include "runtime/forms/forms.h"
#include "runtime/forms/testing.h"

#include <gtest/gtest.h>

#include <string>

// Every test leaves no window behind: what it loaded is unloaded and deleted, and the end of the
// process is intercepted, so a window's code may end it.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        forms::interceptEnd([this] { ++ends; });
    }
    void TearDown() override {
        forms::ReleaseCapture();
        forms::unloadAllForms();
        forms::doEvents();
        forms::interceptEnd({});
        forms::setProgIdControlFactory({});
    }
    int ends = 0;
};

inline std::string fixture(const std::string& file) {
    return std::string(FIXTURES) + "/" + file;
}

// A window of its own controls, built by code.
class BareForm : public forms::Form {
public:
    BareForm() { move(0, 0, 4500, 3000); }
};
