#pragma once
// A configuration update left beside the program ("updateconfig.xml") is merged into the
// service's "config.xml" at start and then removed. Only the settings the desktop program knows
// and shows (the service's ports and limits) are taken, each only as a plain decimal number in
// its range: a dropped file cannot change the servers, the account, the update key or what is
// shared.

#include <string>
#include <vector>

struct PendingConfigUpdate {
  bool found = false;                // there was an update file
  std::vector<std::string> merged;   // keys written into "config.xml"
  std::vector<std::string> refused;  // keys passed over (unknown, or a value of the wrong kind)
};

// Merges programDir + "updateconfig.xml" into programDir + "config.xml" (its elements may stand
// bare or inside "Configuration"). The update file is removed afterwards, unless "config.xml"
// could not take it (missing or unreadable): then it waits for the next start.
PendingConfigUpdate MergePendingConfigUpdate(const std::string& programDir);
