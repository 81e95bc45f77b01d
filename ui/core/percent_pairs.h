#pragma once
// Percent-escaped double-byte characters ("%D6%D0") as links and stored names carry them.

#include <string>

// 0-9 for "0"-"9", 10-15 for "A"-"F" and "a"-"f"; -1 for any other text, longer ones included.
int HexDigitTextValue(const std::string& text);

// Each group "%hh%hh" becomes the two bytes it names (the character between the pairs is not
// checked); a "%" with fewer than five characters after it ends the decoding, and the rest is
// kept as it is. A text without "%" comes back unchanged.
std::string DecodePercentPairs(const std::string& text);
