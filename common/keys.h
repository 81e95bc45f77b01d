#pragma once
// The two built-in secrets of the system, kept in this one place: the text codec's key and the
// card-check text of log-in cards. They are obfuscation, not protection. Each is the default of a
// setting in the key file (section "Keys": "CodecKey" as two hexadecimal words "k1:k2", and
// "CardCheck"), identical in every deliverable and in the stand-in servers.

#include <cstdint>
#include <string>

struct TextCodecKey {
  uint32_t k1;
  uint32_t k2;
};

TextCodecKey GetTextCodecKey();
std::string GetCardCheckText();

// Forgets the values read from the key file so that the next call reads it again (tests).
void ReloadKeys();
