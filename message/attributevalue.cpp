/*
 * Holds each attribute value as a kind code plus either a string or four little-endian scalar
 * bytes, and converts between those forms. The factories fill the scalar through
 * storeLittleEndian, and text(), raw() and the to_ getters read it back through loadLittleEndian,
 * so the raw bytes do not depend on the host's byte order. A getter asked for a kind other than
 * the stored one goes through the value's text form and then a parse_ function. Those mimic scanf
 * and strtof in the C locale: scanInteger serves both integer parsers, and beyondOne lets
 * parse_float tell overflow from underflow.
 */
#include "message/attributevalue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Lowest byte first: 0x12345678 becomes 78 56 34 12 in scalar[0..3] on any host.
void storeLittleEndian(unsigned char* scalar, uint32_t bits)
{
    for (int i = 0; i < 4; ++i) {
        scalar[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
}

// Each byte is widened to uint32_t before the shift, so scalar[3] shifted by 24 never lands in the
// sign bit of an int.
uint32_t loadLittleEndian(const unsigned char* scalar)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        bits |= static_cast<uint32_t>(scalar[i]) << (8 * i);
    }
    return bits;
}

// The six characters isspace accepts in the C locale, tested directly so the result does not
// depend on the process locale.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads [space][sign]digits like scanf, saturating the magnitude at `limit`
// (anything larger would not fit either target type anyway).
void scanInteger(const std::string& text, bool& negative, uint64_t& magnitude)
{
    // 2^32 is one above the largest uint32_t, so both parsers can still see that a text is out of
    // range; the cap keeps magnitude * 10 + 9 below about 4.3e10, far inside uint64_t.
    const uint64_t limit = 0x100000000ULL;
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    magnitude = 0;
    // Stops at the first non-digit: "  -7x" gives negative true and magnitude 7, while "abc" or an
    // empty text gives magnitude 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(limit, magnitude * 10 + static_cast<uint64_t>(text[i] - '0'));
    }
}

// Where from_chars reports a number out of float's range: whether its
// magnitude is at least 1 (an overflow) or below it (an underflow). `first`
// to `last` is the number's text without its sign, as from_chars matched it.
bool beyondOne(const char* first, const char* last, bool hex)
{
    const char exponentMark = hex ? 'p' : 'e';
    long digitsBeforePoint = 0;
    long zerosAfterPoint = 0;
    bool seenPoint = false;
    bool seenNonZero = false;
    const char* pos = first;
    // Counts the integer digits from the first non-zero one and, for a mantissa below one, the
    // zeros between the point and the first non-zero digit: "123.4" gives 3 digits, "0.00012"
    // gives 3 zeros. The case-folding with 0x20 makes 'E' and 'P' match too.
    for (; pos != last && (*pos | 0x20) != exponentMark; ++pos) {
        if (*pos == '.') {
            seenPoint = true;
        } else if (!seenNonZero && *pos == '0') {
            zerosAfterPoint += seenPoint ? 1 : 0;
        } else {
            seenNonZero = true;
            digitsBeforePoint += seenPoint ? 0 : 1;
        }
    }
    // Saturates long before long overflows; the mantissa is far shorter.
    long exponent = 0;
    bool negativeExponent = false;
    if (pos != last) {
        ++pos;
        if (pos != last && (*pos == '+' || *pos == '-')) {
            negativeExponent = *pos++ == '-';
        }
        for (; pos != last && *pos >= '0' && *pos <= '9'; ++pos) {
            exponent = std::min(exponent * 10 + (*pos - '0'), 100000000L);
        }
    }
    const long scale = hex ? 4 : 1; // a hex digit is four binary places
    // The exponent of the leading digit: "1e39" gives (1 - 1) + 39 = 39, an overflow, and
    // "0.00012e-50" gives -(3 + 1) - 50 = -54, an underflow.
    long magnitude =
        digitsBeforePoint > 0 ? (digitsBeforePoint - 1) * scale : -(zerosAfterPoint + 1) * scale;
    magnitude += negativeExponent ? -exponent : exponent;
    return magnitude >= 0;
}

// NaN of either sign becomes "nan" and the infinities become "inf" and "-inf", the spellings
// parse_float reads back. Finite values get six decimals in fixed notation, as printf's "%f"
// prints them in the C locale: 1.5f gives "1.500000".
std::string floatText(float value)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    // The largest float needs 46 characters in this form; 128 is ample.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                      std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

} // namespace

