/*
 * Recognises a switch by trimming the text, checking its lead character and the shape of what
 * follows the letter, and only then reading the number. That order matters: WindowNumber skips
 * whatever is not a digit, so it would take 12 from ":12ab" if IsWindowNumberOrNothing had not
 * turned that down. Text that fails a check, or has an unknown letter, comes back exactly as
 * given.
 */
#include "windows/saver_switch.h"

#include <cctype>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text)
{
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && IsBlank(text[start]))
        ++start;
    while (end > start && IsBlank(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

// What follows the letter: nothing, or ':' or blanks and then a number.
bool IsWindowNumberOrNothing(const std::string& rest)
{
    if (rest.empty())
        return true;
    if (rest[0] != ':' && !IsBlank(rest[0]))
        return false;
    std::size_t i = 1;
    while (i < rest.size() && IsBlank(rest[i]))
        ++i;
    // A separator with no number after it, as in "/c:", makes no switch.
    if (i == rest.size())
        return false;
    for (; i < rest.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(rest[i])))
            return false;
    return true;
}

// The number after the letter, 0 for none or one too large for a window.
std::uintptr_t WindowNumber(const std::string& rest)
{
    std::uintptr_t number = 0;
    for (char c : rest) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            continue;
        // Keeps number * 10 + 9 within range before the step; with 32 bits the limit is 429496728.
        if (number > (UINTPTR_MAX - 9) / 10)
            return 0;
        number = number * 10 + static_cast<std::uintptr_t>(c - '0');
    }
    return number;
}

} // namespace

WindowsSaverSwitch ReadWindowsSaverSwitch(const std::string& commandLine)
{
    const std::string text = Trimmed(commandLine);
    WindowsSaverSwitch result{WindowsSaverMode::CommandLine, commandLine};
    // The size is tested first because substr(2) throws on a shorter text.
    if (text.size() < 2 || (text[0] != '/' && text[0] != '-') ||
        !IsWindowNumberOrNothing(text.substr(2)))
        return result;
    const std::uintptr_t window = WindowNumber(text.substr(2));
    switch (std::tolower(static_cast<unsigned char>(text[1]))) {
    // A number after this letter is dropped: "/s 12" gives "/s" and window 0.
    case 's':
        result.commandLine = "/s";
        break;
    case 'c':
        result.commandLine = "/c";
        result.window = window;
        break;
    case 'p':
        result.mode = WindowsSaverMode::Preview;
        result.window = window;
        break;
    case 'a':
        result.mode = WindowsSaverMode::ChangePassword;
        result.window = window;
        break;
    default:
        break;
    }
    return result;
}
