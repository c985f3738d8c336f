#pragma once
// The main window's text commands on a selection, as byte rules without a window: quote copy,
// line breaks every N bytes, and upper and lower case. Text is CP932; every rule walks by
// characters, so a trail byte is never taken for a letter or cut from its lead byte.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace poro {

// The pieces of a selection: the text before each CR LF, then the rest after the last one
// (also when it is empty). Text without CR LF is one piece.
std::vector<std::string_view> SplitAtCrLf(std::string_view text);

// Quote copy: every piece with `quote` in front, each followed by CR LF.
std::string QuoteText(std::string_view selection, std::string_view quote);

// The break width in effect: a width below 1 is taken as 1, so the command always ends.
std::int64_t EffectiveBreakCount(std::int64_t count);

// Line breaks every `count` bytes: each piece cut into chunks of `count` bytes (one more when
// the last byte of a chunk is a lead byte), every chunk followed by CR LF; empty pieces give
// nothing.
std::string InsertBreaks(std::string_view selection, std::int64_t count);

// Upper and lower case of ASCII letters and of the double-byte full-width Latin, Greek and
// Cyrillic letters; every other byte is kept.
std::string UpperCaseText(std::string_view text);
std::string LowerCaseText(std::string_view text);

}  // namespace poro
