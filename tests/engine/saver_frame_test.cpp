// Whole frames of the saver, pinned: the screen as the user sees it (the
// picture through the animated palette, as XRGB) after a run with given
// settings. Every build runs these, so a frame on one system is the frame on
// every other.
#include "platform/gdi/present.h"
#include "tests/support/saver_run.h"

#include <cstdint>
#include <vector>

namespace {

std::uint64_t ShownFrameChecksum(const Surface& screen)
{
    std::vector<std::uint32_t> xrgb(static_cast<std::size_t>(screen.width) * screen.height);
    ConvertToXrgb(screen, MakeXrgbTable(TheSystemPalette()),
                  RECT{0, 0, screen.width, screen.height}, xrgb.data(),
                  static_cast<std::size_t>(screen.width) * sizeof(std::uint32_t));
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (std::uint32_t pixel : xrgb) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (pixel >> shift) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

struct FrameCase {
    const char* settings;
    DWORD atMs;
    std::uint64_t checksum;
};

class SaverFrameTest : public SaverRunTest {};

TEST_F(SaverFrameTest, FramesStayTheSameOnEverySystem)
{
    const FrameCase cases[] = {
        {"", 3000, 8364247703112333995ull},
        {"Roughness=90\nSpeed=8\nEffect=1\nImageDuration=0\n", 7000, 14438793031393259366ull},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.settings);
        Restart();
        WriteSettings(c.settings);
        std::uint64_t checksum = 0;
        At(c.atMs, [&checksum] {
            const Surface* screen = SaverPixels();
            ASSERT_NE(screen, nullptr);
            checksum = ShownFrameChecksum(*screen);
            PressKey(VK_SPACE);
        });
        EXPECT_EQ(RunSaver(), 0);
        EXPECT_EQ(checksum, c.checksum);
    }
}

} // namespace
