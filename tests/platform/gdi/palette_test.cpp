/*
 * Exercises logical palettes against the system palette they share, from creation and selection
 * through realizing and animating to deletion. A palette reaches the system table only by being
 * selected into a device context and realized there, so the tests do both and then read colours
 * and taken flags back from TheSystemPalette(). That call returns live state, so earlier values
 * are copied before they are compared. A palette has to be deselected before it can be deleted,
 * and the fixture's clean-up follows that order.
 */
#include "platform/gdi/gdi.h"

#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

namespace {

class PaletteTest : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        surface.Resize(8, 8);
        dc = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 8, 8});
    }
    void TearDown() override
    {
        // The default palette goes back first, because DeleteObject refuses a palette that is
        // still selected.
        SelectPalette(dc, DefaultPalette(), FALSE);
        // A test may already have deleted some of these; the second DeleteObject then just returns
        // FALSE, which is ignored here.
        for (HPALETTE palette : made)
            DeleteObject(palette);
        DestroyDeviceContext(dc);
        KernelGdiTest::TearDown();
    }
    static HPALETTE DefaultPalette() { return GetStockObject(DEFAULT_PALETTE); }
    // Remembers the handle for TearDown, so tests need not delete what they make. A palette made
    // here but selected into another context must be deselected there by the test itself.
    HPALETTE Make(const PaletteBuffer& buffer)
    {
        HPALETTE palette = CreatePalette(buffer.Get());
        made.push_back(palette);
        return palette;
    }
    // Drops the count RealizePalette returns; tests that check the count call it themselves.
    HPALETTE MakeSelectedAndRealized(const PaletteBuffer& buffer)
    {
        HPALETTE palette = Make(buffer);
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
        return palette;
    }

    Surface surface;
    HDC dc = 0;
    std::vector<HPALETTE> made;
};

TEST_F(PaletteTest, ReservedEntriesEachTakeAFreeSystemEntry)
{
    // There are 236 free entries, so 235 reserved colours leave exactly one over.
    PaletteBuffer logical = DistinctPalette(235, PC_RESERVED);
    HPALETTE palette = Make(logical);
    ASSERT_NE(palette, 0);
    // SelectPalette returns the palette it replaces, and a new context starts with the default
    // one.
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), DefaultPalette());
    std::uint32_t before = TheSystemPalette().version;
    EXPECT_EQ(RealizePalette(dc), 235);
    EXPECT_GT(TheSystemPalette().version, before);

    const SystemPalette& system = TheSystemPalette();
    // Reserved colours take free entries in their logical order, so logical entry i sits at
    // firstFreeEntry + i.
    for (int i = 0; i < 235; ++i) {
        EXPECT_TRUE(system.taken[firstFreeEntry + i]);
        EXPECT_TRUE(SameColour(system.entries[firstFreeEntry + i], logical.palPalEntry[i]))
            << "entry " << i;
    }
    EXPECT_FALSE(system.taken[lastFreeEntry]); // one free entry is left over
    EXPECT_EQ(system.entries[255].peRed, 0xFF);

    // Realizing it again maps nothing anew and keeps its entries.
    EXPECT_EQ(RealizePalette(dc), 0);
    EXPECT_TRUE(SameColour(system.entries[firstFreeEntry], logical.palPalEntry[0]));
}

// Plain entries are mapped onto colours already there, while a reserved entry needs a system entry
// to itself. The 235 reserved colours realized first leave one free entry to compete for.
TEST_F(PaletteTest, OnlyReservedEntriesUseUpFreeEntries)
{
    MakeSelectedAndRealized(DistinctPalette(235, PC_RESERVED));
    HDC other = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 8, 8});
    HPALETTE plain = Make(DistinctPalette(50, 0));
    SelectPalette(other, plain, FALSE);
    // The result counts mapped entries, not newly taken ones: all 50 are mapped and the last free
    // entry stays free.
    EXPECT_EQ(RealizePalette(other), 50);
    EXPECT_FALSE(TheSystemPalette().taken[lastFreeEntry]);

    // Two more reserved entries find one free entry; the other makes do.
    PaletteBuffer two = DistinctPalette(2, PC_RESERVED);
    SelectPalette(other, Make(two), FALSE);
    EXPECT_EQ(RealizePalette(other), 2);
    EXPECT_TRUE(TheSystemPalette().taken[lastFreeEntry]);
    EXPECT_TRUE(SameColour(TheSystemPalette().entries[lastFreeEntry], two.palPalEntry[0]));
    // The context gives up its palette here, or TearDown could not delete it.
    SelectPalette(other, DefaultPalette(), FALSE);
    DestroyDeviceContext(other);
}

