// vorn_views_local_network HOME [PEER_HOME SHARE]: the stand-in central servers for the views'
// window tests, in a process of their own (the window tests link the desktop program's
// libraries, never the service's). Starts them on ports the system picks, writes the program
// folder HOME for the first default account and PEER_HOME for the second, sharing the folder
// SHARE (peer and command ports free), prints "ready" and serves until it is killed;
// "failed: <why>" and exit code 1 when something does not start.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

#include "devnet/devnet.h"
#include "devnet/devnet_log.h"
#include "tests/support/free_port.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    std::fprintf(stderr, "usage: vorn_views_local_network HOME [PEER_HOME SHARE]\n");
    return 2;
  }
  SetDevnetLogSink([](const std::string&) {});
  Devnet devnet;
  for (const DevnetAccount& account : AccountBook::Defaults()) devnet.Accounts().Add(account);
  if (!devnet.Start({})) {
    std::printf("failed: the stand-in servers did not start\n");
    return 1;
  }
  ServiceFolderSettings settings;
  settings.peerPort = testsupport::FreePort(SOCK_DGRAM);
  settings.adminPort = testsupport::FreePort(SOCK_STREAM);
  std::string error;
  const std::optional<DevnetAccount> alice = devnet.Accounts().FindByUid(10001);
  if (!alice || !devnet.WriteServiceFolder(argv[1], *alice, settings, error)) {
    std::printf("failed: %s\n", error.c_str());
    return 1;
  }
  if (argc == 4) {
    ServiceFolderSettings peer;
    peer.peerPort = testsupport::FreePort(SOCK_DGRAM);
    peer.adminPort = testsupport::FreePort(SOCK_STREAM);
    peer.shareRoot = argv[3];
    const std::optional<DevnetAccount> bob = devnet.Accounts().FindByUid(10002);
    if (!bob || !devnet.WriteServiceFolder(argv[2], *bob, peer, error)) {
      std::printf("failed: %s\n", error.c_str());
      return 1;
    }
  }
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) ::pause();
}
