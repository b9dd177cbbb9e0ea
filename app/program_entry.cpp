/*
 * Runs one mode of the saver between a shared set-up and its undoing. NimbrelMain calls StartRun,
 * picks the mode from the command-line text, lets RunMode pump messages for the saver window or
 * show the setup dialog, and finishes with EndRun. NimbrelChangePasswordMain puts the password
 * dialog between the same two calls. The steps share SaverHost and LoadedTexts, and StartRun
 * stores the module instance there that the modes use, so it has to come first.
 */
#include "app/program_entry.h"

#include "engine/saver_engine.h"
#include "host/change_password.h"
#include "host/saver_host.h"
#include "resources/resources.h"
#include "settings/config_dialog.h"
#include "settings/settings_store.h"

namespace {

constexpr const char* saverClassName = "WindowsScreenSaverClass";
constexpr UINT saverClassStyle = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
// The module holds no icon under this number, so the class gets none.
constexpr WORD saverIconId = 100;

// The pen extension's registration entry: RegisterPenApp(flags, register).
using PenRegistrationProc = void (*)(WORD, BOOL);
constexpr WORD RPA_DEFAULT = 1;

enum class Mode { Saver, ConfigureOwned, ConfigureAlone };

// lstrcmpi ignores case, so "/S" and "-C" work like their small forms.
bool MatchesAny(const char* commandLine, const char* a, const char* b, const char* c)
{
    return lstrcmpi(commandLine, a) == 0 || lstrcmpi(commandLine, b) == 0 ||
           lstrcmpi(commandLine, c) == 0;
}

// The whole text must equal a switch: blanks or anything more around it
// open the configuration without an owner.
Mode ChooseMode(const char* commandLine)
{
    if (MatchesAny(commandLine, "/s", "-s", "s"))
        return Mode::Saver;
    if (MatchesAny(commandLine, "/c", "-c", "c"))
        return Mode::ConfigureOwned;
    return Mode::ConfigureAlone;
}

// Null when there is no pen module or it lacks the entry; StartRun and EndRun then skip the
// registration.
PenRegistrationProc FindPenRegistration()
{
    auto penModule = static_cast<HINSTANCE>(GetSystemMetrics(SM_PENWINDOWS));
    if (penModule == 0)
        return nullptr;
    return FromFarProc<PenRegistrationProc>(GetProcAddress(penModule, "RegisterPenApp"));
}

void InstallHelpHook()
{
    // The message is registered under the section name, so that text must be loaded before this
    // call. A zero HelpMessage also tells RemoveHelpHook that no hook was set.
    SaverHost.HelpMessage = RegisterWindowMessage(LoadedTexts.SaverSection);
    if (SaverHost.HelpMessage == 0)
        return;
    SaverHost.HookInstance =
        MakeProcInstance(AsFarProc(HELPMESSAGEFILTERHOOKFUNCTION), SaverHost.ModuleInstance);
    SaverHost.PreviousHook =
        SetWindowsHook(WH_MSGFILTER, FromFarProc<HOOKPROC>(SaverHost.HookInstance));
}

void RemoveHelpHook()
{
    if (SaverHost.HelpMessage == 0)
        return;
    // The hook goes before its procedure instance is freed, since until then it can still be
    // called through it.
    UnhookWindowsHook(WH_MSGFILTER, FromFarProc<HOOKPROC>(SaverHost.HookInstance));
    FreeProcInstance(SaverHost.HookInstance);
}

std::int16_t RunSaver(HINSTANCE previousInstance)
{
    // No window means no loop: the run ends with 0, the same code as a normal end that posts 0.
    if (!CreateSaverWindow(SaverHost.ModuleInstance, previousInstance))
        return 0;
    MSG message{};
    // GetMessage returns 0 on WM_QUIT, whose wParam is the code given to PostQuitMessage; it is
    // cut to 16 bits below.
    while (GetMessage(&message, 0, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return static_cast<std::int16_t>(message.wParam);
}

std::int16_t RunMode(Mode mode, HINSTANCE previousInstance)
{
    switch (mode) {
    case Mode::Saver:
        return RunSaver(previousInstance);
    case Mode::ConfigureOwned:
        return RunConfigureDialog(SaverHost.ModuleInstance, TRUE);
    case Mode::ConfigureAlone:
        return RunConfigureDialog(SaverHost.ModuleInstance, FALSE);
    }
    return 0;
}

} // namespace

BOOL IsSaverCommandLine(const char* commandLine)
{
    return ChooseMode(commandLine) == Mode::Saver ? TRUE : FALSE;
}

BOOL CreateSaverWindow(HINSTANCE instance, HINSTANCE previousInstance)
{
    // Another copy runs the saver already: leave it alone.
    if (previousInstance != 0)
        return FALSE;
    WNDCLASS saverClass{};
    saverClass.style = saverClassStyle;
    saverClass.lpfnWndProc = SCREENSAVERPROC;
    saverClass.hInstance = instance;
    saverClass.hIcon = LoadIcon(instance, MAKEINTRESOURCE(saverIconId));
    saverClass.hCursor = 0;
    saverClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    saverClass.lpszClassName = saverClassName;
    // A class that cannot be registered ends saver mode before any window is made.
    if (!RegisterClass(&saverClass))
        return FALSE;
    // WM_CREATE refuses the window while the cursor rests in the hot corner.
    SaverHost.SaverWindowHandle = CreateWindowEx(
        WS_EX_TOPMOST, saverClassName, "", WS_POPUP | WS_VISIBLE, 0, 0,
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, nullptr);
    // A window refused in WM_CREATE comes back as 0, so RunSaver ends without entering its loop.
    return SaverHost.SaverWindowHandle != 0 ? TRUE : FALSE;
}

// The code is 0 only when the procedure instance cannot be made. It is 1 even when
// PrepareConfigureDialog declines and no dialog appears.
std::int16_t RunConfigureDialog(HINSTANCE instance, BOOL withOwner)
{
    FARPROC procedure = MakeProcInstance(AsFarProc(SCREENSAVERCONFIGUREDIALOG), instance);
    if (procedure == nullptr)
        return 0;
    HWND owner = withOwner ? GetActiveWindow() : 0;
    if (PrepareConfigureDialog(instance)) {
        // This mode has no saver window, so the shared handle is cleared before the dialog runs.
        SaverHost.SaverWindowHandle = 0;
        // OK and Cancel end this mode alike.
        DialogBox(instance, MAKEINTRESOURCE(DLG_CONFIGURE), owner, FromFarProc<DLGPROC>(procedure));
    }
    // DialogBox returns only after the dialog has closed, so nothing calls the procedure any more.
    FreeProcInstance(procedure);
    return 1;
}

namespace {

// The process-wide set-up that every mode shares, undone by EndRun.
PenRegistrationProc StartRun(HINSTANCE instance)
{
    SaverHost.ModuleInstance = instance;
    PenRegistrationProc penRegistration = FindPenRegistration();
    if (penRegistration != nullptr)
        penRegistration(RPA_DEFAULT, TRUE);
    // Has to stay ahead of InstallHelpHook, which registers its message under this text.
    LoadString(instance, IDS_SAVER_SECTION, LoadedTexts.SaverSection,
               sizeof LoadedTexts.SaverSection);
    // The captions of the password dialogs and the help-memory box.
    LoadString(instance, IDS_SAVER_NAME, SaverHost.SaverNameText, sizeof SaverHost.SaverNameText);
    InstallHelpHook();
    return penRegistration;
}

// Takes the pointer that StartRun returned, so that a registration made there is withdrawn through
// the same entry.
void EndRun(PenRegistrationProc penRegistration)
{
    if (penRegistration != nullptr)
        penRegistration(RPA_DEFAULT, FALSE);
    RemoveHelpHook();
}

} // namespace

std::int16_t NimbrelMain(HINSTANCE instance, HINSTANCE previousInstance, const char* commandLine,
                         std::int16_t)
{
    PenRegistrationProc penRegistration = StartRun(instance);
    // The previous instance matters in saver mode alone, where a non-zero one keeps the window
    // from being made and gives 0.
    std::int16_t exitCode = RunMode(ChooseMode(commandLine), previousInstance);
    EndRun(penRegistration);
    return exitCode;
}

std::int16_t NimbrelChangePasswordMain(HINSTANCE instance)
{
    PenRegistrationProc penRegistration = StartRun(instance);
    // Stays 0 unless the procedure instance is made; after that it is 1, whatever the dialog
    // returns. EndRun follows in both cases.
    std::int16_t exitCode = 0;
    FARPROC procedure = MakeProcInstance(AsFarProc(DLGCHANGEPASSWORD), instance);
    if (procedure != nullptr) {
        LoadStrings();
        DialogBox(instance, MAKEINTRESOURCE(DLG_CHANGE_PASSWORD), 0,
                  FromFarProc<DLGPROC>(procedure));
        FreeProcInstance(procedure);
        exitCode = 1;
    }
    EndRun(penRegistration);
    return exitCode;
}
