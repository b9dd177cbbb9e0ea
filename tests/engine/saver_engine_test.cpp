#include "engine/saver_engine.h"

#include "tests/support/saver_run.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

std::size_t HashOf(const Surface& surface)
{
    return std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char*>(surface.pixels.data()), surface.pixels.size()));
}

bool AllBlack(const Surface& surface)
{
    return std::all_of(surface.pixels.begin(), surface.pixels.end(), [](BYTE p) { return p == 0; });
}

} // namespace

class SaverEngineTest : public SaverRunTest {
protected:
    // Looks at the saver window after every timer message (timers come every
    // 10 ms, and an action at the same tick runs after the timer message) and
    // notes the times at which its pixels changed.
    void WatchScreen(DWORD untilMs)
    {
        for (DWORD ms = 10; ms <= untilMs; ms += 10)
            At(ms, [this, ms] {
                const Surface* pixels = SaverPixels();
                if (pixels == nullptr)
                    return;
                std::size_t hash = HashOf(*pixels);
                if (hash != lastHash)
                    changes.push_back(ms);
                lastHash = hash;
            });
        At(untilMs, [] { PressKey(VK_SPACE); });
    }

    std::vector<DWORD> changes;
    std::size_t lastHash = 0;
};

TEST_F(SaverEngineTest, FirstStepShowsTheFourCornerSeedsOnly)
{
    At(10, [] {
        const Surface* pixels = SaverPixels();
        ASSERT_NE(pixels, nullptr);
        ASSERT_GT(ImageGenerator.stackCount, 0);
        // Uncomputed points show logical entry 0, which is no static black.
        BYTE uncomputed = pixels->Row(240)[320];
        EXPECT_NE(uncomputed, 0);
        // Seeds (0, 0) and (640, 0); with a stride of 640 the second is the
        // leftmost pixel of the second line from the bottom. The other two
        // lie in the grid row that is never shown.
        for (int y = 0; y < pixels->height; ++y) {
            for (int x = 0; x < pixels->width; ++x) {
                bool seed = x == 0 && (y == 479 || y == 478);
                if (!seed) {
                    EXPECT_EQ(pixels->Row(y)[x], uncomputed) << x << "," << y;
                }
            }
        }
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
}

TEST_F(SaverEngineTest, FirstPictureGrowsInViewThenEveryPictureWaitsItsDuration)
{
    WriteSettings("ImageDuration=5\n");
    WatchScreen(16000);
    EXPECT_EQ(RunSaver(), 0);

    ASSERT_GE(changes.size(), 5u);
    EXPECT_EQ(changes[0], 10u);   // the first step, seeds only
    EXPECT_EQ(changes[1], 2020u); // the first step past 10 + 2000
    DWORD firstComplete = changes[2];
    EXPECT_GT(firstComplete, 2020u);
    EXPECT_LT(firstComplete, 4030u); // complete before the next progressive display
    // The second picture grows unseen and shows once 5000 ms have passed
    // since its start: the first tick strictly after the deadline.
    DWORD secondShown = changes[3] - firstComplete;
    EXPECT_GE(secondShown, 5010u);
    EXPECT_LE(secondShown, 5020u);
    DWORD thirdShown = changes[4] - changes[3];
    EXPECT_GE(thirdShown, 5010u);
    EXPECT_LE(thirdShown, 5020u);
}

TEST_F(SaverEngineTest, SecondPictureDeadlineCountsFromTheStepAfterCompletion)
{
    WriteSettings("ImageDuration=5\n");
    bool checked = false;
    for (DWORD ms = 2030; ms <= 4020; ms += 10)
        At(ms, [&checked] {
            if (checked || SaverEngine.firstImageShown == 0)
                return;
            checked = true;
            DWORD now = GetTickCount();
            // Either the step after completion ran in this timer message and
            // started the next picture, or completion was the message's last
            // step and the next message starts it.
            bool nextStarted = ImageGenerator.imageExpired == 0;
            EXPECT_EQ(SaverEngine.imageDeadline, nextStarted ? now + 5000 : 0);
            EXPECT_EQ(ImageGenerator.stackCount > 0, nextStarted);
        });
    At(4100, [] { PressKey(VK_SPACE); });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_TRUE(checked);
}

TEST_F(SaverEngineTest, ImageDurationZeroShowsEveryPictureAsSoonAsItIsComplete)
{
    WriteSettings("ImageDuration=0\n");
    WatchScreen(10000);
    EXPECT_EQ(RunSaver(), 0);
    ASSERT_GE(changes.size(), 5u);
    DWORD growth = changes[2]; // the first picture took this long
    for (std::size_t i = 3; i < changes.size(); ++i) {
        EXPECT_GE(changes[i] - changes[i - 1], growth - 30) << i;
        EXPECT_LE(changes[i] - changes[i - 1], growth + 30) << i;
    }
}

TEST_F(SaverEngineTest, SecondEraseBackgroundBlackensAndRestartsTheGrowingPicture)
{
    At(1000, [] { InvalidateRect(SaverHost.SaverWindowHandle, nullptr, TRUE); });
    At(1500, [] {
        ASSERT_NE(SaverPixels(), nullptr);
        EXPECT_TRUE(AllBlack(*SaverPixels()));
    });
    WatchScreen(5000);
    EXPECT_EQ(RunSaver(), 0);
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0], 10u);
    EXPECT_EQ(changes[1], 1000u); // black at once, before the next timer
    EXPECT_EQ(changes[2], 2020u); // the progressive display keeps its time
    EXPECT_GT(changes[3], 3000u); // the restarted picture completes later
}

