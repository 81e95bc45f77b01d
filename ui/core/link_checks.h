#pragma once
// Checks and splitters of what the user types or clicks: digit texts, "vorn://" links, e-mail
// addresses, trimming, thinning out long lists, and the "Err" of a reply.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "common/user_id.h"

// True for 1 to 8 characters, all "0"-"9".
bool IsDigitString(const std::string& text);

// "vorn://<user id>/<path>": the id is the text up to the first "/" from index 8 on (the whole
// rest when there is none; the path is then "/"); the path runs from that "/" to the end. A
// dotted address or any id that reads as 0 makes the link unusable, unless the id is all "0".
bool ParseVornLink(const std::string& link, UserId& uid, std::string& path);
// "vorn://<host>[:port]/<path>": port 30701 unless the host part has a ":" at index 1 or later.
// False only for another scheme.
bool ParseVornHostLink(const std::string& link, std::string& host, std::string& path, uint16_t& port);

// More than 7 characters of letters, digits, "_", "-", "@", "."; at least two characters before
// the first "@" and no "." among them; no second "@"; after the "@" a "." that is not its first
// character and no two "." in a row.
bool IsValidEmail(const std::string& text);

// Whether two download sources name one source: peer links ("vorn://<user id>/...", the scheme in
// any case) of the same user id, however the id is written ("010002" is 10002) and whatever path
// follows; any other two when their texts are equal.
bool SameSource(const std::string& a, const std::string& b);
// Appends the source unless the list holds the same source already; true when it was appended.
bool AddSourceOnce(std::list<std::string>& sources, const std::string& source);
// The sources with each repeat of a source left out (the first stands).
std::list<std::string> DistinctSources(const std::list<std::string>& sources);

// Removes every leading and trailing character that is one of chars.
void TrimString(std::string& text, const std::string& chars);

// Removes randomly chosen entries until the list holds at most limit entries; the others keep
// their order.
void TrimListRandomly(std::list<std::string>& list, size_t limit);
// The download windows' name for TrimListRandomly.
inline void ShuffleList(std::list<std::string>& list, size_t limit) { TrimListRandomly(list, limit); }

// The value of the reply's "Err" element.
std::string GetErrElement(const std::string& reply);
