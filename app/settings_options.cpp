/*
 * Picks the settings switches out of an argument list, stores their values in a
 * SettingsOverrideRecord and leaves the remaining arguments, in order, for the next parser.
 * TakeSettingsOptions walks the list, IsValueSwitch tells which names belong here, and ApplyValue
 * parses and stores. The numeric switches share one table and one code path. The first bad value
 * stops the walk; the argument list is then unchanged, but the record may already hold earlier
 * values.
 */
#include "app/settings_options.h"

#include <array>
#include <optional>
#include <strings.h>

const char* const settingsUsage =
    "Settings for this run of the saver, hosted mode or record (control.ini is left as\n"
    "it is; the setup dialog shows and keeps the file's values):\n"
    "  --roughness N         1..100 (100: a new roughness for every picture)\n"
    "  --image-duration N    seconds a picture lasts, 1..600\n"
    "  --palette-duration N  seconds a colour scheme lasts, 1..600\n"
    "  --speed N             animation speed, 0..200\n"
    "  --effect NAME         bugify, striped, smooth, course (or coarse) or random\n"
    "  --shifted, --no-shifted, --shifted=yes|no|1|0\n"
    "                        shift the green and blue channels, or not\n";

namespace {

// The member pointer lets one piece of code write whichever field the switch stands for.
struct NumberSwitch {
    const char* name;
    std::optional<std::int16_t> SettingsOverrideRecord::*field;
    SettingRange range;
};

// A new row is enough for a numeric switch to be found, range-checked and stored; settingsUsage
// lists the switches separately.
constexpr std::array<NumberSwitch, 4> numberSwitches{{
    {"--roughness", &SettingsOverrideRecord::Roughness, roughnessRange},
    {"--image-duration", &SettingsOverrideRecord::ImageDuration, imageDurationRange},
    {"--palette-duration", &SettingsOverrideRecord::Duration, durationRange},
    {"--speed", &SettingsOverrideRecord::Speed, speedRange},
}};

// In the order of the settings' Effect values.
constexpr std::array<const char*, 5> effectNames{"bugify", "striped", "smooth", "course", "random"};

// Decimal digits within the range.
std::optional<std::int16_t> ParseInRange(const std::string& text, SettingRange range)
{
    // Five digits keep the sum at 99999 or less, so it cannot overflow. Leading zeros count:
    // "000100" is refused.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < range.minimum || value > range.maximum)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

std::optional<std::int16_t> ParseEffect(const std::string& text)
{
    // The dialog's own spelling is "course"; the word meant is taken too.
    if (strcasecmp(text.c_str(), "coarse") == 0)
        return 3;
    // The index is the stored value, so "Smooth" gives 2. The 3 returned for "coarse" is the index
    // of "course" and has to follow it if the names move.
    for (std::size_t i = 0; i < effectNames.size(); ++i) {
        if (strcasecmp(text.c_str(), effectNames[i]) == 0)
            return static_cast<std::int16_t>(i);
    }
    return std::nullopt;
}

const NumberSwitch* FindNumberSwitch(const std::string& name)
{
    for (const NumberSwitch& entry : numberSwitches) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

// "--shifted" counts here for its "=yes" form; the bare word is dealt with before this is asked.
bool IsValueSwitch(const std::string& name)
{
    return name == "--effect" || name == "--shifted" || FindNumberSwitch(name) != nullptr;
}

std::optional<std::int16_t> ParseYesNo(const std::string& text)
{
    for (const char* yes : {"yes", "1"}) {
        if (strcasecmp(text.c_str(), yes) == 0)
            return 1;
    }
    for (const char* no : {"no", "0"}) {
        if (strcasecmp(text.c_str(), no) == 0)
            return 0;
    }
    return std::nullopt;
}

// `name` must have passed IsValueSwitch, because the table lookup below is dereferenced without a
// null check. A bad effect or shift also clears a value given earlier, while a bad number leaves
// its field alone.
bool ApplyValue(const std::string& name, const std::string& value, SettingsOverrideRecord& given,
                std::string& error)
{
    if (name == "--effect") {
        given.Effect = ParseEffect(value);
        if (!given.Effect)
            error =
                "--effect takes bugify, striped, smooth, course or random, not \"" + value + "\"";
        return given.Effect.has_value();
    }
    if (name == "--shifted") {
        given.Shifted = ParseYesNo(value);
        if (!given.Shifted)
            error = "--shifted= takes yes, no, 1 or 0, not \"" + value + "\"";
        return given.Shifted.has_value();
    }
    const NumberSwitch& entry = *FindNumberSwitch(name);
    std::optional<std::int16_t> number = ParseInRange(value, entry.range);
    if (!number) {
        error = name + " takes a whole number " + std::to_string(entry.range.minimum) + ".." +
                std::to_string(entry.range.maximum) + ", not \"" + value + "\"";
        return false;
    }
    given.*entry.field = number;
    return true;
}

} // namespace

bool TakeSettingsOptions(std::vector<std::string>& arguments, SettingsOverrideRecord& given,
                         std::string& error)
{
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        // A bare --shifted takes no value from the next argument: in "--shifted no" the "no" stays
        // behind for the next parser.
        if (name == "--shifted" || name == "--no-shifted") {
            given.Shifted = static_cast<std::int16_t>(name == "--shifted" ? 1 : 0);
            continue;
        }
        std::optional<std::string> value;
        if (std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (!IsValueSwitch(name)) {
            // The untouched argument is kept, not the cut name, so "--out=a.gif" passes on whole.
            // A separate value of a foreign option is judged on the next turn as an argument of
            // its own.
            rest.push_back(arguments[i]);
            continue;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        if (!ApplyValue(name, *value, given, error))
            return false;
    }
    // Reached only when all switches were accepted.
    arguments = std::move(rest);
    return true;
}
