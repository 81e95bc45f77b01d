#pragma once
// The texts of the serving-status answers ("FTPSTATUS", "QUEUESTATUS"): user ids, clock times,
// connected times, speeds, queue places and levels.

#include <cstdint>
#include <ctime>
#include <string>

// Local time of day "hh:mm:ss".
std::string ClockTimeText(time_t when);
// Whole hours (not wrapped at 24), minutes and seconds "hh:mm:ss".
std::string ConnectTimeText(uint32_t seconds);
// Bytes per second as "1.50M/S" above 1,048,576, "2.00K/S" above 1,024, else "1024.00B/S".
std::string SpeedText(float bytesPerSecond);
// "排队中(3)..." for the third waiting peer.
std::string QueuePlaceText(uint32_t place);
// "5星级用户" for level 5.
std::string LevelText(int32_t level);
