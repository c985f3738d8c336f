#pragma once
// Text conversions of the settings store: integers and colours as they are stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace poro {

// A stored integer: an optional sign, then decimal digits or "$" and hexadecimal digits, with
// nothing else around it. Decimal text must fit in 32 bits; hexadecimal text may use all 32
// bits ("$FFFFFFFF" is -1). Anything else is not a number.
std::optional<std::int32_t> TryStrToInt(std::string_view s);
std::int32_t StrToIntDef(std::string_view s, std::int32_t def);
std::string IntToStr(std::int64_t v);

// A colour (0x00BBGGRR, or a system colour with the high bit set) as stored: its name
// ("clRed", "clWindow", "clNone", ...) or "$" and eight upper-case hexadecimal digits.
std::string ColorToString(std::int32_t color);
// The colour of a stored text: a colour name in any letter case, or an integer as above.
std::optional<std::int32_t> TryStringToColor(std::string_view s);

}  // namespace poro
