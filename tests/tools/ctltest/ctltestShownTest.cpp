// quelmora-ctltest on a real X server (Xvfb), with the control on a shown window.
#include "tests/tools/ctltest/ctltestFixture.h"

#include <cstdlib>
#include <unistd.h>

namespace {
// The sanitizer build takes the end-to-end runs' suppressions of what system libraries do under
// strict string checks (the X keyboard library's counted strings).
std::string asanOptions() {
    const char* options = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (options ? options : "") +
           ":suppressions=" QUELMORA_E2E_ASAN_SUPPRESSIONS;
}

// The pointer goes through the window system's own delivery.
TEST_F(Ctltest, OnARealWindowThePointerReachesTheControl) {
    if (access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    auto run = runProgram("/usr/bin/xvfb-run",
                          {"-a", QUELMORA_CTLTEST_PATH, "--show-window", "--hive", hivePath(),
                           "QuelmoraTest.TestControl"},
                          "size 3000 600\nmouse - click 1 2400 300\ngeometry\n",
                          {"QT_QPA_PLATFORM=xcb", asanOptions()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("event MouseDown 1 0 2400 300\nevent MouseUp 1 0 2400 300\n"
                           "event Click\n- 0 0 3000 600 visible\n"),
              std::string::npos)
        << run.out << run.err;
}

} // namespace
