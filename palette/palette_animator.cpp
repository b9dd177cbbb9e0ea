/*
 * Animates a 235-entry logical palette selected into a device context. CreateAnimator comes first;
 * the record it returns and the module-level PaletteAnimator share the state until
 * DestroyAnimator. AnimatorTick paces AnimateStep, which moves the colours toward entry 0, refills
 * the end and hands the result to AnimatePalette. Once a palette's lifetime is over, ChooseEffect
 * sets the flags that NewPalette then reads to build a new wave and new colours. Each colour
 * channel samples WaveTable with its own counter, frequency and phase.
 */
#include "palette/palette_animator.h"

#include "palette/wave_tables.h"
#include "random/saver_random.h"

#include <cstdlib>
#include <cstring>
#include <new>

PaletteAnimatorState PaletteAnimator{};

namespace {

// Single-precision factors, written exactly (hex literals, bit pattern beside
// each): the colours depend on every bit.
constexpr float rampStart = 0x1p0f;                  // 0x3F800000, 1.0
constexpr float rampThreshold = 0x1.4f8b58p-17f;     // 0x3727C5AC, ~0.00001
constexpr float stripeScale = 0x1.0004p-15f;         // 0x38000200, ~1/32766
constexpr float initialDecayBase = 0x1p-1f;          // 0x3F000000, 0.5
constexpr float initialDecaySpread = 0x1.99999ap-2f; // 0x3ECCCCCD, 0.4

constexpr WORD paletteVersion = 0x300;
constexpr std::int32_t initialLifetime = 15000;
constexpr std::uint32_t waveIndexMask = waveLength - 1; // the low 11 bits
// Wave values stay within 16383 either way, and 16383 >> 6 is 255, so a sample fits a byte.
constexpr int channelShift = 6;
constexpr int lastEntry = animatedEntries - 1;

// Makes ChooseEffect draw new flags while the current effect stays as it is.
constexpr std::int16_t keepEffect = -1;
constexpr int effectChance = 6;
constexpr int frequencyBase = 2;
constexpr int stripeFrequencies = 15;
constexpr int stripeFrequencyBase = 5;

int Draw(int n)
{
    return DrawSaverRandom() % n;
}

// A zero-filled block, locked for its whole life; nullptr when it cannot be had.
void* AllocateLocked(std::size_t bytes, HGLOBAL& memory)
{
    memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(bytes));
    if (memory == 0)
        return nullptr;
    void* address = GlobalLock(memory);
    if (address == nullptr) {
        GlobalFree(memory);
        // The handle is freed already; zero keeps a later ReleaseLocked from freeing it again.
        memory = 0;
    }
    return address;
}

void ReleaseLocked(HGLOBAL memory)
{
    if (memory == 0)
        return;
    GlobalUnlock(memory);
    GlobalFree(memory);
}

// Counters and index products wrap at 2^32; only the low 11 bits are used.
std::uint32_t WaveIndex(std::int32_t counter, std::int32_t step, std::int32_t phase)
{
    auto product = static_cast<std::uint32_t>(counter) * static_cast<std::uint32_t>(step);
    return (product + static_cast<std::uint32_t>(phase)) & waveIndexMask;
}

// Goes through unsigned arithmetic because overflow of a signed counter is undefined.
void Advance(std::int32_t& counter)
{
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + 1);
}

// A byte times a single-precision factor, formed exactly, truncated toward zero.
BYTE Scale(BYTE channel, float factor)
{
    return static_cast<BYTE>(static_cast<double>(channel) * static_cast<double>(factor));
}

BYTE ChannelSample(const PaletteContext* ctx, std::int32_t counter, std::int32_t freq,
                   std::int32_t phase)
{
    int wave = std::abs(WaveTable[WaveIndex(counter, freq, phase)]);
    auto value = static_cast<BYTE>(wave >> channelShift);
    if (ctx->stripes) {
        // The sine peaks at 16382, so the factor stays just under 0.5: a sample of 255 becomes at
        // most 127, and nearly 0 where the sine crosses zero.
        int sine = std::abs(SineTable[WaveIndex(counter, ctx->stripeFreq, 0)]);
        auto factor = static_cast<float>(sine * static_cast<double>(stripeScale));
        value = Scale(value, factor);
    }
    return value;
}

// The image generator always sets 4..15; a bound of 0 would divide by zero.
int FrequencyBound(const PaletteContext* ctx)
{
    return ctx->maxFreq == 0 ? 1 : ctx->maxFreq;
}

// Runs upward in place, so each entry reads neighbours that this pass has not overwritten yet.
void ShiftGreenAndBlue(PALETTEENTRY* entries)
{
    // For i = 233 the blue comes from the spare entry 235; the caller recomputes it.
    for (int i = 0; i < lastEntry; ++i) {
        entries[i].peGreen = entries[i + 1].peGreen;
        entries[i].peBlue = entries[i + 2].peBlue;
    }
}

} // namespace

