/*
 * Reads one registry text and converts it to a 32-bit number, with 0 for whatever it does not
 * accept.
 */
#include "service/foundation/read_registry_dword.h"

#include <cerrno>
#include <cstdlib>

#include "platform/registry.h"

uint32_t ReadRegistryDword(const std::string& subKey, const std::string& valueName) {
  std::string text;
  if (!platform::GetRegistryValue(subKey, valueName, text) || text.empty()) return 0;
  int base = 10;
  const char* digits = text.c_str();
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits += 2;
  }
  // strtoull would skip a leading space and accept a sign, so these are refused first.
  if (*digits == '-' || *digits == '+' || *digits == ' ') return 0;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(digits, &end, base);
  if (errno != 0 || end == digits || *end != '\0' || value > 0xFFFFFFFFull) return 0;
  return static_cast<uint32_t>(value);
}
