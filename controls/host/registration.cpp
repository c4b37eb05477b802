// Self-registration of a control library into HKEY_CLASSES_ROOT of the hive, and its undoing.
//
// For each class:
//   HKCR\<ProgID>                      (default) class name
//   HKCR\<ProgID>\CLSID                (default) {CLSID}
//   HKCR\CLSID\{CLSID}                 (default) class name
//       InprocServer32                 (default) the library's absolute path; ThreadingModel
//       ProgID                         (default) ProgID
//       Control                        the control flag (an empty key)
//       TypeLib                        (default) {LIBID}
//       Version                        (default) "1.0"
//       ToolboxBitmap32                (default) the toolbox bitmap, a BMP file (REG_BINARY)
// For the library:
//   HKCR\TypeLib\{LIBID}\1.0           (default) help string
//       0\linux                        (default) the library's absolute path
//       FLAGS                          (default) "0"
//       HELPDIR                        (default) the library's folder
// For each interface:
//   HKCR\Interface\{IID}               (default) interface name
//       TypeLib                        (default) {LIBID}; Version "1.0"
#include "controls/host/registration.h"
#include "controls/host/controlLibrary.h"

#include "runtime/registry/registry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// An open key that closes itself.
class Key {
public:
    Key() = default;
    // Zero means no key is held, so a Key that never received a handle closes nothing.
    ~Key() {
        if (h_)
            RegCloseKey(h_);
    }
    // A copy would close the same handle a second time.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Gives a registry call the place to store the handle. Use it once for each Key, since a
    // second handle would overwrite the first without closing it.
    HKEY* put() { return &h_; }
    HKEY get() const { return h_; }

private:
    HKEY h_ = 0;
};

LONG setText(HKEY key, const char* name, const std::string& text) {
    // The size counts the terminating null, as REG_SZ data includes it: "Apartment" is stored as
    // 10 bytes.
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
}

// Creates HKCR\path and sets its default value to `text` (unless null).
LONG writeKey(const std::string& path, const std::string* text) {
    Key key;
    // Creates missing parent keys on the way and opens the key if it already exists, so
    // registering again overwrites the old values.
    LONG r = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_WRITE, nullptr, key.put(), nullptr);
    if (r == ERROR_SUCCESS && text)
        r = setText(key.get(), nullptr, *text);
    return r;
}

LONG writeKey(const std::string& path, const std::string& text) {
    return writeKey(path, &text);
}

std::string versionText(const TypeLibDesc& lib) {
    char buffer[32];
    // The numbers are written in hexadecimal, as type library version keys are, so version 1.10
    // becomes "1.a". Registering and unregistering both use this text and so address the same key.
    std::snprintf(buffer, sizeof buffer, "%x.%x", lib.majorVersion, lib.minorVersion);
    return buffer;
}

std::string libraryPath(const void* addressInLibrary) {
    // dladdr finds the file that the given address was loaded from. That name may be relative, so
    // realpath makes it absolute; otherwise the registered path would depend on the current folder
    // of whoever reads it. An empty result means failure.
    Dl_info info{};
    if (!addressInLibrary || !dladdr(addressInLibrary, &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    if (!realpath(info.dli_fname, resolved))
        return {};
    return resolved;
}

// The default value of HKCR\path as text; empty when missing or not text.
std::string readDefault(const std::string& path) {
    Key key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) !=
        ERROR_SUCCESS)
        return {};
    DWORD type = 0, size = 0;
    // The first query asks only for type and size. An empty value or one over 65536 bytes is
    // treated like a missing one, which bounds the allocation below.
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size > 65536)
        return {};
    std::string text(size, '\0');
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type,
                         reinterpret_cast<std::uint8_t*>(text.data()), &size) != ERROR_SUCCESS)
        return {};
    // The second query has set the size to the bytes really read. The stored terminator is then
    // stripped, since it would otherwise count as part of a path or CLSID.
    text.resize(size);
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

