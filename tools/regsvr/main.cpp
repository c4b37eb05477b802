// quelmora-regsvr [/u] [--hive FILE] LIBRARY...
//
// Calls DllRegisterServer (or, with /u, DllUnregisterServer) of each control library and reports
// the result, as regsvr32 does. Exit status: 0 when every library succeeded; otherwise that of the
// first failure: 1 bad arguments, 3 a library that cannot be loaded, 4 one without the entry point,
// 5 an entry point that failed.
#include "controls/host/registration.h"
#include "runtime/registry/registry.h"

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
    const SelfRegistration r = callSelfRegistration(library, unregister);
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    switch (r.outcome) {
    case SelfRegistration::Outcome::NotLoaded:
        std::fprintf(stderr, "quelmora-regsvr: cannot load %s: %s\n", library.c_str(),
                     r.detail.c_str());
        return 3;
    case SelfRegistration::Outcome::NotAControl:
        std::fprintf(stderr, "quelmora-regsvr: %s has no %s: it is not a control library\n",
                     r.path.c_str(), entry);
        return 4;
    case SelfRegistration::Outcome::Failed:
        std::fprintf(stderr, "quelmora-regsvr: %s in %s failed with %s\n", entry, r.path.c_str(),
                     resultName(r.result).c_str());
        return 5;
    case SelfRegistration::Outcome::Done:
        break;
    }
    std::printf("quelmora-regsvr: %s in %s succeeded.\n", entry, r.path.c_str());
    return 0;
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
