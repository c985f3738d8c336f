#pragma once
// Value rules of the ZAD language: literals, conversions between its three types, and the
// string and number built-ins. Strings are CP932 bytes; positions given by a program count
// bytes from 1. Numbers are read and written without the C locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace poro {

// A decimal or $-hexadecimal integer with optional surrounding blanks and sign; nothing when
// the text is not one or a decimal value does not fit in 64 bits. Hexadecimal takes up to 16
// digits as a bit pattern.
std::optional<int64_t> ZadParseInteger(std::string_view s);
// A real number (digits, optional fraction and exponent) with optional surrounding blanks and
// sign; nothing when the text is not one or out of range.
std::optional<double> ZadParseReal(std::string_view s);

// Values of literal tokens: an integer literal that does not fit is 0, a real literal that
// cannot be converted is 0.
int64_t ZadIntegerLiteral(std::string_view token);
double ZadRealLiteral(std::string_view token);
// The value of a quoted string ('It''s') or a character code (#65, #$41, #).
std::string ZadStringLiteral(std::string_view token);

// Truncation toward zero; false for NaN, infinities and values outside the 64-bit range.
bool ZadRealToInteger(double v, int64_t& out);
// Nearest integer, halves to even; false like ZadRealToInteger.
bool ZadRoundToInteger(double v, int64_t& out);

std::string ZadIntToStr(int64_t v);
// General format with 15 significant digits: fixed notation when the decimal exponent lies
// in -4..14, otherwise d.dddE[-]x.
std::string ZadFloatToStr(double v);

// Byte operations that never split a double-byte character: Copy takes the whole characters
// inside the byte range, Pos matches only at character starts.
void ZadCopy(std::string_view s, int64_t start, int64_t length, std::string& out);
int64_t ZadPos(std::string_view sub, std::string_view s);
void ZadUpperCase(std::string_view s, std::string& out);
void ZadLowerCase(std::string_view s, std::string& out);
// Byte operations as the language has always done them.
void ZadDelete(std::string_view s, int64_t index, int64_t count, std::string& out);
void ZadInsert(std::string_view source, std::string_view s, int64_t index, std::string& out);
std::string_view ZadTrim(std::string_view s);
std::string_view ZadTrimLeft(std::string_view s);
std::string_view ZadTrimRight(std::string_view s);
// Byte-wise comparison: -1, 0 or 1.
int64_t ZadCompareStr(std::string_view a, std::string_view b);

}  // namespace poro
