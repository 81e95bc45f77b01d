/*
 * Converts sizes, durations, times and addresses to display text, and sizes and durations back
 * again. The functions share no state; the two size directions share the unit constants.
 */
#include "ui/core/size_time_text.h"

#include <arpa/inet.h>

#include <cstdio>

#include "common/text_numbers.h"

namespace {

constexpr uint32_t kG = 1073741824u;
constexpr uint32_t kM = 1048576u;
constexpr uint32_t kK = 1024u;

// A duration part with a leading "0" when it has one character.
std::string TwoDigits(int32_t value) {
  std::string text = IntToString(value);
  return text.size() == 1 ? "0" + text : text;
}

}  // namespace

std::string FormatFileSize(uint32_t size) { return FormatLargeFileSize(size); }

std::string FormatLargeFileSize(uint64_t size) {
  uint64_t whole, fraction;
  char unit;
  // The comparisons are strict, so an exact unit stays in the smaller one: 1,048,576 gives
  // "1024K".
  if (size > kG) {
    whole = size / kG;
    fraction = size % kG / kM;
    unit = 'G';
  } else if (size > kM) {
    whole = size / kM;
    fraction = size % kM / kK;
    unit = 'M';
  } else if (size > kK) {
    whole = size / kK;
    fraction = size % kK;
    unit = 'K';
  } else {
    return UIntToString(static_cast<uint32_t>(size)) + "B";
  }
  // In each branch the rest is counted in 1/1024 of the unit, so one scaling serves all. For 1,100
  // the rest 76 becomes 74, printed ".074"; a rest of 1 is cut to 0 and not shown.
  fraction = fraction * 1000 / 1024;
  std::string text = std::to_string(whole);
  if (fraction > 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, ".%03u", static_cast<unsigned>(fraction));
    text += digits;
  }
  return text + unit;
}

uint32_t ParseFileSize(const std::string& text) {
  uint32_t multiplier = 0;
  // The larger units are looked for first, so "KB" is read as K.
  if (text.find('G') != std::string::npos)
    multiplier = kG;
  else if (text.find('M') != std::string::npos)
    multiplier = kM;
  else if (text.find('K') != std::string::npos)
    multiplier = kK;
  else if (text.find('B') != std::string::npos)
    multiplier = 1;
  if (multiplier == 0) return 0;
  const size_t dot = text.find('.');
  uint32_t result = static_cast<uint32_t>(StringToInt(text.substr(0, dot))) * multiplier;
  if (multiplier != 1 && dot != std::string::npos) {
    // The digits after the dot are read as a whole number: "2.250M" gives 2 * 1,048,576 + 250 *
    // 1,024 = 2,353,152.
    result += static_cast<uint32_t>(StringToInt(text.substr(dot + 1))) * (multiplier / 1024);
  }
  return result;
}

std::string FormatDuration(int32_t seconds) {
  // Hours are not cut at 24: 442,805 is 123 hours with 5 seconds left.
  return TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds % 3600 / 60) + ":" + TwoDigits(seconds % 3600 % 60);
}

int32_t ParseDuration(const std::string& text) {
  const size_t colon = text.find(':');
  // Exactly six characters must follow the hours, from the first colon on. The length is tested
  // before the second colon is read, which keeps that index inside the text.
  if (colon == std::string::npos || text.size() != colon + 6 || text[colon + 3] != ':') return 0;
  // Computed in 64 bits: a long hour text wraps like the 32-bit result instead of overflowing.
  const int64_t seconds = int64_t{StringToInt(text.substr(0, colon))} * 3600 +
                          int64_t{StringToInt(text.substr(colon + 1, 2))} * 60 + StringToInt(text.substr(colon + 4, 2));
  return static_cast<int32_t>(seconds);
}

std::string FormatDateTime(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char text[64];
  // struct tm counts years from 1900 and months from 0.
  std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string TimeToText(time_t when) {
  // ctime_r needs room for at least 26 characters.
  char text[32];
  if (!ctime_r(&when, text)) return {};
  return text;
}

std::string IpToString(uint32_t networkOrder) {
  in_addr address{};
  // s_addr is itself in network order, so no bytes are swapped.
  address.s_addr = networkOrder;
  char text[INET_ADDRSTRLEN];
  return inet_ntop(AF_INET, &address, text, sizeof text) ? text : std::string();
}
