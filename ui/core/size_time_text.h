#pragma once
// File sizes, durations, dates and addresses as the desktop program's windows show them.

#include <cstdint>
#include <ctime>
#include <string>

// The size with the unit G, M, K or B: whole units, then "." and three digits of the rest in
// thousandths when they are not 0 (1,100 gives "1.074K"; 1,024 gives "1024B").
std::string FormatFileSize(uint32_t size);
// The same for sizes of 4 GiB and more ("5G").
std::string FormatLargeFileSize(uint64_t size);
// A size text back to bytes: the first of "G", "M", "K", "B" found sets the unit; digits after a
// "." count in 1/1024 of the unit ("1.500K" gives 1,524). 0 without a unit; wraps above 4 GiB.
uint32_t ParseFileSize(const std::string& text);

// hours:mm:ss, each part at least two digits (442,805 gives "123:00:05").
std::string FormatDuration(int32_t seconds);
// Seconds of an hours:mm:ss text (any number of hour digits); 0 for any other form.
int32_t ParseDuration(const std::string& text);

// Local time as "2009.3.26 08:05:09".
std::string FormatDateTime(time_t when);
// The C library's fixed-form local-time text ("Thu Mar 26 08:05:09 2009") and a line feed.
std::string TimeToText(time_t when);

// Dotted text of an IPv4 address given in network byte order.
std::string IpToString(uint32_t networkOrder);
