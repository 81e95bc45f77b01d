#pragma once
// The service's one registry read. Registry values live in the key file of the platform layer
// (platform/registry.h): the sub-key is the section, the value name the name.

#include <cstdint>
#include <string>

// The value as a 32-bit number (decimal, or hexadecimal after "0x"); 0 when the sub-key or the
// value is missing or the text is not such a number.
uint32_t ReadRegistryDword(const std::string& subKey, const std::string& valueName);
