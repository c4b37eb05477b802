#include "windows/modMain.h"

#include "controls/host/hosting.h"
#include "controls/host/registration.h"
#include "game/gameState.h"
#include "runtime/forms/forms.h"
#include "runtime/registry/registry.h"
#include "windows/frmLoad.h"
#include "windows/frmSet.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace {

struct NeededControl {
    const char* progId;
    const char* library;
};

// The controls the windows' descriptions name, and the library file of each.
constexpr NeededControl neededControls[] = {
    {"Pelorin.gsbScrollBar", "libpelorin.so"},
    {"Tavisk.FButton", "libtavisk.so"},
};

bool registeredAndPresent(const char* progId) {
    Guid clsid;
    std::string path;
    if (FAILED(CLSIDFromProgID(progId, clsid)) || FAILED(registeredServerPath(clsid, path)))
        return false;
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

// The library as it came with the program, or an empty path. The build tree and an installed
// prefix put the control libraries at the same place relative to the program.
std::filesystem::path libraryBeside(const std::filesystem::path& programFile, const char* library) {
    const std::filesystem::path folder = programFile.parent_path() / QUELMORA_LIBDIR_FROM_BINDIR;
    std::error_code error;
    std::filesystem::path candidate = std::filesystem::canonical(folder / library, error);
    if (!error && std::filesystem::is_regular_file(candidate, error))
        return candidate;
    return {};
}

} // namespace

void openStore() {
    const RegHiveOpening opened = regOpenHiveForRun();
    const char* file = opened.path.c_str();
    const char* cause = opened.cause.c_str();
    switch (opened.outcome) {
    case RegHiveOpening::Outcome::Opened:
        break;
    case RegHiveOpening::Outcome::MovedAside:
        std::fprintf(stderr,
                     "quelmora: %s was no store of this game (%s): moved it aside, as it was, "
                     "to %s, and began a new one\n",
                     file, cause, opened.movedTo.c_str());
        break;
    case RegHiveOpening::Outcome::InMemory:
        if (!opened.movedTo.empty())
            std::fprintf(stderr,
                         "quelmora: %s was no store of this game (%s): moved it aside, as it "
                         "was, to %s, but cannot make a new one there: this run keeps settings and "
                         "scores in memory only\n",
                         file, cause, opened.movedTo.c_str());
        else if (opened.copied)
            std::fprintf(stderr,
                         "quelmora: cannot write %s (%s): this run starts from what it "
                         "holds and keeps changes in memory until it can write it again\n",
                         file, cause);
        else
            std::fprintf(stderr,
                         "quelmora: cannot use %s (%s): this run plays on the defaults and "
                         "keeps settings and scores in memory only\n",
                         file, cause);
        break;
    }
}

void registerMissingControls(const std::filesystem::path& programFile) {
    for (const NeededControl& needed : neededControls) {
        if (registeredAndPresent(needed.progId))
            continue;
        if (std::filesystem::path library = libraryBeside(programFile, needed.library);
            !library.empty())
            callSelfRegistration(library.string()); // quietly: what fails shows later
    }
}

void startUp(const std::filesystem::path& programFile) {
    if (forms::anotherInstanceRuns()) {
        forms::endNow();
        return;
    }
    // The loader goes up first: while the window system maps it, the store is opened, the control
    // libraries are registered where a new user's hive lacks them and the control host is made
    // ready, which the player cannot see.
    frmLoad->show();
    openStore();
    registerMissingControls(programFile);
    installControlHost();
    forms::doEvents();
    game.tileColors = paletteColors;
    frmSet->show();
    forms::doEvents();
    hideLoader();
}
