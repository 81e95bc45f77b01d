#pragma once
// The values of the service's "config.xml" that the desktop program reads once at start: the
// user id, the share root and virtual share paths, and the service's ports and limits that the
// service settings dialog shows. An empty or missing element gives the default.

#include <cstdint>
#include <map>
#include <string>

#include "common/user_id.h"

struct UiConfig {
  UserId uid;
  std::string pubRoot;
  std::map<std::string, std::string> shareMap;  // virtual share paths ("MAP")
  uint16_t vornPort = 30701;
  uint16_t adminPort = 30706;
  uint32_t downloadTimeOut = 100;
  uint32_t fileLimit = 2000;
  uint32_t downloadMaxSize = 2000;
  uint32_t limitBps = 1024000;
  uint32_t maxConnection = 10;  // the program's own default; the service's is 20
  // "DesktopEntries" 0: the program leaves the user's autostart entry and "vorn:" link handler
  // alone (a folder the local network prepared, beside the user's own installation).
  bool desktopEntries = true;
};

// Reads programDir + "config.xml" (a missing file gives every default). "MAP" is taken in pairs
// of children: the first child's value maps to the second's, or to itself when the second is
// missing.
UiConfig LoadConfig(const std::string& programDir);
