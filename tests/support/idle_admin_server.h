#pragma once
// A command server that is never started, for tests of the parts that push notices: every text
// waits in its pending list (and in the pending file under the program folder given).

#include <string>

#include "platform/clock.h"
#include "service/command/admin_server.h"
#include "service/command/command_links.h"
#include "service/command/command_table.h"

namespace testsupport {

class NoAdminServerLinks final : public AdminServerLinks {
 public:
  void ScanBadFiles() override {}
  void SendContactList() override {}
  void AnnounceNewVersion() override {}
};

// The links, the table and the clock are made before the server that refers to them.
struct IdleAdminServerParts {
  platform::Clock clock;
  NoAdminServerLinks links;
  CommandTable commands;
};

class IdleAdminServer : private IdleAdminServerParts, public AdminServer {
 public:
  IdleAdminServer(ConfigStore& config, const std::string& programDir)
      : AdminServer(config, links, commands, programDir, clock) {}
};

}  // namespace testsupport
