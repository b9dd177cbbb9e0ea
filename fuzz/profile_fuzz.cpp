// Fuzzes the profile parser and editor. An input is an operation byte (write,
// remove a key, remove a section), then the section, key and value, a probe
// section and a probe key, each ended by a zero byte, then the file's text.
// Beyond not crashing, every accepted edit must keep these promises: a write
// reads back, a removal reads as missing, the same edit again changes nothing,
// every other section and key reads as before, and a file with one kind of
// line end keeps it.
#include "platform/kernel/profile_text.h"
#include "platform/kernel/text.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum class Operation { Write, RemoveKey, RemoveSection };

enum class LineEnds { None, Lf, CrLf, Cr, Mixed };

constexpr std::size_t namesTakenFromText = 8;

void Require(bool kept, const char* promise)
{
    if (!kept) {
        std::fprintf(stderr, "broken: %s\n", promise);
        std::abort();
    }
}

// The bytes up to the next zero (or to the end), taken off the front.
std::string TakeField(std::string_view& data)
{
    std::size_t zero = data.find('\0');
    std::string field(data.substr(0, zero));
    data.remove_prefix(zero == std::string_view::npos ? data.size() : zero + 1);
    return field;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Names match as the layer matches them: blanks around and letter case aside.
bool SameName(std::string_view a, std::string_view b)
{
    a = Trimmed(a);
    b = Trimmed(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AnsiUpperChar(a[i]) != AnsiUpperChar(b[i]))
            return false;
    return true;
}

// A name as the API receives it: up to its first zero byte.
std::string AsName(std::string_view text)
{
    return std::string(text.substr(0, text.find('\0')));
}

// Section and key names the text itself holds, so that probes find real ones.
void AddNamesOf(std::string_view text, std::vector<std::string>& sections,
                std::vector<std::string>& keys)
{
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find_first_of("\r\n", begin);
        std::string_view line =
            text.substr(begin, end == std::string_view::npos ? end : end - begin);
        std::size_t open = line.find('[');
        std::size_t close = line.find(']');
        if (open != std::string_view::npos && close > open && close != std::string_view::npos &&
            sections.size() < namesTakenFromText)
            sections.push_back(AsName(line.substr(open + 1, close - open - 1)));
        std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && keys.size() < namesTakenFromText)
            keys.push_back(AsName(line.substr(0, equals)));
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
}

LineEnds LineEndsOf(std::string_view text)
{
    LineEnds found = LineEnds::None;
    for (std::size_t at = text.find_first_of("\r\n"); at != std::string_view::npos;
         at = text.find_first_of("\r\n", at + 1)) {
        LineEnds kind = LineEnds::Lf;
        if (text[at] == '\r') {
            kind = at + 1 < text.size() && text[at + 1] == '\n' ? LineEnds::CrLf : LineEnds::Cr;
            if (kind == LineEnds::CrLf)
                ++at;
        }
        if (found != LineEnds::None && found != kind)
            return LineEnds::Mixed;
        found = kind;
    }
    return found;
}

bool KeepsLineEnds(LineEnds before, LineEnds after)
{
    if (before == LineEnds::Mixed)
        return true;
    LineEnds added = before == LineEnds::None ? LineEnds::Lf : before;
    return after == LineEnds::None || after == added;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::string_view data(reinterpret_cast<const char*>(bytes), size);
    if (data.empty())
        return 0;
    const auto operation = static_cast<Operation>(static_cast<unsigned char>(data.front()) % 3);
    data.remove_prefix(1);
    const std::string section = TakeField(data);
    const std::string key = TakeField(data);
    const std::string value = TakeField(data);
    std::vector<std::string> sections{section, TakeField(data)};
    std::vector<std::string> keys{key, TakeField(data)};
    const std::string text(data);

    ProfileValueNumber(value);
    FindProfileValue(text, sections[1].c_str(), keys[1].c_str());
    const char* editedKey = operation == Operation::RemoveSection ? nullptr : key.c_str();
    const char* editedValue = operation == Operation::Write ? value.c_str() : nullptr;
    if (!IsWritableProfileEntry(section.c_str(), editedKey, editedValue))
        return 0;
    const std::string after = EditProfileText(text, section.c_str(), editedKey, editedValue);

    AddNamesOf(text, sections, keys);
    for (const std::string& probeSection : sections)
        for (const std::string& probeKey : keys) {
            auto before = FindProfileValue(text, probeSection.c_str(), probeKey.c_str());
            auto now = FindProfileValue(after, probeSection.c_str(), probeKey.c_str());
            bool edited = SameName(probeSection, section) &&
                          (operation == Operation::RemoveSection || SameName(probeKey, key));
            if (!edited)
                Require(now == before, "every other section and key reads as before");
            else if (operation == Operation::Write)
                Require(now == value, "an accepted write reads back");
            else
                Require(!now, "a removed key or section reads as missing");
        }
    Require(EditProfileText(after, section.c_str(), editedKey, editedValue) == after,
            "the same edit again changes nothing");
    Require(KeepsLineEnds(LineEndsOf(text), LineEndsOf(after)), "line ends are kept");
    return 0;
}
