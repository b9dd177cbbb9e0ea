// The 235-entry reserved palette behind the picture, and its animation.
#pragma once

#include "platform/api.h"

constexpr int animatedEntries = 235;

// The effects, as the Effect setting numbers them; any other number
// chooses as RandomEffect does.
enum SaverEffect : std::int16_t {
    BugifyEffect = 0,
    StripedEffect = 1,
    SmoothEffect = 2,
    CourseEffect = 3,
    RandomEffect = 4,
};

// The LOGPALETTE block with room for one spare entry (235) that the shifted
// blue move reads.
struct PaletteBlock {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[animatedEntries + 1];
};
static_assert(sizeof(PaletteBlock) == 948);

struct PaletteContext {
    HGLOBAL recordMemory;
    PaletteBlock* palette;
    HGLOBAL paletteMemory;
    std::int32_t counterRed;
    std::int32_t counterBlue;
    std::int32_t counterGreen;
    std::int32_t freqRed;
    std::int32_t freqGreen;
    std::int32_t freqBlue;
    std::int32_t phaseRed;
    std::int32_t phaseGreen;
    std::int32_t phaseBlue;
    std::int32_t lifetime;
    DWORD deadline;
    DWORD nextStep;
    float decayBase;
    float decaySpread;
    std::int16_t maxFreq;
    std::int16_t stripeFreq;
    std::int16_t shifted;
    std::int16_t stripes;
    std::int16_t decay;
    std::int16_t spikes;
    std::int16_t animate;
    std::int16_t rotateOnly;
    HDC hdc;
};

// Module-level state beside the record; at most one animator lives at a time.
struct PaletteAnimatorState {
    std::int16_t currentEffect = RandomEffect;
    HPALETTE paletteHandle = 0;
    HPALETTE previousPalette = 0;
};

extern PaletteAnimatorState PaletteAnimator;

PaletteContext* CreateAnimator(HDC hdc);
void ChooseEffect(PaletteContext* ctx, std::int16_t effect);
void SetMaxFrequency(PaletteContext* ctx, std::int16_t maxFreq);
void SetDecay(PaletteContext* ctx, float base, float spread);
void NewPalette(PaletteContext* ctx);
void AnimatorTick(PaletteContext* ctx, std::int32_t delay);
void DestroyAnimator(PaletteContext* ctx);

// Internal steps, exposed for tests and benchmarks.
void AnimateStep(PaletteContext* ctx);
void ComputeEntry(PaletteContext* ctx, int i);
void ComputeRed(PaletteContext* ctx, int i);
void ApplyDecayRamp(PaletteContext* ctx);
