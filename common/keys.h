#pragma once
// The two built-in secrets of the system: the text codec's key and the card-check text of log-in
// cards. They are obfuscation, not protection. Each is the default of a setting in the key file
// (section "Keys": "CodecKey" as two hexadecimal words "k1:k2", and "CardCheck"), identical in
// every deliverable and in the stand-in servers. The owner of a program part reads them once with
// LoadKeys and hands them to what needs them.

#include <cstdint>
#include <string>

struct TextCodecKey {
  uint32_t k1;
  uint32_t k2;
};

struct Keys {
  TextCodecKey codecKey;
  std::string cardCheck;
};

// The built-in values, as used when the key file names none.
Keys DefaultKeys();

// The values of the key file, each falling back to its default when absent or malformed.
Keys LoadKeys();