PaletteContext* CreateAnimator(HDC hdc)
{
    HGLOBAL recordMemory = 0;
    HGLOBAL paletteMemory = 0;
    void* record = AllocateLocked(sizeof(PaletteContext), recordMemory);
    void* block = record ? AllocateLocked(sizeof(PaletteBlock), paletteMemory) : nullptr;
    if (block == nullptr) {
        // Serves both failures: a zero record handle is ignored, and a palette block that could
        // not be locked has already been freed.
        ReleaseLocked(recordMemory);
        return nullptr;
    }

    auto* ctx = new (record) PaletteContext{};
    ctx->recordMemory = recordMemory;
    ctx->paletteMemory = paletteMemory;
    ctx->palette = new (block) PaletteBlock{};
    // Windows lets AnimatePalette change only entries flagged PC_RESERVED.
    for (int i = 0; i < animatedEntries; ++i)
        ctx->palette->palPalEntry[i].peFlags = PC_RESERVED;
    // The spare entry 235 is not counted, so it stays out of the logical palette.
    ctx->palette->palNumEntries = animatedEntries;
    ctx->palette->palVersion = paletteVersion;

    ctx->animate = 1;
    ctx->hdc = hdc;
    // The deadline stays 0, so the first AnimateStep builds a palette itself if NewPalette has not
    // run before it.
    ctx->lifetime = initialLifetime;
    ctx->shifted = 1;
    ctx->decayBase = initialDecayBase;
    ctx->decaySpread = initialDecaySpread;

    const auto* logical = reinterpret_cast<const LOGPALETTE*>(ctx->palette);
    PaletteAnimator.paletteHandle = CreatePalette(logical);
    // The previous palette is kept so that DestroyAnimator can select it again.
    PaletteAnimator.previousPalette = SelectPalette(hdc, PaletteAnimator.paletteHandle, FALSE);
    RealizePalette(hdc);
    return ctx;
}

void ChooseEffect(PaletteContext* ctx, std::int16_t effect)
{
    if (ctx == nullptr)
        return;
    if (effect != keepEffect)
        PaletteAnimator.currentEffect = effect;
    ctx->decay = 0;
    ctx->stripes = 0;
    // An even draw that SmoothEffect and CourseEffect overrule below.
    ctx->spikes = static_cast<std::int16_t>(Draw(2));
    switch (PaletteAnimator.currentEffect) {
    case BugifyEffect:
        ctx->decay = 1;
        break;
    case StripedEffect:
        ctx->stripes = 1;
        break;
    case SmoothEffect:
        ctx->spikes = 0;
        break;
    case CourseEffect:
        ctx->spikes = 1;
        break;
    default:
        // Stripes are tried only when decay loses its draw, so the two are never on together:
        // about 1/6 decay, 5/36 stripes and 25/36 neither.
        ctx->decay = Draw(effectChance) == 1 ? 1 : 0;
        if (ctx->decay == 0)
            ctx->stripes = Draw(effectChance) == 1 ? 1 : 0;
        break;
    }
}

// Takes effect at the next NewPalette; a bound of 15 gives frequencies 2..16.
void SetMaxFrequency(PaletteContext* ctx, std::int16_t maxFreq)
{
    if (ctx != nullptr)
        ctx->maxFreq = maxFreq;
}

// Read by ApplyDecayRamp when the next decaying palette is built; the present colours stay as they
// are.
void SetDecay(PaletteContext* ctx, float base, float spread)
{
    if (ctx == nullptr)
        return;
    ctx->decayBase = base;
    ctx->decaySpread = spread;
}

void NewPalette(PaletteContext* ctx)
{
    if (ctx == nullptr)
        return;
    ctx->deadline = GetTickCount() + static_cast<DWORD>(ctx->lifetime);
    // The wave must be renewed before the loop below samples it.
    RegenerateWave(ctx->spikes);
    int bound = FrequencyBound(ctx);
    ctx->freqRed = Draw(bound) + frequencyBase;
    ctx->freqGreen = Draw(bound) + frequencyBase;
    ctx->freqBlue = Draw(bound) + frequencyBase;
    ctx->phaseRed = Draw(animatedEntries);
    ctx->phaseGreen = Draw(animatedEntries);
    ctx->phaseBlue = Draw(animatedEntries);
    ctx->stripeFreq = static_cast<std::int16_t>(Draw(stripeFrequencies) + stripeFrequencyBase);
    // The counters stand at 235 after the loop, which is where AnimateStep goes on sampling.
    ctx->counterRed = 0;
    ctx->counterBlue = 0;
    ctx->counterGreen = 0;
    for (int i = 0; i < animatedEntries; ++i)
        ComputeEntry(ctx, i);
    // The ramp is laid over the whole palette and fresh samples would not carry it, so a darkened
    // palette is only rotated and repeats after 235 steps.
    if (ctx->decay) {
        ApplyDecayRamp(ctx);
        ctx->rotateOnly = 1;
    } else {
        ctx->rotateOnly = 0;
    }
}

