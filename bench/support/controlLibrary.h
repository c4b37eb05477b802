#pragma once

// A control library of the build, loaded and registered into the hive in use as quelmora-regsvr
// registers it, for the benchmarks that host its controls.

#include "controls/host/registration.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

// The library's handle, for dlclose. A library that does not load or register ends the run at
// once: the figures would measure nothing.
inline void* registerControlLibrary(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library || callSelfRegistration(path).outcome != SelfRegistration::Outcome::Done) {
        std::fprintf(stderr, "%s does not register\n", path);
        std::abort();
    }
    return library;
}
