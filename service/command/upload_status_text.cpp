/*
 * Formats the times, speeds, queue places and levels shown in the status answers; each function
 * depends on its argument alone, except that the clock time also follows the machine's time zone.
 */
#include "service/command/upload_status_text.h"

#include <cstdio>

#include "common/gbk_text.h"

std::string ClockTimeText(time_t when) {
  struct tm local {};
  localtime_r(&when, &local);
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

std::string ConnectTimeText(uint32_t seconds) {
  char text[32];
  // 90061 seconds give "25:01:01": 25 whole hours, then 1501 minutes modulo 60, then the remaining
  // second.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string SpeedText(float bytesPerSecond) {
  const double speed = bytesPerSecond;
  char text[64];
  // Both comparisons are strict, so exactly 1048576 still prints as "1024.00K/S".
  if (speed > 1048576) {
    std::snprintf(text, sizeof text, "%2.2fM/S", speed / 1048576);
  } else if (speed > 1024) {
    std::snprintf(text, sizeof text, "%2.2fK/S", speed / 1024);
  } else {
    std::snprintf(text, sizeof text, "%2.2fB/S", speed);
  }
  return text;
}

std::string QueuePlaceText(uint32_t place) { return GBK("排队中(") + std::to_string(place) + ")..."; }

std::string LevelText(int32_t level) { return std::to_string(level) + GBK("星级用户"); }
