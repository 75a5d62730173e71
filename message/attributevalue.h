#pragma once

#include <cstdint>
#include <string>

// One typed attribute value. The kind codes are fixed: the compact form
// writes them as one byte. Scalars are stored as their little-endian bytes, so
// the raw form is the same on every host.
class AttributeValue
{
public:
    enum Kind : int32_t { None = 0, String = 1, Int = 2, UInt = 3, Float = 4, Bool = 5 };

    AttributeValue();
    // Stores the code unchanged. For String the bytes become the string; for
    // every other code up to four bytes are copied into the scalar, the rest of
    // the scalar stays zero and bytes beyond the fourth are dropped.
    AttributeValue(int32_t kind, const std::string& rawBytes);

    static AttributeValue from_string(const std::string& value);
    static AttributeValue from_string(std::string&& value);
    static AttributeValue from_int(int32_t value);
    static AttributeValue from_uint(uint32_t value);
    static AttributeValue from_float(float value);
    static AttributeValue from_bool(bool value);

    // Text form. A code outside 0..5 has the empty text, as has None.
    std::string text() const;
    // Raw bytes: the string, 4 scalar bytes for Int/UInt/Float, 1 for Bool,
    // nothing for None and unknown codes.
    std::string raw() const;

    // Conversions used by the typed getters: a value of the target kind as
    // stored, any other kind through its text form.
    bool to_bool() const;
    int32_t to_int() const;
    uint32_t to_uint() const;
    float to_float() const;

    // scanf-like parsing into a kind: leading white space skipped, optional
    // sign, longest number prefix, 0 when there is none. Integers beyond the
    // 32-bit range saturate; a leading minus on an unsigned negates modulo 2^32.
    static int32_t parse_int(const std::string& text);
    static uint32_t parse_uint(const std::string& text);
    // "inf"/"-inf" exactly, otherwise as strtof reads in the C locale (so "nan" parses,
    // overflow gives an infinity and underflow 0 or a denormal).
    static float parse_float(const std::string& text);
    static bool parse_bool(const std::string& text);

    int32_t kind;
    std::string string;
    unsigned char scalar[4];
};
