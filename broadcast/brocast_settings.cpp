/*
 * Starts from the default settings and replaces those for which the registry section holds a
 * usable value.
 */
#include "broadcast/brocast_settings.h"

#include <cstdlib>

#include "platform/registry.h"

namespace {

constexpr char kSection[] = "VornBrocast";

void ReadPort(const char* name, uint16_t& port) {
  std::string text;
  if (!platform::GetRegistryValue(kSection, name, text)) return;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 10);
  // The whole text must be a number up to 65535: "8409" is taken, while "", "8409x" and "70000"
  // leave the port as it was.
  if (end != text.c_str() && *end == '\0' && value <= 65535) port = static_cast<uint16_t>(value);
}

}  // namespace

BrocastSettings BrocastSettings::Load() {
  BrocastSettings settings;
  ReadPort("LocalPort", settings.localPort);
  ReadPort("PeerPort", settings.peerPort);
  ReadPort("ServerPort", settings.serverPort);
  std::string address;
  // An empty address counts as absent.
  if (platform::GetRegistryValue(kSection, "ServerAddress", address) && !address.empty()) {
    settings.serverAddress = address;
  }
  settings.codecKey = LoadKeys().codecKey;
  return settings;
}
