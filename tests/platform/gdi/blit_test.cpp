/*
 * Checks PatBlt, SetDIBitsToDevice and AnimatePalette on a small 8-bit surface held in memory. The
 * fixture fills the surface with index 7 and opens a device context on it; a test draws through
 * that context or one of its own, then looks at the raw indexes, at the dirty rectangle or at the
 * text that Picture makes of them. DibDescription supplies the bitmap header and colour table.
 * Tests that need known system entries first call SelectReservedPalette, because DIB_PAL_COLORS
 * goes from pixel value to logical entry to system entry.
 */
#include "platform/gdi/gdi.h"

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A bitmap description with a colour table of 256 entries of either kind.
struct DibDescription {
    // The table has to follow the header directly, since Get passes the address of the whole
    // struct as a BITMAPINFO.
    BITMAPINFOHEADER header{};
    // The room is for 256 four-byte colours; two-byte palette indexes fill the first half of it.
    BYTE table[256 * sizeof(RGBQUAD)]{};

    DibDescription(int width, int height, int colours)
    {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        header.biClrUsed = static_cast<DWORD>(colours);
    }
    void SetIndex(int v, WORD logical)
    {
        // The table is plain bytes, read as WORD or RGBQUAD depending on the usage flag of the
        // call, so entries are copied in at the matching stride.
        std::memcpy(table + v * sizeof(WORD), &logical, sizeof(WORD));
    }
    void SetColour(int v, RGBQUAD colour)
    {
        std::memcpy(table + v * sizeof(RGBQUAD), &colour, sizeof(RGBQUAD));
    }
    const BITMAPINFO* Get() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

class BlitTest : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        surface.Resize(8, 6);
        std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE{7});
        // Filling the pixels directly bypasses the drawing calls; the mark is cleared so that a
        // later dirty rectangle comes from the call under test.
        surface.MarkClean();
        dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 8, 6});
    }
    void TearDown() override
    {
        // A palette should not be deleted while a device context has it selected, so the default
        // palette goes back in first.
        SelectPalette(dc, GetStockObject(DEFAULT_PALETTE), FALSE);
        if (palette != 0)
            DeleteObject(palette);
        DestroyDeviceContext(dc);
        KernelGdiTest::TearDown();
    }
    // Logical entry i of a realized reserved palette shows system entry 10 + i.
    void SelectReservedPalette(int entries)
    {
        // The handle is kept in the fixture so that TearDown can delete it.
        palette = CreatePalette(DistinctPalette(entries, PC_RESERVED).Get());
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    // The surface as rows of hex digits of (index % 16), '.' for the untouched 7.
    std::string Picture() const
    {
        std::string text;
        for (int y = 0; y < surface.height; ++y) {
            for (int x = 0; x < surface.width; ++x) {
                BYTE v = surface.Row(y)[x];
                // Indexes 16 apart share a digit: 22 is printed as 6. Just the exact value 7 gives
                // a dot, so 23 is still printed as 7.
                text += v == 7 ? '.' : "0123456789abcdef"[v % 16];
            }
            text += '\n';
        }
        return text;
    }

    Surface surface;
    HDC dc = 0;
    HPALETTE palette = 0;
};

TEST_F(BlitTest, PatBltFillsOnlyTheClippedPartOfItsRectangle)
{
    struct Case {
        DWORD rop;
        std::int16_t brush;
        BYTE entry;
    };
    // BLACKNESS and WHITENESS are paired with the opposite brush, which shows that they ignore the
    // selected one.
    for (Case c : {Case{BLACKNESS, WHITE_BRUSH, 0}, Case{WHITENESS, BLACK_BRUSH, 255},
                   Case{PATCOPY, BLACK_BRUSH, 0}, Case{PATCOPY, LTGRAY_BRUSH, 7},
                   Case{PATCOPY, WHITE_BRUSH, 255}}) {
        // The background is 9 here because the light grey brush draws index 7, the fixture's usual
        // fill.
        std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE{9});
        surface.MarkClean();
        // The origin moves the fill to columns 1 to 100 and rows 1 to 2 of the surface. The clip
        // rectangle is in surface coordinates and leaves columns 2 to 5 of it.
        HDC clipped = CreateDeviceContext(&surface, POINT{1, 1}, RECT{2, 1, 6, 5});
        SelectObject(clipped, GetStockObject(c.brush));
        EXPECT_EQ(PatBlt(clipped, 0, 0, 100, 2, c.rop), TRUE);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(surface.Row(y)[x], (x >= 2 && x < 6 && y >= 1 && y < 3) ? c.entry : 9)
                    << "rop " << c.rop << " at " << x << "," << y;
        EXPECT_TRUE(surface.dirty);
        EXPECT_EQ(surface.dirtyRect.left, 2);
        EXPECT_EQ(surface.dirtyRect.bottom, 3);
        DestroyDeviceContext(clipped);
    }
}

