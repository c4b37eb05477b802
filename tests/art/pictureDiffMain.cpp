// pictureDiff DRAWN COMMITTED FILE...: whether each FILE (a path below both folders) drawn into
// DRAWN is what COMMITTED holds. Pictures (.png, .bmp) are compared by their decoded pixels within
// the tolerance of pictureDiff.h, anything else (pictures.json) byte for byte. Prints one line for
// each stale file and for each one that differs only within the tolerance; exits 1 when any file
// is stale, 2 when one cannot be read.

#include "tests/art/pictureDiff.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<char> bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pictureDiff DRAWN COMMITTED FILE...\n");
        return 2;
    }
    const fs::path drawnDir = argv[1];
    const fs::path committedDir = argv[2];
    int stale = 0;
    for (int i = 3; i < argc; ++i) {
        const std::string file = argv[i];
        const fs::path drawn = drawnDir / file;
        const fs::path committed = committedDir / file;
        if (!picdiff::isPicture(file)) {
            if (bytesOf(drawn) != bytesOf(committed)) {
                std::printf("%s: the text differs\n", file.c_str());
                ++stale;
            }
            continue;
        }
        std::string error;
        const picdiff::Rgba a = picdiff::decode(drawn, &error);
        if (a.pixels.empty()) {
            std::fprintf(stderr, "%s: %s\n", drawn.c_str(), error.c_str());
            return 2;
        }
        const picdiff::Rgba b = picdiff::decode(committed, &error);
        if (b.pixels.empty()) {
            std::fprintf(stderr, "%s: %s\n", committed.c_str(), error.c_str());
            return 2;
        }
        const picdiff::Comparison c = picdiff::compare(a, b);
        if (picdiff::isStale(c)) {
            std::printf("%s: %s\n", file.c_str(), picdiff::describe(c).c_str());
            ++stale;
        } else if (c.differing > 0) {
            std::printf("%s: within the tolerance: %s\n", file.c_str(),
                        picdiff::describe(c).c_str());
        }
    }
    return stale ? 1 : 0;
}
