#pragma once
// The text of "config.xml" apart from the file: reading a file's bytes as a configuration, and
// bringing a configuration up to the built-in settings. The store applies both to what it reads.

#include <cstdint>
#include <string>

// The root element of the file.
extern const char kConfigRootTag[];

// The text inside the root element of a file's text (LF line ends); false when the root element is
// not both opened and closed after that (a truncated or foreign file).
bool ConfigRootText(const std::string& whole, std::string& text);

// The configuration text of the bytes of a "config.xml" (CR LF line ends read as LF); false when
// they are no configuration: more than maxBytes, or no root element.
bool ReadConfigText(const std::string& bytes, uint64_t maxBytes, std::string& text);

// Puts the settings of the first built-in block and "Version" to their built-in values; with
// keepLocalSettings, also adds the missing settings of the second block, and a file older than
// version 600 has its flat friend list turned into the default group.
void UpgradeConfigText(std::string& text, bool keepLocalSettings);
