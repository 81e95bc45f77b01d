#pragma once
// The command link's secret. The service makes a random cookie at start and keeps it in a file
// of mode 0600 in its program folder; whoever commands the service (the bridge, the desktop
// program's stop request) reads it there and sends it as the first frame of the link. The
// service closes a link whose first frame is not exactly that frame.

#include <string>

// The file that holds the cookie, relative to the program folder.
inline constexpr const char kAdminCookieFile[] = "Doc\\admin.cookie";

// Makes a new random cookie (32 hexadecimal digits), stores it atomically with mode 0600 under
// the GBK program folder and returns it; "" when it could not be stored.
std::string CreateAdminCookie(const std::string& programDirGbk);

// The stored cookie, or "" when the file is missing or does not hold a well-formed cookie.
std::string ReadAdminCookie(const std::string& programDirGbk);

// The payload of the first frame of a command link: the tagged text
// "<Cmd>AUTH</Cmd>\n<Cookie>...</Cookie>\n" followed by its terminating zero byte.
std::string AdminCookieFrame(const std::string& cookie);

// True when a received first-frame payload is exactly AdminCookieFrame(cookie) for a non-empty
// cookie. The comparison takes the same time whatever the received bytes are.
bool CheckAdminCookieFrame(const std::string& payload, const std::string& cookie);
