#pragma once

// What a control library's registration wrote into HKEY_CLASSES_ROOT of the hive, read back by
// hosts and tools, and the one way to have a library register itself. The library entry points
// that write and remove it are in controlLibrary.h.

#include "controls/host/com.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The CLSID registered for a ProgID. CO_E_CLASSSTRING when the ProgID is not registered at all,
// REGDB_E_CLASSNOTREG when its registration is damaged.
HRESULT CLSIDFromProgID(std::string_view progId, Guid& clsid);
// The library file registered for a class (InprocServer32); REGDB_E_CLASSNOTREG when none is.
HRESULT registeredServerPath(const Guid& clsid, std::string& path);
// The toolbox bitmap registered for a class (a BMP file), empty when none is.
std::vector<std::uint8_t> registeredToolboxBitmap(const Guid& clsid);
// Whether the class is registered with the control flag.
bool isRegisteredControl(const Guid& clsid);

// The outcome of calling a control library's own registration entry point.
struct SelfRegistration {
    enum class Outcome {
        Done,        // the entry point returned success
        NotLoaded,   // the file could not be loaded; `detail` says why
        NotAControl, // it has no such entry point
        Failed,      // the entry point returned `result`, a failure
    };
    Outcome outcome = Outcome::NotLoaded;
    std::string path;   // the file as it was loaded: absolute, links resolved
    std::string detail; // the loader's message when it could not load the file
    HRESULT result = S_OK;
};
// Loads the library file (a name without a folder is the file in the current folder, never a
// search of the loader's paths), calls its DllRegisterServer, or with `unregister` its
// DllUnregisterServer, and unloads it again.
SelfRegistration callSelfRegistration(const std::string& library, bool unregister = false);
