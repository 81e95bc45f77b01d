#pragma once
// Where the broadcast library talks: its own UDP port, the port of other users' programs and the
// broadcast server's address. Read from the key file's section "VornBrocast" ("LocalPort",
// "PeerPort", "ServerAddress", "ServerPort"), with the system's values by default, so tests and
// several installations on one machine can use ports of their own. The datagrams' text codec key
// comes from the key file's keys.

#include <cstdint>
#include <string>

#include "common/keys.h"

struct BrocastSettings {
  uint16_t localPort = 8102;
  uint16_t peerPort = 8102;
  std::string serverAddress = "127.0.0.1";
  uint16_t serverPort = 8409;
  int64_t keepAliveMs = 300000;
  TextCodecKey codecKey = DefaultKeys().codecKey;

  static BrocastSettings Load();
};
