#pragma once
// User ids as the commands and the friend files take them: a number from 1 to 30,000,000.
// A command's "UID" text is read by its leading number; a text that names a file (the configured
// "UID" of the per-user friend files) must be exactly the number's plain decimal, so that no
// other text can reach a file name.

#include <cstdint>
#include <string>

inline constexpr uint32_t kMaxUserId = 30000000;

// The command rule: the text's leading decimal number (StringToUInt) when it lies in
// 1..kMaxUserId. False for an empty text, 0, a number above the range or a text without digits.
bool ParseUserId(const std::string& text, uint32_t& uid);

// The file-name rule: true only for the plain decimal of a number in 1..kMaxUserId (digits only,
// no sign, blank or leading zero).
bool ParseCanonicalUserId(const std::string& text, uint32_t& uid);
