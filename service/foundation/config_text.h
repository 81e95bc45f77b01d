#pragma once
// The text of "config.xml" apart from the file: reading a file's bytes as a configuration,
// bringing a configuration up to the built-in settings, and the rules that keep one setting's
// write from changing any other. The store applies them to what it reads and writes.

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

// A key of a setting: 1 to 64 of A-Z a-z 0-9 _, not starting with a digit, and not the name of the
// file's root element (a setting of that name would nest a second root in the file).
bool IsPlainConfigKey(const std::string& key);
// A value given from outside that reads back from the file exactly as written: no "<", ">" or
// zero byte (so it can neither open nor close an element).
bool IsPlainConfigValue(const std::string& value);

// True when after, the text before with key set to value, reads key back as value (absent for an
// empty value), holds every other element of before, in order and unchanged, and nothing else,
// and no tag inside the value names a tag found anywhere else in after.
bool ChangesOnlyKey(const std::string& before, const std::string& after, const std::string& key,
                    const std::string& value);

// True when the value read for key (the text between its first open and its first close tag)
// overlaps the stretch of text from the first to the last tag of the element guarded.
bool ValueReachesElement(const std::string& text, const std::string& key, const std::string& guarded);