TEST_F(PaletteTest, AnimateRewritesTheSystemEntriesOfReservedEntriesOnly)
{
    PaletteBuffer mixed = DistinctPalette(4, PC_RESERVED);
    mixed.palPalEntry[2].peFlags = 0; // shares a static colour, cannot move
    // Logical entries 0, 1 and 3 are reserved and take the first three free entries. Entry 2 takes
    // none, so logical entry 3 sits at firstFreeEntry + 2.
    HPALETTE palette = MakeSelectedAndRealized(mixed);
    const SystemPalette& system = TheSystemPalette();
    // A copy, whereas system above is a reference that follows each change.
    const SystemPalette startState = system;

    const PALETTEENTRY fresh[3] = {
        {10, 20, 30, PC_RESERVED}, {40, 50, 60, PC_RESERVED}, {70, 80, 90, PC_RESERVED}};
    // Asks for entries 1 to 5, but the palette ends at 3, so only the three colours in fresh may
    // be read. fresh[0] goes to entry 1, fresh[1] is dropped because entry 2 is not reserved, and
    // fresh[2] goes to entry 3.
    AnimatePalette(palette, 1, 5, fresh); // reaches past the end of the palette
    EXPECT_GT(system.version, startState.version);
    EXPECT_TRUE(SameColour(system.entries[firstFreeEntry], mixed.palPalEntry[0]));
    EXPECT_TRUE(SameColour(system.entries[firstFreeEntry + 1], fresh[0]));
    EXPECT_TRUE(SameColour(system.entries[firstFreeEntry + 2], fresh[2]));
    for (int entry : {0, 7, 248, 255, firstFreeEntry + 3})
        EXPECT_TRUE(SameColour(system.entries[entry], startState.entries[entry])) << entry;

    // The default palette holds nothing that could move.
    AnimatePalette(DefaultPalette(), 0, 3, fresh);
    EXPECT_EQ(system.entries[0].peRed, 0);
}

TEST_F(PaletteTest, RestoringTheDefaultPaletteAndDeletingOursGivesTheStartBack)
{
    // Something else already holds entries: they must survive.
    HDC other = CreateDeviceContext(&surface, POINT{0, 0}, RECT{0, 0, 8, 8});
    HPALETTE earlier = Make(DistinctPalette(3, PC_RESERVED));
    SelectPalette(other, earlier, FALSE);
    RealizePalette(other);
    // Taken after the other context has realized, so its three entries belong to the state that
    // must come back.
    const SystemPalette startState = TheSystemPalette();

    // The saver's round: create, select, realize, animate...
    HPALETTE ours = Make(DistinctPalette(235, PC_RESERVED));
    // With three entries held elsewhere only 233 are free, so two of the 235 reserved colours have
    // to make do.
    HPALETTE previous = SelectPalette(dc, ours, FALSE);
    RealizePalette(dc);
    PaletteBuffer moved = DistinctPalette(235, PC_RESERVED);
    moved.palPalEntry[0].peRed = 99;
    AnimatePalette(ours, 0, 235, moved.palPalEntry);

    // ...and its release.
    UnrealizeObject(previous);
    SelectPalette(dc, previous, FALSE);
    RealizePalette(dc);
    EXPECT_EQ(DeleteObject(ours), TRUE);

    const SystemPalette& system = TheSystemPalette();
    // Compares the whole table, so both leftover colours and entries still marked as taken would
    // show.
    for (int i = 0; i < systemPaletteSize; ++i) {
        EXPECT_TRUE(SameColour(system.entries[i], startState.entries[i])) << "entry " << i;
        EXPECT_EQ(system.taken[i], startState.taken[i]) << "entry " << i;
    }
    SelectPalette(other, DefaultPalette(), FALSE);
    DestroyDeviceContext(other);
}

TEST_F(PaletteTest, ASelectedPaletteCannotBeDeleted)
{
    HPALETTE palette = MakeSelectedAndRealized(DistinctPalette(10, PC_RESERVED));
    // The refused call must leave the palette intact, including its hold on the system entries.
    EXPECT_EQ(DeleteObject(palette), FALSE);
    EXPECT_TRUE(TheSystemPalette().taken[firstFreeEntry]);
    SelectPalette(dc, DefaultPalette(), FALSE);
    EXPECT_EQ(DeleteObject(palette), TRUE);
    EXPECT_FALSE(TheSystemPalette().taken[firstFreeEntry]);
    // The handle is dead after deletion: deleting it again fails and selecting it gives 0.
    EXPECT_EQ(DeleteObject(palette), FALSE);
    EXPECT_EQ(SelectPalette(dc, palette, FALSE), 0);
}

TEST_F(PaletteTest, UnrealizeOrAResetMakesTheNextRealizeMapAfresh)
{
    MakeSelectedAndRealized(DistinctPalette(20, PC_RESERVED));
    // SelectPalette hands back the 20-colour palette it replaces, and unrealizing that one frees
    // its entries.
    EXPECT_EQ(UnrealizeObject(SelectPalette(dc, DefaultPalette(), FALSE)), TRUE);
    EXPECT_FALSE(TheSystemPalette().taken[firstFreeEntry]);
    SelectPalette(dc, made.back(), FALSE);
    EXPECT_EQ(RealizePalette(dc), 20);

    ResetSystemPalette();
    // The palette is still selected and was realized before, yet it maps all 20 entries again
    // instead of returning 0, because the reset emptied the system table.
    EXPECT_EQ(RealizePalette(dc), 20);
    EXPECT_TRUE(TheSystemPalette().taken[firstFreeEntry + 19]);
}

TEST_F(PaletteTest, CreateRefusesEmptyOrOversizedPalettes)
{
    PaletteBuffer empty;
    EXPECT_EQ(CreatePalette(empty.Get()), 0);
    EXPECT_EQ(CreatePalette(nullptr), 0);
    PaletteBuffer full = DistinctPalette(256, 0);
    EXPECT_NE(Make(full), 0);
    // Only the count changes: 256 entries are accepted and 257 are not.
    full.palNumEntries = 257;
    EXPECT_EQ(CreatePalette(full.Get()), 0);
    EXPECT_EQ(SelectPalette(0, DefaultPalette(), FALSE), 0);
    EXPECT_EQ(RealizePalette(0), 0);
}

} // namespace
