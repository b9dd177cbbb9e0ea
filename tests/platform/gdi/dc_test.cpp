/*
 * Checks what device contexts report and how long handles stay valid. The fixture sets the screen
 * size and opens a context without a surface, whose capabilities describe that screen. Other tests
 * follow a context from creation past its destruction, and check that stock objects keep their
 * handles.
 */
#include "platform/gdi/gdi.h"

#include "platform/kernel/failures.h"
#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

namespace {

class DeviceContextTest : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        SetScreenSize(800, 600);
        desktop = CreateDeviceContext(nullptr, POINT{0, 0}, RECT{0, 0, 800, 600});
    }
    void TearDown() override
    {
        DestroyDeviceContext(desktop);
        KernelGdiTest::TearDown();
    }
    HDC desktop = 0;
};

TEST_F(DeviceContextTest, ReportsAnEightBitPaletteScreen)
{
    struct Cap {
        std::int16_t index;
        std::int16_t value;
    };
    for (Cap cap : {Cap{HORZRES, 800}, Cap{VERTRES, 600}, Cap{BITSPIXEL, 8}, Cap{SIZEPALETTE, 256},
                    Cap{NUMRESERVED, 20}})
        EXPECT_EQ(GetDeviceCaps(desktop, cap.index), cap.value) << "index " << cap.index;
    // RASTERCAPS is a set of bits, so the palette bit is masked out rather than the whole value
    // compared.
    EXPECT_EQ(GetDeviceCaps(desktop, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
    EXPECT_EQ(GetDeviceCaps(0, HORZRES), 0);
}

TEST_F(DeviceContextTest, PaletteDeviceFailureTakesRcPaletteAway)
{
    InjectFailure(Failure::PaletteDevice, 0, -1);
    EXPECT_EQ(GetDeviceCaps(desktop, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_NE(GetDeviceCaps(desktop, RASTERCAPS), 0); // the other capabilities stay
    ClearFailures();
    EXPECT_EQ(GetDeviceCaps(desktop, RASTERCAPS) & RC_PALETTE, RC_PALETTE);
}

TEST_F(DeviceContextTest, HandlesNameTheirSurfaceUntilDestroyed)
{
    Surface surface;
    surface.Resize(4, 4);
    HDC dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 4, 4});
    ASSERT_NE(dc, 0);
    EXPECT_NE(dc, desktop);
    // The context refers to the caller's surface itself and not to a copy, so drawing through the
    // handle reaches the same pixels.
    EXPECT_EQ(DeviceSurface(dc), &surface);
    EXPECT_EQ(DeviceSurface(desktop), nullptr);
    DestroyDeviceContext(dc);
    // A destroyed handle answers like an unknown one, with a null surface and zero capabilities.
    EXPECT_EQ(DeviceSurface(dc), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 0);
    DestroyDeviceContext(dc); // a second destroy is harmless
}

TEST(StockObjects, BrushesAndTheDefaultPaletteHaveDistinctLastingHandles)
{
    const std::int16_t stock[] = {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH,     DKGRAY_BRUSH,
                                  BLACK_BRUSH, NULL_BRUSH,   DEFAULT_PALETTE};
    for (std::int16_t a : stock) {
        EXPECT_NE(GetStockObject(a), 0);
        EXPECT_EQ(GetStockObject(a), GetStockObject(a));
        for (std::int16_t b : stock) {
            if (a != b) {
                EXPECT_NE(GetStockObject(a), GetStockObject(b));
            }
        }
        // Deleting a stock object reports success but leaves it in place: later rounds of the loop
        // fetch the same objects again and still expect distinct handles.
        EXPECT_EQ(DeleteObject(GetStockObject(a)), TRUE);
    }
    // An index that names none of the stock objects gives a null handle, and deleting a null
    // handle fails.
    EXPECT_EQ(GetStockObject(9), 0);
    EXPECT_EQ(DeleteObject(0), FALSE);
}

} // namespace