// The screen grows under the saver (a monitor plugged in): its window covers
// the new size, the work starts again, and the next picture fills it all.
TEST_F(SaverEngineTest, AScreenThatGrowsIsCoveredByTheNextPictures)
{
    WriteSettings("ImageDuration=2\n");
    At(5000, [] { InputScreenResized(800, 600); });
    At(25000, [] {
        const Surface* pixels = SaverPixels();
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(pixels->width, 800);
        ASSERT_EQ(pixels->height, 600);
        EXPECT_NE(pixels->pixels[599 * 800 + 799], 0) << "the new corner stays black";
        EXPECT_NE(pixels->pixels[0], 0);
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
}

// A later start (the window resized) grows its picture in view, as the first
// start does: the screen is not left black while the whole picture grows.
TEST_F(SaverEngineTest, AfterTheFirstPictureARestartGrowsItsPictureInView)
{
    WriteSettings("ImageDuration=2\n");
    std::size_t litAtResize = 0;
    auto lit = [] {
        const SurfacePixels& pixels = SaverPixels()->pixels;
        return static_cast<std::size_t>(pixels.size() -
                                        std::count(pixels.begin(), pixels.end(), BYTE{0}));
    };
    At(12000, [] {
        ASSERT_NE(SaverEngine.firstImageShown, 0);
        InputScreenResized(800, 600);
    });
    At(12050, [&] {
        ASSERT_NE(SaverPixels(), nullptr);
        litAtResize = lit();
        EXPECT_GE(litAtResize, 1u) << "the new picture's seeds are not shown";
    });
    At(14100, [&] {
        EXPECT_GT(lit(), 800u * 600 / 10) << "the new picture does not grow in view";
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
}

TEST_F(SaverEngineTest, WithoutATimerTheScreenStaysBlackAndInputStillEndsTheSaver)
{
    InjectFailure(Failure::SetTimer, 0, -1);
    std::uint32_t blocksBefore = LiveMemoryBlocks();
    At(500, [] {
        ASSERT_NE(SaverPixels(), nullptr);
        EXPECT_TRUE(AllBlack(*SaverPixels()));
        EXPECT_EQ(SaverEngine.timerId, 0);
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 500u);
    // What the start obtained went back, the reserved palette entries too.
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
    EXPECT_EQ(SaverEngine.windowDC, 0);
    const SystemPalette& palette = TheSystemPalette();
    EXPECT_TRUE(std::none_of(palette.taken.begin(), palette.taken.end(), [](bool t) { return t; }));
}

TEST_F(SaverEngineTest, MissingBuffersKeepTheScreenBlackUntilTheNextStartTriesAgain)
{
    // The bitmap description is the one local block: the pixel buffer was
    // had and must be given back.
    InjectFailure(Failure::LocalAlloc, 0, 1);
    std::uint32_t blocksBefore = LiveMemoryBlocks();
    std::uint32_t animatorBlocks = 0;
    At(500, [&] {
        EXPECT_EQ(ImageGenerator.buffersAllocated, 0);
        EXPECT_EQ(ImageGenerator.pixels, nullptr);
        animatorBlocks = LiveMemoryBlocks() - blocksBefore;
        ASSERT_NE(SaverPixels(), nullptr);
        EXPECT_TRUE(AllBlack(*SaverPixels()));
        InvalidateRect(SaverHost.SaverWindowHandle, nullptr, TRUE);
    });
    At(510, [] {
        EXPECT_EQ(ImageGenerator.buffersAllocated, 1);
        ASSERT_NE(SaverPixels(), nullptr);
        EXPECT_NE(SaverPixels()->Row(240)[320], 0); // the new picture is shown
        PressKey(VK_SPACE);
    });
    EXPECT_EQ(RunSaver(), 0);
    EXPECT_EQ(endedAtMs, 510u);
    EXPECT_EQ(animatorBlocks, 2u); // the palette record and its palette block only
    EXPECT_EQ(LiveMemoryBlocks(), blocksBefore);
}

TEST_F(SaverEngineTest, CursorInTheHotCornerRefusesTheStart)
{
    struct Case {
        std::int16_t x, y;
        bool refused;
    };
    for (Case c : {Case{610, 450, true}, Case{639, 479, true}, Case{609, 450, false},
                   Case{610, 449, false}}) {
        Restart();
        SetCursorPos(c.x, c.y);
        At(100, [] { PressKey(VK_SPACE); });
        EXPECT_EQ(RunSaver(), 0);
        EXPECT_EQ(SaverHost.SaverWindowHandle == 0, c.refused) << c.x << "," << c.y;
        EXPECT_EQ(endedAtMs, c.refused ? 0u : 100u) << c.x << "," << c.y;
    }
}

// A window handed over in hosted mode sets the screen's size: when it
// changes, the saver's window follows and a new picture starts at that size.
TEST_F(SaverEngineTest, TheScreenChangingSizeStartsANewPictureAtTheNewSize)
{
    auto expectSize = [](std::int16_t width, std::int16_t height) {
        RECT client{};
        GetClientRect(SaverHost.SaverWindowHandle, &client);
        EXPECT_EQ(client.right, width);
        EXPECT_EQ(client.bottom, height);
        ASSERT_NE(SaverPixels(), nullptr);
        EXPECT_EQ(SaverPixels()->width, width);
        EXPECT_EQ(SaverSettings.width, width);
        EXPECT_EQ(SaverSettings.height, height);
        EXPECT_EQ(ImageGenerator.bufferWidth, width);
        EXPECT_EQ(ImageGenerator.bufferHeight, height);
    };
    At(500, [] { InputScreenResized(200, 150); });
    At(600, [&] { expectSize(200, 150); });
    At(700, [] { InputScreenResized(800, 600); });
    At(800, [&] { expectSize(800, 600); });
    At(2100, [] {
        ASSERT_NE(SaverPixels(), nullptr);
        const SurfacePixels& pixels = SaverPixels()->pixels;
        // The saver's device context follows the window: the growing picture
        // shows over the whole new size, with no black left from the fill.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), BYTE{0}), 0);
    });
    At(2200, [] { PressKey(VK_SPACE); });
    EXPECT_EQ(RunSaver(), 0);
}