AttributeValue::AttributeValue() : kind(None), scalar{0, 0, 0, 0} {}

// Two bytes 01 02 under Int leave the scalar as 01 02 00 00, so to_int reads 513.
AttributeValue::AttributeValue(int32_t kind, const std::string& rawBytes)
    : kind(kind), scalar{0, 0, 0, 0}
{
    if (kind == String) {
        string = rawBytes;
    } else {
        std::memcpy(scalar, rawBytes.data(), std::min<size_t>(rawBytes.size(), sizeof scalar));
    }
}

AttributeValue AttributeValue::from_string(const std::string& value)
{
    return AttributeValue(String, value);
}

// Moves the string in, where the two-argument constructor would copy it.
AttributeValue AttributeValue::from_string(std::string&& value)
{
    AttributeValue v;
    v.kind = String;
    v.string = std::move(value);
    return v;
}

AttributeValue AttributeValue::from_int(int32_t value)
{
    AttributeValue v;
    v.kind = Int;
    // The two's-complement pattern is kept: -1 is stored as ff ff ff ff.
    storeLittleEndian(v.scalar, static_cast<uint32_t>(value));
    return v;
}

AttributeValue AttributeValue::from_uint(uint32_t value)
{
    AttributeValue v;
    v.kind = UInt;
    storeLittleEndian(v.scalar, value);
    return v;
}

AttributeValue AttributeValue::from_float(float value)
{
    AttributeValue v;
    v.kind = Float;
    uint32_t bits;
    // memcpy takes the float's bit pattern without breaking aliasing rules; on an IEEE 754 host
    // 1.0f is stored as 00 00 80 3f.
    std::memcpy(&bits, &value, sizeof bits);
    storeLittleEndian(v.scalar, bits);
    return v;
}

AttributeValue AttributeValue::from_bool(bool value)
{
    AttributeValue v;
    v.kind = Bool;
    v.scalar[0] = value ? 1 : 0;
    return v;
}

// Int reads the same bits as signed, so ff ff ff ff prints "-1" where UInt prints "4294967295".
std::string AttributeValue::text() const
{
    switch (kind) {
    case String:
        return string;
    case Int:
        return std::to_string(static_cast<int32_t>(loadLittleEndian(scalar)));
    case UInt:
        return std::to_string(loadLittleEndian(scalar));
    case Float:
        return floatText(to_float());
    case Bool:
        return to_bool() ? "true" : "false";
    default:
        return std::string();
    }
}

// Gives back what the two-argument constructor takes, so AttributeValue(v.kind, v.raw()) reads the
// same as v through text() and the getters; the compact writer and reader rely on this pairing.
std::string AttributeValue::raw() const
{
    switch (kind) {
    case String:
        return string;
    case Int:
    case UInt:
    case Float:
        return std::string(reinterpret_cast<const char*>(scalar), 4);
    case Bool:
        return std::string(1, static_cast<char>(scalar[0]));
    default:
        return std::string();
    }
}

// An Int 1 has the text "1", which parse_bool reads as false; only a String "true" or a Bool byte
// other than 0 gives true.
bool AttributeValue::to_bool() const
{
    // The compact form can carry any byte; anything but 0 counts as true.
    if (kind == String) {
        return parse_bool(string); // the text form without copying it
    }
    return kind == Bool ? scalar[0] != 0 : parse_bool(text());
}

// A Float 2.7 goes through "2.700000" and parse_int stops at the point, giving 2; a UInt
// 4294967295 saturates to 2147483647 and a Bool gives 0.
int32_t AttributeValue::to_int() const
{
    if (kind == String) {
        return parse_int(string);
    }
    return kind == Int ? static_cast<int32_t>(loadLittleEndian(scalar)) : parse_int(text());
}

// An Int -1 reads back as 4294967295, since parse_uint negates its text "-1" modulo 2^32.
uint32_t AttributeValue::to_uint() const
{
    if (kind == String) {
        return parse_uint(string);
    }
    return kind == UInt ? loadLittleEndian(scalar) : parse_uint(text());
}

