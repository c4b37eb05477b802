// quelmora-regsvr run as a program against hives of the tests' own.
#include "tests/support/runProgram.h"
#include "tests/support/tempHive.h"

#include "controls/host/registration.h"

#include <climits>
#include <cstdlib>

namespace {

// The class id that the test control library is expected to put under its ProgID; registered() and
// the server path lookup both depend on it.
constexpr Guid testControlClsid = "{5D77A924-EB31-4DCB-81ED-79E2F0C569B5}"_guid;

// Resolves symlinks and relative parts, because the tests compare this path as an exact string
// with the tool's output and the path stored in the hive. If realpath fails, the path is kept as
// given.
std::string realPath(const char* path) {
    char resolved[PATH_MAX];
    return realpath(path, resolved) ? resolved : path;
}

class Regsvr : public TempHive {
protected:
    ProgramRun regsvr(std::vector<std::string> args) {
        // The user's own hive must stay untouched: point the default location into the test's
        // folder and check that nothing appears there.
        return runProgram(
            QUELMORA_REGSVR_PATH, args, {},
            {"XDG_DATA_HOME=" + folder_.file("user-data"), "HOME=" + folder_.file("home")});
    }
    // True only if the ProgID resolves and yields the test control's own class id; a ProgID
    // pointing to another class counts as not registered. The && keeps clsid from being compared
    // after a failed lookup.
    bool registered() {
        Guid clsid;
        regUseHive(hivePath()); // reopen after the child wrote
        return SUCCEEDED(CLSIDFromProgID("QuelmoraTest.TestControl", clsid)) &&
               clsid == testControlClsid;
    }
    const std::string library = realPath(QUELMORA_TESTCONTROL_PATH);
    const std::string notAControl = realPath(QUELMORA_NOTACONTROL_PATH);
};

TEST_F(Regsvr, RegistersAndUnregistersIntoTheHiveGiven) {
    auto run = regsvr({"--hive", hivePath(), library});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "quelmora-regsvr: DllRegisterServer in " + library + " succeeded.\n");
    EXPECT_TRUE(registered());
    std::string path;
    EXPECT_EQ(registeredServerPath(testControlClsid, path), S_OK);
    EXPECT_EQ(path, library);

    // Works on the hive the first run filled, so a false registered() afterwards shows a removal.
    run = regsvr({"/u", "--hive", hivePath(), library});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "quelmora-regsvr: DllUnregisterServer in " + library + " succeeded.\n");
    EXPECT_FALSE(registered());
    EXPECT_FALSE(std::filesystem::exists(folder_.file("user-data")));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("home")));
}

TEST_F(Regsvr, ReportsEachFailureWithItsStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* inError;
    };
    // Status 1 is a bad command line, 3 a library that won't load, 4 a missing entry point and 5 a
    // registration call that fails. The last row uses the good library, so only the hive path
    // under /proc can make it fail.
    const Case cases[] = {
        {{}, 1, "usage"},
        {{"--hive"}, 1, "usage"},
        {{"--bogus", library}, 1, "unknown option --bogus"},
        {{"--hive", hivePath(), "/nowhere/libgone.so"}, 3, "cannot load /nowhere/libgone.so"},
        {{"--hive", hivePath(), notAControl}, 4, "has no DllRegisterServer"},
        {{"/u", "--hive", hivePath(), notAControl}, 4, "has no DllUnregisterServer"},
        {{"--hive", "/proc/quelmora-no-such-folder/hive.db", library}, 5, "SELFREG_E_CLASS"},
    };
    for (const auto& c : cases) {
        auto run = regsvr(c.args);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.inError), std::string::npos) << run.err;
    }
    EXPECT_FALSE(registered());
}

TEST_F(Regsvr, GoesOnAfterAFailureAndExitsWithTheFirstOne) {
    // The bad library comes first: status 3 must survive the later success.
    auto run = regsvr({"--hive", hivePath(), "/nowhere/libgone.so", library});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.out.find("succeeded"), std::string::npos);
    EXPECT_TRUE(registered());
}

// The shell takes the arguments after the script as $0 and $1, here the tool and the hive. After
// cd / the bare name means /libquelmoratest.so, so loading fails with 3, and exec makes that the
// status seen here.
TEST_F(Regsvr, ALibraryNamedWithoutAFolderIsTheFileHere) {
    // Never a search of the loader's paths: "libquelmoratest.so" in another folder is not found.
    auto run = runProgram("/bin/sh", {"-c", "cd / && exec \"$0\" --hive \"$1\" libquelmoratest.so",
                                      QUELMORA_REGSVR_PATH, hivePath()});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
}

} // namespace
