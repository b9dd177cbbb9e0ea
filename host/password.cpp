#include "host/password.h"

#include "host/unlock_prompt.h"
#include "resources/resources.h"
#include "settings/settings_store.h"

namespace {

// The scrambler's fixed character, the same wherever a password is scrambled.
constexpr BYTE scrambleConstant = 0x2A;

// The stored form keeps to printable characters a profile file can hold:
// no control characters, no "=", "[" or "]", and only the two typographic
// quotes of 0x80..0x9F.
bool Acceptable(BYTE x)
{
    if (x <= 0x20)
        return false;
    if (x <= 0x7E)
        return x != '=' && x != '[' && x != ']';
    if (x <= 0x90)
        return false;
    if (x <= 0x92)
        return true;
    return x >= 0xA0;
}

BYTE ScrambleAt(BYTE c, std::int16_t length, std::int16_t position, bool firstOfPass, BYTE previous)
{
    c = ScrambleStep(c, static_cast<BYTE>(length));
    if (firstOfPass)
        return ScrambleStep(c, scrambleConstant);
    c = ScrambleStep(c, static_cast<BYTE>(position));
    return ScrambleStep(c, previous);
}

BYTE& At(char* text, std::int16_t i)
{
    return reinterpret_cast<BYTE*>(text)[i];
}

} // namespace

BYTE ScrambleStep(BYTE c, BYTE k)
{
    auto x = static_cast<BYTE>(c ^ k);
    return Acceptable(x) ? x : c;
}

void ScramblePassword(char* text)
{
    AnsiUpper(text);
    std::int16_t n = lstrlen(text);
    if (n == 0)
        return;
    for (std::int16_t i = 0; i < n; ++i) {
        BYTE previous = i > 0 ? At(text, static_cast<std::int16_t>(i - 1)) : 0;
        At(text, i) = ScrambleAt(At(text, i), n, i, i == 0, previous);
    }
    if (n < 2)
        return;
    for (auto i = static_cast<std::int16_t>(n - 1); i >= 0; --i) {
        BYTE previous = i < n - 1 ? At(text, static_cast<std::int16_t>(i + 1)) : 0;
        At(text, i) = ScrambleAt(At(text, i), n, i, i == n - 1, previous);
    }
}

BOOL CheckUnlock(HWND saverWindow)
{
    // The texts are loaded at the start of the saver's work; a trigger that
    // comes before it must still find the protection flag.
    if (LoadedTexts.IniFile[0] == '\0')
        LoadStrings();
    auto instance = static_cast<HINSTANCE>(GetWindowWord(saverWindow, GWW_HINSTANCE));
    // Read afresh at every attempt, not taken from the settings read at start;
    // a file that cannot be read leaves the flag as it was last read, since
    // its default would unprotect a locked saver.
    if (ReadProtectionFlag() == 0)
        return TRUE;
    FARPROC prompt = MakeProcInstance(AsFarProc(DLGGETPASSWORD), instance);
    if (prompt == nullptr)
        return FALSE;
    std::int16_t result = DialogBox(instance, MAKEINTRESOURCE(DLG_GET_PASSWORD), saverWindow,
                                    FromFarProc<DLGPROC>(prompt));
    FreeProcInstance(prompt);
    return result == 1 ? TRUE : FALSE;
}
