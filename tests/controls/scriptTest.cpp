// The two control libraries in the second host: quelmora-ctltest runs each script of
// <library>/scripts/ against the library, registered by quelmora-regsvr into a hive of the test's
// own, from the top of the tree.
//
// A script is what quelmora-ctltest reads on standard input, as it stands: commands, one a line,
// and comment lines, which quelmora-ctltest skips and of which two kinds tell the run what to do:
//     # a comment
//     #! --design --bag tests/...       options for quelmora-ctltest (paths from the top of the
//     tree)
//     #> changed Value                  a line the run prints, in the order of the script
// so that a script also runs by hand, from the top of the tree:
//     build/bin/quelmora-ctltest --design Pelorin.gsbScrollBar < tests/.../scripts/range.ctl
#include "tests/support/runProgram.h"
#include "tests/support/tempHive.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct Library {
    const char* folder; // of tests/controls/, holding scripts/
    const char* progId;
    const char* path;
};

const Library libraries[] = {
    {"scrollbar", "Pelorin.gsbScrollBar", QUELMORA_PELORIN_PATH},
    {"flatbutton", "Tavisk.FButton", QUELMORA_TAVISK_PATH},
};

struct Script {
    const Library* library;
    std::string name;
    std::string path() const {
        return std::string(QUELMORA_SOURCE_DIR "/tests/controls/") + library->folder + "/scripts/" +
               name + ".ctl";
    }
};

void PrintTo(const Script& script, std::ostream* out) {
    *out << script.library->folder << "/scripts/" << script.name << ".ctl";
}

// Every script of both libraries, as the build lists them (a new script configures the build
// again, so the list is never stale).
std::vector<Script> scripts() {
    std::vector<Script> list;
    std::istringstream names(QUELMORA_CONTROL_SCRIPTS); // "scrollbar/range,flatbutton/faces,..."
    for (std::string entry; std::getline(names, entry, ',');) {
        const std::string folder = entry.substr(0, entry.find('/'));
        for (const Library& library : libraries)
            if (folder == library.folder)
                list.push_back({&library, entry.substr(entry.find('/') + 1)});
    }
    return list;
}

struct Expectation {
    std::vector<std::string> options;
    std::string input;  // the whole script
    std::string output; // the #> lines
};

Expectation readScript(const std::string& path) {
    Expectation e;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        e.input += line + "\n";
        if (line.starts_with("#! ")) {
            std::istringstream words(line.substr(3));
            for (std::string word; words >> word;)
                e.options.push_back(word);
        } else if (line.starts_with("#> ")) {
            e.output += line.substr(3) + "\n";
        }
    }
    return e;
}

class ControlScripts : public TempHive, public ::testing::WithParamInterface<Script> {};

TEST_P(ControlScripts, PrintWhatTheyExpect) {
    const Script& script = GetParam();
    const Expectation e = readScript(script.path());
    ASSERT_FALSE(e.input.empty()) << script.path();
    auto reg = runProgram(QUELMORA_REGSVR_PATH, {"--hive", hivePath(), script.library->path});
    ASSERT_EQ(reg.status, 0) << reg.out << reg.err;

    std::vector<std::string> args = {"--hive", hivePath()};
    args.insert(args.end(), e.options.begin(), e.options.end());
    args.push_back(script.library->progId);
    std::filesystem::current_path(QUELMORA_SOURCE_DIR); // the scripts' paths start there
    ProgramRun run = runProgram(QUELMORA_CTLTEST_PATH, args, e.input,
                                {"XDG_DATA_HOME=" + folder_.file("user-data"),
                                 "XDG_RUNTIME_DIR=" + folder_.path().string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, e.output) << script.path() << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Ctltest, ControlScripts, ::testing::ValuesIn(scripts()),
                         [](const auto& info) {
                             return std::string(info.param.library->folder) + "_" + info.param.name;
                         });

} // namespace
