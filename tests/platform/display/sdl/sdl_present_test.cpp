/*
 * Checks that PresentToWindow turns palette indexes into XRGB pixels and puts the right part of a
 * surface into a window. The fixture makes a hidden window smaller than its 4 x 3 surface, so each
 * test has to pass an offset into the surface, a scale and a changed area. WindowPixels then reads
 * the window's own surface back, row by row, for comparison with the expected colours.
 */
#include "platform/display/sdl/sdl_present.h"

#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A window of SDL's in-memory video driver: its surface is XRGB8888, as on a desktop.
class SdlPresentTest : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        // SDL picks its video driver inside SDL_Init, so the hint has to be set before that call.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("", 0, 0, 2, 2, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        table = MakeXrgbTable(TheSystemPalette());
        surface.Resize(4, 3);
        // With the offset 2, 1 a 2 x 2 window shows the indexes 9, 255 over 249, 7. The zeros lie
        // outside it, so a wrong offset brings black into the result.
        surface.pixels = {0, 0, 0,   0,   //
                          0, 0, 9,   255, //
                          0, 0, 249, 7};
    }
    void TearDown() override
    {
        // SetUp may have stopped at a failed assertion, in which case there is no window to
        // destroy.
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_Quit();
        KernelGdiTest::TearDown();
    }

    std::vector<std::uint32_t> WindowPixels() const
    {
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < shown->h; ++y) {
            // The pitch is counted in bytes and may exceed the width times four, so the row
            // address is worked out on bytes before the cast.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::byte*>(shown->pixels) + y * shown->pitch);
            for (int x = 0; x < shown->w; ++x)
                pixels.push_back(row[x] & 0x00FFFFFF);
        }
        return pixels;
    }

    SDL_Window* window = nullptr;
    XrgbTable table{};
    Surface surface;
};

TEST_F(SdlPresentTest, ShowsTheWindowsPartOfTheSurface)
{
    ASSERT_EQ(SDL_GetWindowSurface(window)->format->format, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_TRUE(PresentToWindow(window, POINT{2, 1}, 1, surface, table, RECT{0, 0, 4, 3}));
    EXPECT_EQ(WindowPixels(),
              (std::vector<std::uint32_t>{0x00A6CAF0u, 0x00FFFFFFu, 0x00FF0000u, 0x00C0C0C0u}));
}

TEST_F(SdlPresentTest, ConvertsOnlyTheChangedAreaThatTheWindowShows)
{
    ASSERT_TRUE(PresentToWindow(window, POINT{2, 1}, 1, surface, table, RECT{0, 0, 4, 3}));
    surface.pixels = SurfacePixels(12, 255);
    // The area ends before column 3 and row 2, so of the window's four pixels it holds just
    // surface pixel 2, 1. That one turns white and the other three keep their old colours,
    // although the whole surface now holds 255.
    ASSERT_TRUE(PresentToWindow(window, POINT{2, 1}, 1, surface, table, RECT{0, 0, 3, 2}));
    EXPECT_EQ(WindowPixels(),
              (std::vector<std::uint32_t>{0x00FFFFFFu, 0x00FFFFFFu, 0x00FF0000u, 0x00C0C0C0u}));
    EXPECT_TRUE(
        PresentToWindow(window, POINT{2, 1}, 1, surface, table, RECT{0, 0, 2, 3})); // outside
    EXPECT_EQ(WindowPixels()[3], 0x00C0C0C0u);
}

// At scale 2 each pixel is a 2 x 2 block, and a changed area redraws its blocks only.
TEST_F(SdlPresentTest, ShowsEachPixelAsABlockAtAScale)
{
    // The new window replaces the fixture's pointer, so TearDown destroys whichever window is
    // current.
    SDL_DestroyWindow(window);
    window = SDL_CreateWindow("", 0, 0, 4, 4, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(PresentToWindow(window, POINT{2, 1}, 2, surface, table, RECT{0, 0, 4, 3}));
    const std::uint32_t a = 0x00A6CAF0u, b = 0x00FFFFFFu, c = 0x00FF0000u, d = 0x00C0C0C0u;
    EXPECT_EQ(WindowPixels(), (std::vector<std::uint32_t>{a, a, b, b, a, a, b, b, //
                                                          c, c, d, d, c, c, d, d}));
    surface.pixels = SurfacePixels(12, 255);
    // Surface pixel 3, 2 is one right and one down from the offset, so at scale 2 its block covers
    // window columns 2 to 3 and rows 2 to 3.
    ASSERT_TRUE(PresentToWindow(window, POINT{2, 1}, 2, surface, table, RECT{3, 2, 4, 3}));
    EXPECT_EQ(WindowPixels(), (std::vector<std::uint32_t>{a, a, b, b, a, a, b, b, //
                                                          c, c, b, b, c, c, b, b}));
}

} // namespace
