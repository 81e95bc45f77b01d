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
int32_t StringToUInt(const std::string& text);
double StringToDouble(const std::string& text);

// "%Y-%m-%d %H:%M:%S " (20 characters with the trailing blank).
std::string FormatTimeText(struct tm time);
// The ctime layout "Www Mmm dd hh:mm:ss yyyy" of a local time, without the line feed.
std::string FormatCTimeText(time_t when);
// Reads the ctime layout "Www Mmm dd hh:mm:ss yyyy"; fields beyond the end of the text read as 0.
// Weekday and day of year are 0 and the daylight-saving flag -1 (unknown), ready for mktime.
struct tm ParseCTimeText(const std::string& text);

// Splits at the last "\" or "/": folder with that separator, and the name after it.
bool SplitPath(const std::string& path, std::string& folder, std::string& name);

bool ParseVornUrl(const std::string& url, uint32_t& uid, std::string& path);
bool ParseHttpUrl(const std::string& url, std::string& host, uint16_t& port, std::string& path);
bool ParseFtpUrl(const std::string& url, std::string& host, uint16_t& port, std::string& path);
