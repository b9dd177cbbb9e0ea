/*
 * Maps case and compares text one byte at a time, with fixed code ranges instead of the locale,
 * and formats text with integers that are 16 bits wide unless marked long. For each '%', wsprintf
 * has ParseConversion read the flags, width and type, then PutConversion fetches the argument and
 * sends it to PutNumber or PutField. All output ends in FormatOutput, which drops what exceeds the
 * limit. One va_list goes by reference through these calls, so arguments are taken in the order of
 * the conversions.
 */
#include "platform/kernel/text.h"

#include <cstdarg>
#include <cstddef>

namespace {

constexpr unsigned char ansiDivision = 0xF7; // the division sign has no case pair
constexpr int caseOffset = 0x20;

bool IsAnsiLower(unsigned char c)
{
    // 0xFF is left out because 0x20 below it lies 0xDF, which is a different letter and not its
    // capital.
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != ansiDivision);
}

bool IsAnsiUpper(unsigned char c)
{
    // Leaves out 0xD7, the multiplication sign, which lies 0x20 below the division sign.
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != ansiDivision - caseOffset);
}

// The old wsprintf wrote into a buffer of at most 1024 bytes.
constexpr std::size_t wsprintfLimit = 1024;

struct FormatOutput {
    char* out;
    std::size_t count;

    void Put(char c)
    {
        // Keeps one byte free for the terminating null: `count` stops at 1023, so wsprintf can
        // still write out[1023].
        if (count + 1 < wsprintfLimit)
            out[count++] = c;
    }
    void Repeat(char c, int times)
    {
        for (int i = 0; i < times; ++i)
            Put(c);
    }
};

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    int width = 0;
    bool isLong = false;
    char type = 0;
};

const char* ParseConversion(const char* format, Conversion& conversion)
{
    // Flags may come in any order and number, and zeros here are flags, not width. "%-08lX" gives
    // leftAlign, zeroPad, width 8, isLong and type 'X'.
    for (;; ++format) {
        if (*format == '-')
            conversion.leftAlign = true;
        else if (*format == '0')
            conversion.zeroPad = true;
        else
            break;
    }
    while (*format >= '0' && *format <= '9') {
        // Further digits are skipped once the width reaches the limit. It can grow to 10239 at
        // most, so a long run of digits cannot overflow the int.
        if (conversion.width < static_cast<int>(wsprintfLimit))
            conversion.width = conversion.width * 10 + (*format - '0');
        ++format;
    }
    if (*format == 'l') {
        conversion.isLong = true;
        ++format;
    }
    conversion.type = *format;
    // A format that ends inside a conversion leaves the pointer on its null, so the caller's loop
    // stops there.
    return *format ? format + 1 : format;
}

int Length(const char* text)
{
    int length = 0;
    while (text[length])
        ++length;
    return length;
}

// Writes sign and digits into the field, padded to its width.
void PutField(FormatOutput& output, const Conversion& conversion, const char* sign,
              const char* digits, bool numeric)
{
    int signLength = Length(sign);
    int digitsLength = Length(digits);
    int padding = conversion.width - signLength - digitsLength;
    if (padding < 0)
        padding = 0;
    // Blanks go before the sign but zeros after it: -42 with "%05d" has a padding of 2 and gives
    // "-0042". Left alignment overrides zeros, and text is padded with blanks even when the zero
    // flag is set.
    if (!conversion.leftAlign && !(numeric && conversion.zeroPad))
        output.Repeat(' ', padding);
    for (const char* p = sign; *p; ++p)
        output.Put(*p);
    if (!conversion.leftAlign && numeric && conversion.zeroPad)
        output.Repeat('0', padding);
    for (const char* p = digits; *p; ++p)
        output.Put(*p);
    if (conversion.leftAlign)
        output.Repeat(' ', padding);
}