TEST_F(BlitTest, PatBltTakesNegativeSizesAndRefusesWhatItCannotDo)
{
    // A negative size extends left and up from the given point: from 3, 2 it covers columns 1 and
    // 2 of row 1, and the starting column and row stay out.
    EXPECT_EQ(PatBlt(dc, 3, 2, -2, -1, BLACKNESS), TRUE);
    EXPECT_EQ(Picture(), "........\n"
                         ".00.....\n"
                         "........\n"
                         "........\n"
                         "........\n"
                         "........\n");
    EXPECT_EQ(PatBlt(dc, 0, 0, 8, 6, 0x00550009), FALSE); // DSTINVERT
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    // A null brush succeeds without drawing, and so does a context without a surface below. An
    // unsupported operation and a null context return FALSE instead.
    EXPECT_EQ(PatBlt(dc, 0, 0, 8, 6, PATCOPY), TRUE);
    EXPECT_EQ(PatBlt(0, 0, 0, 8, 6, BLACKNESS), FALSE);
    HDC noPixels = CreateDeviceContext(nullptr, POINT{0, 0}, RECT{0, 0, 8, 6});
    EXPECT_EQ(PatBlt(noPixels, 0, 0, 8, 6, BLACKNESS), TRUE);
    DestroyDeviceContext(noPixels);
    EXPECT_EQ(Picture(), "........\n" // only the first fill landed
                         ".00.....\n"
                         "........\n"
                         "........\n"
                         "........\n"
                         "........\n");
}

TEST_F(BlitTest, DibRowZeroLandsOnTheBottomLineThroughTheColourTable)
{
    SelectReservedPalette(16);
    // Pixel value v names logical entry 15 - v, which shows system entry 25 - v.
    DibDescription dib(3, 2, 4);
    // Reversing the table makes a skipped lookup visible: value 3 names logical entry 12 and so
    // has to appear as 22.
    for (int v = 0; v < 4; ++v)
        dib.SetIndex(v, static_cast<WORD>(15 - v));
    // The 0xEE bytes are padding; a reader that took rows as three bytes long would draw them.
    const BYTE bits[] = {0, 1, 2, 0xEE, // row 0, padded to 4 bytes
                         3, 3, 0, 0xEE};
    EXPECT_EQ(SetDIBitsToDevice(dc, 1, 1, 3, 2, 0, 0, 0, 2, bits, dib.Get(), DIB_PAL_COLORS), 2);
    EXPECT_EQ(surface.Row(1)[1], 22);
    EXPECT_EQ(surface.Row(1)[2], 22);
    EXPECT_EQ(surface.Row(1)[3], 25);
    EXPECT_EQ(surface.Row(2)[1], 25);
    EXPECT_EQ(surface.Row(2)[2], 24);
    EXPECT_EQ(surface.Row(2)[3], 23);
    EXPECT_EQ(surface.Row(0)[1], 7);
    EXPECT_EQ(surface.Row(3)[1], 7);
    EXPECT_EQ(surface.Row(1)[4], 7);
    EXPECT_EQ(surface.dirtyRect.left, 1);
    EXPECT_EQ(surface.dirtyRect.top, 1);
    EXPECT_EQ(surface.dirtyRect.right, 4);
    EXPECT_EQ(surface.dirtyRect.bottom, 3);
}

TEST_F(BlitTest, DibIsClippedAndCutToItsSourceRectangleAndBand)
{
    SelectReservedPalette(16);
    DibDescription dib(4, 3, 16);
    for (int v = 0; v < 16; ++v)
        dib.SetIndex(v, static_cast<WORD>(v));
    // Pixel values 1..12 show system entries 11..22, i.e. digits b..f, 0..6.
    const BYTE bits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

    // The whole DIB at the right edge: one column and the clip cut it.
    HDC clipped = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 7, 6});
    SelectPalette(clipped, palette, FALSE);
    // Columns 5 and 6 remain. The top line comes from DIB row 2, whose values 9 and 10 become 19
    // and 20, printed as 3 and 4. The result is still 3, since it counts the rows handed in and
    // not the visible ones.
    EXPECT_EQ(SetDIBitsToDevice(clipped, 5, 3, 4, 3, 0, 0, 0, 3, bits, dib.Get(), DIB_PAL_COLORS),
              3);
    DestroyDeviceContext(clipped);
    EXPECT_EQ(Picture(), "........\n"
                         "........\n"
                         "........\n"
                         ".....34.\n"
                         ".....f0.\n"
                         ".....bc.\n");

    // A 2 x 2 source rectangle from column 1, row 1, with only row 1 in the band.
    std::fill(surface.pixels.begin(), surface.pixels.end(), BYTE{7});
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 1, 1, 1, 1, bits + 4, dib.Get(), DIB_PAL_COLORS),
              1);
    EXPECT_EQ(Picture(), "........\n"
                         "01......\n"
                         "........\n"
                         "........\n"
                         "........\n"
                         "........\n");
}

