#pragma once
// Fixed texts the desktop program shows for users and tasks: level titles, online and presence
// states, download states, the version, and other users' addresses masked by the viewer's level.

#include <cstdint>
#include <string>

// The title of a stored level (shown to users as level + 1): "" below 0, "未知级别" for 99,
// the seventeen titles for 0 to 16, "斗战圣佛(<level + 1>级)" for every other level.
std::string GetLevelName(int32_t level);
// "离开" for 192 (away), "联机" for every other state.
std::string GetOnlineStateName(uint32_t state);
// "在线" when bit 0x20 is set, else "离线".
std::string GetPresenceName(uint32_t flags);
// The download list's state texts for 0 to 7; "未知" for any other value.
std::string GetDownloadStateName(int32_t state);
// "OrvikVorn 2009.3.26".
std::string GetVersionString();

// The text before the second-last "." followed by ".*.*"; "" when the address holds fewer
// than two ".".
std::string MaskIpLastTwoFields(const std::string& address);
// Levels 9 and above see the address whole; 6 to 8 see it up to its last "." and ".*" ("" when
// it has no "."); lower levels see MaskIpLastTwoFields.
std::string MaskAddressForLevel(int32_t viewerLevel, const std::string& address);