bool keyExists(const std::string& path) {
    Key key;
    return RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Deletes HKCR\path with everything below it; a key that is not there is fine.
LONG deleteTree(const std::string& path) {
    LONG r = RegDeleteTreeA(HKEY_CLASSES_ROOT, path.c_str());
    // Treating an absent key as success lets unregistering run again, or after a partial removal.
    return r == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : r;
}

// Deletes HKCR\path when it holds no subkey and no value (a container registration made).
LONG deleteIfEmpty(const std::string& path) {
    Key key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return ERROR_SUCCESS;
    char name[256];
    DWORD nameSize = sizeof name;
    // Only ERROR_NO_MORE_ITEMS proves that there are no subkeys. Any other answer, even an error
    // such as a name too long for the buffer, keeps the key.
    if (RegEnumKeyExA(key.get(), 0, name, &nameSize, nullptr, nullptr, nullptr) !=
        ERROR_NO_MORE_ITEMS)
        return ERROR_SUCCESS;
    // The call above may have changed the size, which is both input and output.
    nameSize = sizeof name;
    if (RegEnumValueA(key.get(), 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_NO_MORE_ITEMS)
        return ERROR_SUCCESS;
    return RegDeleteKeyA(HKEY_CLASSES_ROOT, path.c_str());
}

} // namespace

// Writes the class keys first, then those of the type library and interfaces, all in one
// transaction. A failure to find the path or write a class gives SELFREG_E_CLASS, and a failure in
// the later part gives SELFREG_E_TYPELIB.
HRESULT controlLibraryRegister(const ControlLibrary& library, const void* addressInLibrary) {
    const std::string path = libraryPath(addressInLibrary);
    if (path.empty())
        return SELFREG_E_CLASS;
    const TypeLibDesc& lib = library.typeLib();
    const std::string libid = lib.libid.text();
    const std::string version = versionText(lib);
    // The resolved path is absolute, so there is a slash to find: "/usr/lib/a.so" gives
    // "/usr/lib".
    std::string folder = path.substr(0, path.find_last_of('/'));

    // Must be opened before the first write, so that each early return below leaves without a
    // commit.
    RegTransaction transaction;
    for (const ClassDesc& c : lib.classes) {
        const std::string clsid = c.clsid.text();
        const std::string key = "CLSID\\" + clsid;
        LONG r = ERROR_SUCCESS;
        // Keeps the first failure. The argument is evaluated before the call, so a writeKey after
        // a failure still runs. Steps that need an opened key therefore test r themselves.
        auto step = [&](LONG result) {
            if (r == ERROR_SUCCESS)
                r = result;
        };
        step(writeKey(c.progId, c.name));
        step(writeKey(c.progId + "\\CLSID", clsid));
        step(writeKey(key, c.name));
        step(writeKey(key + "\\InprocServer32", path));
        if (r == ERROR_SUCCESS) {
            Key server;
            // writeKey sets only the default value and closes its handle, so the key is opened
            // again to add the named value.
            step(RegOpenKeyExA(HKEY_CLASSES_ROOT, (key + "\\InprocServer32").c_str(), 0,
                               KEY_SET_VALUE, server.put()));
            if (r == ERROR_SUCCESS)
                step(setText(server.get(), "ThreadingModel", "Apartment"));
        }
        step(writeKey(key + "\\ProgID", c.progId));
        if (c.control)
            step(writeKey(key + "\\Control", nullptr));
        step(writeKey(key + "\\TypeLib", libid));
        step(writeKey(key + "\\Version", version));
        // The bitmap is binary data, which writeKey cannot store, so its key is created and filled
        // here.
        if (r == ERROR_SUCCESS && !lib.toolboxBitmap.empty()) {
            Key bitmap;
            step(RegCreateKeyExA(HKEY_CLASSES_ROOT, (key + "\\ToolboxBitmap32").c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, bitmap.put(),
                                 nullptr));
            if (r == ERROR_SUCCESS)
                step(RegSetValueExA(bitmap.get(), nullptr, 0, REG_BINARY, lib.toolboxBitmap.data(),
                                    static_cast<DWORD>(lib.toolboxBitmap.size())));
        }
        if (r != ERROR_SUCCESS)
            return SELFREG_E_CLASS; // the transaction undoes what was written
    }

    LONG r = ERROR_SUCCESS;
    auto step = [&](LONG result) {
        if (r == ERROR_SUCCESS)
            r = result;
    };
    const std::string typeLibKey = "TypeLib\\" + libid + "\\" + version;
    step(writeKey(typeLibKey, lib.helpString));
    step(writeKey(typeLibKey + "\\0\\linux", path));
    step(writeKey(typeLibKey + "\\FLAGS", "0"));
    step(writeKey(typeLibKey + "\\HELPDIR", folder));
    for (const InterfaceDesc& i : lib.interfaces) {
        const std::string key = "Interface\\" + i.iid.text();
        step(writeKey(key, i.name));
        step(writeKey(key + "\\TypeLib", libid));
        if (r == ERROR_SUCCESS) {
            Key typeLib;
            step(RegOpenKeyExA(HKEY_CLASSES_ROOT, (key + "\\TypeLib").c_str(), 0, KEY_SET_VALUE,
                               typeLib.put()));
            if (r == ERROR_SUCCESS)
                step(setText(typeLib.get(), "Version", version));
        }
    }
    // Class failures have already returned, so r covers just the type library and interface keys
    // here.
    if (r != ERROR_SUCCESS)
        return SELFREG_E_TYPELIB;
    // Nothing written above lasts until the commit, so its result decides what the caller is told.
    return transaction.commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

// Removes the keys in one transaction, and since absent keys count as removed, a library that was
// never registered can also pass through.
HRESULT controlLibraryUnregister(const ControlLibrary& library) {
    const TypeLibDesc& lib = library.typeLib();
    const std::string libid = lib.libid.text();

    RegTransaction transaction;
    LONG r = ERROR_SUCCESS;
    auto step = [&](LONG result) {
        if (r == ERROR_SUCCESS)
            r = result;
    };
    for (const ClassDesc& c : lib.classes) {
        const std::string clsid = c.clsid.text();
        // The ProgID goes only while it still names this class: another library may have taken
        // it over since.
        if (Guid::parse(readDefault(c.progId + "\\CLSID")) == c.clsid)
            step(deleteTree(c.progId));
        // The CLSID key belongs to this class alone, so it goes even when the ProgID has been left
        // to another.
        step(deleteTree("CLSID\\" + clsid));
    }
    for (const InterfaceDesc& i : lib.interfaces)
        step(deleteTree("Interface\\" + i.iid.text()));
    // Removes just this version. The key of the library id goes next, but only if no other version
    // remains under it.
    step(deleteTree("TypeLib\\" + libid + "\\" + versionText(lib)));
    step(deleteIfEmpty("TypeLib\\" + libid));
    // The shared containers come last, because they can be empty only after their contents are
    // gone. Keys of other libraries keep them in place.
    for (const char* container : {"CLSID", "Interface", "TypeLib"})
        step(deleteIfEmpty(container));
    if (r != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    return transaction.commit() == ERROR_SUCCESS ? S_OK : SELFREG_E_CLASS;
}

// --- what registration wrote, read back ----------------------------------------------------------

HRESULT CLSIDFromProgID(std::string_view progId, Guid& clsid) {
    // A backslash separates registry keys, so a name containing one would address a key deeper
    // down instead of a ProgID.
    if (progId.empty() || progId.find('\\') != std::string_view::npos)
        return CO_E_CLASSSTRING;
    const std::string text = readDefault(std::string(progId) + "\\CLSID");
    // Tells two cases apart: a ProgID key without a usable CLSID is a class that is not
    // registered, while no key at all means an unknown name.
    if (text.empty())
        return keyExists(std::string(progId)) ? REGDB_E_CLASSNOTREG : CO_E_CLASSSTRING;
    auto parsed = Guid::parse(text);
    if (!parsed)
        return REGDB_E_CLASSNOTREG;
    // Written only on success, so the caller's value is untouched by each failure above.
    clsid = *parsed;
    return S_OK;
}

HRESULT registeredServerPath(const Guid& clsid, std::string& path) {
    // On failure the caller's path is left empty, not at its former value.
    path = readDefault("CLSID\\" + clsid.text() + "\\InprocServer32");
    return path.empty() ? REGDB_E_CLASSNOTREG : S_OK;
}

std::vector<std::uint8_t> registeredToolboxBitmap(const Guid& clsid) {
    Key key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ("CLSID\\" + clsid.text() + "\\ToolboxBitmap32").c_str(),
                      0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return {};
    DWORD type = 0, size = 0;
    // Accepts binary data of up to 1048576 bytes. Anything else gives the same empty result as a
    // missing bitmap.
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size > (1u << 20))
        return {};
    std::vector<std::uint8_t> bytes(size);
    if (RegQueryValueExA(key.get(), nullptr, nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS)
        return {};
    bytes.resize(size);
    return bytes;
}

bool isRegisteredControl(const Guid& clsid) {
    return keyExists("CLSID\\" + clsid.text() + "\\Control");
}

SelfRegistration callSelfRegistration(const std::string& library, bool unregister) {
    SelfRegistration r;
    // Without a slash dlopen would search the system's library folders, so "a.so" becomes "./a.so"
    // and means the file in the current folder.
    r.path = library.find('/') == std::string::npos ? "./" + library : library;
    char resolved[PATH_MAX];
    // If the path cannot be resolved it stays as given, and dlopen then reports the reason.
    if (realpath(r.path.c_str(), resolved))
        r.path = resolved;
    // RTLD_NOW resolves undefined functions at once, so a missing dependency shows up here as a
    // load error and not as a crash during registration. RTLD_LOCAL keeps the library's symbols
    // out of later loads.
    void* handle = dlopen(r.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        // Copied at once, since a later dl call may overwrite the message.
        r.detail = error ? error : "unknown error";
        return r;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    if (auto function = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, entry))) {
        r.result = function();
        // Only failure codes count as failed, so S_FALSE is also reported as Done.
        r.outcome =
            FAILED(r.result) ? SelfRegistration::Outcome::Failed : SelfRegistration::Outcome::Done;
    } else {
        // The library loaded but does not export the requested entry point.
        r.outcome = SelfRegistration::Outcome::NotAControl;
    }
    // Closed only after the call has returned, since the function's code may be unmapped with the
    // library. The result holds no pointer into it.
    dlclose(handle);
    return r;
}
