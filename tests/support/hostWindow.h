#pragma once

// Where every test of a hosted control starts: a control library opened by the test and
// registered into a hive of the test's own, and a bare window shown to place its controls on.
// When the test ends the windows go, then the test's handle on the library and the libraries the
// host no longer needs.

#include "tests/support/noWindowLeft.h"
#include "tests/support/tempHive.h"

#include "controls/host/classObjects.h"
#include "controls/host/controlLibrary.h"
#include "controls/host/registration.h"
#include "runtime/forms/testing.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <utility>

class HostWindow : public forms::Form {
public:
    HostWindow() { move(0, 0, 9000, 6000); }
};

class HostWindowTest : public TempHive {
protected:
    explicit HostWindowTest(const char* libraryPath) : libraryPath_(libraryPath) {}

    void SetUp() override {
        TempHive::SetUp();
        forms::interceptEnd([] {});
        library_ = dlopen(libraryPath_, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(library_) << dlerror();
        // Registered as quelmora-regsvr and the program register a library.
        const SelfRegistration registered = callSelfRegistration(libraryPath_);
        ASSERT_EQ(registered.outcome, SelfRegistration::Outcome::Done) << registered.detail;
        window = &forms::loadForm<HostWindow>();
        window->show();
    }
    void TearDown() override {
        leaveNoWindowBehind();
        if (library_)
            dlclose(std::exchange(library_, nullptr));
        freeUnusedLibraries();
        TempHive::TearDown();
    }

    // A symbol of the library, through the test's own handle.
    void* symbol(const char* name) const { return library_ ? dlsym(library_, name) : nullptr; }

    forms::Form* window = nullptr;

private:
    const char* libraryPath_;
    void* library_ = nullptr;
};
