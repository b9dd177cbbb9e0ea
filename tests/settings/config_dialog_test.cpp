// The "Nimbrel Setup" dialog driven through the input source: its scroll
// bars by mouse and keys, its buttons and check boxes, what OK and Cancel
// leave in control.ini, and the change-password dialog opened from it.
#include "platform/user/message_box.h"
#include "tests/support/saver_dialogs.h"

#include <filesystem>

namespace {

using namespace saver_dialogs;

constexpr std::int16_t idSetPassword = 109;
constexpr std::int16_t idPasswordProtected = 108;
constexpr std::int16_t idShifted = 1018;

// One row of scroll bar and number field, and what it starts at with no file.
struct Row {
    std::int16_t bar;
    std::int16_t field;
    std::int16_t minimum;
    std::int16_t maximum;
    std::int16_t start;
};

constexpr Row roughness{1010, 104, 1, 100, 50};
constexpr Row imageDuration{1007, 102, 1, 600, 30};
constexpr Row paletteDuration{1008, 103, 1, 600, 15};
constexpr Row animationSpeed{1009, 1005, 0, 200, 30};
// This row has no key in control.ini: its value reaches SaverSettings but is not written to the
// file.
constexpr Row updateFrequency{1011, 1006, 1, 1000, 30};
// Fields() walks the rows in this order, so the expected lists in the tests depend on it.
constexpr Row rows[] = {roughness, imageDuration, paletteDuration, animationSpeed, updateFrequency};

// Read from the bar itself, apart from the field, because the two can differ: a Roughness of 250
// in the file shows as 250 while the bar holds 100.
std::int16_t Position(const Row& row)
{
    return GetScrollPos(Item(row.bar), SB_CTL);
}

std::string Field(const Row& row)
{
    return TextOf(row.field);
}

// The five number fields, top to bottom.
std::vector<std::string> Fields()
{
    std::vector<std::string> shown;
    for (const Row& row : rows)
        shown.push_back(Field(row));
    return shown;
}

// Where the parts of a bar are, in pixels from its left edge: the arrows
// are squares as tall as the bar, the thumb is as wide as an arrow, and
// its left edge moves along the trough in proportion to the position.
struct BarGeometry {
    int width;
    int arrow;
    int thumbLeft;
};

// Worked example for a bar 200 wide and 16 tall: arrow is 16, troughLeft 15 and room 200 - 16 + 1
// - 15 - 16 = 154. Roughness at 50 then puts the thumb at 15 + 49 * 154 / 99 = 91.
BarGeometry GeometryOf(const Row& row)
{
    RECT area{};
    GetWindowRect(Item(row.bar), &area);
    const int width = area.right - area.left;
    // Held to half the width, so that both arrows fit in a bar that is short for its height.
    const int arrow = std::min<int>(area.bottom - area.top, width / 2);
    // The trough starts one pixel inside the left arrow, and ends one pixel inside the right one,
    // so the thumb overlaps an arrow by a pixel at either end.
    const int troughLeft = arrow - 1;
    // The distance the thumb's left edge can travel: the trough's length less the thumb's own
    // width.
    const int room = width - arrow + 1 - troughLeft - arrow;
    // Multiplied before dividing, since the integer division would otherwise drop the fraction and
    // leave the thumb at the left end until the maximum. The rows must have a maximum above their
    // minimum.
    const int thumbLeft =
        troughLeft + (Position(row) - row.minimum) * room / (row.maximum - row.minimum);
    return {width, arrow, thumbLeft};
}

void ClickLeftArrow(const Row& row)
{
    ClickAcross(row.bar, GeometryOf(row).arrow / 2);
}

void ClickRightArrow(const Row& row)
{
    // A negative offset is measured from the bar's right edge, so this hits the middle of the
    // right arrow just as ClickLeftArrow hits that of the left one.
    ClickAcross(row.bar, -GeometryOf(row).arrow / 2);
}

void ClickTroughLeftOfThumb(const Row& row)
{
    const BarGeometry bar = GeometryOf(row);
    // Halfway between the left arrow's end and the thumb: with the arrow 16 wide and the thumb at
    // 91 this is 53. The thumb must stand clear of the left end, or there is no trough there to
    // hit.
    ClickAcross(row.bar, (bar.arrow + bar.thumbLeft) / 2);
}

void ClickTroughRightOfThumb(const Row& row)
{
    const BarGeometry bar = GeometryOf(row);
    // Halfway between the thumb's right edge and the right arrow's left edge: for a bar 200 wide
    // with the thumb at 91, (107 + 184) / 2 = 145. The thumb must stand clear of the right end.
    ClickAcross(row.bar, (bar.thumbLeft + bar.arrow + bar.width - bar.arrow) / 2);
}

// In screen coordinates, as the mouse input takes them, and worked out anew from the current
// position on each call.
POINT ThumbCentre(const Row& row)
{
    const BarGeometry bar = GeometryOf(row);
    RECT area{};
    GetWindowRect(Item(row.bar), &area);
    return POINT{static_cast<std::int16_t>(area.left + bar.thumbLeft + bar.arrow / 2),
                 static_cast<std::int16_t>((area.top + area.bottom) / 2)};
}

// The mouse goes down on the thumb; the bar holds it from then on.
void PressOnThumb(const Row& row)
{
    const POINT thumb = ThumbCentre(row);
    // The button input carries no coordinates, so the mouse has to be on the thumb before the
    // button goes down.
    InputMouseMove(thumb.x, thumb.y);
    InputMouseButton(MouseButton::Left, true);
}

// The held mouse moves `dx` pixels from where the bar last put the thumb.
void MoveFromThumb(const Row& row, int dx)
{
    // The bar's position stays as it was while the thumb is held, so `dx` counts from where the
    // drag began, and two moves in one drag do not add up.
    const POINT thumb = ThumbCentre(row);
    InputMouseMove(static_cast<std::int16_t>(thumb.x + dx), thumb.y);
}

// The exact text that OK writes when there was no file, with the keys in their written order.
const std::string defaultsFile = "[Screen Saver.Nimbrel]\n"
                                 "Roughness=50\n"
                                 "ImageDuration=30\n"
                                 "Duration=15\n"
                                 "Speed=30\n"
                                 "Effect=4\n"
                                 "PWProtected=0\n"
                                 "Shifted=1\n";

class ConfigDialogTest : public SaverDialogTest {};

TEST_F(ConfigDialogTest, OpensOnTheDefaultsAndCancelMakesNoFile)
{
    // RunSetup gives 1 after Cancel here and also after an OK that saves, so the result does not
    // tell them apart; the missing file does.
    EXPECT_EQ(RunSetup({[] {
                  EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
                  EXPECT_EQ(Fields(), (std::vector<std::string>{"50", "30", "15", "30", "30"}));
                  for (const Row& row : rows)
                      EXPECT_EQ(Position(row), row.start) << row.bar;
                  EXPECT_EQ(IsDlgButtonChecked(Active(), 1014), 1u); // Random
                  EXPECT_EQ(IsDlgButtonChecked(Active(), idShifted), 1u);
                  EXPECT_EQ(IsDlgButtonChecked(Active(), idPasswordProtected), 0u);
                  EXPECT_FALSE(Enabled(idSetPassword));
                  EXPECT_EQ(GetFocus(), Item(IDOK));
                  Click(IDCANCEL);
              }}),
              1);
    EXPECT_FALSE(IniExists());
}

TEST_F(ConfigDialogTest, OkWritesAllSevenKeysInOrderIntoAPrivateFile)
{
    RunSetup({[] { PressKey(VK_RETURN); }});
    EXPECT_EQ(IniText(), defaultsFile);
    namespace fs = std::filesystem;
    const auto modeOf = [](const std::string& path) {
        // The mask keeps the read, write and execute bits only, so special bits such as
        // set-group-id do not affect the comparison.
        return fs::status(path).permissions() & fs::perms::all;
    };
    EXPECT_EQ(modeOf(home.Home() + "/control.ini"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(modeOf(home.Home()), fs::perms::owner_all);
}

// Nothing may seem saved that was not: the dialog stays open under a box that
// says why, and the next OK that can write closes it.
TEST_F(ConfigDialogTest, AnOkWhoseWriteFailsSaysWhyAndKeepsTheDialogOpen)
{
    const std::string before = "[Screen Saver.Nimbrel]\nPWProtected=0\n";
    WriteIni(before);
    // The writes go on failing until ClearFailures in the last step.
    InjectFailure(Failure::ProfileWrite, 0, -1);
    const std::string path = home.Home() + "/control.ini";
    EXPECT_EQ(RunSetup({
                  [] { Click(idPasswordProtected); },
                  [] { Click(IDOK); },
                  [&] {
                      EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
                      // The box has the same caption as the dialog, so its text is what tells them
                      // apart; an empty text in the next step shows that the box is gone.
                      EXPECT_EQ(MessageBoxText(Active()), "The settings could not be saved.\n\n" +
                                                              path + ": No space left on device");
                      PressKey(VK_RETURN);
                  },
                  [&] {
                      EXPECT_EQ(MessageBoxText(Active()), "");
                      EXPECT_EQ(IsDlgButtonChecked(Active(), idPasswordProtected), 1u);
                      // The check box keeps the user's choice although the file still holds the
                      // old value.
                      EXPECT_EQ(IniText(), before);
                      ClearFailures();
                      Click(IDOK);
                  },
              }),
              1);
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Nimbrel", "PWProtected", 0, "control.ini"), 1u);
    EXPECT_EQ(GetPrivateProfileInt("Screen Saver.Nimbrel", "Shifted", 0, "control.ini"), 1u);
}

TEST_F(ConfigDialogTest, EveryBarMovesOneStepByItsArrows)
{
    std::vector<Action> steps;
    for (const Row& row : rows) {
        // The row is captured by value because the step runs later, inside RunSetup, when the loop
        // is over.
        steps.push_back([row] { ClickRightArrow(row); });
        steps.push_back([row] {
            EXPECT_EQ(Position(row), row.start + 1) << row.bar;
            EXPECT_EQ(Field(row), std::to_string(row.start + 1));
            // A click is checked in the step after it. Roughness goes from 50 to 51, back to 50
            // with this click, and to 49 with the next.
            ClickLeftArrow(row);
        });
        steps.push_back([row] { ClickLeftArrow(row); });
        steps.push_back([row] {
            EXPECT_EQ(Position(row), row.start - 1) << row.bar;
            EXPECT_EQ(Field(row), std::to_string(row.start - 1));
        });
    }
    steps.push_back([] { Click(IDOK); });
    RunSetup(std::move(steps));
    EXPECT_EQ(IniText(), "[Screen Saver.Nimbrel]\n"
                         "Roughness=49\n"
                         "ImageDuration=29\n"
                         "Duration=14\n"
                         "Speed=29\n"
                         "Effect=4\n"
                         "PWProtected=0\n"
                         "Shifted=1\n");
    EXPECT_EQ(SaverSettings.UpdateFrequency, 29); // taken in, but not stored
}

TEST_F(ConfigDialogTest, TheArrowsStopAtTheEndsOfTheRange)
{
    // One bar starts at its minimum and the other at its maximum, so a single click would take
    // either out of its range.
    WriteIni("[Screen Saver.Nimbrel]\nRoughness=1\nSpeed=200\n");
    RunSetup({
        [] { ClickLeftArrow(roughness); },
        [] {
            EXPECT_EQ(Position(roughness), 1);
            EXPECT_EQ(Field(roughness), "1");
            ClickRightArrow(animationSpeed);
        },
        [] {
            EXPECT_EQ(Position(animationSpeed), 200);
            EXPECT_EQ(Field(animationSpeed), "200");
            PressKey(VK_ESCAPE);
        },
    });
}

TEST_F(ConfigDialogTest, AClickInTheTroughMovesByOne)
{
    // Each click has a step of its own because it aims by the thumb's place at that time, which
    // the click before has moved.
    RunSetup({
        [] { ClickTroughRightOfThumb(roughness); },
        [] {
            EXPECT_EQ(Field(roughness), "51");
            ClickTroughLeftOfThumb(roughness);
        },
        [] { ClickTroughLeftOfThumb(roughness); },
        [] {
            EXPECT_EQ(Field(roughness), "49");
            ClickTroughRightOfThumb(imageDuration);
        },
        [] {
            EXPECT_EQ(Field(imageDuration), "31");
            PressKey(VK_ESCAPE);
        },
    });
}

TEST_F(ConfigDialogTest, TheDraggedThumbSetsTheFieldOnlyWhenReleased)
{
    RunSetup({
        [] { PressOnThumb(roughness); },
        [] { MoveFromThumb(roughness, 15); },
        [] {
            EXPECT_EQ(Field(roughness), "50"); // the thumb moves, the field waits
            EXPECT_EQ(Position(roughness), 50);
            InputMouseButton(MouseButton::Left, false);
        },
        [] {
            // How many positions 15 pixels make depends on the bar's width, so only the direction
            // is checked, and that the field agrees with the bar.
            EXPECT_GT(Position(roughness), 50);
            EXPECT_EQ(Field(roughness), std::to_string(Position(roughness)));
            // Dragged past either end, the thumb stops at it.
            PressOnThumb(imageDuration);
        },
        [] { MoveFromThumb(imageDuration, 400); },
        [] { InputMouseButton(MouseButton::Left, false); },
        [] {
            EXPECT_EQ(Field(imageDuration), "600");
            PressOnThumb(animationSpeed);
        },
        [] { MoveFromThumb(animationSpeed, -400); },
        [] { InputMouseButton(MouseButton::Left, false); },
        [] {
            EXPECT_EQ(Field(animationSpeed), "0");
            PressKey(VK_RETURN);
        },
    });
    EXPECT_NE(IniText().find("ImageDuration=600\n"), std::string::npos);
    EXPECT_NE(IniText().find("Speed=0\n"), std::string::npos);
}

TEST_F(ConfigDialogTest, KeysMoveTheFocusedBar)
{
    struct KeyCase {
        WPARAM key;
        const char* shown; // "Palette Duration" afterwards
    };
    // The cases form a chain, each starting where the last one ended: 15, 16, 15, 16, 15, 600,
    // 599, 1, 1. The page keys move by one like the arrows, and the last Left stays at the
    // minimum.
    const KeyCase cases[] = {
        {VK_RIGHT, "16"}, {VK_LEFT, "15"},  {VK_NEXT, "16"}, {VK_PRIOR, "15"},
        {VK_END, "600"},  {VK_LEFT, "599"}, {VK_HOME, "1"},  {VK_LEFT, "1"},
    };
    std::vector<Action> steps;
    // The dialog opens with the focus on OK, so the bar must be given it before keys can reach it.
    steps.push_back([] { SetFocus(Item(paletteDuration.bar)); });
    for (const KeyCase& c : cases) {
        steps.push_back([c] { PressKey(c.key); });
        steps.push_back([c] {
            EXPECT_EQ(Field(paletteDuration), c.shown) << "after key " << c.key;
            // Arrow keys can also move the focus in a dialog, so this makes sure the bar kept them
            // for itself.
            EXPECT_EQ(GetFocus(), Item(paletteDuration.bar));
        });
    }
    steps.push_back([] { PressKey(VK_ESCAPE); });
    RunSetup(std::move(steps));
}

TEST_F(ConfigDialogTest, ValuesOutsideTheRangesShowAsReadUntilTheFirstScroll)
{
    WriteIni("[Screen Saver.Nimbrel]\nRoughness=250\nImageDuration=0\nSpeed=65535\nEffect=7\n");
    RunSetup({
        [] {
            // Speed shows as the unsigned 65535, but as a 16-bit signed value it is -1, which is
            // why the bar clamps it to 0 and not to 200.
            EXPECT_EQ(Fields(), (std::vector<std::string>{"250", "0", "15", "65535", "30"}));
            // Effect=7 belongs to none of the five buttons, so none is checked.
            for (std::int16_t button : {1012, 1013, 1014, 1016, 1017})
                EXPECT_EQ(IsDlgButtonChecked(Active(), button), 0u) << button;
            ClickRightArrow(paletteDuration);
        },
        [] {
            // Every field now shows its bar, which holds the value clamped.
            EXPECT_EQ(Fields(), (std::vector<std::string>{"100", "1", "16", "0", "30"}));
            Click(IDOK);
        },
    });
    // Keys already in the file keep their places, and the missing ones follow at the end. With no
    // effect button checked, OK stores Effect=4.
    EXPECT_EQ(IniText(), "[Screen Saver.Nimbrel]\n"
                         "Roughness=100\n"
                         "ImageDuration=1\n"
                         "Speed=0\n"
                         "Effect=4\n"
                         "Duration=16\n"
                         "PWProtected=0\n"
                         "Shifted=1\n");
}

TEST_F(ConfigDialogTest, TheEffectButtonsAndShiftedAreStored)
{
    struct EffectCase {
        std::int16_t button;
        const char* stored;
    };
    // The stored number does not follow from the button's id: 1014 stores 4, while 1016 and 1017
    // store 2 and 3.
    const EffectCase cases[] = {
        {1012, "Effect=0\n"}, {1013, "Effect=1\n"}, {1016, "Effect=2\n"},
        {1017, "Effect=3\n"}, {1014, "Effect=4\n"},
    };
    for (const EffectCase& c : cases) {
        // Written anew for each case. The file has no Shifted key, so the box starts checked by
        // default and one click clears it; the Shifted=0 left by the round before would turn that
        // around.
        WriteIni("[Screen Saver.Nimbrel]\nEffect=2\n");
        RunSetup({
            [c] { Click(c.button); },
            [c] {
                for (std::int16_t other : {1012, 1013, 1014, 1016, 1017})
                    EXPECT_EQ(IsDlgButtonChecked(Active(), other), other == c.button ? 1u : 0u);
                Click(idShifted);
            },
            [] {
                EXPECT_EQ(IsDlgButtonChecked(Active(), idShifted), 0u);
                Click(IDOK);
            },
        });
        const std::string text = IniText();
        EXPECT_NE(text.find(c.stored), std::string::npos) << c.button;
        EXPECT_NE(text.find("Shifted=0\n"), std::string::npos) << c.button;
    }
}

TEST_F(ConfigDialogTest, PasswordProtectedEnablesSetPasswordAndLeavesThePassword)
{
    const std::string password = "[ScreenSaver]\nPassword=" + Scrambled("secret") + "\n";
    WriteIni("[Screen Saver.Nimbrel]\nPWProtected=0\n" + password);
    RunSetup({
        [] {
            EXPECT_FALSE(Enabled(idSetPassword));
            Click(idPasswordProtected);
        },
        [] {
            EXPECT_TRUE(Enabled(idSetPassword));
            EXPECT_EQ(IsDlgButtonChecked(Active(), idPasswordProtected), 1u);
            // The check box changes SaverSettings at once, before OK writes anything to the file.
            EXPECT_EQ(SaverSettings.PWProtected, 1);
            Click(idPasswordProtected);
        },
        [] {
            EXPECT_FALSE(Enabled(idSetPassword));
            EXPECT_EQ(IsDlgButtonChecked(Active(), idPasswordProtected), 0u);
            TypeText("p"); // its mnemonic, bare in a dialog
        },
        [] {
            EXPECT_TRUE(Enabled(idSetPassword));
            Click(IDOK);
        },
    });
    // PWProtected was in the file and keeps its place; the other six keys are added at the end of
    // their section, ahead of [ScreenSaver], whose password line stays as it was.
    EXPECT_EQ(IniText(), "[Screen Saver.Nimbrel]\n"
                         "PWProtected=1\n"
                         "Roughness=50\n"
                         "ImageDuration=30\n"
                         "Duration=15\n"
                         "Speed=30\n"
                         "Effect=4\n"
                         "Shifted=1\n" +
                             password);
}

TEST_F(ConfigDialogTest, TheFocusIsOnOkAfterTheChangePasswordDialog)
{
    WriteIni("[Screen Saver.Nimbrel]\nPWProtected=1\n");
    // The default look is checked along with the focus, since a push button that takes the focus
    // in a dialog usually takes that look as well.
    const auto focusOnOk = [] {
        EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
        EXPECT_EQ(GetFocus(), Item(IDOK));
        EXPECT_TRUE(LooksDefault(IDOK));
        EXPECT_FALSE(LooksDefault(idSetPassword));
    };
    // No password is stored, so typing starts in the field for the new one, and Tab leads on to
    // the field that repeats it.
    RunSetup({
        [] { Click(idSetPassword); },
        [] {
            EXPECT_EQ(Caption(Active()), "Change Password");
            PressKey(VK_ESCAPE);
        },
        [=] {
            focusOnOk();
            Click(idSetPassword);
        },
        [] { TypeText("new"); },
        [] { PressKey(VK_TAB); },
        [] { TypeText("new"); },
        [] { PressKey(VK_RETURN); },
        [=] {
            focusOnOk();
            Click(IDCANCEL);
        },
    });
    // The password is stored at once; the setup dialog's Cancel keeps it.
    EXPECT_EQ(IniText(), "[Screen Saver.Nimbrel]\nPWProtected=1\n[ScreenSaver]\nPassword=" +
                             Scrambled("new") + "\n");
}

TEST_F(ConfigDialogTest, SetPasswordDoesNothingWhenItsDialogCannotBeMade)
{
    WriteIni("[Screen Saver.Nimbrel]\nPWProtected=1\n");
    InjectFailure(Failure::MakeProcInstance, 2, 1); // after the F1 hook's and the setup dialog's
    RunSetup({
        [] { Click(idSetPassword); },
        [] {
            EXPECT_EQ(Caption(Active()), "Nimbrel Setup");
            // Two instances are alive, the F1 hook's and the setup dialog's: the third call failed
            // and left none behind. Only that call fails, so the next click opens the dialog.
            EXPECT_EQ(LiveProcInstances(), 2);
            Click(idSetPassword);
        },
        [] {
            EXPECT_EQ(Caption(Active()), "Change Password");
            PressKey(VK_ESCAPE);
        },
        [] {
            EXPECT_EQ(LiveProcInstances(), 2); // the dialog's instance is freed again
            PressKey(VK_ESCAPE);
        },
    });
    EXPECT_EQ(LiveProcInstances(), 0);
}

} // namespace

// A run's command-line settings are the saver's only: the dialog shows and
// keeps what the file holds.
TEST_F(ConfigDialogTest, ShowsAndKeepsTheFileNotTheRunsOverride)
{
    // Each override differs from the default (50, 4 and 1), so one that reached the dialog would
    // show in the checks. There is no file, so the dialog shows the defaults and Enter writes
    // them.
    SettingsOverride.Roughness = 7;
    SettingsOverride.Effect = 0;
    SettingsOverride.Shifted = 0;
    RunSetup({[] {
        EXPECT_EQ(Field(roughness), "50");
        EXPECT_EQ(IsDlgButtonChecked(Active(), 1014), 1u); // Random
        EXPECT_EQ(IsDlgButtonChecked(Active(), idShifted), 1u);
        PressKey(VK_RETURN);
    }});
    EXPECT_EQ(IniText(), defaultsFile);
}
