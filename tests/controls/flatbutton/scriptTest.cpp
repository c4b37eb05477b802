// The flat button in the second host: quelmora-ctltest runs each script of scripts/ against
// libtavisk, registered by quelmora-regsvr into a hive of the test's own.
//
// A script is commands and the output they must give, in order:
//     # a comment
//     # options: --design                 the host's options
//     # bag: {"autosize": true}           a bag to load the button from (--bag)
//     > size 3000 600                     a command
//     - 0 0 1500 375 visible              a line of output (events and notifications included)
//     <{                                  a line of the file the last "save" command wrote
// $ART stands for the folder of art's pictures, $TMP for a folder of the test's own.
#include "tests/support/runProgram.h"
#include "tests/support/tempHive.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> scripts() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(QUELMORA_SCRIPTS_DIR))
        if (entry.path().extension() == ".ctl")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct Script {
    std::vector<std::string> options;
    std::string bag;
    std::string input;
    std::string output;
    std::map<std::string, std::string> files; // expected contents of saved files
};

Script readScript(const std::string& path, const std::string& tmp) {
    auto expand = [&](std::string line) {
        return replaceAll(replaceAll(std::move(line), "$ART", QUELMORA_ART_DIR "/pictures"), "$TMP",
                          tmp);
    };
    Script s;
    std::ifstream in(path);
    std::string lastSaved;
    for (std::string line; std::getline(in, line);) {
        line = expand(line);
        if (line.starts_with("# options:")) {
            std::istringstream words(line.substr(10));
            for (std::string w; words >> w;)
                s.options.push_back(w);
        } else if (line.starts_with("# bag:")) {
            s.bag = line.substr(6);
        } else if (line.empty() || line.starts_with("#")) {
            continue;
        } else if (line.starts_with("> ")) {
            s.input += line.substr(2) + "\n";
            if (line.starts_with("> save "))
                lastSaved = line.substr(7);
        } else if (line.starts_with("<")) {
            s.files[lastSaved] += line.substr(1) + "\n";
        } else {
            s.output += line + "\n";
        }
    }
    return s;
}

class FButtonScripts : public TempHive, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        TempHive::SetUp();
        auto reg = runProgram(QUELMORA_REGSVR_PATH, {"--hive", hivePath(), QUELMORA_TAVISK_PATH});
        ASSERT_EQ(reg.status, 0) << reg.out << reg.err;
    }
};

TEST_P(FButtonScripts, GiveTheirOutput) {
    const std::string tmp = folder_.path().string();
    Script s = readScript(std::string(QUELMORA_SCRIPTS_DIR) + "/" + GetParam() + ".ctl", tmp);
    std::vector<std::string> args = {"--hive", hivePath()};
    args.insert(args.end(), s.options.begin(), s.options.end());
    if (!s.bag.empty()) {
        std::ofstream(folder_.file("bag.json")) << s.bag;
        args.insert(args.end(), {"--bag", folder_.file("bag.json")});
    }
    args.push_back("Tavisk.FButton");
    ProgramRun run = runProgram(QUELMORA_CTLTEST_PATH, args, s.input,
                                {"XDG_DATA_HOME=" + folder_.file("user-data")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, s.output) << run.err;
    for (const auto& [file, expected] : s.files) {
        std::ifstream in(file);
        std::stringstream content;
        content << in.rdbuf();
        EXPECT_EQ(content.str(), expected) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(Ctltest, FButtonScripts, ::testing::ValuesIn(scripts()),
                         [](const auto& info) { return info.param; });

} // namespace
