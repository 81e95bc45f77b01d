#pragma once
// The texts of the user's own points ("wealth") and data: the wealth dialog's message and the
// personal page's lines, built from the own status the service last reported.

#include <cstdint>
#include <string>

#include "ui/core/reply_records.h"

// The points in units of 亿 and 万 with the rest in decimal: 0 "0", 12,345 "1万2345",
// 100,000,005 "1亿5", 123,456,789 "1亿2345万6789" (GBK).
std::string WealthText(uint32_t account);

// The wealth dialog's message: for 0 "对不起，您还没从服务器获取到您的财富数据", else
// "恭喜您！您的家产已达", a line feed, four blanks, the wealth text and "vorn元" (GBK).
std::string WealthMessage(uint32_t account);

// The personal page's lines: the user id, nickname, level title, wealth (" vorn元"), address and
// heartbeat server ("未知心跳" when heartServer is empty), each under its heading (GBK).
std::string PersonalStatusText(const SelfStatusInfo& status, const std::string& heartServer);
// The value of "HeartSvr" in programDir + "config.xml", "" when there is none.
std::string HeartbeatServerOf(const std::string& programDir);
