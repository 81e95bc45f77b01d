#pragma once
// A program folder for a whole service of the local network: logged in as one of its accounts,
// with a peer port and a command port of its own.

#include <sys/socket.h>

#include <cstdint>
#include <string>

#include "devnet/devnet.h"
#include "service/foundation/config_store.h"
#include "tests/support/free_port.h"
#include "tests/support/temp_dir.h"

namespace servicetest {

// Writes the folder for the account uid; its command port, or 0 (error says why) when it could
// not be written.
inline uint16_t PrepareServiceFolder(Devnet& devnet, const std::string& home, uint32_t uid, std::string& error) {
  if (!devnet.WriteServiceFolder(home, *devnet.Accounts().FindByUid(uid), testsupport::FreePort(SOCK_DGRAM), error)) {
    return 0;
  }
  const uint16_t adminPort = testsupport::FreePort(SOCK_STREAM);
  testsupport::ScopedEnv env("VORN_HOME", home);
  ConfigStore config;
  if (!config.SetInt("AdminPort", adminPort)) {
    error = "the command port was not stored";
    return 0;
  }
  return adminPort;
}

}  // namespace servicetest