void PutNumber(FormatOutput& output, const Conversion& conversion, const char* sign,
               std::uint32_t magnitude, std::uint32_t base, bool upperHex)
{
    const char* digitSet = upperHex ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int length = 0;
    // The body runs at least once, so that zero gives "0". Digits come out lowest first and are
    // reversed below; 32 bits in base 10 need at most ten of them.
    do {
        reversed[length++] = digitSet[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    char digits[16];
    for (int i = 0; i < length; ++i)
        digits[i] = reversed[length - 1 - i];
    digits[length] = 0;
    PutField(output, conversion, sign, digits, true);
}

void PutSigned(FormatOutput& output, const Conversion& conversion, va_list& args)
{
    // A short argument arrives promoted to int, and only its low 16 bits count: 40000 prints as
    // -25536 unless the conversion has 'l'.
    std::int32_t value = conversion.isLong ? va_arg(args, std::int32_t)
                                           : static_cast<std::int16_t>(va_arg(args, int));
    // Negated as unsigned, because the lowest 32-bit value has no positive counterpart in int32_t;
    // it gives 2147483648.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    PutNumber(output, conversion, value < 0 ? "-" : "", magnitude, 10, false);
}

void PutUnsigned(FormatOutput& output, const Conversion& conversion, va_list& args,
                 std::uint32_t base)
{
    // Cut to 16 bits before widening, so that -1 prints as 65535 or "ffff" and not as eight hex
    // digits.
    std::uint32_t value = conversion.isLong ? va_arg(args, std::uint32_t)
                                            : static_cast<std::uint16_t>(va_arg(args, int));
    PutNumber(output, conversion, "", value, base, conversion.type == 'X');
}

void PutConversion(FormatOutput& output, const Conversion& conversion, va_list& args)
{
    switch (conversion.type) {
    case 'd':
        PutSigned(output, conversion, args);
        break;
    case 'u':
        PutUnsigned(output, conversion, args, 10);
        break;
    case 'x':
    case 'X':
        PutUnsigned(output, conversion, args, 16);
        break;
    case 'c': {
        // A null character makes an empty text, so it adds nothing but the padding.
        char text[2] = {static_cast<char>(va_arg(args, int)), 0};
        PutField(output, conversion, "", text, false);
        break;
    }
    case 's': {
        const char* text = va_arg(args, const char*);
        PutField(output, conversion, "", text ? text : "(null)", false);
        break;
    }
    case 0:
        break;
    default: // "%%" and unknown conversions give the character itself
        output.Put(conversion.type);
        break;
    }
}

} // namespace

std::int16_t lstrlen(const char* text)
{
    return text ? static_cast<std::int16_t>(Length(text)) : 0;
}

std::int16_t lstrcmpi(const char* a, const char* b)
{
    // A null pointer compares as an empty string.
    const char* left = a ? a : "";
    const char* right = b ? b : "";
    for (;; ++left, ++right) {
        // Compared as unsigned, so that codes from 0x80 up sort after ASCII where char is signed.
        // A shorter text meets its null first and sorts before the longer one.
        auto l = static_cast<unsigned char>(AnsiUpperChar(*left));
        auto r = static_cast<unsigned char>(AnsiUpperChar(*right));
        if (l != r)
            return l < r ? -1 : 1;
        if (l == 0)
            return 0;
    }
}

char AnsiUpperChar(char c)
{
    auto code = static_cast<unsigned char>(c);
    return IsAnsiLower(code) ? static_cast<char>(code - caseOffset) : c;
}

char AnsiLowerChar(char c)
{
    auto code = static_cast<unsigned char>(c);
    return IsAnsiUpper(code) ? static_cast<char>(code + caseOffset) : c;
}

char* AnsiUpper(char* text)
{
    if (text)
        for (char* p = text; *p; ++p)
            *p = AnsiUpperChar(*p);
    return text;
}

// `out` needs room for the whole result with its null, which is at most 1024 bytes. The result is
// the number of characters stored, without the null and without those dropped at the limit.
std::int16_t wsprintf(char* out, const char* format, ...)
{
    if (!out)
        return 0;
    FormatOutput output{out, 0};
    va_list args;
    va_start(args, format);
    for (const char* p = format ? format : ""; *p;) {
        if (*p != '%') {
            output.Put(*p++);
            continue;
        }
        Conversion conversion;
        p = ParseConversion(p + 1, conversion);
        PutConversion(output, conversion, args);
    }
    va_end(args);
    out[output.count] = 0;
    return static_cast<std::int16_t>(output.count);
}
