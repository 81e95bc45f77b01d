#include "common/text_numbers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace {

// Reads what stream extraction of an unsigned number reads: blanks, an optional sign, decimal
// digits. False when there are no digits or the magnitude is above max; a minus sign negates
// the value modulo max + 1.
bool ExtractUnsigned(const std::string& text, uint64_t max, uint64_t& value) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t firstDigit = i;
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - '0');
    if (magnitude > max) return false;
  }
  if (i == firstDigit) return false;
  value = negative ? (max + 1 - magnitude) & max : magnitude;
  return true;
}

// A floating-point number read through a classic-locale string stream; 0 for the empty text and
// for a text that does not begin with a number.
template <typename T>
T StreamNumber(const std::string& text) {
  if (text.empty()) return 0;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T value = 0;
  if (!(in >> value)) return 0;
  return value;
}

// The bytes [from, from + count) of text, cut at its end.
std::string Field(const std::string& text, size_t from, size_t count) {
  return from < text.size() ? text.substr(from, count) : std::string();
}

}  // namespace

std::string IntToString(int32_t value) { return std::to_string(value); }

std::string UShortToString(uint16_t value) { return std::to_string(value); }

std::string UIntToString(uint32_t value) { return std::to_string(value); }

std::string FormatUInt(int32_t value) { return std::to_string(static_cast<uint32_t>(value)); }

std::string UIntToPaddedString(uint32_t value) {
  std::string text = UIntToString(value);
  if (text.size() < 6) text.insert(0, 6 - text.size(), '0');
  return text;
}

int32_t StringToInt(const std::string& text) {
  uint64_t value = 0;
  if (!ExtractUnsigned(text, UINT32_MAX, value)) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

uint16_t StringToUShort(const std::string& text) {
  uint64_t value = 0;
  if (!ExtractUnsigned(text, UINT16_MAX, value)) return 0;
  return static_cast<uint16_t>(value);
}

uint32_t StringToUInt(const std::string& text) {
  if (text.empty()) return 0;
  // atol: a long is 64 bits here, so every 32-bit unsigned text keeps its bit pattern.
  return static_cast<uint32_t>(std::strtol(text.c_str(), nullptr, 10));
}

double StringToDouble(const std::string& text) { return StreamNumber<double>(text); }

float StringToFloat(const std::string& text) { return StreamNumber<float>(text); }

std::string FormatTimeText(struct tm time) {
  char buffer[25];
  const size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S ", &time);
  return std::string(buffer, n);
}

std::string FormatCTimeText(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%.3s %.3s%3d %.2d:%.2d:%.2d %d", kDays[local.tm_wday % 7],
                kMonths[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                local.tm_year + 1900);
  return text;
}

struct tm ParseCTimeText(const std::string& text) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  struct tm result;
  std::memset(&result, 0, sizeof result);
  const std::string month = Field(text, 4, 3);
  for (int i = 0; i < 12; ++i) {
    if (month == kMonths[i]) result.tm_mon = i;
  }
  const std::string rest = Field(text, 8, 18);
  result.tm_mday = static_cast<int>(StringToUInt(Field(rest, 0, 2)));
  result.tm_hour = static_cast<int>(StringToUInt(Field(rest, 3, 2)));
  result.tm_min = static_cast<int>(StringToUInt(Field(rest, 6, 2)));
  result.tm_sec = static_cast<int>(StringToUInt(Field(rest, 9, 2)));
  result.tm_year = static_cast<int>(StringToUInt(Field(rest, 12, 4))) - 1900;
  // Not in the text: weekday and day of year 0, daylight saving unknown (-1) so that mktime
  // works it out.
  result.tm_wday = 0;
  result.tm_yday = 0;
  result.tm_isdst = -1;
  return result;
}

bool SplitPath(const std::string& path, std::string& folder, std::string& name) {
  // Walks by GBK character: the second byte of a double-byte character may be a backslash byte.
  size_t sep = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(path[i]);
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < path.size()) {
      ++i;
    } else if (byte == '\\' || byte == '/') {
      sep = i;
    }
  }
  if (sep == std::string::npos) return false;
  folder = path.substr(0, sep + 1);
  name = path.substr(sep + 1);
  return true;
}

bool ParseVornUrl(const std::string& url, uint32_t& uid, std::string& path) {
  static const std::string kScheme = "vorn://";
  if (url.size() < kScheme.size() || url.compare(0, kScheme.size(), kScheme) != 0) return false;
  std::string uidText;
  const size_t slash = url.find('/', kScheme.size() + 1);
  if (slash != std::string::npos) {
    uidText = url.substr(kScheme.size(), slash - kScheme.size());
    path = url.substr(slash);
  } else {
    uidText = url.substr(kScheme.size());
    path = "/";
  }
  uid = uidText.find('.') != std::string::npos ? 0 : StringToUInt(uidText);
  if (uid != 0) return true;
  return uidText.find_first_not_of('0') == std::string::npos;
}

bool ParseHostUrl(const std::string& url, const std::string& scheme, uint16_t defaultPort, std::string& host,
                  uint16_t& port, std::string& path) {
  if (url.size() < scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
  // The path is searched from one past the end of the scheme, as the system always has.
  const size_t slash = url.find('/', scheme.size() + 1);
  const size_t hostEnd = slash == std::string::npos ? url.size() : slash;
  std::string hostPart = url.substr(scheme.size(), hostEnd - scheme.size());
  uint16_t number = defaultPort;
  const size_t colon = hostPart.find(':');
  if (colon != std::string::npos && colon >= 1) {
    // A port above 65535 is refused rather than cut to 16 bits, which would name another port.
    const long value = std::strtol(hostPart.c_str() + colon + 1, nullptr, 10);
    if (value < 0 || value > 65535) return false;
    number = static_cast<uint16_t>(value);
    hostPart.resize(colon);
  }
  host = hostPart;
  port = number;
  path = slash == std::string::npos ? std::string("/") : url.substr(slash);
  return true;
}

bool ParseHttpUrl(const std::string& url, std::string& host, uint16_t& port, std::string& path) {
  return ParseHostUrl(url, "http://", 80, host, port, path);
}

bool ParseFtpUrl(const std::string& url, std::string& host, uint16_t& port, std::string& path) {
  return ParseHostUrl(url, "ftp://", 21, host, port, path);
}

uint32_t ParseHexNumber(const char* text) {
  if (text[0] == '0' && text[1] == 'X') text += 2;
  uint32_t value = 0;
  for (; *text; ++text) {
    const char c = *text;
    uint32_t digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<uint32_t>(c - 'a' + 10);
    else
      break;
    value = (value << 4) + digit;
  }
  return value;
}