// An Int 3 gives "3" and so 3.0f; a Bool gives 0, as "true" has no number prefix.
float AttributeValue::to_float() const
{
    if (kind == String) {
        return parse_float(string);
    }
    if (kind != Float) {
        return parse_float(text());
    }
    const uint32_t bits = loadLittleEndian(scalar);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The negative limit is one larger: "-2147483648" gives INT32_MIN exactly, "-2147483649" saturates
// to it and "2147483648" saturates to INT32_MAX.
int32_t AttributeValue::parse_int(const std::string& text)
{
    bool negative;
    uint64_t magnitude;
    scanInteger(text, negative, magnitude);
    if (negative) {
        return magnitude > 0x80000000ULL ? std::numeric_limits<int32_t>::min()
                                         : static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    }
    return magnitude > 0x7fffffffULL ? std::numeric_limits<int32_t>::max()
                                     : static_cast<int32_t>(magnitude);
}

// Because scanInteger caps at 2^32, any larger magnitude gives UINT32_MAX even after a minus,
// while "-1" gives 0 - 1 = 4294967295.
uint32_t AttributeValue::parse_uint(const std::string& text)
{
    bool negative;
    uint64_t magnitude;
    scanInteger(text, negative, magnitude);
    if (magnitude > 0xffffffffULL) {
        return std::numeric_limits<uint32_t>::max();
    }
    const uint32_t value = static_cast<uint32_t>(magnitude);
    return negative ? 0u - value : value;
}

float AttributeValue::parse_float(const std::string& text)
{
    if (text == "-inf") {
        return -std::numeric_limits<float>::infinity();
    }
    if (text == "inf") {
        return std::numeric_limits<float>::infinity();
    }
    // from_chars reads '.' whatever the process locale is (Qt switches
    // LC_NUMERIC to the user's); the rest keeps strtof's reading: blanks and
    // a sign first, hexadecimal after "0x", overflow to an infinity and
    // underflow to zero.
    size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const char* first = text.data() + i;
    const char* const last = text.data() + text.size();
    // A second sign, as in "+-1", or nothing left after the blanks and sign gives 0, as strtof
    // does.
    if (first == last || *first == '+' || *first == '-') {
        return 0.0f;
    }
    auto format = std::chars_format::general;
    // Only digits or a point may follow the prefix: from_chars would also
    // take a sign, "nan" or "inf" there, strtof does not.
    const auto hexStart = [](char c) {
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') || c == '.';
    };
    // "0x" is taken as a prefix only when from_chars finds a hex number after it; for "0x." it
    // does not, the format stays general and the leading "0" is read.
    if (last - first > 2 && first[0] == '0' && (first[1] | 0x20) == 'x' && hexStart(first[2])) {
        float probe;
        if (std::from_chars(first + 2, last, probe, std::chars_format::hex).ec !=
            std::errc::invalid_argument) {
            first += 2;
            format = std::chars_format::hex;
        }
    }
    const char* end = last;
    if (format == std::chars_format::hex) {
        // libstdc++ takes "p+-1" as an exponent; strtof stops before the 'p'.
        end = first;
        while (end != last && hexStart(*end)) {
            ++end;
        }
        const char* exponent = end;
        if (exponent != last && (*exponent | 0x20) == 'p') {
            ++exponent;
            if (exponent != last && (*exponent == '+' || *exponent == '-')) {
                ++exponent;
            }
            // A 'p' with no digit after it, as in "0x1p" or "0x1p+", stays outside the range, so
            // only "0x1" is read.
            if (exponent != last && *exponent >= '0' && *exponent <= '9') {
                while (exponent != last && *exponent >= '0' && *exponent <= '9') {
                    ++exponent;
                }
                end = exponent;
            }
        }
    }
    float value = 0.0f;
    const auto result = std::from_chars(first, end, value, format);
    // No number at the front, as in "abc", gives 0.
    if (result.ec == std::errc::invalid_argument) {
        return 0.0f;
    }
    // from_chars leaves value untouched here, so beyondOne decides from the text matched up to
    // result.ptr: "1e39" gives infinity and "1e-50" gives zero.
    if (result.ec == std::errc::result_out_of_range) {
        value = beyondOne(first, result.ptr, format == std::chars_format::hex)
                    ? std::numeric_limits<float>::infinity()
                    : 0.0f;
    }
    // The sign was taken off before from_chars, so it is applied here; "-0" gives negative zero.
    return negative ? -value : value;
}

// Exact and case-sensitive: "True", "1" and " true" are all false.
bool AttributeValue::parse_bool(const std::string& text)
{
    return text == "true";
}
