// The test dialog as it shows on the headless screen: a few pixels checked,
// and the whole picture written beside the test binary as dialog_sample.png
// to be looked at.
#include "tests/platform/user/dialog_fixture.h"

#include "platform/display/encoders/png_writer.h"
#include "platform/gdi/chrome.h"

#include <filesystem>

namespace dialog_test {
namespace {

// The pixels of a control's client area, from the dialog's surface.
struct ControlPixels {
    const Surface* surface = nullptr;
    POINT origin{}; // the control's client origin in the surface
    RECT client{};

    int At(int x, int y) const { return surface->Row(origin.y + y)[origin.x + x]; }

    int Count(BYTE colour) const
    {
        int count = 0;
        for (int y = 0; y < client.bottom; ++y)
            for (int x = 0; x < client.right; ++x)
                count += At(x, y) == colour ? 1 : 0;
        return count;
    }

    // The rightmost column holding `colour`, or -1.
    int RightmostOf(BYTE colour) const
    {
        for (int x = client.right - 1; x >= 0; --x)
            for (int y = 0; y < client.bottom; ++y)
                if (At(x, y) == colour)
                    return x;
        return -1;
    }
};

ControlPixels PixelsOf(std::int16_t id)
{
    ControlPixels pixels;
    pixels.surface = TopLevelSurface(Dialog());
    RECT window;
    GetWindowRect(Dialog(), &window);
    POINT origin{0, 0};
    ClientToScreen(Item(id), &origin);
    pixels.origin = POINT{static_cast<std::int16_t>(origin.x - window.left),
                          static_cast<std::int16_t>(origin.y - window.top)};
    GetClientRect(Item(id), &pixels.client);
    return pixels;
}

class DialogPaintTest : public DialogTest {
protected:
    // Fills the dialog the way a person would, then runs `look` on what shows.
    void Show(
        std::function<void()> look, std::function<void()> first = [] {})
    {
        Run({std::move(first), [] { TypeText("Nimbrel & co"); }, [] { Alt('S'); },
             [] { TypeText("secret"); }, [] { ClickItem(idGreen); }, [] { ClickItem(idShifted); },
             [] { ClickItemAt(idBar, 130); },
             [] { SendMessage(Dialog(), WM_NEXTDLGCTL, Item(idSecret), 1); },
             [look] {
                 look();
                 PressKey(VK_ESCAPE);
             }});
    }
};

TEST_F(DialogPaintTest, SampleIsWrittenForALook)
{
    Show([] {
        const Surface* surface = TopLevelSurface(Dialog());
        ASSERT_NE(surface, nullptr);
        const std::filesystem::path sample =
            std::filesystem::path(NIMBREL_BINARY).parent_path() / "dialog_sample.png";
        EXPECT_TRUE(WritePng(*surface, TheSystemPalette(), sample.string().c_str()));
    });
}

TEST_F(DialogPaintTest, PasswordShowsOneStarPerCharacter)
{
    Show([] {
        const ControlPixels secret = PixelsOf(idSecret);
        const ControlPixels name = PixelsOf(idName);
        EXPECT_GT(secret.Count(ChromeColour::Text), 6) << "six stars and the caret";
        // Six stars are narrower than the name typed in the field above.
        EXPECT_LT(secret.RightmostOf(ChromeColour::Text), name.RightmostOf(ChromeColour::Text));
    });
}

TEST_F(DialogPaintTest, DisabledTextIsGrey)
{
    Show(
        [] {
            for (std::int16_t id : {idNumber, idNote}) {
                const ControlPixels pixels = PixelsOf(id);
                EXPECT_GT(pixels.Count(ChromeColour::GrayText), 0) << id;
                EXPECT_EQ(pixels.Count(ChromeColour::Text), 0) << id;
            }
        },
        [] { EnableWindow(Item(idNote), FALSE); });
}

TEST_F(DialogPaintTest, RightAlignedTextEndsAtTheRight)
{
    Show([] {
        const ControlPixels note = PixelsOf(idNote);
        EXPECT_GE(note.RightmostOf(ChromeColour::Text), note.client.right - 3);
        const ControlPixels label = PixelsOf(idNameLabel);
        EXPECT_LT(label.RightmostOf(ChromeColour::Text), label.client.right / 2 + 8)
            << "left-aligned text stays at the left";
    });
}

TEST_F(DialogPaintTest, DefaultButtonHasTheThickerFrame)
{
    Show([] {
        const ControlPixels ok = PixelsOf(IDOK);
        const ControlPixels cancel = PixelsOf(IDCANCEL);
        const int middle = ok.client.bottom / 2;
        EXPECT_EQ(ok.At(1, middle), ChromeColour::Frame);
        EXPECT_NE(cancel.At(1, middle), ChromeColour::Frame);
    });
}

} // namespace
} // namespace dialog_test
