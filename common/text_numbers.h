#pragma once
// Decimal number texts, time stamp texts, program paths and the vorn://, http:// and ftp:// URLs.

#include <cstdint>
#include <ctime>
#include <string>

std::string IntToString(int32_t value);
std::string UShortToString(uint16_t value);
std::string UIntToString(uint32_t value);
std::string FormatUInt(int32_t value);
std::string UIntToPaddedString(uint32_t value);

int32_t StringToInt(const std::string& text);
uint16_t StringToUShort(const std::string& text);
// Leading decimal digits (after blanks, with an optional sign) as a 32-bit unsigned number: the
// low 32 bits of the value, so "-3" reads as 4294967293; 0 when there are none.
uint32_t StringToUInt(const std::string& text);
double StringToDouble(const std::string& text);
float StringToFloat(const std::string& text);

// "%Y-%m-%d %H:%M:%S " (20 characters with the trailing blank).
std::string FormatTimeText(struct tm time);
// The local time in the ctime layout "Www Mmm dd hh:mm:ss yyyy" (the day padded with a blank),
// without ctime's line feed.
std::string FormatCTimeText(time_t when);
// Reads the ctime layout "Www Mmm dd hh:mm:ss yyyy"; fields beyond the end of the text read as 0.
// Weekday and day of year are 0 and the daylight-saving flag -1 (unknown), ready for mktime.
struct tm ParseCTimeText(const std::string& text);

// Splits at the last "\" or "/": folder with that separator, and the name after it.
bool SplitPath(const std::string& path, std::string& folder, std::string& name);

// A text of scheme, host, optional ":" and port, path: the path is searched from one past the
// end of the scheme ("/" when there is none); port is defaultPort unless a ":" stands at index 1
// or later of the host part. False when the text does not begin with scheme.
bool ParseHostUrl(const std::string& url, const std::string& scheme, uint16_t defaultPort, std::string& host,
                  uint16_t& port, std::string& path);
bool ParseVornUrl(const std::string& url, uint32_t& uid, std::string& path);
// "scheme://host[:port]/path"; false for another scheme or a port above 65535 (the outputs are
// then left as they were).
bool ParseHttpUrl(const std::string& url, std::string& host, uint16_t& port, std::string& path);
bool ParseFtpUrl(const std::string& url, std::string& host, uint16_t& port, std::string& path);

// A hexadecimal number: a leading "0X" (capital X only) is skipped, then the digits "0"-"9" and
// "a"-"f" (lower case only) are read up to the first other character; 0 when there are none.
uint32_t ParseHexNumber(const char* text);
