// Embedded files read back as the bytes that were committed.
#include "controls/host/embeddedFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(EmbeddedFile, ReadsTheCommittedBytes) {
    const auto committed = fileBytes(QUELMORA_PICTURES_SOURCE "/gsbScrollBar/toolbox.bmp");
    ASSERT_FALSE(committed.empty());
    EXPECT_EQ(embeddedFileBytes(":/art/gsbScrollBar/toolbox.bmp"), committed);
}

TEST(EmbeddedFile, GivesNothingForWhatIsNotEmbedded) {
    EXPECT_TRUE(embeddedFileBytes(":/art/gsbScrollBar/missing.bmp").empty());
    EXPECT_TRUE(embeddedFileBytes(":/art/gsbScrollBar").empty()); // a folder
    EXPECT_TRUE(embeddedFileBytes("").empty());
    // A file on disk is not an embedded one, even when it exists.
    EXPECT_TRUE(embeddedFileBytes(QUELMORA_PICTURES_SOURCE "/gsbScrollBar/toolbox.bmp").empty());
}

} // namespace
