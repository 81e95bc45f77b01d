#pragma once
// Numbers to and from decimal text as the desktop program's list cells and settings hold them,
// through a string stream with its default formatting and no locale grouping.

#include <cstdint>
#include <string>

// StringToFloat (0 for the empty text and for a text with no number at its start) is one of the
// shared conversions.
#include "common/text_numbers.h"

std::string LongToString(int32_t value);
// Six significant digits, general notation ("0.1", "1e+06").
std::string DoubleToString(double value);
std::string FloatToString(float value);

// Read from the start of the text: leading white space skipped, reading stops at the first
// character that does not fit. A text with no number at its start gives 0.
int32_t StringToLong(const std::string& text);
// As StringToLong; "-1" reads as 4294967295, a value above 32 bits as 0.
uint32_t StringToULong(const std::string& text);
