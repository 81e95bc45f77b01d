/*
 * Turns the first eight hex digits of a machine-id file into a number, gives that number as Base64
 * text and reads the host name; failures come back as 0 or an empty text.
 */
#include "service/node/machine_id.h"

#include <unistd.h>

#include <cctype>
#include <fstream>

#include "common/text_codec.h"

namespace {

bool ReadSerialFrom(const std::string& path, uint32_t& serial) {
  std::ifstream in(path);
  std::string text;
  if (!in || !std::getline(in, text) || text.size() < 8) return false;
  uint32_t value = 0;
  for (size_t i = 0; i < 8; ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    // For "0000001f" the value goes from 1 to 1 * 16 + 15 = 31; eight digits exactly fill 32 bits.
    value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
  }
  serial = value;
  return true;
}

}  // namespace

uint32_t ReadMachineSerial(const std::string& path) {
  uint32_t serial = 0;
  if (ReadSerialFrom(path, serial)) return serial;
  // Only the default path has a second source.
  if (path == "/etc/machine-id" && ReadSerialFrom("/var/lib/dbus/machine-id", serial)) return serial;
  return 0;
}

std::string MachineIdText(uint32_t serial) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(serial), static_cast<uint8_t>(serial >> 8),
                            static_cast<uint8_t>(serial >> 16), static_cast<uint8_t>(serial >> 24)};
  return Base64Encode(bytes, sizeof bytes);
}

std::string ComputerName() {
  char name[256] = {};
  // The last byte stays zero, so even a cut name is terminated.
  if (::gethostname(name, 255) != 0) return {};
  return name;
}
