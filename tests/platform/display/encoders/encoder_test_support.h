// Temporary files and a small test picture for the encoder tests.
#pragma once

#include "platform/gdi/surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A 5 x 3 picture with no symmetry; `turn` moves its values round.
inline Surface TestPicture(int turn = 0)
{
    const BYTE values[15] = {0, 10, 11, 12, 255, 13, 13, 14, 0, 9, 244, 10, 0, 0, 1};
    Surface surface;
    surface.Resize(5, 3);
    for (int i = 0; i < 15; ++i)
        surface.pixels[i] = values[(i + turn) % 15];
    return surface;
}

// The starting system palette with every free entry a colour of its own.
inline SystemPalette TestPalette(BYTE tint = 0)
{
    ResetSystemPalette();
    SystemPalette palette = TheSystemPalette();
    for (int i = firstFreeEntry; i <= lastFreeEntry; ++i)
        palette.entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(tint + i * 3),
                                          static_cast<BYTE>(255 - i), 0};
    return palette;
}

class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "nimbrel-enc-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(directory); }
    std::string PathOf(const char* name) const { return (directory / name).string(); }

    static std::vector<BYTE> Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<BYTE>(std::istreambuf_iterator<char>(in),
                                 std::istreambuf_iterator<char>());
    }

    std::filesystem::path directory;
};
