/*
 * Turns a ProgID or CLSID into a live object by way of a shared library found through the
 * registration. The ProgID overload resolves the CLSID and hands over to the CLSID overload, which
 * looks up the path, loads the library or reuses it, gets a class factory from it and asks that
 * for the instance. Both paths share one process-wide list of open libraries, kept without a lock.
 * Failed creations sweep that list, so a library opened in vain does not linger when it agrees to
 * go.
 */
#include "controls/host/classObjects.h"

#include "controls/host/controlLibrary.h"
#include "controls/host/registration.h"

#include <dlfcn.h>

#include <vector>

namespace {

struct LoadedLibrary {
    std::string path;
    void* handle = nullptr;
    DllGetClassObjectFunction getClassObject = nullptr;
    DllCanUnloadNowFunction canUnloadNow = nullptr; // without it the library stays
};

// Built on first use. Its destruction at exit frees only the records: a handle is a plain pointer,
// and dlclose runs only where it is called explicitly.
std::vector<LoadedLibrary>& loadedLibraries() {
    static std::vector<LoadedLibrary> libraries;
    return libraries;
}

const char* const registerHint = "register it with: quelmora-regsvr ";

HRESULT loadLibrary(const std::string& path, LoadedLibrary*& out, std::string& why) {
    for (auto& l : loadedLibraries())
        if (l.path == path) {
            out = &l;
            return S_OK;
        }
    // Only an absolute path: a registration never sends the loader searching.
    if (path.empty() || path.front() != '/') {
        why = "the registration names it as \"" + path + "\", not by an absolute path";
        return CO_E_DLLNOTFOUND;
    }
    // RTLD_NOW makes an unresolved function fail here, with a message, instead of at some later
    // call. RTLD_LOCAL keeps the exports, which have the same names in each control library, out
    // of the symbol lookup of others.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        why = error ? error : "it cannot be loaded";
        return CO_E_DLLNOTFOUND;
    }
    auto getClassObject =
        reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    if (!getClassObject) {
        dlclose(handle);
        why = "it has no DllGetClassObject: it is not a control library";
        return CO_E_ERRORINDLL;
    }
    LoadedLibrary l;
    l.path = path;
    l.handle = handle;
    l.getClassObject = getClassObject;
    l.canUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    loadedLibraries().push_back(l);
    // Points into the vector, so it holds only until the next push_back or erase; callers use it
    // at once and do not store it.
    out = &loadedLibraries().back();
    return S_OK;
}

} // namespace

HRESULT createInstance(const Guid& clsid, const Guid& iid, void** object, std::string* message) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    auto fail = [&](HRESULT hr, const std::string& text) {
        if (message)
            *message = text + " (" + resultName(hr) + ")";
        return hr;
    };
    std::string path;
    if (FAILED(registeredServerPath(clsid, path)))
        return fail(REGDB_E_CLASSNOTREG, "the class " + clsid.text() + " names no library file; " +
                                             registerHint + "LIBRARY.so");
    LoadedLibrary* library = nullptr;
    std::string why;
    HRESULT hr = loadLibrary(path, library, why);
    if (FAILED(hr))
        return fail(hr, "its library " + path + " cannot be used: " + why + "; build it and " +
                            registerHint + path);
    ComPtr<IClassFactory> factory;
    hr = library->getClassObject(clsid, IClassFactory::iid, factory.putVoid());
    // A success code with an empty factory counts as a failure too, and is reported as
    // CLASS_E_CLASSNOTAVAILABLE.
    if (FAILED(hr) || !factory) {
        // The sweep may erase the entry behind `library`, so the message below uses only the local
        // path.
        freeUnusedLibraries();
        return fail(FAILED(hr) ? hr : CLASS_E_CLASSNOTAVAILABLE,
                    "its library " + path + " does not offer the class " + clsid.text() +
                        "; register the library that does, or " + registerHint + path);
    }
    hr = factory->CreateInstance(nullptr, iid, object);
    // The factory's Release is code inside the library, so it must run before the sweep can unmap
    // that code. A factory may also count as a lock that would keep the library loaded.
    factory.reset();
    if (FAILED(hr)) {
        freeUnusedLibraries();
        return fail(hr, "the class factory of " + path + " refused to make an instance");
    }
    return S_OK;
}

HRESULT createInstance(std::string_view progId, const Guid& iid, void** object,
                       std::string* message) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    Guid clsid;
    HRESULT hr = CLSIDFromProgID(progId, clsid);
    if (FAILED(hr)) {
        if (message)
            *message = "the control \"" + std::string(progId) + "\" is not registered (" +
                       resultName(hr) + "); register the library that provides it: " +
                       "quelmora-regsvr LIBRARY.so (scripts/run registers the libraries it builds)";
        return hr;
    }
    std::string detail;
    hr = createInstance(clsid, iid, object, message ? &detail : nullptr);
    if (FAILED(hr) && message)
        *message = "the control \"" + std::string(progId) + "\" cannot be created: " + detail;
    return hr;
}

void freeUnusedLibraries() {
    auto& libraries = loadedLibraries();
    for (auto it = libraries.begin(); it != libraries.end();) {
        // S_FALSE, the answer for "still in use", also passes SUCCEEDED, so only an exact S_OK may
        // lead to dlclose.
        if (it->canUnloadNow && it->canUnloadNow() == S_OK) {
            dlclose(it->handle);
            it = libraries.erase(it);
        } else {
            ++it;
        }
    }
}

bool isLibraryLoaded(std::string_view path) {
    for (const auto& l : loadedLibraries())
        if (l.path == path)
            return true;
    return false;
}
