#pragma once
// The advanced search dialog's size bounds apart from the window: the size texts of its two
// lists, their byte counts, and the check of a range. Counts are unsigned 32-bit: "2G" is 2 GiB.

#include <cstdint>
#include <string>
#include <vector>

// "0K", "1K", "100K", "1M", "10M", "100M", "500M" (512 MiB), "1G", "2G"; any other text is 0.
uint32_t SizeTextBytes(const std::string& text);
// The lower bound's list ("0K" first) and the upper bound's ("2G" first); each starts at its first.
const std::vector<std::string>& LowerSizeTexts();
const std::vector<std::string>& UpperSizeTexts();
// A range is accepted unless its lower bound is above its upper one (equal bounds pass).
bool SizeRangeAccepted(uint32_t lower, uint32_t upper);
// The text of the box that refuses a range; its caption is "提示".
const std::string& SizeRangeRefusalText();
