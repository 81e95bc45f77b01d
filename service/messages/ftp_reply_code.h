#pragma once
// The reply code of an FTP control line.

#include <string>

// The three leading decimal digits as a number; negative when the fourth character is "-" (a
// continued multi-line reply); 0 for an empty line or fewer than three leading digits.
int FtpReplyCode(const std::string& line);
