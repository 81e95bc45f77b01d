#pragma once
// The download view's two upload lines: the summed rate of everyone who downloads from this user
// and their number. The rates are summed from the exact values the service wrote ("12.50K/S" is
// 12.5 KiB a second), not from size texts read back, which lose bytes in their fraction.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/reply_records.h"

// Bytes a second of a rate text as the service writes it: a decimal number directly followed by
// "G", "M", "K" or "B" ("1.25M/S", "800.00B/S"), rounded down. 0 for any other text.
uint64_t ParseRateBytes(const std::string& speed);

// A size by the rule of the upload totals: the number with "G", "M" or "K" and up to three
// decimals above 1 GiB, 1 MiB and 1 KiB; the empty text for 1,024 bytes or less.
std::string FormatSizeAboveKiB(uint64_t size);

// "上传总速率: " + the summed rate ("0K" when its text is empty) + "/S".
std::string UploadRateText(const std::vector<UploadItem>& items);
// "上传人数: " + the number of items.
std::string UploadCountText(const std::vector<UploadItem>& items);
