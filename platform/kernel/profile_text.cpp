/*
 * Looks up and edits profile text through byte offsets rather than a parsed model. LineAt cuts one
 * line at a time, FindSection and FindEntry walk those lines, and the edits splice a copy of the
 * text at the offsets found. Both lookup and edit set a byte-order mark aside first, so that a
 * header on the first line is still seen. Editing does not check names or values: a caller asks
 * IsWritableProfileEntry beforehand. No state is kept, and views and offsets hold only for the
 * text they came from.
 */
#include "platform/kernel/profile_text.h"

#include "platform/kernel/text.h"

#include <cstring>

namespace {

constexpr std::size_t none = std::string_view::npos;

// One line: content [begin, contentEnd), its line end [contentEnd, end).
struct Line {
    std::size_t begin;
    std::size_t contentEnd;
    std::size_t end;

    bool HasLineEnd() const { return end > contentEnd; }
};

// A section: its header line and the text up to the next header.
struct Section {
    Line header;
    std::size_t end;
};

struct Entry {
    std::string_view key;
    std::string_view value;
};

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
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

// The line that starts at `begin`; past the text, an empty line at its end.
Line LineAt(std::string_view text, std::size_t begin)
{
    // In "a=1\r\nb=2" the line at 0 is {0, 3, 5} and the next is {5, 8, 8}, without a line end.
    // After the last line begin equals text.size(), which is what stops the loops below.
    std::size_t contentEnd = text.find_first_of("\r\n", begin);
    if (contentEnd == none)
        return {begin, text.size(), text.size()};
    std::size_t end = contentEnd + 1;
    if (text[contentEnd] == '\r' && end < text.size() && text[end] == '\n')
        ++end;
    return {begin, contentEnd, end};
}

std::string_view ContentOf(std::string_view text, const Line& line)
{
    return text.substr(line.begin, line.contentEnd - line.begin);
}

std::string_view WholeLine(std::string_view text, const Line& line)
{
    return text.substr(line.begin, line.end - line.begin);
}

// "[ Main ] x" names "Main": what follows the ']' is ignored. "[]" is a header with an empty name,
// and "[Main" is no header.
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

bool IsHeader(std::string_view text, const Line& line)
{
    return SectionNameOf(ContentOf(text, line)).has_value();
}

bool IsCommentStart(char c)
{
    return c == ';' || c == '#';
}

// The first '=' divides the line, so "path=a=b" has the value "a=b". A line starting with '[' is
// no entry even when it lacks the ']' of a header.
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

bool IsEntryFor(std::string_view text, const Line& line, const char* key)
{
    auto entry = EntryOf(ContentOf(text, line));
    return entry && SameName(entry->key, key);
}

// The end is the start of the next header, whatever its name, or text.size() after the last
// section.
std::size_t SectionEnd(std::string_view text, const Line& header)
{
    Line line = LineAt(text, header.end);
    while (line.begin < text.size() && !IsHeader(text, line))
        line = LineAt(text, line.end);
    return line.begin;
}

// The first section named `section` whose header starts at or after `from`.
std::optional<Section> FindSection(std::string_view text, const char* section, std::size_t from = 0)
{
    // from has to be the start of a line, as the end of a section is.
    for (Line line = LineAt(text, from); line.begin < text.size(); line = LineAt(text, line.end)) {
        auto name = SectionNameOf(ContentOf(text, line));
        if (name && SameName(*name, section))
            return Section{line, SectionEnd(text, line)};
    }
    return std::nullopt;
}

std::optional<Line> FindEntry(std::string_view text, const Section& section, const char* key)
{
    for (Line line = LineAt(text, section.header.end); line.begin < section.end;
         line = LineAt(text, line.end))
        if (IsEntryFor(text, line, key))
            return line;
    return std::nullopt;
}

// New lines follow the file's own line ends: those of its first line.
std::string_view LineEndStyle(std::string_view text)
{
    std::size_t at = text.find_first_of("\r\n");
    if (at == none || text[at] == '\n')
        return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

// A new key goes after the section's last entry, or after its header.
Line InsertionLine(std::string_view text, const Section& section)
{
    // In "[a]\nx=1\n\n[b]\n" a new key goes right after x=1, so the blank line before [b] stays
    // where it is.
    Line after = section.header;
    for (Line line = LineAt(text, section.header.end); line.begin < section.end;
         line = LineAt(text, line.end))
        if (EntryOf(ContentOf(text, line)))
            after = line;
    return after;
}

// The value goes in as given; blanks are trimmed only from the key.
std::string EntryText(const char* key, const char* value)
{
    std::string entry(Trim(key));
    entry += '=';
    entry += value;
    return entry;
}

std::string WithNewSection(std::string_view text, const char* section, const std::string& entry)
{
    const std::string_view lineEnd = LineEndStyle(text);
    std::string result(text);
    // Without this an unterminated last line would run into the new header and hide it, as in
    // "x=1[s]".
    if (!text.empty() && !IsLineEnd(text.back()))
        result += lineEnd;
    result += '[';
    result += Trim(section);
    result += ']';
    result += lineEnd;
    result += entry;
    result += lineEnd;
    return result;
}

std::string WithEntry(std::string_view text, const char* section, const char* key,
                      const char* value)
{
    const std::string entry = EntryText(key, value);
    auto found = FindSection(text, section);
    if (!found)
        return WithNewSection(text, section, entry);
    std::string result(text);
    // Only the content is replaced, so the line keeps its own line end. The first match is the one
    // a lookup finds; later copies stay.
    if (auto line = FindEntry(text, *found, key))
        return result.replace(line->begin, line->contentEnd - line->begin, entry);
    // Inserting after an unterminated last line keeps the file unterminated.
    const Line after = InsertionLine(text, *found);
    // Adding y=2 to "[a]\nx=1" inserts "\ny=2" at the end; after "x=1\n" it inserts "y=2\n".
    const std::string_view lineEnd = LineEndStyle(text);
    std::string inserted;
    if (!after.HasLineEnd())
        inserted += lineEnd;
    inserted += entry;
    if (after.HasLineEnd())
        inserted += lineEnd;
    return result.insert(after.end, inserted);
}

// Drops each matching line of the first section with that name, because removing one copy would
// let the next be read. The header stays, even with nothing under it, and later sections of the
// same name need no edit, as lookups do not reach them.
std::string WithoutEntry(std::string_view text, const char* section, const char* key)
{
    auto found = FindSection(text, section);
    if (!found)
        return std::string(text);
    std::string result(text.substr(0, found->header.end));
    for (Line line = LineAt(text, found->header.end); line.begin < found->end;
         line = LineAt(text, line.end))
        if (!IsEntryFor(text, line, key))
            result += WholeLine(text, line);
    result += text.substr(found->end);
    return result;
}

// Copies the stretches between the matching sections; kept is where the next stretch starts. All
// copies must go, or a second [s] would take the place of the first. Comments under a removed
// header go with it, up to the next header.
std::string WithoutSection(std::string_view text, const char* section)
{
    std::string result;
    std::size_t kept = 0;
    for (auto found = FindSection(text, section); found;
         found = FindSection(text, section, found->end)) {
        result += text.substr(kept, found->header.begin - kept);
        kept = found->end;
    }
    result += text.substr(kept);
    return result;
}

bool HasLineBreak(const char* text)
{
    return std::strpbrk(text, "\r\n") != nullptr;
}

bool HasBlankAtAnEnd(std::string_view text)
{
    return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

// Some editors start a file with UTF-8's byte-order mark; it belongs to no line.
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

std::string_view WithoutByteOrderMark(std::string_view text)
{
    if (text.starts_with(byteOrderMark))
        text.remove_prefix(byteOrderMark.size());
    return text;
}

std::string EditLines(std::string_view text, const char* section, const char* key,
                      const char* value)
{
    if (key == nullptr)
        return WithoutSection(text, section);
    if (value == nullptr)
        return WithoutEntry(text, section, key);
    return WithEntry(text, section, key, value);
}

} // namespace

std::optional<std::string> FindProfileValue(std::string_view text, const char* section,
                                            const char* key)
{
    text = WithoutByteOrderMark(text);
    auto found = FindSection(text, section);
    if (!found)
        return std::nullopt;
    auto line = FindEntry(text, *found, key);
    if (!line)
        return std::nullopt;
    // FindEntry returns only lines that EntryOf accepts, so there is an entry to dereference. The
    // value is copied and so outlives text.
    return std::string(EntryOf(ContentOf(text, *line))->value);
}

bool IsWritableProfileEntry(const char* section, const char* key, const char* value)
{
    // A null section becomes an empty name, which returns before HasLineBreak would pass null to
    // strpbrk.
    std::string_view sectionName = section ? Trim(section) : std::string_view{};
    if (sectionName.empty() || HasLineBreak(section) || sectionName.find(']') != none)
        return false;
    // Removing a whole section needs a usable section name alone; value is not looked at.
    if (key == nullptr)
        return true;
    std::string_view keyName = Trim(key);
    // The empty test comes before front(), which needs a character. A key starting with ';', '#'
    // or '[' would be read as a comment or a header instead.
    if (keyName.empty() || HasLineBreak(key) || keyName.find('=') != none ||
        IsCommentStart(keyName.front()) || keyName.front() == '[')
        return false;
    // Reading drops blanks around a value, so a value with them would not read back.
    return value == nullptr || (!HasLineBreak(value) && !HasBlankAtAnEnd(value));
}

std::string EditProfileText(std::string_view text, const char* section, const char* key,
                            const char* value)
{
    std::string_view lines = WithoutByteOrderMark(text);
    // The lengths differ by the mark's three bytes or by nothing, so this keeps the mark when
    // there is one.
    std::string edited(text.substr(0, text.size() - lines.size()));
    return edited + EditLines(lines, section, key, value);
}

std::uint16_t ProfileValueNumber(std::string_view value)
{
    std::size_t index = 0;
    while (index < value.size() && IsBlank(value[index]))
        ++index;
    bool negative = false;
    if (index < value.size() && (value[index] == '-' || value[index] == '+'))
        negative = value[index++] == '-';
    // The number wraps at 2^16 with each digit: "70000" gives 4464. "-1" gives 65535, which is -1
    // as a signed 16-bit number.
    std::uint16_t number = 0;
    for (; index < value.size() && value[index] >= '0' && value[index] <= '9'; ++index)
        number = static_cast<std::uint16_t>(number * 10 + (value[index] - '0'));
    return negative ? static_cast<std::uint16_t>(0u - number) : number;
}
