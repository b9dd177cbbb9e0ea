// The growth against a model written from its description: a stack of
// rectangles where every pass pops one, drops it when it is at most 1 x 1
// and otherwise draws its edges' empty midpoints and its centre and pushes
// its four quarters. Steps of many sizes must leave the same pixels, the
// same random state and the same pass counts as the model after each step.
#include "engine/image_generator.h"

#include "tests/engine/image_generator_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct ModelRect {
    int x1;
    int y1;
    int x2;
    int y2;
};

class GrowthModel {
public:
    GrowthModel(int width, int height, float roughnessFactor, std::uint32_t randomState)
        : stride((width + 3) & ~3), pixels(static_cast<std::size_t>(stride) * (height + 3)),
          roughness(roughnessFactor), state(randomState)
    {
        stack.push_back({0, 0, width, height});
    }

    // Up to `passes` passes; returns those made.
    int Run(int passes)
    {
        int made = 0;
        while (made < passes && !stack.empty()) {
            const ModelRect r = stack.back();
            stack.pop_back();
            ++made;
            if (r.x2 - r.x1 <= 1 && r.y2 - r.y1 <= 1)
                continue;
            Subdivide(r);
        }
        return made;
    }

    int stride;
    std::vector<BYTE> pixels;
    float roughness;
    std::uint32_t state;

private:
    BYTE& At(int x, int y) { return pixels[static_cast<std::size_t>(y * stride + x)]; }

    void Edge(int xa, int ya, int xm, int ym, int xb, int yb)
    {
        if (At(xm, ym) != 0)
            return;
        const int avg = (At(xa, ya) + At(xb, yb)) / 2;
        state = state * 214013u + 2531011u;
        const int r = static_cast<int>((state >> 16) & 0x7FFF);
        const double dist = std::abs(xb - xa) + std::abs(yb - ya);
        // 1/32767 as the float the arithmetic uses, then one double chain.
        const double v =
            (r * static_cast<double>(0x1.0002p-15f) - 0.5) * dist * static_cast<double>(roughness) +
            avg;
        int n = static_cast<std::int16_t>(static_cast<std::int32_t>(v));
        if (n < 0)
            n = 5;
        if (n > 234)
            n = 230;
        At(xm, ym) = static_cast<BYTE>(n);
    }

    void Subdivide(ModelRect r)
    {
        const int mx = (r.x1 + r.x2) / 2;
        const int my = (r.y1 + r.y2) / 2;
        Edge(r.x1, r.y1, mx, r.y1, r.x2, r.y1);
        Edge(r.x2, r.y1, r.x2, my, r.x2, r.y2);
        Edge(r.x1, r.y2, mx, r.y2, r.x2, r.y2);
        Edge(r.x1, r.y1, r.x1, my, r.x1, r.y2);
        At(mx, my) = static_cast<BYTE>(
            (At(r.x1, r.y1) + At(r.x2, r.y1) + At(r.x1, r.y2) + At(r.x2, r.y2)) / 4);
        stack.push_back({r.x1, r.y1, mx, my});
        stack.push_back({mx, r.y1, r.x2, my});
        stack.push_back({mx, my, r.x2, r.y2});
        stack.push_back({r.x1, my, mx, r.y2});
    }

    std::vector<ModelRect> stack;
};

struct ModelCase {
    std::int16_t width;
    std::int16_t height;
    float roughnessFactor;
    BYTE corner;            // all four corners; 0 with no roughness keeps most values 0
    std::vector<int> steps; // taken in turn, the last one repeated
};

TEST_F(ImageGeneratorTest, StepsOfAnySizeGrowWhatTheModelGrows)
{
    const ModelCase cases[] = {
        {640, 480, 2.5f, 100, {512}},
        {333, 200, 41.0f, 3, {512, 1, 5, 21, 7}},
        {97, 61, -1.5f, 200, {1, 2, 3, 4, 5, 6, 20, 21, 22, 85, 100000}},
        {64, 48, 0.0f, 0, {3, 512}},
        {64, 17, 0.0f, 1, {512}},
        {1, 40, 3.95f, 50, {4, 512}},
        {40, 1, 3.95f, 50, {4, 512}},
        {5, 3, 7.0f, 9, {1}},
        {4, 4, 1.0f, 0, {20, 1}},
        {8, 8, 1.0f, 0, {21, 85}},
        {2, 1, 1.0f, 0, {512}},
    };
    std::uint16_t seed = 11;
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        MakeGrid(c.width, c.height, c.roughnessFactor);
        SeedSaverRandom(++seed);
        ImageGenerator.stackCount = 0;
        ImageGenerator.leavesUnder[0] = 0;
        PushRect(0, 0, c.width, c.height);
        for (auto [x, y] : {std::pair{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}})
            P(x, y) = c.corner;
        GrowthModel model(c.width, c.height, c.roughnessFactor, SaverRandom.state);
        ASSERT_EQ(model.pixels.size(), ImageGenerator.bufferSize);
        std::memcpy(model.pixels.data(), ImageGenerator.pixels, model.pixels.size());

        int step = 0;
        for (int made = 1; made > 0; ++step) {
            const int passes = c.steps[std::min<std::size_t>(step, c.steps.size() - 1)];
            made = SubdivideUpTo(passes);
            ASSERT_EQ(made, model.Run(passes)) << "step " << step;
            ASSERT_EQ(SaverRandom.state, model.state) << "step " << step;
            ASSERT_EQ(std::memcmp(ImageGenerator.pixels, model.pixels.data(), model.pixels.size()),
                      0)
                << "step " << step;
        }
        FreeBuffers();
    }
}

} // namespace
