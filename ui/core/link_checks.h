#pragma once
// Checks and splitters of what the user types or clicks: digit texts, "vorn://" links, e-mail
// addresses, trimming, thinning out long lists, and the "Err" of a reply.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

// True for 1 to 8 characters, all "0"-"9".
bool IsDigitString(const std::string& text);

// "vorn://<user id>/<path>": the id is the text up to the first "/" from index 8 on (the whole
// rest when there is none; the path is then "/"); the path runs from that "/" to the end. A
// dotted address or any id that reads as 0 makes the link unusable, unless the id is all "0".
bool ParseVornLink(const std::string& link, uint32_t& uid, std::string& path);
// "vorn://<host>[:port]/<path>": port 30701 unless the host part has a ":" at index 1 or later.
// False only for another scheme.
bool ParseVornHostLink(const std::string& link, std::string& host, std::string& path, uint16_t& port);

// More than 7 characters of letters, digits, "_", "-", "@", "."; at least two characters before
// the first "@" and no "." among them; no second "@"; after the "@" a "." that is not its first
// character and no two "." in a row.
bool IsValidEmail(const std::string& text);

// Removes every leading and trailing character that is one of chars.
void TrimString(std::string& text, const std::string& chars);

// Removes randomly chosen entries until the list holds at most limit entries; the others keep
// their order.
void TrimListRandomly(std::list<std::string>& list, size_t limit);
// The download windows' name for TrimListRandomly.
inline void ShuffleList(std::list<std::string>& list, size_t limit) { TrimListRandomly(list, limit); }

// The value of the reply's "Err" element.
std::string GetErrElement(const std::string& reply);