// Each call uses up one sample of the channel, so entries must be computed in rising order for the
// wave to run on unbroken.
void ComputeRed(PaletteContext* ctx, int i)
{
    ctx->palette->palPalEntry[i].peRed =
        ChannelSample(ctx, ctx->counterRed, ctx->freqRed, ctx->phaseRed);
    Advance(ctx->counterRed);
}

namespace {

void ComputeGreen(PaletteContext* ctx, int i)
{
    ctx->palette->palPalEntry[i].peGreen =
        ChannelSample(ctx, ctx->counterGreen, ctx->freqGreen, ctx->phaseGreen);
    Advance(ctx->counterGreen);
}

void ComputeBlue(PaletteContext* ctx, int i)
{
    ctx->palette->palPalEntry[i].peBlue =
        ChannelSample(ctx, ctx->counterBlue, ctx->freqBlue, ctx->phaseBlue);
    Advance(ctx->counterBlue);
}

} // namespace

void ComputeEntry(PaletteContext* ctx, int i)
{
    ComputeRed(ctx, i);
    ComputeGreen(ctx, i);
    ComputeBlue(ctx, i);
    ctx->palette->palPalEntry[i].peFlags = PC_RESERVED;
}

// Darkens the entries along m = 1, d, d^2, ...; the restart test reads the
// exact product, not its single-precision rounding.
void ApplyDecayRamp(PaletteContext* ctx)
{
    float m = rampStart;
    double r = DrawSaverRandom();
    double spread = ctx->decaySpread;
    double base = ctx->decayBase;
    // With base 0.5 and spread 0.4, a scaled draw of 0.5 gives d = 0.7.
    auto d = static_cast<float>(r * static_cast<double>(drawScale) * spread + base);
    for (int i = 0; i < animatedEntries; ++i) {
        PALETTEENTRY& entry = ctx->palette->palPalEntry[i];
        entry.peRed = Scale(entry.peRed, m);
        entry.peGreen = Scale(entry.peGreen, m);
        entry.peBlue = Scale(entry.peBlue, m);
        double p = static_cast<double>(d) * static_cast<double>(m);
        m = static_cast<float>(p);
        // With d = 0.5, entry 16 is scaled by 2^-16, about 0.000015; the next product, about
        // 0.0000076, is below the threshold, so entry 17 starts again at full brightness.
        if (p < static_cast<double>(rampThreshold))
            m = rampStart;
    }
}

void AnimateStep(PaletteContext* ctx)
{
    if (ctx == nullptr || !ctx->animate)
        return;
    // A device without a palette still gets this step; the zero then ends every later call at the
    // test above.
    ctx->animate = static_cast<std::int16_t>(GetDeviceCaps(ctx->hdc, RASTERCAPS) & RC_PALETTE);
    if (GetTickCount() > ctx->deadline) {
        ChooseEffect(ctx, keepEffect);
        NewPalette(ctx);
    }

    PALETTEENTRY* entries = ctx->palette->palPalEntry;
    // Saved before the move overwrites it, for the rotation below.
    PALETTEENTRY first = entries[0];
    std::memmove(entries, entries + 1, lastEntry * sizeof(PALETTEENTRY));
    if (ctx->rotateOnly) {
        entries[lastEntry] = first;
    } else {
        ComputeEntry(ctx, lastEntry);
        // With the shift, red moves one entry per step, green two and blue three, so the channels
        // drift apart. Green then needs one more sample and blue two, entry 233 before 234 to keep
        // the wave's order.
        if (ctx->shifted) {
            ShiftGreenAndBlue(entries);
            ComputeGreen(ctx, lastEntry);
            ComputeBlue(ctx, lastEntry - 1);
            ComputeBlue(ctx, lastEntry);
        }
    }
    // Changes the colours on screen without the picture being redrawn.
    AnimatePalette(PaletteAnimator.paletteHandle, 0, animatedEntries, entries);
}

void AnimatorTick(PaletteContext* ctx, std::int32_t delay)
{
    if (ctx == nullptr || GetTickCount() <= ctx->nextStep)
        return;
    AnimateStep(ctx);
    // Counted from the end of the step, so the delay in milliseconds is a pause between steps,
    // however long a step takes.
    ctx->nextStep = GetTickCount() + static_cast<DWORD>(delay);
}

void DestroyAnimator(PaletteContext* ctx)
{
    if (ctx == nullptr)
        return;
    // Makes the RealizePalette below map the old palette afresh.
    UnrealizeObject(PaletteAnimator.previousPalette);
    SelectPalette(ctx->hdc, PaletteAnimator.previousPalette, FALSE);
    RealizePalette(ctx->hdc);
    // A palette must not be deleted while selected, so this follows the SelectPalette above.
    DeleteObject(PaletteAnimator.paletteHandle);
    PaletteAnimator.paletteHandle = 0;
    PaletteAnimator.previousPalette = 0;
    // The record holds both handles, so it is released last; ctx is invalid afterwards.
    ReleaseLocked(ctx->paletteMemory);
    ReleaseLocked(ctx->recordMemory);
}
