#pragma once

// The test control registered into a hive of the test's own, a picture file beside it, and
// quelmora-ctltest run on them.

#include "tests/support/runProgram.h"
#include "tests/support/tempHive.h"

#include "runtime/forms/forms.h"

#include <fstream>
#include <sstream>

class Ctltest : public TempHive {
protected:
    void SetUp() override {
        TempHive::SetUp();
        auto reg =
            runProgram(QUELMORA_REGSVR_PATH, {"--hive", hivePath(), QUELMORA_TESTCONTROL_PATH});
        ASSERT_EQ(reg.status, 0) << reg.err;
        // A picture file of 3 x 2 pixels for the bags and the putref command.
        auto png =
            forms::Picture::fromPixels(3, 2, std::vector<forms::ColorWord>(6, 0xFF)).pngData();
        std::ofstream(folder_.file("face.png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
    }
    ProgramRun ctltest(std::vector<std::string> options, const std::string& script,
                       const std::string& progId = "QuelmoraTest.TestControl") {
        std::vector<std::string> args = {"--hive", hivePath()};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(progId);
        return runProgram(QUELMORA_CTLTEST_PATH, args, script,
                          {"XDG_DATA_HOME=" + folder_.file("user-data")});
    }
    std::string bagFile(const std::string& json) {
        std::ofstream(folder_.file("bag.json")) << json;
        return folder_.file("bag.json");
    }
    std::string readFile(const std::string& name) {
        std::ifstream in(folder_.file(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
