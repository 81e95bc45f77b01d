#pragma once
// Byte-wise scans of GBK text that step over double-byte characters: their trail byte may be an
// ASCII letter, "/" is never one, but "\" (0x5C) can be.

#include <string>
#include <string_view>

// The text with its ASCII letters in lower case; double-byte characters stay as they are.
std::string LowerGbk(std::string_view text);
// The position of the first single-byte character of the text that is one of chars, from pos
// on; std::string::npos when there is none.
size_t FindGbkChar(std::string_view text, std::string_view chars, size_t pos = 0);
// Whether the text begins with prefix, ASCII letters compared without regard to case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
