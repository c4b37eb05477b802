// quelmora-regsvr [/u] [--hive FILE] LIBRARY...
//
// Calls DllRegisterServer (or, with /u, DllUnregisterServer) of each control library and reports
// the result, as regsvr32 does. Exit status: 0 when every library succeeded; otherwise that of the
// first failure: 1 bad arguments, 3 a library that cannot be loaded, 4 one without the entry point,
// 5 an entry point that failed.
#include "controls/host/controlLibrary.h"
#include "runtime/registry/registry.h"

#include <dlfcn.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void usage() {
    std::fprintf(stderr, "usage: quelmora-regsvr [/u] [--hive FILE] LIBRARY...\n"
                         "  registers each control library into HKEY_CLASSES_ROOT of the hive\n"
                         "  (with /u: removes its registration); --hive picks another hive file\n");
}

int registerOne(const std::string& library, bool unregister) {
    // A name without a folder means the file here, never a search of the loader's paths.
    std::string path = library.find('/') == std::string::npos ? "./" + library : library;
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        path = resolved;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* error = dlerror();
        std::fprintf(stderr, "quelmora-regsvr: cannot load %s: %s\n", library.c_str(),
                     error ? error : "unknown error");
        return 3;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto function = reinterpret_cast<DllRegisterServerFunction>(dlsym(handle, entry));
    int status = 0;
    if (!function) {
        std::fprintf(stderr, "quelmora-regsvr: %s has no %s: it is not a control library\n",
                     path.c_str(), entry);
        status = 4;
    } else if (HRESULT hr = function(); FAILED(hr)) {
        std::fprintf(stderr, "quelmora-regsvr: %s in %s failed with %s\n", entry, path.c_str(),
                     resultName(hr).c_str());
        status = 5;
    } else {
        std::printf("quelmora-regsvr: %s in %s succeeded.\n", entry, path.c_str());
    }
    dlclose(handle);
    return status;
}

} // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    std::vector<std::string> libraries;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "/u" || arg == "/U") {
            unregister = true;
        } else if (arg == "--hive") {
            if (i + 1 >= argc) {
                usage();
                return 1;
            }
            regUseHive(argv[++i]);
        } else if (arg == "--help" || arg == "-h" || arg == "/?") {
            usage();
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "quelmora-regsvr: unknown option %s\n", arg.c_str());
            usage();
            return 1;
        } else {
            libraries.push_back(arg);
        }
    }
    if (libraries.empty()) {
        usage();
        return 1;
    }
    int status = 0;
    for (const auto& library : libraries) {
        int s = registerOne(library, unregister);
        if (status == 0)
            status = s;
    }
    return status;
}
