/*
 * Registers a small table of strings, dialogs and help topics as a module and checks that lookups
 * find the right entries and turn down everything else. Most lookups go through the instance
 * handle that RegisterModule returns in SetUp; help topics are found by file name alone. The
 * remaining tests cover procedure instances, address lookups and debug output, which is switched
 * by an environment variable.
 */
#include "platform/kernel/module.h"

#include "platform/kernel/failures.h"
#include "tests/support/kernel_gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Dialog templates are only compared by address here.
const int firstTemplate = 0;
// Equal in value to the first but a separate object, so only the address tells the two apart.
const int secondTemplate = 0;
// Takes a reference to get the address of the caller's object and not of a copy. The result points
// at an int and must never be read through.
const DialogTemplate* TemplateAt(const int& place)
{
    return reinterpret_cast<const DialogTemplate*>(&place);
}

const StringResource testStrings[] = {{1, "Test Module"}, {1001, "control.ini"}};
const DialogResource testDialogs[] = {{2003, TemplateAt(firstTemplate)},
                                      {110, TemplateAt(secondTemplate)}};
const HelpTopic testTopics[] = {{9000, "Passwords", "How to set one."}};
const HelpResource testHelp[] = {{"test.hlp", testTopics, 1}};
// The numbers are the lengths of the arrays before them and must change with them. ModuleOf
// returns this object's own address, so it has to stay alive while registered.
const ModuleResources testModule = {"TST", "Test module", testStrings, 2, testDialogs, 2, testHelp,
                                    1};

// Never called by the tests; only its address matters.
LRESULT TestProcedure(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

class Module : public KernelGdiTest {
protected:
    void SetUp() override
    {
        KernelGdiTest::SetUp();
        // Cleared before and after each test, so neither the caller's environment nor the debug
        // test affects another one.
        unsetenv("NIMBREL_DEBUG");
        instance = RegisterModule(testModule);
    }
    void TearDown() override
    {
        unsetenv("NIMBREL_DEBUG");
        KernelGdiTest::TearDown();
    }

    HINSTANCE instance = 0;
};

} // namespace

TEST_F(Module, RegisteringTwiceGivesTheSameInstance)
{
    EXPECT_NE(instance, 0);
    EXPECT_EQ(RegisterModule(testModule), instance);
    EXPECT_EQ(ModuleOf(instance), &testModule);
    EXPECT_EQ(ModuleOf(0), nullptr);
    EXPECT_EQ(ModuleOf(static_cast<HINSTANCE>(instance + 100)), nullptr);
}

TEST_F(Module, DialogTemplatesAreFoundByNumberOrNumberText)
{
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(2003)), TemplateAt(firstTemplate));
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(110)), TemplateAt(secondTemplate));
    EXPECT_EQ(FindDialogTemplate(instance, "#110"), TemplateAt(secondTemplate));
    // In turn: an unknown number, no digits, a number above 65535, a stray letter, digits without
    // the '#', and a name.
    for (const char* missing : {"#2004", "#", "#70000", "#11x", "2003", "Setup"})
        EXPECT_EQ(FindDialogTemplate(instance, missing), nullptr) << missing;
    EXPECT_EQ(FindDialogTemplate(instance, MAKEINTRESOURCE(2000)), nullptr);
    EXPECT_EQ(FindDialogTemplate(0, MAKEINTRESOURCE(2003)), nullptr);
}

TEST_F(Module, HelpTopicsMatchTheFileNameWithoutCase)
{
    // The result points into the registered table itself.
    EXPECT_EQ(FindHelpTopic("TEST.HLP", 9000), &testTopics[0]);
    EXPECT_EQ(FindHelpTopic("test.hlp", 9001), nullptr);
    EXPECT_EQ(FindHelpTopic("other.hlp", 9000), nullptr);
    EXPECT_EQ(FindHelpTopic(nullptr, 9000), nullptr);
}

TEST_F(Module, LoadStringCopiesAtMostOneLessThanTheSize)
{
    char out[16] = "untouched";
    EXPECT_EQ(LoadString(instance, 1001, out, sizeof out), 11);
    EXPECT_STREQ(out, "control.ini");
    // The size includes the terminator: 5 bytes hold "cont" and its zero, and 1 byte holds only
    // the zero. The result counts the characters without it.
    EXPECT_EQ(LoadString(instance, 1001, out, 5), 4);
    EXPECT_STREQ(out, "cont");
    EXPECT_EQ(LoadString(instance, 1, out, 1), 0);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(LoadString(instance, 999, out, sizeof out), 0);
    EXPECT_EQ(LoadString(0, 1, out, sizeof out), 0);
    EXPECT_EQ(LoadString(instance, 1, out, 0), 0);
}

TEST_F(Module, ProcInstanceIsTheProcedureUnlessMadeToFail)
{
    FARPROC procedure = AsFarProc(&TestProcedure);
    FARPROC made = MakeProcInstance(procedure, instance);
    EXPECT_EQ(FromFarProc<WNDPROC>(made), &TestProcedure);
    EXPECT_EQ(LiveProcInstances(), 1);
    FreeProcInstance(made);
    EXPECT_EQ(LiveProcInstances(), 0);

    InjectFailure(Failure::MakeProcInstance);
    EXPECT_EQ(MakeProcInstance(procedure, instance), nullptr);
    // A call that fails must not be counted as live.
    EXPECT_EQ(LiveProcInstances(), 0);
    EXPECT_NE(MakeProcInstance(procedure, instance), nullptr); // one failure only
    // An instance is the procedure's own address, so freeing the procedure releases the one made
    // just above.
    FreeProcInstance(procedure);
}

TEST_F(Module, ProcAddressLookupsFindNothing)
{
    EXPECT_EQ(GetProcAddress(instance, "RegisterPenApp"), nullptr);
    EXPECT_EQ(GetProcAddress(0, "RegisterPenApp"), nullptr);
}

TEST_F(Module, DebugLinesGoToStandardErrorOnlyWhenAskedFor)
{
    testing::internal::CaptureStderr();
    OutputDebugString("Could not allocate buffers");
    // Reading the captured text also ends the capture, so a new one can start below.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Takes effect at the next call, so the variable is not read just once at the start.
    setenv("NIMBREL_DEBUG", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugString("Could not allocate buffers");
    // The line feed is added by OutputDebugString.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not allocate buffers\n");
}