TEST_F(BlitTest, WideRowsTranslateEveryPixel)
{
    // 21 columns: two runs of eight and a remainder of five.
    Surface wide;
    wide.Resize(24, 1);
    std::fill(wide.pixels.begin(), wide.pixels.end(), BYTE{200});
    HDC wideDc = CreateDeviceContext(&wide, POINT{0, 0}, RECT{0, 0, 24, 1});
    DibDescription dib(21, 1, 0);
    for (int v = 0; v < 256; ++v)
        dib.SetIndex(v, static_cast<WORD>(v));
    // A row of 21 pixels is padded to 24 bytes.
    BYTE bits[24]{};
    for (int x = 0; x < 21; ++x)
        bits[x] = static_cast<BYTE>(x);
    EXPECT_EQ(SetDIBitsToDevice(wideDc, 1, 0, 21, 1, 0, 0, 0, 1, bits, dib.Get(), DIB_PAL_COLORS),
              1);
    DestroyDeviceContext(wideDc);
    // The default palette: logical entries 0..9 are system 0..9, 10..19 are
    // 246..255, and index 20 wraps round to entry 0.
    for (int x = 0; x < 21; ++x) {
        int logical = x % 20;
        EXPECT_EQ(wide.Row(0)[x + 1], logical < 10 ? logical : logical + 236) << "column " << x;
    }
    // The columns on either side of the 21 keep their fill, so no run writes past its end.
    EXPECT_EQ(wide.Row(0)[0], 200);
    EXPECT_EQ(wide.Row(0)[22], 200);
}

TEST_F(BlitTest, DibWithRgbColoursShowsTheNearestStaticColours)
{
    DibDescription dib(2, 1, 2);
    // RGBQUAD stores blue first, then green and red.
    dib.SetColour(0, RGBQUAD{0xF0, 0x10, 0x10, 0}); // blue
    dib.SetColour(1, RGBQUAD{0x10, 0x10, 0xF0, 0}); // red
    const BYTE bits[] = {0, 1, 0, 0};
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, bits, dib.Get(), DIB_RGB_COLORS), 1);
    EXPECT_EQ(surface.Row(0)[0], 252);
    EXPECT_EQ(surface.Row(0)[1], 249);
}

TEST_F(BlitTest, DibsTheLayerCannotDrawAreRefused)
{
    const BYTE bits[16]{};
    // Each call starts from a valid description and spoils one field, so a refusal can be put down
    // to that field alone.
    auto refused = [&](void (*spoil)(DibDescription&)) {
        DibDescription dib(2, 2, 0);
        spoil(dib);
        return SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, dib.Get(), DIB_PAL_COLORS) == 0;
    };
    EXPECT_TRUE(refused([](DibDescription& d) { d.header.biBitCount = 4; }));
    EXPECT_TRUE(refused([](DibDescription& d) { d.header.biCompression = 1; }));
    // A negative height describes a bitmap whose first row is the top one.
    EXPECT_TRUE(refused([](DibDescription& d) { d.header.biHeight = -2; }));
    EXPECT_TRUE(refused([](DibDescription& d) { d.header.biSize = 12; }));
    DibDescription dib(2, 2, 0);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, nullptr, dib.Get(), DIB_PAL_COLORS), 0);
    EXPECT_EQ(SetDIBitsToDevice(dc, 0, 0, 2, 2, 0, 0, 0, 2, bits, dib.Get(), 7), 0);
    EXPECT_EQ(SetDIBitsToDevice(0, 0, 0, 2, 2, 0, 0, 0, 2, bits, dib.Get(), DIB_PAL_COLORS), 0);
    EXPECT_EQ(Picture().find_first_not_of(".\n"), std::string::npos);
}

TEST_F(BlitTest, AnimatePaletteRecoloursABlittedPictureWithoutRedrawing)
{
    SelectReservedPalette(4);
    DibDescription dib(2, 1, 4);
    for (int v = 0; v < 4; ++v)
        dib.SetIndex(v, static_cast<WORD>(v));
    const BYTE bits[] = {1, 3, 0, 0};
    SetDIBitsToDevice(dc, 0, 0, 2, 1, 0, 0, 0, 1, bits, dib.Get(), DIB_PAL_COLORS);
    // This is a copy, kept to show that the animation leaves the indexes in the surface alone.
    const SurfacePixels drawn = surface.pixels;
    surface.MarkClean();

    PALETTEENTRY fresh[4] = {{1, 1, 1, PC_RESERVED},
                             {200, 0, 0, PC_RESERVED},
                             {2, 2, 2, PC_RESERVED},
                             {0, 0, 200, PC_RESERVED}};
    // The pixels hold system entries 11 and 13. The new colours go into those reserved entries, so
    // the picture changes colour while the surface stays clean and needs no repainting.
    AnimatePalette(palette, 0, 4, fresh);
    EXPECT_EQ(surface.pixels, drawn);
    EXPECT_FALSE(surface.dirty);
    const SystemPalette& system = TheSystemPalette();
    EXPECT_TRUE(SameColour(system.entries[surface.Row(0)[0]], fresh[1]));
    EXPECT_TRUE(SameColour(system.entries[surface.Row(0)[1]], fresh[3]));
}

} // namespace
