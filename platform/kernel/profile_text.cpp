#include "platform/kernel/profile_text.h"

#include "platform/kernel/text.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t none = std::string_view::npos;

// One line: content [begin, contentEnd), its line end [contentEnd, end).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;

    bool HasLineEnd() const { return end > contentEnd; }
};

// Line indices of a section: its header and the lines up to the next header.
struct SectionLines {
    std::size_t header;
    std::size_t end;
};

struct Entry {
    std::string_view key;
    std::string_view value;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Names match without regard to case or to blanks around them.
bool SameName(std::string_view name, const char* wanted)
{
    std::string_view other = Trim(wanted);
    if (name.size() != other.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (AnsiUpperChar(name[i]) != AnsiUpperChar(other[i]))
            return false;
    return true;
}

std::vector<Line> SplitLines(std::string_view text)
{
    std::vector<Line> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t newline = text.find('\n', begin);
        if (newline == none) {
            lines.push_back({begin, text.size(), text.size()});
            break;
        }
        std::size_t contentEnd = newline;
        if (contentEnd > begin && text[contentEnd - 1] == '\r')
            --contentEnd;
        lines.push_back({begin, contentEnd, newline + 1});
        begin = newline + 1;
    }
    return lines;
}

std::string_view ContentOf(std::string_view text, const Line& line)
{
    return text.substr(line.begin, line.contentEnd - line.begin);
}

std::optional<std::string_view> SectionNameOf(std::string_view content)
{
    content = Trim(content);
    if (content.empty() || content.front() != '[')
        return std::nullopt;
    std::size_t close = content.find(']');
    if (close == none)
        return std::nullopt;
    return Trim(content.substr(1, close - 1));
}

bool IsCommentStart(char c)
{
    return c == ';' || c == '#';
}

std::optional<Entry> EntryOf(std::string_view content)
{
    content = Trim(content);
    if (content.empty() || IsCommentStart(content.front()) || content.front() == '[')
        return std::nullopt;
    std::size_t equals = content.find('=');
    if (equals == none)
        return std::nullopt;
    std::string_view key = Trim(content.substr(0, equals));
    if (key.empty())
        return std::nullopt;
    return Entry{key, Trim(content.substr(equals + 1))};
}

std::optional<SectionLines> FindSection(std::string_view text, const std::vector<Line>& lines,
                                        const char* section)
{
    for (std::size_t index = 0; index < lines.size(); ++index) {
        auto name = SectionNameOf(ContentOf(text, lines[index]));
        if (!name || !SameName(*name, section))
            continue;
        SectionLines found{index, index + 1};
        while (found.end < lines.size() && !SectionNameOf(ContentOf(text, lines[found.end])))
            ++found.end;
        return found;
    }
    return std::nullopt;
}

std::optional<std::size_t> FindEntry(std::string_view text, const std::vector<Line>& lines,
                                     const SectionLines& section, const char* key)
{
    for (std::size_t index = section.header + 1; index < section.end; ++index) {
        auto entry = EntryOf(ContentOf(text, lines[index]));
        if (entry && SameName(entry->key, key))
            return index;
    }
    return std::nullopt;
}

// New lines follow the file's own line ends: CRLF when its first line has one.
std::string_view LineEndStyle(std::string_view text)
{
    std::size_t newline = text.find('\n');
    return newline != none && newline > 0 && text[newline - 1] == '\r' ? "\r\n" : "\n";
}

// A new key goes after the section's last entry, or after its header.
std::size_t InsertionLine(std::string_view text, const std::vector<Line>& lines,
                          const SectionLines& section)
{
    std::size_t after = section.header;
    for (std::size_t index = section.header + 1; index < section.end; ++index)
        if (EntryOf(ContentOf(text, lines[index])))
            after = index;
    return after;
}

std::string WithEntry(std::string_view text, const std::vector<Line>& lines,
                      const char* section, const char* key, const char* value)
{
    std::string result(text);
    std::string entryText = std::string(Trim(key)) + "=" + value;
    std::string_view lineEnd = LineEndStyle(text);
    auto found = FindSection(text, lines, section);
    if (!found) {
        if (!text.empty() && text.back() != '\n')
            result += lineEnd;
        // Appended piece by piece: GCC 12 at -O3 sees a false overlap
        // (-Wrestrict) in "[" + std::string(...).
        result += '[';
        result += Trim(section);
        result += ']';
        result += lineEnd;
        return result += entryText + std::string(lineEnd);
    }
    if (auto entry = FindEntry(text, lines, *found, key)) {
        const Line& line = lines[*entry];
        return result.replace(line.begin, line.contentEnd - line.begin, entryText);
    }
    // Inserting after an unterminated last line keeps the file unterminated.
    const Line& after = lines[InsertionLine(text, lines, *found)];
    std::string inserted = after.HasLineEnd() ? entryText + std::string(lineEnd)
                                              : std::string(lineEnd) + entryText;
    return result.insert(after.end, inserted);
}

std::string WithoutEntry(std::string_view text, const std::vector<Line>& lines,
                         const char* section, const char* key)
{
    std::string result(text);
    auto found = FindSection(text, lines, section);
    if (!found)
        return result;
    if (key == nullptr) {
        std::size_t begin = lines[found->header].begin;
        std::size_t end = found->end < lines.size() ? lines[found->end].begin : text.size();
        return result.erase(begin, end - begin);
    }
    auto entry = FindEntry(text, lines, *found, key);
    if (!entry)
        return result;
    const Line& line = lines[*entry];
    return result.erase(line.begin, line.end - line.begin);
}

bool HasLineBreak(const char* text)
{
    return std::strpbrk(text, "\r\n") != nullptr;
}

} // namespace

std::optional<std::string> FindProfileValue(std::string_view text, const char* section,
                                            const char* key)
{
    std::vector<Line> lines = SplitLines(text);
    auto found = FindSection(text, lines, section);
    if (!found)
        return std::nullopt;
    auto entry = FindEntry(text, lines, *found, key);
    if (!entry)
        return std::nullopt;
    return std::string(EntryOf(ContentOf(text, lines[*entry]))->value);
}

bool IsWritableProfileEntry(const char* section, const char* key, const char* value)
{
    std::string_view sectionName = section ? Trim(section) : std::string_view{};
    if (sectionName.empty() || HasLineBreak(section) || sectionName.find(']') != none)
        return false;
    if (key == nullptr)
        return true;
    std::string_view keyName = Trim(key);
    if (keyName.empty() || HasLineBreak(key) || keyName.find('=') != none ||
        IsCommentStart(keyName.front()) || keyName.front() == '[')
        return false;
    return value == nullptr || !HasLineBreak(value);
}

std::string EditProfileText(std::string_view text, const char* section, const char* key,
                            const char* value)
{
    std::vector<Line> lines = SplitLines(text);
    if (key == nullptr || value == nullptr)
        return WithoutEntry(text, lines, section, key);
    return WithEntry(text, lines, section, key, value);
}

std::uint16_t ProfileValueNumber(std::string_view value)
{
    std::size_t index = 0;
    while (index < value.size() && IsBlank(value[index]))
        ++index;
    bool negative = false;
    if (index < value.size() && (value[index] == '-' || value[index] == '+'))
        negative = value[index++] == '-';
    std::uint16_t number = 0;
    for (; index < value.size() && value[index] >= '0' && value[index] <= '9'; ++index)
        number = static_cast<std::uint16_t>(number * 10 + (value[index] - '0'));
    return negative ? static_cast<std::uint16_t>(0u - number) : number;
}
