#pragma once

// Creating controls through their registration: a ProgID names a CLSID, the CLSID names the
// library file; the library is loaded (dlopen) on first use and stays loaded while its class
// objects or instances live. A library whose instances are all gone is unloaded by
// freeUnusedLibraries.

#include "controls/host/com.h"

#include <string>
#include <string_view>

// A new instance of a registered class, asked for by its interface. On failure `message`, when
// given, tells a person what went wrong and which command registers the library. Codes:
// CO_E_CLASSSTRING (the ProgID is not registered), REGDB_E_CLASSNOTREG (its registration is
// incomplete), CO_E_DLLNOTFOUND (the library file is missing or cannot be loaded, or the
// registration does not name it by an absolute path), CO_E_ERRORINDLL (the library lacks
// DllGetClassObject), CLASS_E_CLASSNOTAVAILABLE (the library does not offer the class), and what
// the class factory returns.
HRESULT createInstance(std::string_view progId, const Guid& iid, void** object,
                       std::string* message = nullptr);
HRESULT createInstance(const Guid& clsid, const Guid& iid, void** object,
                       std::string* message = nullptr);

template <class T>
HRESULT createInstance(std::string_view progId, ComPtr<T>& object, std::string* message = nullptr) {
    return createInstance(progId, T::iid, object.putVoid(), message);
}

// Unloads every loaded control library whose DllCanUnloadNow says it may go.
void freeUnusedLibraries();

// Whether the library of this file is loaded by the host now.
bool isLibraryLoaded(std::string_view path);
